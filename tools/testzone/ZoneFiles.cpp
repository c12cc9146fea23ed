/*
 * Serves the test zone's file traffic: it builds file packets (type byte, a 16-byte name, contents
 * from offset 17) and file-request packets, answers a player's getfile and putfile requests,
 * stores uploaded files, logs registration forms and carries out the file and request console
 * commands. Disk access goes through the helpers in the anonymous namespace, which limit reads to
 * what one reassembled packet can carry and replace a stored file with a single rename. Names from
 * clients are joined to the files directory only after IsPlainFileName accepts them, and each
 * handler reports its result as one event log line.
 */
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "Commands.h"
#include "Zone.h"
#include "game/GamePackets.h"

namespace {

// Largest file sent: a packet of 17 header bytes and the file must fit the
// client's reassembly limit.
constexpr size_t kMaxFile = kMaxReassembly - 17;

// Fills out and returns true. A file that cannot be opened, a failed tellg (negative size) or a
// file over kMaxFile returns false. An empty file succeeds with an empty vector, and the read is
// skipped for it.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size_t(size) > kMaxFile) return false;
    in.seekg(0);
    out.resize(size_t(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) return false;
    return true;
}

// Written beside the target and renamed over it, so a reader never sees half a file.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        // Closing flushes the buffer, so the check below also catches write errors that only show
        // up on flush; the temporary file is deleted on failure.
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    // The stream is already closed when its scope ends, before the rename. A failed rename removes
    // the temporary so no .part file is left.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

uint32_t Crc(const std::vector<uint8_t>& data) {
    return uint32_t(crc32(0L, data.data(), uInt(data.size())));
}

}  // namespace

// The 17-byte header holds the type at offset 0 and the name in 16 bytes from offset 1, and the
// contents follow: a 1000-byte file makes a 1017-byte packet.
cSSPacket cZone::FilePacket(const String& name, const std::vector<uint8_t>& data) {
    cSSPacket packet(17);
    packet.SetU8(game::toclient::kFile, 0);
    packet.SetString(name, 1, 16);
    packet.Append(data.data(), data.size());
    return packet;
}

// Fixed 273 bytes: the type at 0, the client's local name in 255 bytes from offset 1 and the
// server name in 16 bytes from offset 257.
cSSPacket cZone::FileRequestPacket(const String& local, const String& server) {
    cSSPacket packet(273);
    packet.SetU8(game::toclient::kFileRequest, 0);
    packet.SetString(local, 1, 255);
    packet.SetString(server, 257, 16);
    return packet;
}

void cZone::OnGetFile(cPlayer& player, const String& name) {
    cServerLink* link = LinkOf(player);
    if (!link) return;
    const char* result = "missing";
    std::vector<uint8_t> data;
    // Names over 16 bytes are refused because FilePacket has only 16 bytes for the name. An unset
    // files directory, an unreadable file or an oversized file all end as missing.
    if (!IsPlainFileName(name.view()) || name.Length() > 16) result = "refused";
    else if (!options_.filesDir.empty() && ReadWholeFile(options_.filesDir + "/" + name.str(), data)) result = "ok";
    log_.Line("getfile %u name=%s %s", player.client, cEventLog::Printable(name.view()).c_str(), result);
    if (std::string_view(result) == "ok") link->SendReliable(FilePacket(name, data));
    else SendChat(player, 0, 0xFFFF, String("File not found: ") + name);
}

void cZone::OnPutFile(cPlayer& player, const String& name) {
    cServerLink* link = LinkOf(player);
    if (!link) return;
    log_.Line("putfile %u name=%s", player.client, cEventLog::Printable(name.view()).c_str());
    link->SendReliable(FileRequestPacket(name, name));
}

void cZone::OnUpload(cClient& client, const cSSPacket& packet) {
    String name = packet.GetString(1, 16);
    // Everything after the 17-byte header is the file, so a packet of 17 bytes or fewer gives an
    // empty file, which can still be stored.
    std::vector<uint8_t> data = packet.Size() > 17 ? packet.SubBytes(17, 0) : std::vector<uint8_t>();
    // Names come from the client: only a plain name inside the files
    // directory is ever written.
    bool stored = !options_.filesDir.empty() && IsPlainFileName(name.view()) &&
                  WriteWholeFile(options_.filesDir + "/" + name.str(), data);
    log_.Line("upload %u name=%s size=%zu crc=0x%08x stored=%s", client.number,
              cEventLog::Printable(name.view()).c_str(), data.size(), Crc(data), stored ? "1" : "0");
}

// Reads the form at fixed offsets: name at 1 (32 bytes), email at 33 (64), city at 97 (32), state
// at 129 (24), the sex byte at 153, age and three flags at 154-157, a 32-bit cpu value at 158,
// owner at 166 (40) and org at 206 (40).
void cZone::OnRegistration(cClient& client, const cSSPacket& packet) {
    auto text = [&](size_t off, size_t width) { return cEventLog::Printable(packet.GetString(off, width).view()); };
    uint8_t sex = packet.GetU8(153);
    // A printable ASCII byte is logged as the character itself; any other byte goes through
    // Printable to be escaped.
    std::string sexText = sex >= 0x20 && sex < 0x7F ? std::string(1, char(sex)) : cEventLog::Printable(std::string(1, char(sex)));
    log_.Line("registration %u email=%s name=%s city=%s state=%s sex=%s age=%u home=%u work=%u school=%u "
              "cpu=%u owner=%s org=%s size=%zu",
              client.number, text(33, 64).c_str(), text(1, 32).c_str(), text(97, 32).c_str(), text(129, 24).c_str(),
              sexText.c_str(), unsigned(packet.GetU8(154)), unsigned(packet.GetU8(155)),
              unsigned(packet.GetU8(156)), unsigned(packet.GetU8(157)), packet.GetU32(158), text(166, 40).c_str(),
              text(206, 40).c_str(), packet.Size());
}

bool cZone::SendFileCommand(const std::vector<std::string>& words) {
    if (words.size() != 3) {
        log_.Line("error file needs <name|-> <path>");
        return true;
    }
    String name = words[1] == "-" ? String() : String(words[1]);
    std::vector<uint8_t> data;
    if (!ReadWholeFile(words[2], data)) {
        log_.Line("error cannot read %s", cEventLog::Printable(words[2]).c_str());
        return true;
    }
    // The packet is built once and the same packet goes to every player that has a link; sent
    // counts them for the log line.
    cSSPacket packet = FilePacket(name, data);
    size_t sent = 0;
    ForEachClientPlayer(false, [&](cPlayer& p) {
        if (cServerLink* link = LinkOf(p)) {
            link->SendReliable(packet);
            ++sent;
        }
    });
    log_.Line("file name=%s size=%zu crc=0x%08x clients=%zu", cEventLog::Printable(name.view()).c_str(), data.size(),
              Crc(data), sent);
    return true;
}

bool cZone::SendRequestCommand(const std::vector<std::string>& words) {
    if (words.size() != 3) {
        log_.Line("error request needs <localname> <servername>");
        return true;
    }
    cSSPacket packet = FileRequestPacket(String(words[1]), String(words[2]));
    ForEachClientPlayer(false, [&](cPlayer& p) {
        if (cServerLink* link = LinkOf(p)) link->SendReliable(packet);
    });
    return true;
}
