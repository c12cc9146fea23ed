/*
 * Keeps the clients of one socket in clients_, keyed by number, while byAddress_ maps each address
 * to its number. Datagrams reach a client's cServerLink through that map, and the link's events
 * come back here as log lines and service calls. Removal is deferred: events and commands only set
 * goneReason, and Reap, run at the end of OnDatagram, Update and RunCommand, notifies the service,
 * logs the disconnect and erases the client. A link is therefore never destroyed inside its own
 * callback.
 */
#include "Host.h"

#include "Commands.h"

cHost::cHost(const Clock& clock, cEventLog& log, OutFn out) : clock_(clock), log_(log), out_(std::move(out)) {}

void cHost::OnDatagram(uint64_t address, const uint8_t* data, size_t size) {
    // Every incoming datagram counts, known sender or not: "drop 3" discards the next three.
    if (dropNext_ > 0) {
        --dropNext_;
        return;
    }
    auto it = byAddress_.find(address);
    cClient* client = it == byAddress_.end() ? nullptr : Find(it->second);
    if (!client) {
        // Only a key request opens a session; anything else from an unknown
        // address is noise.
        bool keyRequest = size >= 2 && data[0] == 0x00 && data[1] == core::kKeyRequest;
        if (!keyRequest) return;
        // fullReported_ limits the error to one line while the table stays full; Reap clears it
        // once a client leaves, so a later refusal logs again.
        if (clients_.size() >= kMaxClients) {
            if (!fullReported_) log_.Line("error client limit of %zu reached", kMaxClients);
            fullReported_ = true;
            return;
        }
        auto fresh = std::make_unique<cClient>();
        fresh->number = nextNumber_++;
        fresh->address = address;
        // The send function checks silent_ at send time, so "silent on" mutes every link, resends
        // included, without touching any link's state.
        fresh->link = std::make_unique<cServerLink>(
            clock_,
            [this, address](const uint8_t* bytes, size_t n) {
                if (!silent_) out_(address, bytes, n);
            },
            *this, fresh->number);
        client = fresh.get();
        byAddress_[address] = fresh->number;
        clients_[fresh->number] = std::move(fresh);
    }
    client->link->OnDatagram(data, size);
    // Removes the client at once if this datagram closed or overflowed its link.
    Reap();
}

uint32_t cHost::NextDueMs() const {
    const uint32_t now = clock_.NowMs();
    uint32_t next = service_ ? service_->NextDueMs(now) : now + 1000;
    auto consider = [&](uint32_t due) {
        // The signed difference keeps the comparison right across clock wraparound: with next =
        // 0xFFFFFFF0 and due = 0x10, due - next = 0x20 is positive, so due counts as later.
        if (int32_t(due - next) < 0) next = due;
    };
    for (const auto& [number, client] : clients_) {
        consider(client->link->NextDueMs());
        // Update drops only when the silence exceeds the timeout, so + 1: heard at 1000 with a
        // timeout of 120000, the drop is due at 121001.
        if (timeoutMs_) consider(client->link->LastHeardMs() + timeoutMs_ + 1);
    }
    return next;
}

void cHost::Update() {
    uint32_t now = clock_.NowMs();
    for (auto& [number, client] : clients_) {
        client->link->Update();
        if (!client->goneReason && timeoutMs_ && now - client->link->LastHeardMs() > timeoutMs_)
            client->goneReason = "timeout";
    }
    if (service_) service_->Update();
    Reap();
}

void cHost::Reap() {
    // The iterator advances through erase's return value. An earlier reason (a kick or a timeout)
    // wins; otherwise a closed link, then an overflowed one, which is sent a disconnect first.
    for (auto it = clients_.begin(); it != clients_.end();) {
        cClient& c = *it->second;
        if (!c.goneReason && c.link->Closed()) c.goneReason = "client";
        if (!c.goneReason && c.link->Overflowed()) {
            c.link->SendDisconnect();
            c.goneReason = "overflow";
        }
        if (!c.goneReason) {
            ++it;
            continue;
        }
        // Called before the erase, so the service can still read the client.
        if (service_) service_->OnGone(c);
        log_.Line("disconnect %u reason=%s", c.number, c.goneReason);
        byAddress_.erase(c.address);
        it = clients_.erase(it);
        fullReported_ = false;
    }
}

cClient* cHost::Find(uint32_t number) {
    auto it = clients_.find(number);
    return it == clients_.end() ? nullptr : it->second.get();
}

std::vector<cClient*> cHost::Clients() {
    std::vector<cClient*> out;
    for (auto& [number, client] : clients_)
        if (!client->goneReason && client->link->Established() && !client->link->Closed()) out.push_back(client.get());
    return out;
}

void cHost::Kick(cClient& client) {
    // A second kick of the same client sends nothing more.
    if (client.goneReason) return;
    client.link->SendDisconnect();
    client.goneReason = "server";
}

void cHost::RunCommand(const std::string& line) {
    std::vector<std::string> words = SplitWords(line);
    if (words.empty()) return;
    // Host commands are tried first, so a service cannot take over their names.
    if (!RunHostCommand(words, line) && !(service_ && service_->RunCommand(words, line)))
        log_.Line("error unknown command: %s", cEventLog::Printable(words[0]).c_str());
    Reap();
}

bool cHost::RunHostCommand(const std::vector<std::string>& words, const std::string& line) {
    const std::string& cmd = words[0];
    if (cmd == "send" || cmd == "sendrel") {
        auto packet = ParseHex(TextAfterWords(line, 1));
        if (!packet) {
            log_.Line("error %s needs hex bytes", cmd.c_str());
            return true;
        }
        for (cClient* c : Clients()) {
            if (cmd == "send") c->link->SendPacket(*packet);
            else c->link->SendReliable(*packet);
        }
        return true;
    }
    if (cmd == "bigrel") {
        auto n = words.size() == 2 ? ParseNumber(words[1], kMaxReassembly) : std::nullopt;
        // Zero is rejected, so the size runs from 1 to kMaxReassembly.
        if (!n || *n == 0) {
            log_.Line("error bigrel needs a size from 1 to %u", kMaxReassembly);
            return true;
        }
        cSSPacket packet = PatternPacket(size_t(*n));
        for (cClient* c : Clients()) c->link->SendReliable(packet);
        return true;
    }
    if (cmd == "cluster") {
        std::vector<cSSPacket> items;
        for (size_t i = 1; i < words.size(); ++i) {
            // Each word is one whole packet, so an item's hex has no blanks inside; one bad item
            // cancels the command before anything is sent.
            auto item = ParseHex(words[i]);
            if (!item) {
                log_.Line("error cluster needs hex packets separated by blanks");
                return true;
            }
            items.push_back(*item);
        }
        for (cClient* c : Clients()) c->link->SendCluster(items, true);
        return true;
    }
    if (cmd == "drop") {
        auto n = words.size() == 2 ? ParseNumber(words[1], 1000000) : std::nullopt;
        if (!n) log_.Line("error drop needs a count");
        else dropNext_ = uint32_t(*n);
        return true;
    }
    if (cmd == "disconnect") {
        if (words.size() == 1) {
            for (cClient* c : Clients()) Kick(*c);
            return true;
        }
        auto n = ParseNumber(words[1], UINT32_MAX);
        cClient* c = n ? Find(uint32_t(*n)) : nullptr;
        if (!c) log_.Line("error no client %s", cEventLog::Printable(words[1]).c_str());
        else Kick(*c);
        return true;
    }
    if (cmd == "silent") {
        if (words.size() == 2 && (words[1] == "on" || words[1] == "off")) silent_ = words[1] == "on";
        else log_.Line("error silent needs on or off");
        return true;
    }
    if (cmd == "sync") {
        for (cClient* c : Clients()) c->link->SendSyncRequest();
        return true;
    }
    if (cmd == "echo") {
        // Lets a script know every command before it has been carried out.
        log_.Line("echo %s", cEventLog::Printable(TextAfterWords(line, 1)).c_str());
        return true;
    }
    if (cmd == "clients") {
        for (cClient* c : Clients())
            log_.Line("client %u address=%u.%u.%u.%u:%u", c->number, unsigned(c->address >> 40) & 255,
                      unsigned(c->address >> 32) & 255, unsigned(c->address >> 24) & 255,
                      unsigned(c->address >> 16) & 255, unsigned(c->address & 0xFFFF));
        log_.Line("clients %zu", Clients().size());
        return true;
    }
    return false;
}

void cHost::OnKeyExchange(cServerLink& link, uint32_t clientKey, uint32_t key) {
    log_.Line("key %u clientkey=0x%08x key=0x%08x", link.Tag(), clientKey, key);
    if (cClient* c = Find(link.Tag()); c && service_) service_->OnSession(*c);
}

void cHost::OnGamePacket(cServerLink& link, const cSSPacket& packet) {
    cClient* c = Find(link.Tag());
    // A client marked for removal no longer passes packets to the service.
    if (c && !c->goneReason && service_) service_->OnPacket(*c, packet);
}

void cHost::OnReliableDelivered(cServerLink& link, uint32_t id, size_t size) {
    log_.Line("reliable %u id=%u size=%zu", link.Tag(), id, size);
}

void cHost::OnSyncRequest(cServerLink& link) { log_.Line("sync %u", link.Tag()); }

void cHost::OnTransfer(cServerLink& link, const char* via, size_t size) {
    log_.Line("transfer %u via=%s size=%zu", link.Tag(), via, size);
}

void cHost::OnTransferDropped(cServerLink& link) {
    log_.Line("error %u sent a transfer larger than %u bytes; dropped", link.Tag(), kMaxReassembly);
}

void cHost::OnPeerDisconnect(cServerLink&) {
    // Reap removes the client once the datagram has been handled.
}
