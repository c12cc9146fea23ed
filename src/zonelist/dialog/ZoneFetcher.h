#pragma once
// Fetches the zone list in the background from several directory servers at
// once and keeps the first full list that arrives. Each server has its own
// directory link, driven by a timer and socket watch of its own; none of it
// blocks the window. When no server has answered within the timeout, it
// gives up and says so.
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

#include "zonelist/ZoneList.h"

class cZoneFetcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 10000;

    // servers: "HOST" or "HOST:PORT" (the directory port when none is given).
    explicit cZoneFetcher(QStringList servers, QObject* parent = nullptr);
    ~cZoneFetcher() override;

    void Start(int timeoutMs = kDefaultTimeoutMs);
    bool Running() const { return running_; }
    const cZoneList& Zones() const { return zones_; }
    QStringList Servers() const { return servers_; }

signals:
    // A server's list arrived (maybe empty); the others are stopped.
    void Fetched(const QString& server);
    // No server answered within the timeout (or none could be reached).
    void Failed(const QString& reason);

private:
    class cSource;
    void OnListed(cSource& source);
    void OnSourceGone();
    void Stop();

    QStringList servers_;
    std::vector<std::unique_ptr<cSource>> sources_;
    cZoneList zones_;
    QTimer deadline_;
    bool running_ = false;
};
