#pragma once
// The local demo zone: murmur-testzone in its demo mode, started as a child
// of the client when it is installed beside it, and ended with the client.
#include <QProcess>
#include <QString>

class cDemoZone {
public:
    static constexpr int kStartMs = 5000;

    ~cDemoZone();

    // The program when it is there: beside this one, or in the build tree.
    static QString Program();
    // Starts it (once) and waits for its "listening 127.0.0.1:PORT" line;
    // false with a reason when it did not come up.
    bool Start(QString& error);
    bool Running() const { return process_.state() == QProcess::Running && port_ != 0; }
    quint16 Port() const { return port_; }

private:
    QProcess process_;
    quint16 port_ = 0;
};
