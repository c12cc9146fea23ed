// Server files: files the zone sends (its news among them) and files it asks
// for. A name that comes from the zone is a plain file name inside the
// program directory, and never one of the client's own files (the
// configuration holds the password; the lists are the user's); only a path
// the user chose may point elsewhere.
#include "game/Roster.h"
#include "game/GameClient.h"
#include "platform/ProgramDir.h"

void cGameClient::OnFile(const cSSPacket& p) {
    String name = p.GetString(1, 16);
    if (name.Empty()) name = "news.txt";
    String target;
    if (!pendingDownload_.Empty()) {
        target = pendingDownload_;
        pendingDownload_.Clear();
    } else if (IsPlainFileName(name) && !IsClientOwnFile(name)) {
        target = directory_ + name;
    }
    const uint8_t* body = p.Data() + std::min<size_t>(17, p.Size());
    size_t size = p.Size() > 17 ? p.Size() - 17 : 0;
    if (target.Empty() || !files_.WriteAtomically(target, body, size, 0644)) {
        SayArena(String::Format("Recieve Failed: %s", name.c_str()));
        return;
    }
    SayArena(String::Format("File Recieved: %s", name.c_str()));
}

void cGameClient::OnFileRequest(const cSSPacket& p) { SendFile(p.GetString(1, 256), p.GetString(257, 16)); }

void cGameClient::SendFile(const String& localName, const String& serverName) {
    String source;
    if (!pendingUpload_.Empty()) {
        source = pendingUpload_;
        pendingUpload_.Clear();
    } else if (IsPlainFileName(localName) && !IsClientOwnFile(localName)) {
        source = directory_ + localName;
    }
    cSSPacket packet(17);
    packet.SetU8(game::tozone::kFile, 0);
    packet.SetString(serverName, 1, 16);
    auto append = [&packet](const uint8_t* data, size_t n) {
        packet.Append(data, n);
        return true;
    };
    // A file that cannot be written to cannot be sent either.
    if (source.Empty() || !files_.Read(source, append, cFileStore::Access::ReadWrite)) {
        SayArena(String::Format("Failed to open: %s", localName.c_str()));
        return;
    }
    // The rule is the size of the whole packet, one datagram's worth or more.
    if (packet.Size() >= wire::kMaxDatagram) conn_->SendPacket(packet);
    else conn_->SendReliable(std::move(packet));
    SayArena(String::Format("Sending File: %s", localName.c_str()));
}
