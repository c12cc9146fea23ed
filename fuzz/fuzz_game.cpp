// The game layer under a script of operations: game packets of every type
// handed to a chat core's connection (directly, through the socket, or
// inside reliable packets), with the packets that touch the disk built so
// that the fuzzer reaches their interesting paths quickly: map information
// (with a wrong or the right CRC), compressed maps (raw bytes or a real zlib
// stream), server files, file requests and security requests, all with names
// from a dictionary of traversal attempts or from the input itself. Ticks,
// arena moves, login answers and chat sends are mixed in.
//
// Rules checked after every input: nothing was created outside the program
// directory, which holds only plain files and its "Maps/" and "Logs/"
// folders of plain files; no file appeared beside the temporary folder; no
// datagram above 508 bytes was sent.
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "chat/ChatCore.h"
#include "config/Config.h"
#include "net/SSCorePackets.h"
#include "platform/Clock.h"
#include "platform/ProgramDir.h"
#include "support/MemoryLink.h"

namespace fs = std::filesystem;

namespace {

enum Op : uint8_t {
    kGame,         // type, u16 length % 600, bytes: dispatched as it is
    kDatagram,     // u16 length % 521, bytes: through the socket and the cipher
    kReliable,     // type, u8 length, bytes: inside the next reliable id
    kMapInfo,      // name, flag: bit 0 the right CRC of the file on disk, else u32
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

// Names a zone might try; "mfz-esc" lands beside the temporary folder if a
// "../" is followed (from the program folder or from "Maps/").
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

std::string Deflate(const std::string& in) {
    uLongf n = compressBound(uLong(in.size()));
    std::string out(n, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(in.data()), uLong(in.size()),
                  1) != Z_OK)
        return std::string();
    out.resize(n);
    return out;
}

// One temporary folder for the whole run (tmpfs when there is one: every
// file the client writes is flushed to the disk), emptied between inputs.
class cSandbox {
public:
    cSandbox() {
        std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/murmur-fuzz-game-XXXXXX";
        if (!::mkdtemp(tmpl.data())) Fail("cannot create the sandbox");
        root_ = tmpl;
        parent_ = base;
        Reset();
    }
    ~cSandbox() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void Reset() {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(root_, ec)) fs::remove_all(e.path(), ec);
        fs::create_directories(root_ + "/prog/Maps", ec);
        fs::create_directories(root_ + "/prog/Logs", ec);
    }
    String Program() const { return String(root_ + "/prog/"); }

    void Check() const {
        for (const auto& e : fs::directory_iterator(root_))
            if (e.path().filename() != "prog") Fail("created outside the program directory:", e.path().string());
        for (const auto& e : fs::directory_iterator(root_ + "/prog")) {
            std::string name = e.path().filename().string();
            if (e.is_directory() && (name == "Maps" || name == "Logs")) {
                for (const auto& f : fs::directory_iterator(e.path()))
                    if (!f.is_regular_file()) Fail("not a plain file:", f.path().string());
                continue;
            }
            if (!e.is_regular_file()) Fail("not a plain file:", e.path().string());
        }
        for (const std::string& p : {parent_ + "/mfz-esc", std::string("/tmp/mfz-esc")}) {
            if (fs::exists(p)) {
                std::error_code ec;
                fs::remove_all(p, ec);  // so the next run starts clean
                Fail("escaped the sandbox:", p);
            }
        }
    }

private:
    std::string root_, parent_;
};

class cRun {
public:
    explicit cRun(const cSandbox& box) : config_(box.Program()), box_(box) {
        config_.SetName("Fuzzer");
        config_.SetZoneIP("127.0.0.1");
        config_.SetZonePort(5000);
        cMachineInfo machine;
        core_ = std::make_unique<cChatCore>(config_, ui_, clock_, std::make_unique<cMemorySocket>(pipe_),
                                            box.Program(), machine);
        core_->SetWallClock([] { return std::time_t(1700000000); });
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
        pipe_.toPeer.clear();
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
                uint32_t crc = (flag & 1) ? cMapTools::FileCrc32(box_.Program() + String("Maps/") + String(name))
                                          : s.U32();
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
                for (int i = 0; i < n; ++i) {
                    clock_.Advance(10);
                    core_->Update();
                    pipe_.toPeer.clear();  // a stream pump may send many pieces
                }
                ticks_ += n;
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
        for (const Datagram& d : pipe_.toPeer)
            if (d.size() > 508) Fail("a datagram above 508 bytes was sent");
        pipe_.toPeer.clear();
    }

private:
    static constexpr int kMaxTicks = 20000;

    ManualClock clock_{100000};
    cMemoryPipe pipe_;
    cConfig config_;
    cQuietUI ui_;
    const cSandbox& box_;
    std::unique_ptr<cChatCore> core_;
    int ticks_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static cSandbox box;
    box.Reset();
    {
        cRun run(box);
        cScript script(data, size);
        run.Begin(script);
        while (!script.Done()) run.Step(script);
    }
    box.Check();
    return 0;
}
