// murmur-cli: the Murmur chat client in a terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "chat/Session.h"
#include "cli/LineReader.h"
#include "cli/Options.h"
#include "cli/TerminalUI.h"
#include "cli/ZoneListCommand.h"
#include "cli/tui/Codepage.h"
#include "cli/tui/CoreSession.h"
#include "cli/tui/FullScreen.h"
#include "cli/tui/LocalCommands.h"
#include "config/Config.h"
#include "config/RunOverrides.h"
#include "platform/ProgramDir.h"

namespace {

// Set only by the signal handler and read by the main loop's condition.
volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Line mode's side of the backslash commands: answers on standard error,
// any name accepted as the private-message target.
class cLineModeHost : public cCommandHost {
public:
    // RunLocalCommand calls back into this host for backslash commands; the name chosen with
    // \select is sent with every submitted chat line.
    cLineModeHost(cCliSession& session, std::FILE* err) : session_(session), err_(err) {}
    cCliSession& Session() override { return session_; }
    void SelectPlayer(const String& name) override {
        selected_ = name;
        std::fprintf(err_, "Private messages (\"/text\") now go to %s.\n", name.c_str());
    }
    void Quit() override { quit_ = true; }
    void Report(const String& text) override { std::fprintf(err_, "%s\n", text.c_str()); }

    const String& Selected() const { return selected_; }
    bool QuitRequested() const { return quit_; }

private:
    cCliSession& session_;
    std::FILE* err_;
    String selected_;
    bool quit_ = false;
};

// An explicit --plain or --tui wins; otherwise full screen needs both standard input and standard
// output to be terminals.
bool UseFullScreen(cCliOptions::Mode mode) {
    if (mode != cCliOptions::Mode::Auto) return mode == cCliOptions::Mode::FullScreen;
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

}  // namespace

int main(int argc, char** argv) {
    // The terminal's character set, for the conversion of zone text.
    std::setlocale(LC_CTYPE, "");
    cCliOptions opt = ParseCliOptions(argc, argv);
    // Status 2 marks command-line and setup errors; help, version and a normal end return 0.
    if (!opt.error.Empty()) {
        std::fprintf(stderr, "murmur-cli: %s\n", opt.error.c_str());
        std::fputs(kCliUsage, stderr);
        return 2;
    }
    if (opt.run.help) {
        std::fputs(kCliUsage, stdout);
        return 0;
    }
    if (opt.run.version) {
        std::printf("murmur-cli %s\n", MURMUR_VERSION);
        return 0;
    }
    // The zone list needs no configuration, so it runs before the program directory is touched,
    // and it waits at most 10000 ms for the list.
    if (opt.zones) return RunZoneListCommand(opt.zonesHost, opt.zonesPort, opt.minPop, 10000, stdout, stderr);

    String dir = ResolveProgramDirectory(opt.run.dir);
    // Stale temporary files are cleared and the Maps and Logs directories made before the
    // configuration is read.
    RemoveStaleTemporaryFiles(dir);
    EnsureDirectory(dir + String("Maps"));
    EnsureDirectory(dir + String("Logs"));
    cConfig config(dir);
    // Settings given on the command line hold for this run only.
    cRunOverrides overrides;
    if (String error; !overrides.Apply(config, opt.run, error)) {
        std::fprintf(stderr, "murmur-cli: %s\n", error.c_str());
        return 2;
    }
    // The stored password is kept so that one from $MURMUR_PASSWORD can be put back before saving;
    // an empty variable counts as unset.
    String savedPassword = config.Password();
    bool passwordOverride = false;
    if (const char* pw = std::getenv("MURMUR_PASSWORD"); pw && *pw) {
        if (!config.SetPassword(pw)) {
            std::fprintf(stderr, "murmur-cli: MURMUR_PASSWORD longer than %zu characters\n", cConfig::kPasswordMax);
            return 2;
        }
        passwordOverride = true;
    }
    // With no zone configured this prints nothing but still exits with 0.
    if (opt.showZone) {
        if (!config.ZoneIP().Empty() && config.ZonePort() != 0)
            std::printf("%s:%u\n", config.ZoneIP().c_str(), unsigned(config.ZonePort()));
        return 0;
    }
    if (config.ZoneIP().Empty() || config.ZonePort() == 0) {
        std::fprintf(stderr, "murmur-cli: no zone configured; give one with --zone HOST:PORT\n");
        return 2;
    }

    const bool fullScreen = UseFullScreen(opt.mode);
    // Only --tui can reach this error, because in Auto mode UseFullScreen already required both
    // terminals.
    if (fullScreen && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))) {
        std::fprintf(stderr, "murmur-cli: --tui needs a terminal on standard input and output\n");
        return 2;
    }
    // Undoes the run's overrides and the environment password before writing, so neither ends up
    // in the saved configuration.
    auto restoreAndSave = [&] {
        overrides.Restore(config);
        if (passwordOverride) config.SetPassword(savedPassword);
        if (!config.Save()) std::fprintf(stderr, "murmur-cli: could not save %s\n", config.Path().c_str());
    };
    if (fullScreen) {
        std::string error;
        // If full screen cannot start, an explicit --tui stops with its error, while Auto mode
        // falls back to the line mode below.
        if (RunFullScreen(config, dir, error)) {
            restoreAndSave();
            return 0;
        }
        if (opt.mode == cCliOptions::Mode::FullScreen) {
            std::fprintf(stderr, "murmur-cli: %s; use --plain for line mode\n", error.c_str());
            return 2;
        }
        std::fprintf(stderr, "murmur-cli: %s; going on in line mode\n", error.c_str());
    }

    // Zone text reaches a terminal in its character set and without control
    // characters; a pipe gets the zone's bytes as they are.
    const cCodepage codepage = cCodepage::ForLocale();
    // Input lines are converted from the terminal's character set only when standard input is a
    // terminal.
    const bool terminalIn = isatty(STDIN_FILENO);
    // --color=auto colours only when standard output is a terminal, while always also colours a
    // pipe.
    bool colour = opt.colour == cCliOptions::Colour::Always ||
                  (opt.colour == cCliOptions::Colour::Auto && isatty(STDOUT_FILENO));
    cTerminalUI ui(stdout, stderr, colour, isatty(STDERR_FILENO));
    // A null codepage marks a stream that is not a terminal, whose bytes pass through unconverted.
    ui.SetTerminalText(isatty(STDOUT_FILENO) ? &codepage : nullptr, isatty(STDERR_FILENO) ? &codepage : nullptr);
    ui.SetRegistrationAnswers(opt.registration, opt.haveRegistration);
    // Registration questions are read and written on /dev/tty only when standard input is a
    // terminal; otherwise only the --reg- answers can fill the form.
    std::FILE* tty = isatty(STDIN_FILENO) ? std::fopen("/dev/tty", "r+") : nullptr;
    ui.SetPromptInput(tty);

    // ui receives the session's display events, session wraps the core session for the local
    // commands, and host reports their results on standard error.
    std::unique_ptr<cSession> chat = MakeSession(config, ui, dir);
    cCoreSession session(*chat);
    cLineModeHost host(session, stderr);

    // With no SA_RESTART flag these signals interrupt poll, which then returns with EINTR so the
    // loop can see gStop.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    // SIGPIPE is ignored so a closed output pipe gives write errors instead of ending the process
    // before the configuration is saved.
    signal(SIGPIPE, SIG_IGN);

    chat->Connect();
    // Flushed after each step so a line built by AppendText reaches the output without waiting for
    // the next line.
    ui.Flush();

    cLineReader input(STDIN_FILENO);
    bool quit = false;
    while (!gStop && !quit && !host.QuitRequested()) {
        pollfd fds[2];
        nfds_t n = 0;
        // Standard input, while open, always sits at index 0, which the input check below relies
        // on; the socket follows it when the session has one.
        if (!input.Closed()) fds[n++] = pollfd{STDIN_FILENO, POLLIN, 0};
        int sock = chat->Descriptor();
        int sockIndex = -1;
        if (sock >= 0) {
            sockIndex = int(n);
            fds[n++] = pollfd{sock, POLLIN, 0};
        }
        // Asleep until the session has something due, a datagram or a line.
        int rc = poll(fds, n, int(std::min<uint32_t>(chat->MsUntilDue(), 60000)));
        // The wait is capped at 60000 ms; an interrupted poll is not treated as an error, so
        // Update still runs and the loop condition then sees gStop.
        if (rc < 0 && errno != EINTR) break;
        if (rc > 0) {
            if (sockIndex >= 0 && (fds[sockIndex].revents & (POLLIN | POLLERR))) chat->OnReadable();
            // POLLHUP also leads to a read, so end of input shows up as a zero-byte read that
            // closes the reader.
            if (!input.Closed() && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
                input.ReadAvailable();
                String line;
                while (input.NextLine(line)) {
                    if (terminalIn) line = codepage.FromTerminal(line.view());
                    // Lines starting with a backslash run locally; other lines over 300 bytes are
                    // cut to 300 before going to the session.
                    if (line.StartsWith("\\")) RunLocalCommand(line, host);
                    else if (line.Length() > 300) chat->SubmitLine(line.Substring(0, 300), host.Selected());
                    else chat->SubmitLine(line, host.Selected());
                }
                // End of input ends the run only after the last lines read have been handled.
                if (input.Closed()) quit = true;
            }
        }
        // Update runs on every wakeup, whether it came from data, input or the timeout.
        chat->Update();
        ui.Flush();
    }

    // A link the zone or the user already ended has said its goodbye.
    session.Leave();
    ui.Flush();
    if (tty) std::fclose(tty);
    // Saving happens on every way out of the loop: signal, end of input, quit command or a poll
    // failure.
    restoreAndSave();
    return 0;
}
