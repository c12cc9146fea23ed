/*
 * Runs one cSource per configured server, each resolving its host and then driving its own
 * directory link with a 10 ms timer and a socket notifier, all on the Qt event loop. The first
 * source whose list ends has its rows copied into zones_, and every source is stopped. A source
 * that cannot start, resolve or connect marks itself failed and reports through OnSourceGone.
 * running_ guards every report, so callbacks that arrive after Stop or after the deadline do
 * nothing. Stop removes sources with deleteLater, since the call that stops them may come from
 * inside one of them.
 */
#include "zonelist/dialog/ZoneFetcher.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QSocketNotifier>

#include "net/SSDirConnection.h"
#include "platform/Clock.h"
#include "platform/UDPSocket.h"
#include "ui/QtText.h"

namespace {
constexpr int kTickMs = 10;
}  // namespace

// One directory server: name lookup, then its link until the list is in.
class cZoneFetcher::cSource : public QObject, public cSSDirConnectionOwner {
public:
    cSource(cZoneFetcher& owner, const QString& server) : owner_(owner), server_(server) {
        // The link gets this source as owner and the source's own clock, so each server's link
        // runs independently of the others.
        link_ = std::make_unique<cSSDirConnection>(*this, clock_, std::make_unique<cUDPSocket>());
        tick_.setInterval(kTickMs);
        connect(&tick_, &QTimer::timeout, this, [this] {
            link_->Update();
            Watch();
        });
    }
    ~cSource() override {
        // A lookup still pending is abandoned, and the link is destroyed before the notifier,
        // timer and other members go.
        if (lookup_ >= 0) QHostInfo::abortHostLookup(lookup_);
        link_.reset();
    }

    void Start() {
        String host;
        // An unparsable server text fails here without a report; cZoneFetcher::Start checks all
        // sources once they have been started.
        if (!SplitHostPort(FromQt(server_), host, port_)) {
            failed_ = true;
            return;
        }
        lookup_ = QHostInfo::lookupHost(ToQt(host), this, [this](const QHostInfo& info) { OnResolved(info); });
    }
    bool Failed() const { return failed_; }
    const QString& Server() const { return server_; }
    const std::vector<ZoneDat>& Received() const { return received_; }

    String DirectoryHost() const override { return address_; }
    uint16_t DirectoryPort() const override { return port_; }
    int32_t MinPopulation() const override { return 0; }
    void OnZoneEntry(const ZoneDat& zone) override { received_.push_back(zone); }
    void OnZoneListEnd() override {
        tick_.stop();
        // Reported once the link has finished with this call.
        QTimer::singleShot(0, this, [this] { owner_.OnListed(*this); });
    }

private:
    void OnResolved(const QHostInfo& info) {
        lookup_ = -1;
        // Only the first IPv4 address is tried. A failed lookup with no addresses falls through to
        // failure, the same way as a host with no IPv4 address.
        for (const QHostAddress& a : info.addresses()) {
            if (a.protocol() != QAbstractSocket::IPv4Protocol) continue;
            address_ = FromQt(a.toString());
            if (!link_->Connect()) break;
            tick_.start();
            Watch();
            return;
        }
        failed_ = true;
        owner_.OnSourceGone();
    }
    void Watch() {
        const int fd = link_->Descriptor();
        // Nothing changes while the link keeps the same descriptor; a new one replaces the
        // notifier, and a negative one leaves none.
        if (fd == fd_) return;
        if (notifier_) {
            notifier_->setEnabled(false);
            // The notifier may be the one whose signal is running now, so it is disabled and
            // handed to the event loop for deletion instead of being destroyed here.
            notifier_.release()->deleteLater();
        }
        fd_ = fd;
        if (fd < 0) return;
        notifier_ = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
            link_->Poll();
            Watch();
        });
    }

    cZoneFetcher& owner_;
    QString server_;
    SystemClock clock_;
    std::unique_ptr<cSSDirConnection> link_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer tick_;
    String address_;
    uint16_t port_ = kDirectoryPort;
    int lookup_ = -1;
    int fd_ = -1;
    bool failed_ = false;
    std::vector<ZoneDat> received_;
};

cZoneFetcher::cZoneFetcher(QStringList servers, QObject* parent) : QObject(parent), servers_(std::move(servers)) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        if (!running_) return;
        Stop();
        // Reports whole seconds: a 10000 ms deadline reads as 10 seconds.
        emit Failed(QStringLiteral("No directory server answered within %1 seconds (%2).")
                        .arg(deadline_.interval() / 1000)
                        .arg(servers_.join(QStringLiteral(", "))));
    });
}

cZoneFetcher::~cZoneFetcher() { Stop(); }

void cZoneFetcher::Start(int timeoutMs) {
    // Stop first drops any earlier sources and clears the flag, so a second Start begins afresh.
    Stop();
    zones_.Clear();
    running_ = true;
    for (const QString& server : servers_) {
        sources_.push_back(std::make_unique<cSource>(*this, server));
        sources_.back()->Start();
    }
    deadline_.start(timeoutMs);
    // Catches sources that already failed during Start; an empty server list is reported at once.
    OnSourceGone();
}

void cZoneFetcher::OnListed(cSource& source) {
    if (!running_) return;
    // Rows are added in the order the link delivered them, so a later duplicate name takes over
    // the name index.
    for (const ZoneDat& zone : source.Received()) zones_.Add(zone);
    // Taken before Stop hands the source over to deferred deletion.
    const QString server = source.Server();
    Stop();
    emit Fetched(server);
}

void cZoneFetcher::OnSourceGone() {
    if (!running_) return;
    for (const auto& source : sources_)
        if (!source->Failed()) return;
    Stop();
    emit Failed(servers_.isEmpty() ? QStringLiteral("No directory server is set.")
                                   : QStringLiteral("No directory server could be reached (%1).")
                                         .arg(servers_.join(QStringLiteral(", "))));
}

void cZoneFetcher::Stop() {
    running_ = false;
    deadline_.stop();
    // Sources may be the caller of this; they go once control is back in the loop.
    for (auto& source : sources_) source.release()->deleteLater();
    sources_.clear();
}
