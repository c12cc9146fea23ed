// How much CPU murmur-cli takes full screen: idle while connected, and
// under a flood of public lines from the test zone, with the screen kept
// up to date (the last line must show). CPU comes from /proc/PID/stat.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/support/Process.h"
#include "e2e/support/Tmux.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using e2e::In;

// User and system CPU of a process, in seconds.
double CpuSeconds(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // Fields after the command name, which may hold blanks: it ends at the last ')'.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // The substring starts two characters after the last ')', so the first token read is field 3
    // of the stat line, and fields 14 and 15 are utime and stime in clock ticks.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // Ticks are divided by the ticks per second; for example 250 ticks at 100 a second gives 2.5
    // s.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Sums every line containing "ctxt_switches:", which takes in both the voluntary and the
// involuntary switch counts.
unsigned long long WakeUps(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    unsigned long long total = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("ctxt_switches:") != std::string::npos) total += std::stoull(line.substr(line.find(':') + 1));
    return total;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Returns 1 so that callers can pass it straight back as the exit status.
int Fail(const std::string& what) {
    std::fprintf(stderr, "bench_cli_fullscreen: %s\n", what.c_str());
    return 1;
}

}  // namespace

int Run(const std::string& tmp, int idleSeconds, int floodSeconds);

int main(int argc, char** argv) {
    // A missing argument falls back to the default, and text that is not a number gives 0 seconds.
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const int floodSeconds = argc > 2 ? std::atoi(argv[2]) : 10;
    if (e2e::cTmux::Program().empty()) return Fail("tmux is not installed");
    cTempDir tmp("murmur-bench");
    return Run(tmp.Path(), idleSeconds, floodSeconds);
}

int Run(const std::string& tmp, int idleSeconds, int floodSeconds) {
    constexpr int kRate = 1000;

    e2e::cProcess zone(MURMUR_TESTZONE_PATH, {"--port", "0"});
    auto listening = zone.WaitForLine("^listening ", In(10s));
    if (!listening) return Fail("the test zone did not start");
    // The zone is told to use port 0, and the address it actually bound is whatever follows the
    // first space of its "listening" line.
    const std::string address = listening->substr(listening->find(' ') + 1);
    zone.WriteLine("player add Ava 0 1");

    // exec replaces the pane's shell, so the process id the pane reports is murmur-cli's own.
    const std::string command = std::string("exec env MURMUR_PASSWORD=x LANG=C.UTF-8 ") + MURMUR_CLI_PATH + " --dir " +
                                tmp + " --zone " + address + " --name Bench";
    e2e::cTmux tmux(tmp, command, 120, 40);
    if (!tmux.WaitForText("Map File Download Complete", In(15s))) return Fail("murmur-cli did not enter the arena");
    const int pid = tmux.PanePid();
    if (pid <= 0) return Fail("no murmur-cli process");

    // Idle: connected, nothing said. The measurement is the sleep.
    std::this_thread::sleep_for(2s);
    // The baseline is taken after a 2 s settle, so the idle figure leaves out the work done on
    // entering the arena.
    double cpu0 = CpuSeconds(pid);
    unsigned long long wake0 = WakeUps(pid);
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    double idleWall = Seconds(std::chrono::steady_clock::now() - t0);
    double idleCpu = CpuSeconds(pid) - cpu0;
    // Wake-ups are turned into a rate over the measured wall time; for example 3000 switches over
    // 30 s gives 100 a second.
    double idleWakes = double(WakeUps(pid) - wake0) / idleWall;

    // Flood: kRate lines a second; done when the last line is on the screen.
    const long total = long(kRate) * floodSeconds;
    // With kRate 1000 and 10 s the text is "flood 10000 of 10000:".
    const std::string last = "flood " + std::to_string(total) + " of " + std::to_string(total) + ":";
    cpu0 = CpuSeconds(pid);
    t0 = std::chrono::steady_clock::now();
    zone.WriteLine("flood " + std::to_string(kRate) + " " + std::to_string(floodSeconds));
    if (!zone.WaitForLine("^flood done ", In(std::chrono::seconds(floodSeconds + 30)))) return Fail("the flood did not end");
    // The time the zone reports the flood done is the start of the screen-lag figure.
    auto sent = std::chrono::steady_clock::now();
    if (!tmux.WaitFor(
            [&](const std::vector<std::string>& rows) {
                for (const std::string& r : rows)
                    if (r.find(last) != std::string::npos) return true;
                return false;
            },
            In(30s)))
        return Fail("the screen never showed " + last);
    auto shown = std::chrono::steady_clock::now();
    // The flood CPU runs from the flood command until the last line is on screen, so it includes
    // catching up after the zone stopped sending.
    double floodCpu = CpuSeconds(pid) - cpu0;

    std::printf("murmur-cli full screen, 120x40 tmux pane, against murmur-testzone on 127.0.0.1\n");
    std::printf("%-44s %10s  %s\n", "what", "result", "goal");
    std::printf("%-44s %9.3f%%  < 0.2%%\n", ("idle CPU while connected (" + std::to_string(idleSeconds) + " s)").c_str(),
                100.0 * idleCpu / idleWall);
    std::printf("%-44s %10.0f\n", "idle wake-ups per second", idleWakes);
    std::printf("%-44s %7.4f ms  <= 0.1 ms\n",
                ("CPU per line, flood of " + std::to_string(kRate) + " lines/s").c_str(), 1000.0 * floodCpu / double(total));
    std::printf("%-44s %9.1f%%\n", "CPU during the flood", 100.0 * floodCpu / Seconds(shown - t0));
    std::printf("%-44s %7.0f ms\n", "last line on screen after the zone sent it", 1000.0 * Seconds(shown - sent));

    zone.WriteLine("quit");
    zone.WaitExit(In(3s));
    return 0;
}
