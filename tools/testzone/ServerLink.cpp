/*
 * Sets up a cSSLink with the server's settings and lets it act only while it is up and not closed.
 * Incoming datagrams refresh the last-heard time and feed the link. Each send method queues on the
 * link and pumps at once, so a small send leaves without waiting. Update resends what is due and
 * pumps further stream pieces at most once per kTickMs.
 */
#include "ServerLink.h"

namespace {

cSSLinkOptions ServerLinkOptions() {
    cSSLinkOptions o;
    o.role = LinkRole::Server;
    o.resendFactor = 0;
    o.resendDefault = cServerLink::kResendTimeout;
    o.window = cServerLink::kWindow;
    o.maxQueuedBytes = cServerLink::kMaxQueuedBytes;
    return o;
}

}  // namespace

cServerLink::cServerLink(const Clock& clock, SendFn send, cServerLinkEvents& events, uint32_t tag)
    : clock_(clock), events_(events), tag_(tag), link_(ServerLinkOptions(), *this, std::move(send)),
      lastHeard_(clock.NowMs()) {}

void cServerLink::OnDatagram(const uint8_t* data, size_t size) {
    if (size == 0 || size > wire::kMaxDatagram) return;
    const bool keyRequest = size >= 2 && data[0] == 0x00 && data[1] == core::kKeyRequest;
    // What the link would drop does not count as hearing from the client.
    if (!keyRequest && !Sending()) return;
    lastHeard_ = Now();
    link_.Receive(data, size, Now());
}

void cServerLink::Update() {
    if (!Sending()) return;
    link_.ResendDue(Now());
    // Streams keep their pace however often this is called.
    if (int32_t(Now() - lastPumpMs_) >= int32_t(kTickMs)) {
        lastPumpMs_ = Now();
        link_.Pump(Now(), kPiecesPerTick);
    }
}

uint32_t cServerLink::NextDueMs() const {
    uint32_t next = Now() + 60000;
    if (!Sending()) return next;
    // With work queued and room in the window, the next tick is due. With the window full, only
    // the resend time counts, and the resend wins whenever it is earlier. With nothing pending,
    // the link is due 60 s ahead.
    if (link_.Queued() && Outstanding() < kWindow) next = lastPumpMs_ + kTickMs;
    uint32_t resend = 0;
    if (link_.NextResend(resend) && int32_t(resend - next) < 0) next = resend;
    return next;
}

void cServerLink::SendPacket(const cSSPacket& packet) {
    if (!Sending()) return;
    link_.SendPacket(packet, Now());
    link_.Pump(Now(), kPiecesPerTick);
}

void cServerLink::SendReliable(const cSSPacket& packet) {
    if (!Sending()) return;
    link_.SendReliable(packet, Now());
    link_.Pump(Now(), kPiecesPerTick);
}

void cServerLink::SendStream(const cSSPacket& packet) {
    if (!Sending()) return;
    link_.SendStream(packet);
    link_.Pump(Now(), kPiecesPerTick);
}

void cServerLink::SendCluster(const std::vector<cSSPacket>& items, bool reliable) {
    if (!Sending()) return;
    link_.SendCluster(items, reliable, Now());
    link_.Pump(Now(), kPiecesPerTick);
}

void cServerLink::SendDisconnect() {
    // Unlike the sends above, the disconnect and the sync request are not pumped here.
    if (Sending()) link_.SendDisconnect();
}

void cServerLink::SendSyncRequest() {
    if (Sending()) link_.SendSyncRequest(Now(), 0, 0);
}
