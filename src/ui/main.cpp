// murmur: the desktop chat client.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "config/Config.h"
#include "config/RunOverrides.h"
#include "platform/ProgramDir.h"
#include <QTimer>

#include "ui/MainWindow.h"
#include "ui/StartOptions.h"
#include "chat/Session.h"
#include "ui/UiIds.h"

int main(int argc, char** argv) {
    const cStartOptions options = ParseStartOptions(argc, argv);
    // Answered before anything else: no display needed, nothing created.
    if (options.run.help) {
        std::fputs(kDesktopUsage, stdout);
        return 0;
    }
    if (options.run.version) {
        std::printf("murmur %s\n", MURMUR_VERSION);
        return 0;
    }
    if (options.bad) {
        std::fputs("usage: murmur [--dir DIR] [--zone HOST:PORT] [--name NAME] [--arena NAME] [-mgveron | -mgveroff]\n",
                   stderr);
        return 2;
    }
    const String directory = ResolveProgramDirectory(options.run.dir);
    RemoveStaleTemporaryFiles(directory);
    cConfig config(directory);

    // The maintenance switches change one flag and end before any window.
    if (options.mgver != cStartOptions::Switch::None) {
        config.SetMgVer(options.mgver == cStartOptions::Switch::MgVerOn ? 1 : 0);
        config.Save();
        return 0;
    }

    // Settings from the command line hold for this run; what the user sets in
    // the dialogs meanwhile is kept.
    const cRunOptions& run = options.run;
    cRunOverrides overrides;
    if (String error; !overrides.Apply(config, run, error)) {
        std::fprintf(stderr, "murmur: %s\n", error.c_str());
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("murmur");
    // No display name: the window manager would add it to every title, and
    // the title says what it says ("NAME - ARENA - ZONE - Murmur").
    QApplication::setDesktopFileName("murmur");

    int result = 0;
    bool save = true;
    {
        cUIMain window(config, directory,
                       [&](cSessionEvents& ui) { return MakeSession(config, ui, directory); });
        // A password for this run only: used, never written to the file.
        if (const char* password = std::getenv("MURMUR_PASSWORD"); password && *password &&
            !window.Saver().UseRunPassword(password)) {
            std::fprintf(stderr, "murmur: MURMUR_PASSWORD longer than %zu characters\n", cConfig::kPasswordMax);
            return 2;
        }
        window.show();
        window.Start(run.zone.has_value());
        // A newcomer with no zone yet is shown how to get connected.
        if (!run.zone && (config.ZoneIP().Empty() || config.ZonePort() == 0))
            QTimer::singleShot(0, &window, [&window] { window.OpenConnectDialog(); });
        result = QApplication::exec();
        save = !window.ExitRequested();
        if (save) window.SaveDesktopSettings();
        if (save) {
            overrides.Restore(config);
            window.Saver().Save();
        }
        // The window (and with it the connection, which says goodbye to the
        // zone) goes here.
    }
    return save ? result : 0;
}
