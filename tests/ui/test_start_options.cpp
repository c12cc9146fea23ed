// The command line: the two maintenance switches count only when written
// exactly, and --dir picks the program directory.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>

#include "UiFakes.h"
#include "ui/StartOptions.h"

using Switch = cStartOptions::Switch;
// QTest::addColumn and QFETCH need the enum registered as a metatype before they can carry it in a
// data row.
Q_DECLARE_METATYPE(Switch)

class StartOptionsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row is argv after the program name, with the expected switch and --dir value. A
    // trailing blank, another case, or an extra word next to the switch each give None. --dir with
    // its value does not cancel the switch. A Qt option such as -platform is not a mistake.
    void parse_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Switch>("mgver");
        QTest::addColumn<QString>("dir");
        QTest::newRow("none") << QStringList{} << Switch::None << "";
        QTest::newRow("on") << QStringList{"-mgveron"} << Switch::MgVerOn << "";
        QTest::newRow("off") << QStringList{"-mgveroff"} << Switch::MgVerOff << "";
        QTest::newRow("trailing blank") << QStringList{"-mgveron "} << Switch::None << "";
        QTest::newRow("other case") << QStringList{"-MGVERON"} << Switch::None << "";
        QTest::newRow("with more") << QStringList{"-mgveron", "x"} << Switch::None << "";
        QTest::newRow("dir and on") << QStringList{"--dir", "/tmp/m", "-mgveron"} << Switch::MgVerOn << "/tmp/m";
        QTest::newRow("dir=") << QStringList{"--dir=/tmp/n"} << Switch::None << "/tmp/n";
        QTest::newRow("qt option") << QStringList{"-platform", "offscreen"} << Switch::None << "";
    }
    void parse() {
        QFETCH(QStringList, args);
        QFETCH(Switch, mgver);
        QFETCH(QString, dir);
        // storage owns the strings for as long as argv holds their c_str() pointers. The first
        // entry stands in argv[0], as main would receive it.
        std::vector<std::string> storage{"murmur"};
        for (const QString& a : args) storage.push_back(a.toStdString());
        std::vector<const char*> argv;
        for (const std::string& s : storage) argv.push_back(s.c_str());
        const cStartOptions options = ParseStartOptions(int(argv.size()), argv.data());
        QCOMPARE(options.mgver, mgver);
        QCOMPARE(QString::fromStdString(options.run.dir.str()), dir);
        // None of these rows is a mistake, so bad stays false even for the rows that give no
        // switch.
        QVERIFY(!options.bad);
    }

    void switchWritesConfigurationAndOpensNoWindow_data() {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<int>("flag");
        QTest::newRow("on") << "-mgveron" << 1;
        QTest::newRow("off") << "-mgveroff" << 0;
    }
    // The config is saved holding the opposite of flag, so a pass shows that the run rewrote it.
    // The name "Keep" must survive that rewrite.
    void switchWritesConfigurationAndOpensNoWindow() {
        QFETCH(QString, arg);
        QFETCH(int, flag);
        cTempConfig t;
        t.config.SetMgVer(flag ? 0 : 1);
        t.config.SetName("Keep");
        t.config.Save();
        QProcess murmur;
        // No display at all: the switch must not need one.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With a platform plugin that cannot be found, any attempt to create a window would make
        // the process fail. Exit code 0 therefore shows that the switch path never needs a
        // display.
        env.insert("QT_QPA_PLATFORM", "minimal-does-not-exist");
        murmur.setProcessEnvironment(env);
        murmur.start(MURMUR_GUI_PATH, {"--dir", t.dir.path(), arg});
        // The child gets 20 s to finish; waitForFinished returns false on a timeout, which fails
        // the row.
        QVERIFY(murmur.waitForFinished(20000));
        QCOMPARE(murmur.exitStatus(), QProcess::NormalExit);
        QCOMPARE(murmur.exitCode(), 0);
        cConfig reread(t.path);
        QCOMPARE(int(reread.MgVer()), flag);
        QCOMPARE(reread.Name(), String("Keep"));
        // A Maps directory would only appear if normal start-up had run.
        QVERIFY(!QFileInfo(t.dir.path() + "/Maps").exists());  // no window, no start-up
    }

    void helpAndVersionPrintAndCreateNothing_data() {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("printed");
        QTest::newRow("help") << "--help" << "Usage: murmur";
        QTest::newRow("short help") << "-h" << "Usage: murmur";
        QTest::newRow("version") << "--version" << "murmur ";
    }
    // Each row checks the start of stdout only: "Usage: murmur" for both help forms, and "murmur "
    // followed by anything for the version.
    void helpAndVersionPrintAndCreateNothing() {
        QFETCH(QString, arg);
        QFETCH(QString, printed);
        QTemporaryDir dir;
        QProcess murmur;
        // No display (as over SSH), and a directory it may not touch.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removing every display variable means the help and version paths must work without a GUI
        // platform.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        // MURMUR_DIR, HOME and XDG_DATA_HOME all point into the temporary directory, so any file
        // the program wrote would show up there.
        env.insert("MURMUR_DIR", dir.path());
        env.insert("HOME", dir.path());
        env.insert("XDG_DATA_HOME", dir.path() + "/data");
        murmur.setProcessEnvironment(env);
        murmur.start(MURMUR_GUI_PATH, {arg});
        QVERIFY(murmur.waitForFinished(20000));
        QCOMPARE(murmur.exitStatus(), QProcess::NormalExit);
        QCOMPARE(murmur.exitCode(), 0);
        QVERIFY(QString::fromLocal8Bit(murmur.readAllStandardOutput()).startsWith(printed));
        // Hidden entries are listed too, so a dot-file created by the program would also fail the
        // check.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    }

    // A mistake on the command line: the usage line, exit status 2, no window.
    void mistakesGiveTheUsageLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("bad zone") << QStringList{"--zone", "nohost"};
        QTest::newRow("zone without port") << QStringList{"--zone", "127.0.0.1"};
        QTest::newRow("dir without value") << QStringList{"--dir"};
        QTest::newRow("arena without value") << QStringList{"--name", "Bob", "--arena"};
    }
    // Each mistake must give exit code 2, exactly this one usage line on stderr, nothing on
    // stdout, and an empty program directory.
    void mistakesGiveTheUsageLine() {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        QProcess murmur;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "minimal-does-not-exist");
        env.insert("MURMUR_DIR", dir.path());
        murmur.setProcessEnvironment(env);
        murmur.start(MURMUR_GUI_PATH, args);
        QVERIFY(murmur.waitForFinished(20000));
        QCOMPARE(murmur.exitStatus(), QProcess::NormalExit);
        QCOMPARE(murmur.exitCode(), 2);
        QCOMPARE(QString::fromLocal8Bit(murmur.readAllStandardError()),
                 QString("usage: murmur [--dir DIR] [--zone HOST:PORT] [--name NAME] [--arena NAME] "
                         "[-mgveron | -mgveroff]\n"));
        QCOMPARE(murmur.readAllStandardOutput(), QByteArray());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    }

    // Checks the parser directly: a trailing --dir with no value sets bad even before any process
    // runs.
    void dirWithoutValueIsBad() {
        const char* argv[] = {"murmur", "--dir"};
        QVERIFY(ParseStartOptions(2, argv).bad);
    }

    // --zone, --name and --arena hold for one run; a zone given is connected
    // to. Their forms are the shared parser's (test_run_options.cpp); here,
    // that the desktop client reads them and turns a mistake into "bad".
    void runOverrides_data() {
        // "zone.example:1" shows that a host name and a one-digit port are kept as given.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("bad");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("name");
        QTest::newRow("zone") << QStringList{"--zone", "127.0.0.1:5000"} << false << "127.0.0.1" << 5000 << "";
        QTest::newRow("zone and name") << QStringList{"--zone", "zone.example:1", "--name", "Bob"} << false
                                       << "zone.example" << 1 << "Bob";
        QTest::newRow("no port") << QStringList{"--zone", "127.0.0.1"} << true << "" << 0 << "";
        QTest::newRow("name missing") << QStringList{"--name"} << true << "" << 0 << "";
    }
    void runOverrides() {
        QFETCH(QStringList, args);
        QFETCH(bool, bad);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, name);
        std::vector<std::string> storage{"murmur"};
        for (const QString& a : args) storage.push_back(a.toStdString());
        std::vector<const char*> argv;
        for (const std::string& s : storage) argv.push_back(s.c_str());
        const cStartOptions o = ParseStartOptions(int(argv.size()), argv.data());
        QCOMPARE(o.bad, bad);
        // For bad rows only the flag is checked; the other fields are not compared.
        if (bad) return;
        // A zone is expected exactly when the row names a host. Name falls back to an empty
        // String, so a row without --name compares as "". The run options never set a maintenance
        // switch.
        QCOMPARE(o.run.zone.has_value(), !host.isEmpty());
        if (o.run.zone) {
            QCOMPARE(QString::fromStdString(o.run.zone->host.str()), host);
            QCOMPARE(int(o.run.zone->port), port);
        }
        QCOMPARE(QString::fromStdString(o.run.name.value_or(String()).str()), name);
        QCOMPARE(o.mgver, Switch::None);
    }
};

// GUI-less main: the parser and the child processes need no QApplication with widgets.
QTEST_GUILESS_MAIN(StartOptionsTest)
#include "test_start_options.moc"
