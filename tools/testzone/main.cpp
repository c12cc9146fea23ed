// murmur-testzone: a small local zone (or directory) server for the
// end-to-end tests and for trying the client offline.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Commands.h"
#include "Directory.h"
#include "EventLoop.h"
#include "Host.h"
#include "TestMap.h"
#include "UdpServer.h"
#include "Zone.h"

namespace {

// Printed by --help. Besides the options, it documents the protocol behaviour, the standard input
// commands and the formats of the event lines.
const char* const kHelp =
    R"(Usage: murmur-testzone [OPTIONS]

A small zone server on 127.0.0.1 for Murmur's end-to-end tests and for
trying the client offline. It speaks the server side of the core protocol
(key exchange with key = -(client key), 0 = no encryption; reliable packets
with ACKs, ordering and resends; sync; clusters, chunks and streams) and of
the game protocol. It prints event lines on standard output and reads
command lines on standard input.

Options:
  --port N              UDP port on 127.0.0.1 (default 0: a free port)
  --files DIR           serve "*getfile NAME" from DIR and store uploads there
                        (plain file names only)
  --demo                scripted players Ava, Brick and Quill in arena 0 who
                        chat now and then
  --position-period N   arena setting at offset 1256 (default 10)
  --timeout SECONDS     drop a client silent for this long (default 120, 0 = never)
  --directory LISTFILE  run as a directory server instead of a zone
  --stream              directory: always send the list as stream pieces
  --write-map PATH      write the built-in map file to PATH, print
                        "map crc=0x... size=N" and exit
  --help, --version

Directory list file: one zone per line, seven fields separated by tabs:
  name<TAB>ip<TAB>port<TAB>population<TAB>scoring<TAB>subgame<TAB>comment
(name 1..63 characters, ip dotted IPv4, numbers in decimal; empty lines and
lines starting with # are skipped). The list request's minimum population
filters it (0 = all); a list of up to 502 bytes goes in one reliable
datagram, a longer one as stream pieces.

The zone: login answers with the login code (default 0) and, if switched on,
the registration request; a repeated login with the new-user flag is
answered with code 0. An arena entry for the public arena (0xFFFF) enters
arena "0", a number N arena "N". Arena entry gets the arena settings (1428 bytes as a
stream), then in one reliable cluster: own id (0x01), player entering (0x03)
for everyone in the arena including the client, map information (0x29,
"testzone.lvl" and its CRC-32), game entered (0x02) and a security request
(0x18) with key 0. A map request (0x0C) gets the zlib map (0x2A) as a
stream. A client's player id is its client number; scripted players get
ids from 32768 on. Chat: kinds 1-4 go to the others in the arena, 5 to the
target id, 7 ":name:text" to the named player as "(sender)>text", 9
";N;text" to all other clients as "N:sender> text". Public lines "?arena"
(arena list 0x2F: arenas with players, the asker's own with its count
negated), "*getfile NAME" and "*putfile NAME" are server commands; other
public lines starting with ? or * are not relayed. Every logged-in client
gets a sync request every 5 s, so an idle client alone in an arena is never
silent for long.

Commands (standard input, one per line; at the end of standard input the
server goes on until a signal ends it):
  send HEX              packet to every client, unreliable (over 508 bytes: reliable)
  sendrel HEX           reliable packet to every client
  bigrel N              reliable packet of N bytes: 0x32, then byte i = i % 251
  cluster HEX HEX ...   the packets in reliable clusters to every client
  sync                  sync request to every client
  drop N                drop the next N datagrams from clients
  disconnect [CLIENT]   send 0x00 0x07 to every client (or one) and forget it
  silent on|off         send nothing at all (ACKs included) while on
  clients               list clients: "client N address=A:P", then "clients N"
  logincode N           login response code for first logins (0..255)
  registration on|off   registration request flag in login responses
  chat KIND SENDERID TEXT   chat packet 0x07 to every logged-in client
  player add NAME FREQ SHIP [ARENA]   scripted player (default arena 0)
  player remove NAME
  file NAME|- PATH      send the file at PATH as 0x10 (- : no name) to every
                        logged-in client
  request LOCAL SERVER  ask every logged-in client for a file (0x19)
  security KEY          security request with KEY to every client in an arena;
                        answers are checked, in the order of the requests,
                        against the settings and map checksums
  koth                  king-of-the-hill reset (0x2C) to every client in an arena
  flood RATE SECONDS    public chat lines from a scripted player of arena 0 (one
                        named Flood is added when none is there) to every
                        client in arena 0, RATE a second for SECONDS seconds
  stream on|off         directory: force stream pieces
  echo TEXT             print "echo TEXT": every command before it has been
                        carried out
  quit                  exit

Event lines (standard output, CLIENT is 1, 2, ... in order of arrival):
  listening 127.0.0.1:PORT              always first
  key CLIENT clientkey=0xK key=0xK
  sync CLIENT                           sync request received (and answered)
  reliable CLIENT id=N size=N           every reliable payload delivered in order
  transfer CLIENT via=chunks|stream size=N   a packet rebuilt from pieces
  bigrel CLIENT size=N ok|bad           a 0x32 packet checked against the pattern
  disconnect CLIENT reason=client|server|timeout|overflow
  login CLIENT name=NAME newuser=0|1
  arena CLIENT name=ARENA id=PLAYERID
  leave CLIENT arena=ARENA
  maprequest CLIENT
  chat CLIENT kind=K target=ID text=TEXT
  flood CLIENT shutup                   ten chat lines within about a second: the
                                        client is told "You have been shut up for 60
                                        seconds for flooding." and its chat is dropped
                                        for 60 s
  arenalist CLIENT
  getfile CLIENT name=NAME ok|missing|refused
  putfile CLIENT name=NAME
  upload CLIENT name=NAME size=N crc=0xC stored=0|1
  registration CLIENT email=E name=N city=C state=S sex=X age=N home=0|1 work=0|1 school=0|1 cpu=N owner=O org=G size=N
  security CLIENT ok key=0xK
  security CLIENT mismatch key=0xK settings=0xS expected=0xS map=0xM expected=0xM
  security CLIENT unexpected            an answer to no request (or to key 0)
  koth CLIENT
  flood start rate=N lines=N / flood done lines=N at=MS   (MS: monotonic clock)
  flood heard chat CLIENT at=MS         after a "chat" line that arrived during a flood
  packet CLIENT type=0xT size=N [before login]   any other game packet
  player ID added name=NAME arena=ARENA / player ID removed name=NAME
  file name=NAME size=N crc=0xC clients=N
  list CLIENT minpop=N zones=N size=N via=datagram|stream   (directory)
  echo TEXT
  client N address=A:P / clients N     (answer to "clients")
  error TEXT
Text from clients is printed with control bytes, bytes above 0x7E and the
backslash escaped as \xNN.
)";

// Reads the whole file unchanged, with no newline translation. An empty file still returns true
// with an empty string, because only the open is checked.
bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Prints the message on standard error with the program prefix and gives exit status 2, which main
// returns for every bad option and setup failure.
int Fail(const std::string& message) {
    std::fprintf(stderr, "murmur-testzone: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // With SIGPIPE ignored, writing event lines to a closed pipe fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    uint16_t port = 0;
    uint32_t timeoutSeconds = 120;
    cZoneOptions zoneOptions;
    std::string directoryList, writeMap;
    bool forceStream = false;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as this option's value by advancing i, so the loop skips over
        // it; on the last argument it returns nullptr.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        // --help and --version exit as soon as they are reached, so options after them are not
        // checked, while a bad option before them has already failed.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("murmur-testzone %s\n", MURMUR_VERSION);
            return 0;
        }
        if (arg == "--demo") {
            zoneOptions.demo = true;
        } else if (arg == "--stream") {
            forceStream = true;
        } else if (arg == "--port" || arg == "--timeout" || arg == "--position-period") {
            const char* v = value();
            // Limiting the timeout to 4000000 keeps timeoutSeconds * 1000 at no more than
            // 4000000000, which fits in uint32_t. The port and the position period are limited to
            // 0xFFFF so they fit uint16_t. A missing or out-of-range value fails.
            auto n = v ? ParseNumber(v, arg == "--timeout" ? 4000000 : 0xFFFF) : std::nullopt;
            if (!n) return Fail(arg + " needs a number in range");
            // The range check above keeps these narrowing casts exact: --port 8080 stores 8080.
            if (arg == "--port") port = uint16_t(*n);
            else if (arg == "--timeout") timeoutSeconds = uint32_t(*n);
            else zoneOptions.positionPeriod = uint16_t(*n);
        } else if (arg == "--files" || arg == "--directory" || arg == "--write-map") {
            const char* v = value();
            // An empty value is refused as well as a missing one. When an option is repeated, the
            // last value wins.
            if (!v || !*v) return Fail(arg + " needs a path");
            if (arg == "--files") zoneOptions.filesDir = v;
            else if (arg == "--directory") directoryList = v;
            else writeMap = v;
        } else {
            return Fail("unknown option " + arg + " (see --help)");
        }
    }

    // This runs before the directory list is read and before the socket is bound, so --write-map
    // with any other options only writes the map and exits.
    if (!writeMap.empty()) {
        cTestMap map = BuildTestMap();
        std::ofstream out(writeMap, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(map.file.data()), std::streamsize(map.file.size()));
        out.close();
        // The close flushes the file, so this check also covers write errors. On failure nothing
        // is printed on standard output.
        if (!out) return Fail("cannot write " + writeMap);
        std::printf("map crc=0x%08x size=%zu\n", map.crc, map.file.size());
        return 0;
    }

    std::vector<cZoneEntry> zones;
    if (!directoryList.empty()) {
        std::string text, error;
        if (!ReadTextFile(directoryList, text)) return Fail("cannot read " + directoryList);
        // A non-empty error means the parse failed; it is reported after the list path and a
        // colon.
        zones = ParseZoneList(text, error);
        if (!error.empty()) return Fail(directoryList + ":" + error);
    }

    cUdpServer udp;
    std::string error;
    // Port 0 lets the system pick a free port, and udp.Port() below reports the port actually
    // bound.
    if (!udp.Bind(port, error)) return Fail(error);

    SystemClock clock;
    cEventLog log(stdout);
    // The host sends through this callback, which holds udp by reference; udp is declared first,
    // so it outlives host.
    cHost host(clock, log, [&udp](uint64_t to, const uint8_t* data, size_t n) { udp.SendTo(to, data, n); });
    // Seconds become milliseconds: 120 gives 120000, and 0 stays 0, which the help describes as
    // never timing out.
    host.SetTimeoutMs(timeoutSeconds * 1000);
    std::unique_ptr<cService> service;
    // A directory list switches the whole process to directory mode, and the zone options, --demo
    // and --files included, go unused. forceStream is read only here.
    if (!directoryList.empty()) service = std::make_unique<cDirectory>(host, std::move(zones), forceStream);
    else service = std::make_unique<cZone>(host, zoneOptions);
    host.SetService(service.get());

    // Logged after binding so the real port appears, and before the event loop so it is the first
    // event line.
    log.Line("listening 127.0.0.1:%u", unsigned(udp.Port()));
    int rc = RunEventLoop(host, udp, clock, 0);
    // service is declared after host and is destroyed first at return, so the host's pointer to it
    // is cleared beforehand.
    host.SetService(nullptr);
    // The event loop's result becomes the process exit status.
    return rc;
}
