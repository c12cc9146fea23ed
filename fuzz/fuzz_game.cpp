// The game layer under a script of operations: game packets of every type
// handed to a chat core's connection (directly, through the socket, or
// inside reliable packets), with the packets that touch the disk built so
// that the fuzzer reaches their interesting paths quickly: map information
// (with a wrong or the right CRC), compressed maps (raw bytes or a real zlib
// stream), server files, file requests and security requests, all with names
// from a dictionary of traversal attempts or from the input itself. Ticks,
// arena moves, login answers and chat sends are mixed in.
//
// The files live in memory (support/MemoryFiles.h): the game and chat
// layers reach them through the same store interface as the disk, so the
// name checks run as they do for real, and no input touches the disk. Every
// path the layers ask the store for is checked as it is asked: only plain
// files in the program directory and in its "Maps/" and "Logs/" folders,
// never a path that names a way out, and never one of the client's own
// files opened for writing (the chat core may read its two lists). No
// datagram above 508 bytes is sent.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "chat/ChatCore.h"
#include "config/Config.h"
#include "net/SSCorePackets.h"
#include "platform/Clock.h"
#include "platform/ProgramDir.h"
#include "support/JumpTicks.h"
#include "support/MemoryFiles.h"
#include "support/MemoryLink.h"

namespace {

enum Op : uint8_t {
    kGame,         // type, u16 length % 600, bytes: dispatched as it is
    kDatagram,     // u16 length % 521, bytes: through the socket and the cipher
    kReliable,     // type, u8 length, bytes: inside the next reliable id
    kMapInfo,      // name, flag: bit 0 the right CRC of the stored file, else u32
    kMapFile,      // flags (bit 0 request first, bit 1 compress), name, u16 length % 2048, bytes
    kFile,         // name, u16 length % 2048, bytes
    kFileRequest,  // name, name (the second as the server's name)
    kSecurity,     // u32 key
    kLogin,        // code, registration byte, submit flag
    kTick,         // n: 1 + 4n ticks of 10 ms
    kChangeArena,  // name
    kSendChat,     // kind, u16 target, u8 length, bytes
    kKeyResponse,  // u32 key: the link is encrypted from here on
    kOpCount
};

// Names a zone might try: ways out of the program folder (or out of
// "Maps/"), separators, the client's own files, control characters.
const char* const kNames[] = {
    "",        ".",          "..",        "../x",     "../../mfz-esc", "../../../mfz-esc", "/tmp/mfz-esc",
    "a/b",     "a\\b",       "news.txt",  "m.lvl",    "Maps",          "Logs",             "abcdefghijklmnop",
    "..\\x",   "ignore.txt", "Murmur2BE.cfg", "x.lvl", "./m.lvl",      "Maps/m.lvl",
    "moderate.txt", "IGNORE.TXT", "new\nline", "esc\x1b[2J",
};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

void Fail(const char* what, const std::string& path = std::string()) {
    std::fprintf(stderr, "fuzz_game: %s %s\n", what, path.c_str());
    std::abort();
}

class cScript {
public:
    cScript(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool Done() const { return p_ >= end_; }
    uint8_t U8() { return p_ < end_ ? *p_++ : 0; }
    uint16_t U16() { return uint16_t(U8() | (U8() << 8)); }
    uint32_t U32() { return uint32_t(U16()) | (uint32_t(U16()) << 16); }
    std::string Bytes(size_t n) {
        size_t take = std::min<size_t>(n, size_t(end_ - p_));
        std::string out(reinterpret_cast<const char*>(p_), take);
        p_ += take;
        return out;
    }
    // A dictionary name, or up to 16 raw bytes of the input.
    std::string Name() {
        uint8_t b = U8();
        if (b < 2 * kNameCount) return kNames[b % kNameCount];
        return Bytes(b % 17);
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

class cQuietUI : public cSessionEvents {
public:
    void AppendText(const String&, uint32_t, uint16_t, bool) override {}
    bool AskRegistration(cRegistrationForm& form) override {
        form.realName = "Fuzz";
        form.email = "fuzz@example.invalid";
        return submit;
    }
    bool submit = false;
};

cSSPacket Packet(uint8_t type, const std::string& body) {
    cSSPacket p{type};
    p.Append(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    return p;
}

cSSPacket Named(uint8_t type, const std::string& name, const std::string& body) {
    cSSPacket p(17);
    p.SetU8(type, 0);
    p.SetString(String(name), 1, 16);
    p.Append(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    return p;
}

// A real zlib stream of in. The smallest window and state keep zlib's own
// allocations to a few KiB (the defaults take about 256 KiB, and each
// large allocation costs the sanitizers dearly); any inflater reads it.
std::string Deflate(const std::string& in) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 9, 1, Z_DEFAULT_STRATEGY) != Z_OK) return std::string();
    std::string out(deflateBound(&z, uLong(in.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(z.total_out);
    deflateEnd(&z);
    return done ? out : std::string();
}

// The program directory, in the memory store only; no such folder is made.
const std::string kProgram = "/murmur-fuzz/prog/";

bool PlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    return true;
}

// The files of one input: emptied between inputs, the folders kept. Every
// path asked for is checked as it is asked, so a fault stops the run there.
class cFuzzFiles {
public:
    cFuzzFiles() {
        files_.AddFolder(kProgram);
        files_.AddFolder(kProgram + "Maps/");
        files_.AddFolder(kProgram + "Logs/");
        files_.watch = [](cMemoryFiles::Use use, const std::string& path) { Check(use, path); };
    }
    cMemoryFiles& Store() { return files_; }
    void Reset() { files_.RemoveFiles(); }

private:
    static void Check(cMemoryFiles::Use use, const std::string& path) {
        if (path.compare(0, kProgram.size(), kProgram) != 0) Fail("outside the program directory:", path);
        std::string rest = path.substr(kProgram.size());
        for (const char* folder : {"Maps/", "Logs/"})
            if (rest.compare(0, 5, folder) == 0) {
                if (!PlainName(rest.substr(5))) Fail("not a plain file name:", path);
                return;
            }
        if (!PlainName(rest)) Fail("not a plain file name:", path);
        // The chat core reads its two lists; nothing reads the others, and
        // nothing a zone asks for may write or send one of them.
        const bool ownList = rest == kIgnoreFileName || rest == kModeratorFileName;
        if (IsClientOwnFile(String(rest)) && !(use == cMemoryFiles::Use::Read && ownList))
            Fail("the client's own file:", path);
    }

    cMemoryFiles files_;
};

// The settings every input starts from. Made once: the configuration reads
// its file when it is made (here a path that does not exist), and the core
// may change its copy.
const cConfig& StartConfig() {
    static const cConfig config = [] {
        cConfig c{String(kProgram)};
        c.SetName("Fuzzer");
        c.SetZoneIP("127.0.0.1");
        c.SetZonePort(5000);
        return c;
    }();
    return config;
}

class cRun {
public:
    explicit cRun(cMemoryFiles& files) : config_(StartConfig()), files_(files) {
        pipe_.keepSent = false;  // only their sizes are checked
        cMachineInfo machine;
        core_ = std::make_unique<cChatCore>(config_, ui_, clock_, std::make_unique<cMemorySocket>(pipe_),
                                            String(kProgram), machine, files);
        core_->SetWallClock([] { return std::time_t(1700000000); });
        core_->Connection().SeedKeyGenerator(1);
        core_->Connect();
    }

    // Most inputs start logged in, so the handlers are reached; the others
    // play against a link whose key exchange and login are still to come.
    void Begin(cScript& s) {
        if (s.U8() & 1) return;
        cSSConnection& conn = core_->Connection();
        conn.Dispatch(core::KeyResponse(0));
        cSSPacket accepted(20);
        accepted.SetU8(0x0A, 0);
        conn.Dispatch(accepted);
    }

    void Step(cScript& s) {
        cSSConnection& conn = core_->Connection();
        switch (s.U8() % kOpCount) {
            case kGame: {
                uint8_t type = s.U8();
                conn.Dispatch(Packet(type, s.Bytes(s.U16() % 600)));
                break;
            }
            case kDatagram: {
                std::string d = s.Bytes(s.U16() % (cDatagramSocket::kMaxDatagram + 1));
                pipe_.fromPeer.emplace_back(d.begin(), d.end());
                core_->Poll();
                break;
            }
            case kReliable: {
                uint8_t type = s.U8();
                conn.Dispatch(core::Reliable(conn.Reliable().ExpectedId(), Packet(type, s.Bytes(s.U8()))));
                break;
            }
            case kMapInfo: {
                std::string name = s.Name();
                uint8_t flag = s.U8();
                uint32_t crc = (flag & 1) ? StoredCrc(kProgram + "Maps/" + name) : s.U32();
                cSSPacket p = Named(0x29, name, std::string(4, '\0'));
                p.SetU32(crc, 17);
                conn.Dispatch(p);
                break;
            }
            case kMapFile: {
                uint8_t flags = s.U8();
                std::string name = s.Name();
                std::string body = s.Bytes(s.U16() % 2048);
                if (flags & 1) conn.SetMapRequested(true);
                conn.Dispatch(Named(0x2A, name, (flags & 2) ? Deflate(body) : body));
                break;
            }
            case kFile: {
                std::string name = s.Name();
                conn.Dispatch(Named(0x10, name, s.Bytes(s.U16() % 2048)));
                break;
            }
            case kFileRequest: {
                std::string local = s.Name(), server = s.Name();
                cSSPacket p(273);
                p.SetU8(0x19, 0);
                p.SetString(String(local), 1, 256);
                p.SetString(String(server), 257, 16);
                conn.Dispatch(p);
                break;
            }
            case kSecurity: {
                cSSPacket p(17);
                p.SetU8(0x18, 0);
                p.SetU32(s.U32(), 13);
                conn.Dispatch(p);
                break;
            }
            case kLogin: {
                cSSPacket p(20);
                p.SetU8(0x0A, 0);
                p.SetU8(s.U8(), 1);
                p.SetU8(s.U8() & 1, 19);
                ui_.submit = s.U8() & 1;
                conn.Dispatch(p);
                break;
            }
            case kTick: {
                int n = std::min(1 + 4 * s.U8(), kMaxTicks - ticks_);
                ticks_ += n;
                updates_ += JumpTicks(clock_, *core_, uint32_t(n), kMaxUpdates - updates_);
                break;
            }
            case kChangeArena: core_->Game().ChangeArena(String(s.Name())); break;
            case kSendChat: {
                uint8_t kind = s.U8();
                uint16_t target = s.U16();
                core_->Game().SendChat(String(s.Bytes(s.U8())), kind, target);
                break;
            }
            case kKeyResponse: conn.Dispatch(core::KeyResponse(s.U32())); break;
        }
        if (pipe_.largestSent > 508) Fail("a datagram above 508 bytes was sent");
    }

    bool Spent() const { return pipe_.sentCount >= kMaxDatagrams; }

private:
    // The CRC the client will find for a stored file, read past the store's
    // watch: the name may be one the client must never ask for.
    uint32_t StoredCrc(const std::string& path) const {
        auto it = files_.Files().find(path);
        if (it == files_.Files().end()) return 0;
        const std::vector<uint8_t>& b = it->second.bytes;
        return uint32_t(crc32(crc32(0L, Z_NULL, 0), b.data(), uInt(b.size())));
    }

    // Bounds on the work of one input, as in fuzz_connection.cpp: ticks of
    // time, the Updates they may run (idle ticks are jumped over), and the
    // datagrams sent before the rest of the script is dropped.
    static constexpr int kMaxTicks = 20000;
    static constexpr uint32_t kMaxUpdates = 2000;
    static constexpr size_t kMaxDatagrams = 4000;

    ManualClock clock_{100000};
    cMemoryPipe pipe_;
    cConfig config_;
    cQuietUI ui_;
    cMemoryFiles& files_;
    std::unique_ptr<cChatCore> core_;
    int ticks_ = 0;
    uint32_t updates_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static cFuzzFiles files;
    {
        cRun run(files.Store());
        cScript script(data, size);
        run.Begin(script);
        while (!script.Done() && !run.Spent()) run.Step(script);
    }
    // Emptied before the input ends: memory an input leaves behind makes
    // libFuzzer run it again looking for a leak.
    files.Reset();
    return 0;
}
