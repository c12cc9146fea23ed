/*
 * Builds the dialog's widgets, starts a 10 ms timer that keeps calling the directory link's
 * Update, and wires the Download, OK and Cancel buttons. Download resets the list and the link,
 * parses the server box and starts an asynchronous host lookup. OnResolved connects the link to
 * the first IPv4 address, and SyncNotifier keeps a read notifier on whatever socket the link
 * currently has. The link reports each zone through OnZoneEntry and the end of the list through
 * OnZoneListEnd, which builds all rows at once. Rows carry the zone's name bytes, which
 * ShowDetails and accept use to look the record up again in zones_.
 */
#include "zonelist/dialog/ZoneListDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostAddress>
#include <QHostInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/UDPSocket.h"
#include "ui/QtText.h"

namespace {

using namespace zonelist_ui;

constexpr int kNameRole = Qt::UserRole;

}  // namespace

cZoneListDialog::cZoneListDialog(QWidget* parent, std::unique_ptr<cDatagramSocket> socket) : QDialog(parent) {
    if (!socket) socket = std::make_unique<cUDPSocket>();
    // The link gets this dialog as owner, and clock_, which is declared before link_ and so
    // outlives it.
    link_ = std::make_unique<cSSDirConnection>(*this, clock_, std::move(socket));

    // Each widget's object name is its numeric id from zonelist_ui, so it can be found by that id.
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("Zone List Download"));

    list_ = new QTreeWidget(this);
    list_->setObjectName(QString::number(kListId));
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Zone"), QStringLiteral("Pop")});
    list_->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    list_->setColumnWidth(0, kZoneColumnWidth);
    list_->setColumnWidth(1, kPopColumnWidth);
    list_->header()->setStretchLastSection(false);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setAllColumnsShowFocus(true);
    list_->setSortingEnabled(false);  // rows are placed in byte-wise name order by the model
    list_->setMinimumWidth(kZoneColumnWidth + kPopColumnWidth + 24);

    details_ = new QPlainTextEdit(this);
    details_->setObjectName(QString::number(kDetailsId));
    details_->setReadOnly(true);
    // Tab stops of 16 keep the tab-indented values in the details text close to their headings.
    details_->setTabStopDistance(16);

    server_ = new QComboBox(this);
    server_->setObjectName(QString::number(kServerId));
    server_->setEditable(true);
    // Typed host names serve as the current text but are never added as items.
    server_->setInsertPolicy(QComboBox::NoInsert);
    for (const char* host : kDirectoryHosts) server_->addItem(QString::fromLatin1(host));
    server_->setCurrentIndex(0);

    minPop_ = new QSpinBox(this);
    minPop_->setObjectName(QString::number(kMinPopId));
    // MinPopulation reads this value each time the link asks; it starts at kDefaultMinPop.
    minPop_->setRange(0, 65535);
    minPop_->setValue(kDefaultMinPop);

    auto* download = new QPushButton(QStringLiteral("Download"), this);
    download->setObjectName(QString::number(kDownloadId));
    download->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QString::number(kOkId));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QString::number(kCancelId));
    cancel->setAutoDefault(false);

    auto* serverLabel = new QLabel(QStringLiteral("Server to Download Zones from:"), this);
    serverLabel->setBuddy(server_);
    auto* minPopLabel = new QLabel(QStringLiteral("Min Pop:"), this);
    minPopLabel->setBuddy(minPop_);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("ZoneListStatus"));
    status_->setWordWrap(true);
    answerTimeout_ = new QTimer(this);
    answerTimeout_->setSingleShot(true);
    answerTimeout_->setInterval(kAnswerTimeoutMs);
    // Fires only when a download got no list end in time, since OnZoneListEnd, a failed lookup, a
    // host without IPv4 and a new Download all stop it. The link is closed and the notifier
    // dropped; a 10000 ms interval reads as 10 seconds.
    connect(answerTimeout_, &QTimer::timeout, this, [this] {
        if (link_->Connected()) link_->Disconnect(DirDisconnect::Close);
        SyncNotifier(false);
        status_->setText(QStringLiteral("No answer from %1 within %2 seconds.")
                             .arg(server_->currentText().trimmed())
                             .arg(answerTimeout_->interval() / 1000));
    });

    auto* top = new QHBoxLayout;
    top->addWidget(list_, 3);
    top->addWidget(details_, 2);
    auto* controls = new QGridLayout;
    controls->addWidget(serverLabel, 0, 0, 1, 2);
    controls->addWidget(server_, 1, 0);
    controls->addWidget(download, 1, 1);
    controls->addWidget(minPopLabel, 2, 0, Qt::AlignRight);
    controls->addWidget(minPop_, 2, 1);
    controls->setColumnStretch(0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(controls);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    resize(520, 360);

    connect(download, &QPushButton::clicked, this, &cZoneListDialog::Download);
    connect(ok, &QPushButton::clicked, this, &cZoneListDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &cZoneListDialog::reject);
    // A click shows the clicked row; keyboard moves show the row they select.
    // The current row alone is not enough: the list makes its first row
    // current, unselected, when it takes the focus.
    connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) { ShowDetails(row); });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        if (row && row->isSelected()) ShowDetails(row);
    });

    timer_ = new QTimer(this);
    timer_->setObjectName(QString::number(kTimerId));
    // Runs from construction until done(), calling OnTick every 10 ms whether or not a download is
    // under way.
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(kTimerMs);
    connect(timer_, &QTimer::timeout, this, &cZoneListDialog::OnTick);
    timer_->start();
}

cZoneListDialog::~cZoneListDialog() {
    // A pending lookup is abandoned so its result never reaches a dialog being destroyed.
    if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
    // The link says goodbye to its server before the widgets go.
    link_.reset();
}

// Read from the spin box on each call.
int32_t cZoneListDialog::MinPopulation() const { return minPop_->value(); }

void cZoneListDialog::Download() {
    // List, details and choice are reset first, so an OK after a failed download returns no zone.
    zones_.Clear();
    list_->clear();
    details_->clear();
    choice_ = cZoneChoice();
    // A download still running would otherwise pour its zones into the new list.
    if (link_->Connected()) link_->Disconnect(DirDisconnect::Close);
    SyncNotifier(false);
    // A lookup from an earlier click is abandoned; OnResolved also ignores any result whose id is
    // not the current one.
    if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
    lookupId_ = -1;

    answerTimeout_->stop();
    String host;
    // On success host and port are split out: "host:5000" gives port 5000, and a bare "host" gives
    // kDirectoryPort. On failure no timeout or lookup is started.
    if (!SplitHostPort(FromQt(server_->currentText().trimmed()), host, port_)) {
        status_->setText(QStringLiteral("Type the directory server as HOST or HOST:PORT."));
        return;
    }
    status_->setText(QStringLiteral("Downloading from %1 ...").arg(server_->currentText().trimmed()));
    // The answer timeout covers the lookup, the connect and the download together.
    answerTimeout_->start();
    // Resolved asynchronously so a slow name server never freezes the window.
    lookupId_ = QHostInfo::lookupHost(ToQt(host), this, &cZoneListDialog::OnResolved);
}

void cZoneListDialog::OnResolved(const QHostInfo& info) {
    // Results of an abandoned or superseded lookup are dropped.
    if (info.lookupId() != lookupId_) return;
    lookupId_ = -1;
    if (info.error() != QHostInfo::NoError) {
        answerTimeout_->stop();
        status_->setText(QStringLiteral("Cannot find %1: %2").arg(info.hostName(), info.errorString()));
        return;  // the list stays empty
    }
    for (const QHostAddress& a : info.addresses()) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol) continue;
        address_ = FromQt(a.toString());
        // Only the first IPv4 address is used. force rebuilds the notifier even when the new
        // socket's descriptor number equals the one watched before.
        link_->Connect();
        SyncNotifier(true);
        return;
    }
    // No IPv4 address among the results leaves nothing to connect to, so the timeout is stopped
    // and the list stays empty.
    answerTimeout_->stop();
    status_->setText(QStringLiteral("%1 has no IPv4 address.").arg(info.hostName()));
}

void cZoneListDialog::OnTick() {
    // Update may open or close the link's socket, so the watch is resynced after it.
    link_->Update();
    SyncNotifier(false);
}

void cZoneListDialog::OnSocketReady() {
    // Poll handles what arrived on the socket, which may end in OnZoneListEnd or a disconnect; the
    // watch then follows the descriptor.
    link_->Poll();
    SyncNotifier(false);
}

void cZoneListDialog::SyncNotifier(bool force) {
    int fd = link_->Descriptor();
    if (!force && fd == notifierFd_) return;
    if (notifier_) {
        // This may run inside the notifier's own signal: it goes later.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    // Recorded even when negative, so the next call with still no socket returns early.
    notifierFd_ = fd;
    if (fd < 0) return;
    notifier_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &cZoneListDialog::OnSocketReady);
}

// Zones only collect here; no rows appear until the list has ended.
void cZoneListDialog::OnZoneEntry(const ZoneDat& zone) { zones_.Add(zone); }

void cZoneListDialog::OnZoneListEnd() {
    answerTimeout_->stop();
    FillRows();
    // Zero zones read "0 zones." and one zone reads "1 zone.".
    status_->setText(zones_.Count() == 1 ? QStringLiteral("1 zone.") : QStringLiteral("%1 zones.").arg(zones_.Count()));
}

QString cZoneListDialog::StatusText() const { return status_->text(); }

void cZoneListDialog::SetAnswerTimeout(int ms) { answerTimeout_->setInterval(ms); }

void cZoneListDialog::FillRows() {
    // The whole list arrives in one go; placing the rows once keeps a list of
    // many thousand zones from costing a sorted insert per row.
    list_->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(zones_.Count()));
    // Every received zone gets a row, duplicates included, in the case-insensitive order of
    // SortedByName.
    for (const ZoneDat* zone : zones_.SortedByName()) {
        auto* row = new QTreeWidgetItem;
        row->setText(0, ToQt(zone->name));
        row->setText(1, QString::number(zone->population));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // The name's exact bytes are kept on the row, so lookups use the stored key rather than
        // text converted back from the display string. All rows of a duplicated name lead to the
        // last record received under it.
        row->setData(0, kNameRole, QByteArray(zone->name.c_str(), qsizetype(zone->name.Length())));
        rows.append(row);
    }
    list_->addTopLevelItems(rows);
}

void cZoneListDialog::ShowDetails(QTreeWidgetItem* row) {
    if (!row) return;
    QByteArray name = row->data(0, kNameRole).toByteArray();
    const ZoneDat* zone = zones_.Find(String(name.constData(), size_t(name.size())));
    if (!zone) return;
    // The details text uses CR LF line ends; the editor gets plain LF.
    details_->setPlainText(ToQt(ZoneDetails(*zone)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void cZoneListDialog::accept() {
    // Single selection gives at most one row; with none, choice_ keeps its reset, unchosen value.
    QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (!selected.isEmpty()) {
        QByteArray name = selected.front()->data(0, kNameRole).toByteArray();
        choice_ = zones_.Choose(String(name.constData(), size_t(name.size())));
    }
    QDialog::accept();
}

void cZoneListDialog::done(int result) {
    // Both timers stop on OK or Cancel, so the link is no longer driven or timed out once the
    // dialog has closed.
    timer_->stop();
    answerTimeout_->stop();
    QDialog::done(result);
}

bool RunZoneListDialog(QWidget* parent, cZoneChoice& choice) {
    cZoneListDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Copied out while the dialog on the stack still exists.
    choice = dialog.Choice();
    return true;
}
