/*
 * Runs one directory request over a client link and hands the resulting zone list to the owner.
 * Connect opens the socket and sends a key request. The link's key-exchange event switches the
 * resend job on and sends the reliable list request and a first sync request. The returned list is
 * parsed entry by entry for the owner, and then the link is closed. Poll feeds received datagrams
 * to the link, Update runs the sync and resend jobs, and NextDueMs tells the caller when the next
 * job falls due.
 */
#include "net/SSDirConnection.h"

#include <ctime>

// Each entry has a fixed layout: 4 address bytes, port at +4, population at +6, scoring at +8,
// subgame at +10, a 64-byte name field at +14 and the comment from +78.
ZoneDat ReadZoneEntry(const cSSPacket& list, size_t pos) {
    ZoneDat zone;
    for (size_t k = 0; k < 4; ++k) zone.address[k] = list.GetU8(pos + k);
    zone.port = list.GetU16(pos + 4);
    zone.population = list.GetU16(pos + 6);
    zone.scoring = list.GetU16(pos + 8);
    zone.subgame = list.GetU32(pos + 10);
    zone.name = list.GetString(pos + 14, 64);
    zone.comment = list.GetString(pos + 78, 0);
    return zone;
}

namespace {

cSSLinkOptions DirectoryLinkOptions() {
    cSSLinkOptions o;
    o.role = LinkRole::Client;
    // A directory server sends its list in one datagram or as a stream.
    o.chunks = false;
    o.resendFactor = cSSDirConnection::kResendFactor;
    o.resendDefault = cSSDirConnection::kResendDefault;
    return o;
}

}  // namespace

cSSDirConnection::cSSDirConnection(cSSDirConnectionOwner& owner, const Clock& clock,
                                   std::unique_ptr<cDatagramSocket> socket)
    : owner_(owner), clock_(clock), socket_(std::move(socket)),
      link_(DirectoryLinkOptions(), *this, [this](const uint8_t* data, size_t n) { socket_->Send(data, n); }),
      rng_(static_cast<uint32_t>(std::time(nullptr))) {
    jobs_[kResendJob].Switch(true, Now());
}

cSSDirConnection::~cSSDirConnection() { Disconnect(DirDisconnect::KeepFlag); }

bool cSSDirConnection::Connect() {
    // A repeated Connect ends the current link first, so keys, reliable ids and counts start
    // fresh.
    if (connected_) Disconnect(DirDisconnect::Close);
    // The flag is set before the socket opens, so a failed open leaves the object connected but
    // silent.
    connected_ = true;
    if (!socket_->Open(owner_.DirectoryHost(), owner_.DirectoryPort())) return false;
    // The client key is drawn from rng_, seeded from the wall clock at construction unless
    // SeedKeyGenerator replaced the seed.
    link_.SendKeyRequest(ClientKeyFromDraw(static_cast<uint32_t>(rng_())));
    return true;
}

void cSSDirConnection::Disconnect(DirDisconnect how) {
    // The disconnect goes out before Reset disables the cipher, so it is encrypted with the
    // current key.
    link_.SendDisconnect();
    jobs_[kSyncJob].Switch(false, Now());
    jobs_[kResendJob].Switch(false, Now());
    link_.Reset();
    link_.ResetPacketCounts();
    if (how == DirDisconnect::Close) connected_ = false;
    else if (how == DirDisconnect::StayConnected) connected_ = true;
    // Nothing more is read from a finished link; closing its socket also keeps
    // a readiness watcher from firing on datagrams nobody will take.
    socket_->Close();
}

void cSSDirConnection::Poll() {
    uint8_t buffer[cDatagramSocket::kMaxDatagram];
    // At most 64 datagrams are read per call. The loop stops as soon as a handler clears
    // connected_, as the zone list does, so nothing is read after the socket closes.
    for (int i = 0; i < 64 && connected_; ++i) {
        size_t n = socket_->Receive(buffer);
        if (n == 0) break;
        link_.Receive(buffer, n, Now());
    }
}

void cSSDirConnection::Update() {
    const uint32_t now = Now();
    // Each job runs at most once per Update, and Take keeps it on its grid, so a late call causes
    // no burst.
    if (jobs_[kSyncJob].Due(now, kSyncPeriod)) {
        jobs_[kSyncJob].Take(now, kSyncPeriod);
        SendSyncRequest();
    }
    if (jobs_[kResendJob].Due(now, kResendPeriod)) {
        jobs_[kResendJob].Take(now, kResendPeriod);
        link_.ResendDue(now);
    }
}

uint32_t cSSDirConnection::NextDueMs() const {
    // With nothing due sooner, the caller is told to come back in 60 s. Signed differences keep
    // comparisons right across clock wrap.
    uint32_t next = Now() + 60000;
    if (jobs_[kSyncJob].on && int32_t(jobs_[kSyncJob].DueMs(kSyncPeriod) - next) < 0)
        next = jobs_[kSyncJob].DueMs(kSyncPeriod);
    uint32_t resendMs = 0;
    if (jobs_[kResendJob].on && link_.NextResend(resendMs)) {
        // Resends only run on the job's 110 ms grid: for example, a job due at 1000 ms with the
        // oldest packet timing out at 1250 ms next runs at 1330 ms.
        uint32_t run = jobs_[kResendJob].NextRunAtOrAfter(resendMs, kResendPeriod);
        if (int32_t(run - next) < 0) next = run;
    }
    return next;
}

void cSSDirConnection::OnKeyExchanged(uint32_t, uint32_t) {
    jobs_[kResendJob].Switch(true, Now());
    SendListRequest();
    SendSyncRequest();
}

void cSSDirConnection::OnLinkPacket(const cSSPacket& packet) {
    // Only the zone list (first byte 0x01) is handled; other packets from the directory are
    // ignored.
    if (packet.GetU8(0) == 0x01) OnZoneList(packet);
}

void cSSDirConnection::OnZoneList(const cSSPacket& packet) {
    size_t pos = 1;
    while (pos < packet.Size()) {
        ZoneDat zone = ReadZoneEntry(packet, pos);
        // The next entry starts after the 79 fixed bytes plus the comment's length.
        pos += kZoneEntryFixedSize + zone.comment.Length();
        owner_.OnZoneEntry(zone);
    }
    // The link is closed before OnZoneListEnd, so the owner sees it already closed.
    Disconnect(DirDisconnect::Close);
    owner_.OnZoneListEnd();
}

void cSSDirConnection::SendListRequest() {
    cSSPacket request(5);
    request.SetU8(0x01, 0);
    request.SetU16(static_cast<uint16_t>(owner_.MinPopulation()), 1);
    SendReliable(std::move(request));
}

void cSSDirConnection::SendSyncRequest() { link_.SendSyncRequest(Now(), link_.PacketsSent(), link_.PacketsReceived()); }
