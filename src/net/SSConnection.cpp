#include "net/SSConnection.h"

namespace {

// Game types that have a handler in the game layer; 17, 21, 23, 26, 38, 45
// and everything above 50 are dropped here.
constexpr bool HasGameHandler(uint8_t type) {
    if (type < 1 || type > 50) return false;
    return type != 17 && type != 21 && type != 23 && type != 26 && type != 38 && type != 45;
}

const char* const kDropLine = "Incoming transfer larger than 16 MiB dropped.";

cSSLinkOptions ZoneLinkOptions() {
    cSSLinkOptions o;
    o.role = LinkRole::Client;
    o.resendFactor = 3;
    o.resendDefault = 100;
    return o;
}

}  // namespace

cSSConnection::cSSConnection(cSSConnectionOwner& owner, const Clock& clock, std::unique_ptr<cDatagramSocket> socket)
    : owner_(owner), clock_(clock), socket_(std::move(socket)),
      link_(ZoneLinkOptions(), *this, [this](const uint8_t* data, size_t n) { socket_->Send(data, n); }) {
    jobs_[kResendJob].Switch(true, Now());
    jobs_[kStatsJob].Switch(true, Now());
}

cSSConnection::~cSSConnection() {
    // An owner that ended the link itself may already be half destroyed.
    if (linkOpen_ || socketLive_) Disconnect(DisconnectNotice::Quiet, ThenReconnect::No);
}

void cSSConnection::Connect() {
    // A link that is still open is ended first: its key request would leave
    // encrypted with the old key, which no server can read.
    if (socketLive_) Disconnect(DisconnectNotice::Quiet, ThenReconnect::No);
    linkOpen_ = true;
    if (addressSource_) address_ = addressSource_();
    if (!socket_->Open(address_.host, address_.port)) {
        owner_.ShowStatus("Connection Failed, Winsock Error.");
        String why = socket_->LastError();
        owner_.ShowStatus(String::Format("Could not connect to %s:%u: %s.", address_.host.c_str(),
                                         unsigned(address_.port), why.Empty() ? "unknown error" : why.c_str()));
        return;
    }
    socketLive_ = true;
    owner_.ShowStatus(String::Format("Connecting to IP:( %s ) Port:( %u )", socket_->PeerAddress().c_str(),
                                     unsigned(address_.port)));
    SendKeyRequest();
    // Until the key response arrives the reconnect job stays on, so a zone
    // that is down or a lost key request is retried every 1501 ticks. A
    // reconnect already pending keeps running until the zone reports us in
    // the game.
    if (!jobs_[kReconnectJob].on) reconnectForKeyOnly_ = true;
    jobs_[kReconnectJob].Switch(true, Now());
}

void cSSConnection::Disconnect(DisconnectNotice notice, ThenReconnect then) {
    const uint32_t now = Now();
    if (notice == DisconnectNotice::Shown) owner_.ShowStatus("Disconnecting...");
    // The game's farewell goes out now, ahead of any stream still queued:
    // the queue is dropped with the rest of the link below.
    owner_.OnLinkEnding();
    link_.SendDisconnect();
    owner_.HideTransfer();
    for (JobIndex job : {kPositionJob, kSyncJob, kResendJob, kStreamJob}) jobs_[job].Switch(false, now);
    inArena_ = false;
    mapRequested_ = false;
    bwCurrentSend_ = bwCurrentRecv_ = bwHighSend_ = bwHighRecv_ = 0;
    link_.ResetPing();
    link_.TakeBytesSent();
    link_.TakeBytesReceived();
    link_.Reset();
    owner_.OnLinkEnded();
    link_.ResetPacketCounts();
    const bool reconnect = then == ThenReconnect::Yes;
    jobs_[kReconnectJob].Switch(reconnect, now);
    if (!reconnect) {
        linkOpen_ = false;
        reconnectForKeyOnly_ = false;
        attempts_ = 0;
    }
    socket_->Close();
    socketLive_ = false;
}

void cSSConnection::Poll() {
    uint8_t buffer[cDatagramSocket::kMaxDatagram];
    for (int i = 0; i < kMaxDatagramsPerPoll && linkOpen_; ++i) {
        size_t n = socket_->Receive(buffer);
        if (n == 0) break;
        link_.Receive(buffer, n, Now());
    }
}

int32_t cSSConnection::JobPeriod(JobIndex job) const {
    switch (job) {
        case kPositionJob: return PositionPeriod();
        case kSyncJob: return kSyncPeriod;
        case kResendJob: return kResendPeriod;
        case kReconnectJob: return kReconnectPeriod;
        case kStatsJob: return kStatsPeriod;
        case kStreamJob: return kStreamPeriod;
        default: return 0;
    }
}


void cSSConnection::Update() {
    const uint32_t now = Now();
    // Each job takes its run before acting: the action may switch jobs.
    if (jobs_[kPositionJob].Due(now, PositionPeriod())) {
        jobs_[kPositionJob].Take(now, PositionPeriod());
        owner_.OnPositionDue();
    }
    if (jobs_[kSyncJob].Due(now, kSyncPeriod)) {
        jobs_[kSyncJob].Take(now, kSyncPeriod);
        SendSyncRequest();
    }
    if (jobs_[kResendJob].Due(now, kResendPeriod)) {
        jobs_[kResendJob].Take(now, kResendPeriod);
        // As of the job's own run time, not of whatever woke us: a call made
        // for another job resends nothing that the resend job's next run
        // would not have resent, so resends keep the job's rhythm.
        link_.ResendDue(jobs_[kResendJob].lastMs);
    }
    if (jobs_[kReconnectJob].Due(now, kReconnectPeriod)) {
        jobs_[kReconnectJob].Take(now, kReconnectPeriod);
        if (attempts_ == 1 && !link_.Up())
            owner_.ShowStatus(String::Format("No answer from %s:%u yet; still trying.", address_.host.c_str(),
                                             unsigned(address_.port)));
        Disconnect(DisconnectNotice::Quiet, ThenReconnect::Yes);
        Connect();
    }
    if (jobs_[kStatsJob].Due(now, kStatsPeriod)) {
        jobs_[kStatsJob].Take(now, kStatsPeriod);
        UpdateStats();
    }
    if (jobs_[kStreamJob].Due(now, kStreamPeriod)) {
        jobs_[kStreamJob].Take(now, kStreamPeriod);
        PumpStream();
    }
}

uint32_t cSSConnection::NextDueMs() const {
    const uint32_t now = Now();
    // Nothing is ever more than a statistics period away; the cap only
    // guards the arithmetic.
    uint32_t next = now + 60000;
    auto consider = [&](uint32_t due) {
        if (int32_t(due - next) < 0) next = due;
    };
    if (jobs_[kPositionJob].on) consider(jobs_[kPositionJob].DueMs(PositionPeriod()));
    if (jobs_[kSyncJob].on) consider(jobs_[kSyncJob].DueMs(kSyncPeriod));
    uint32_t resendMs = 0;
    // The resend and stream jobs only matter while they have something to do.
    if (jobs_[kResendJob].on && link_.NextResend(resendMs))
        consider(jobs_[kResendJob].NextRunAtOrAfter(resendMs, kResendPeriod));
    if (jobs_[kReconnectJob].on) consider(jobs_[kReconnectJob].DueMs(kReconnectPeriod));
    if (jobs_[kStatsJob].on) consider(jobs_[kStatsJob].DueMs(kStatsPeriod));
    if (jobs_[kStreamJob].on && link_.Queued()) consider(jobs_[kStreamJob].DueMs(kStreamPeriod));
    return next;
}

void cSSConnection::UpdateStats() {
    bwCurrentSend_ = link_.TakeBytesSent();
    bwCurrentRecv_ = link_.TakeBytesReceived();
    if (bwCurrentSend_ > bwHighSend_) bwHighSend_ = bwCurrentSend_;
    if (bwCurrentRecv_ > bwHighRecv_) bwHighRecv_ = bwCurrentRecv_;
    if (bwCurrentRecv_ == 0 && inArena_) ++silenceCount_;
    else silenceCount_ = 0;
    if (silenceCount_ > kSilentPeriods) {
        owner_.ShowStatus("WARNING: No Data for 15 Seconds.. ReConnecting...");
        reconnectForKeyOnly_ = false;
        Disconnect(DisconnectNotice::Quiet, ThenReconnect::Yes);
        silenceCount_ = 0;
    }
    if (periodCount_ >= kHighestReset) {
        bwHighSend_ = bwHighRecv_ = 0;
        link_.ResetPingHigh();
        periodCount_ = 0;
    } else {
        ++periodCount_;
    }
}

void cSSConnection::SendKeyRequest() {
    ++attempts_;
    if (!seeded_) SeedKeyGenerator(std::random_device{}());
    link_.SendKeyRequest(ClientKeyFromDraw(static_cast<uint32_t>(rng_())));
}

void cSSConnection::SendSyncRequest() { link_.SendSyncRequest(Now(), link_.PacketsSent(), link_.PacketsReceived()); }

// --- what the link reports

void cSSConnection::OnLinkPacket(const cSSPacket& packet) {
    if (HasGameHandler(packet.GetU8(0))) owner_.OnGamePacket(packet);
}

void cSSConnection::OnKeyExchanged(uint32_t, uint32_t) {
    jobs_[kResendJob].Switch(true, Now());
    if (reconnectForKeyOnly_) jobs_[kReconnectJob].Switch(false, Now());
    attempts_ = 0;
    owner_.OnKeyExchanged();
    SendSyncRequest();
}

void cSSConnection::OnPeerDisconnect() {
    owner_.ShowStatus("Disconnected by Server.. ReConnecting...");
    reconnectForKeyOnly_ = false;
    Disconnect(DisconnectNotice::Quiet, ThenReconnect::Yes);
}

void cSSConnection::OnTransferProgress(const cSSPacket& soFar, uint32_t total) {
    owner_.ShowIncomingTransfer(soFar, total);
}

void cSSConnection::OnTransferComplete(TransferVia via, size_t) {
    if (via == TransferVia::Stream) owner_.HideTransfer();
}

void cSSConnection::OnTransferDropped(TransferVia via) {
    if (via == TransferVia::Stream) owner_.HideTransfer();
    owner_.ShowStatus(kDropLine);
}

void cSSConnection::OnStreamPiece(const cSSPacket& whole, uint32_t sent, uint32_t total) {
    owner_.ShowOutgoingTransfer(whole, sent, total);
}

void cSSConnection::OnStreamDone() { owner_.HideTransfer(); }
