// The directory link under a script of operations: datagrams from the server
// (plain or encrypted with the server's side of the cipher, decrypted and
// dispatched by Poll), reliable packets around the expected id, key
// exchanges, packets handed straight to Dispatch (zone lists larger than a
// datagram), time steps with ticks, connects and disconnects. Every byte of
// input is a possible operation or payload.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzScript.h"
#include "net/SSDirConnection.h"
#include "support/MemoryLink.h"

namespace {

class cScriptOwner : public cSSDirConnectionOwner {
public:
    String DirectoryHost() const override { return "192.0.2.1"; }
    uint16_t DirectoryPort() const override { return kDirectoryPort; }
    int32_t MinPopulation() const override { return minPop; }
    void OnZoneEntry(const ZoneDat& zone) override {
        ++entries;
        bytes += zone.name.Length() + zone.comment.Length();
    }
    void OnZoneListEnd() override { ++ends; }

    int32_t minPop = 1;
    size_t entries = 0, bytes = 0, ends = 0;
};


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cFuzzScript script(data, size);
    ManualClock clock(script.U16() * 1000u);
    cMemoryPipe pipe;
    pipe.keepSent = false;  // nothing reads what the link sends
    cScriptOwner owner;
    owner.minPop = int32_t(int16_t(script.U16())) * 3;
    cSSDirConnection link(owner, clock, std::make_unique<cMemorySocket>(pipe));
    link.SeedKeyGenerator(1);
    cSSCipher server;  // the server's side, so scripted datagrams get past decryption

    auto deliver = [&](cSSPacket d, bool encrypt) {
        if (encrypt) server.Encrypt(d);
        pipe.fromPeer.emplace_back(d.Data(), d.Data() + d.Size());
        link.Poll();
    };

    while (!script.Done()) {
        switch (script.U8() % 7) {
            case 0: {  // a datagram from the server
                bool encrypt = script.U8() & 1;
                deliver(script.Bytes(script.U16() % (cDatagramSocket::kMaxDatagram + 1)), encrypt);
                break;
            }
            case 5: {  // a fresh link and its key exchange
                pipe.failOpen = false;
                link.Connect();
                uint32_t key = script.U32();
                deliver(core::KeyResponse(key), false);
                // The server's side of the cipher is the client's (a copy
                // costs less than expanding the key again).
                server = link.Link().Cipher();
                break;
            }
            case 6: {  // a reliable packet a little before or after the expected id
                uint32_t id = link.Reliable().ExpectedId() + uint32_t(script.U8()) - 8u;
                cSSPacket payload = script.Bytes(script.U16() % (cDatagramSocket::kMaxDatagram - 5));
                deliver(core::Reliable(id, payload), true);
                break;
            }
            case 1: {  // a packet already unwrapped, of any size
                link.Dispatch(script.Bytes(script.U16() * 4u));
                break;
            }
            case 2: {  // time passes
                uint8_t ticks = script.U8();
                for (int i = 0; i <= ticks % 64; ++i) {
                    clock.Advance(10u + (ticks & 0xC0u) * 40u);
                    link.Update();
                }
                break;
            }
            case 3: {
                pipe.failOpen = script.U8() & 1;
                link.Connect();
                break;
            }
            default: {
                uint8_t how = script.U8();
                link.Disconnect(how % 3 == 0 ? DirDisconnect::KeepFlag : how % 3 == 1 ? DirDisconnect::Close : DirDisconnect::StayConnected);
                break;
            }
        }
        pipe.toPeer.clear();
        pipe.fromPeer.clear();
    }
    return 0;
}
