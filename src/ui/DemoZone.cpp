/*
 * Runs the demo zone as a child process and learns its port from the child's output. Program finds
 * the executable in one of two places relative to the client. Start launches it, reads lines until
 * one announces the port, and from then on drains its output. The destructor asks it to quit and
 * kills it if it does not.
 */
#include "ui/DemoZone.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef __linux__
#include <csignal>
#include <sys/prctl.h>
#endif

cDemoZone::~cDemoZone() {
    // It is first asked to quit through standard input, and killed only when it has not exited
    // within a second.
    if (process_.state() == QProcess::NotRunning) return;
    process_.write("quit\n");
    if (!process_.waitForFinished(1000)) {
        process_.kill();
        process_.waitForFinished(1000);
    }
}

QString cDemoZone::Program() {
    const QString dir = QCoreApplication::applicationDirPath();
    // Installed side by side, or as built: build/src/ui/murmur beside
    // build/tools/testzone/murmur-testzone.
    for (const QString& path : {dir + "/murmur-testzone", dir + "/../../tools/testzone/murmur-testzone"}) {
        const QFileInfo file(path);
        // The canonical path resolves the build-tree ../../ form to a plain path.
        if (file.isFile() && file.isExecutable()) return file.canonicalFilePath();
    }
    return {};
}

bool cDemoZone::Start(QString& error) {
    if (Running()) return true;
    const QString program = Program();
    if (program.isEmpty()) {
        error = "murmur-testzone is not installed beside murmur.";
        return false;
    }
    // Clearing the port keeps Running false until the new process has announced one.
    port_ = 0;
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardErrorFile(QProcess::nullDevice());
#ifdef __linux__
    // Ended with the client, even when the client does not end cleanly.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    process_.start(program, {"--demo", "--port", "0"});
    if (!process_.waitForStarted(kStartMs)) {
        error = "The demo zone did not start: " + process_.errorString();
        return false;
    }
    // Its first line says where it listens.
    const QRegularExpression listening("^listening 127\\.0\\.0\\.1:(\\d+)");
    const QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired()) {
        // The loop waits only while no whole line is buffered, and gives up once a wait for more
        // output times out; lines that do not match are skipped.
        if (!process_.canReadLine() && !process_.waitForReadyRead(int(deadline.remainingTime()))) break;
        while (process_.canReadLine()) {
            const QRegularExpressionMatch m = listening.match(QString::fromLatin1(process_.readLine()).trimmed());
            if (m.hasMatch()) {
                port_ = static_cast<quint16>(m.captured(1).toUInt());
                // Its event lines are of no use here; reading them keeps the pipe from filling.
                QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_,
                                 [this] { process_.readAllStandardOutput(); });
                return port_ != 0;
            }
        }
    }
    error = "The demo zone did not say where it listens.";
    process_.kill();
    process_.waitForFinished(1000);
    return false;
}
