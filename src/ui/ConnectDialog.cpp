/*
 * Gathers what is needed to log in, a zone, a name and a password, in one dialog. On construction
 * it starts downloading the zone list through the fetcher and fills the table when the list
 * arrives. Selecting a row copies its stored address into the address field and remembers the
 * row's name, and the optional demo button fills in the local demo zone. accept checks address,
 * name and password in that order and marks the first bad field; when all pass, it stores them
 * with the zone name into the configuration and calls the saver.
 */
#include "ui/ConnectDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "config/Config.h"
#include "platform/HostPort.h"
#include "ui/DemoZone.h"
#include "ui/QtText.h"
#include "zonelist/dialog/ZoneFetcher.h"

namespace {

// Each row keeps its HOST:PORT text in column 0 under this role, separate from the displayed name.
constexpr int kAddressRole = Qt::UserRole;
constexpr const char* kRefusedStyle = "QLineEdit { border: 2px solid #d03030; }";

}  // namespace

cConnectDialog::cConnectDialog(cConfig& config, std::function<bool()> save, const QStringList& directoryServers,
                               cDemoZone* demo, QWidget* parent)
    : QDialog(parent),
      config_(config),
      save_(std::move(save)),
      demo_(demo),
      fetcher_(new cZoneFetcher(directoryServers, this)),
      zones_(new QTreeWidget(this)),
      status_(new QLabel(this)),
      address_(new QLineEdit(this)),
      name_(new QLineEdit(this)),
      password_(new QLineEdit(this)),
      problem_(new QLabel(this)) {
    setObjectName("ConnectDialog");
    setWindowTitle("Connect to a zone");

    zones_->setObjectName("ZoneRows");
    zones_->setColumnCount(2);
    zones_->setHeaderLabels({"Zone", "Players"});
    zones_->setRootIsDecorated(false);
    zones_->setUniformRowHeights(true);
    zones_->header()->setStretchLastSection(false);
    zones_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    zones_->setMinimumHeight(160);
    status_->setObjectName("ZoneListStatus");
    status_->setWordWrap(true);
    auto* again = new QPushButton("&Download again", this);
    again->setObjectName("DownloadAgain");
    again->setAutoDefault(false);

    address_->setObjectName("ZoneAddress");
    address_->setPlaceholderText("host:port, or pick a zone above");
    name_->setObjectName("Name");
    name_->setMaxLength(int(cConfig::kNameMax));
    password_->setObjectName("Password");
    password_->setMaxLength(int(cConfig::kPasswordMax));
    password_->setEchoMode(QLineEdit::Password);
    auto* show = new QCheckBox("Show", this);
    show->setObjectName("ShowPassword");
    connect(show, &QCheckBox::toggled, this,
            [this](bool on) { password_->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    problem_->setObjectName("Problem");
    problem_->setStyleSheet("color: #d03030;");
    problem_->setWordWrap(true);
    problem_->hide();

    // What is already set is offered again.
    name_->setText(ToQt(config.Name()));
    password_->setText(ToQt(config.Password()));
    // A stored address is offered only when both host and port are set; a port of 0 leaves the
    // field empty.
    if (!config.ZoneIP().Empty() && config.ZonePort() != 0)
        address_->setText(QString("%1:%2").arg(ToQt(config.ZoneIP())).arg(config.ZonePort()));

    auto* form = new QFormLayout;
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(address_, 1);
    // The demo button appears only when there is a demo zone object and the demo program is found
    // beside the client.
    if (demo_ && !cDemoZone::Program().isEmpty()) {
        auto* demoButton = new QPushButton("Start a &local demo zone", this);
        demoButton->setObjectName("StartDemo");
        demoButton->setAutoDefault(false);
        connect(demoButton, &QPushButton::clicked, this, &cConnectDialog::StartDemo);
        addressRow->addWidget(demoButton);
    }
    // Rows of a layout need their label tied to the field for the Alt key.
    auto* addressLabel = new QLabel("&Zone:", this);
    addressLabel->setBuddy(address_);
    form->addRow(addressLabel, addressRow);
    form->addRow("&Name:", name_);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(password_, 1);
    passwordRow->addWidget(show);
    auto* passwordLabel = new QLabel("&Password:", this);
    passwordLabel->setBuddy(password_);
    form->addRow(passwordLabel, passwordRow);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* connectButton = buttons->addButton("&Connect", QDialogButtonBox::AcceptRole);
    connectButton->setObjectName("Connect");
    // Connect is the default button, so Enter in any field tries to connect.
    connectButton->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName("Cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &cConnectDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &cConnectDialog::reject);

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(status_, 1);
    statusRow->addWidget(again);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Pick a zone from the list, or type its address:", this));
    layout->addWidget(zones_, 1);
    layout->addLayout(statusRow);
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    resize(460, 440);

    connect(zones_, &QTreeWidget::itemSelectionChanged, this, &cConnectDialog::UseSelectedZone);
    connect(zones_, &QTreeWidget::itemDoubleClicked, this, [this] { name_->setFocus(); });
    // textEdited fires only for typing, not for setText. Picking a row therefore keeps its name,
    // while any typed change drops it, and the typed address then becomes the zone name.
    connect(address_, &QLineEdit::textEdited, this, [this] { zoneName_.clear(); });
    connect(fetcher_, &cZoneFetcher::Fetched, this, [this](const QString& server) {
        FillZones();
        const int count = zones_->topLevelItemCount();
        status_->setText(count == 0 ? QString("%1 lists no zones.").arg(server)
                                    : QString("%1 zones from %2.").arg(count).arg(server));
    });
    // On failure the table stays empty, and the user can still type an address.
    connect(fetcher_, &cZoneFetcher::Failed, this,
            [this](const QString& reason) { status_->setText(reason + " Type a zone's address below."); });
    // Rows are cleared before each download, so the table shows nothing stale while a new list is
    // fetched.
    auto download = [this] {
        zones_->clear();
        status_->setText(QString("Downloading the zone list from %1 ...").arg(fetcher_->Servers().join(", ")));
        fetcher_->Start();
    };
    connect(again, &QPushButton::clicked, this, download);
    // The first download starts at once. Focus then goes to the name when none is stored, and to
    // the address otherwise.
    download();
    (config.Name().Empty() ? name_ : address_)->setFocus();
}

QString cConnectDialog::StatusText() const { return status_->text(); }

void cConnectDialog::FillZones() {
    zones_->clear();
    // Rows follow the fetcher's list sorted by name; the table itself does not sort.
    for (const ZoneDat* zone : fetcher_->Zones().SortedByName()) {
        auto* row = new QTreeWidgetItem(zones_);
        row->setText(0, ToQt(zone->name));
        row->setText(1, QString::number(zone->population));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setData(0, kAddressRole, QString("%1:%2").arg(ToQt(FormatZoneAddress(zone->address))).arg(zone->port));
    }
}

void cConnectDialog::UseSelectedZone() {
    const QList<QTreeWidgetItem*> rows = zones_->selectedItems();
    // With several rows selected only the first is used, and a cleared selection changes nothing.
    if (rows.isEmpty()) return;
    address_->setText(rows.front()->data(0, kAddressRole).toString());
    zoneName_ = rows.front()->text(0);
}

void cConnectDialog::StartDemo() {
    QString error;
    // Start returns at once when the demo zone already runs, so pressing the button again just
    // refills the fields.
    if (!demo_ || !demo_->Start(error)) {
        problem_->setText(error);
        problem_->show();
        return;
    }
    address_->setText(QString("127.0.0.1:%1").arg(demo_->Port()));
    zoneName_ = "Murmur Demo Zone";
    // A name already typed is kept; Newcomer fills only a blank one.
    if (name_->text().trimmed().isEmpty()) name_->setText("Newcomer");
    problem_->hide();
}

// The refused property is set alongside the red border on the field.
void cConnectDialog::Refuse(QLineEdit* field, const QString& why) {
    field->setStyleSheet(kRefusedStyle);
    field->setProperty("refused", true);
    field->setFocus();
    problem_->setText(why);
    problem_->show();
}

void cConnectDialog::accept() {
    // Marks from an earlier refusal are cleared first, so only the current problem shows.
    for (QLineEdit* field : {address_, name_, password_}) {
        field->setStyleSheet(QString());
        field->setProperty("refused", false);
    }
    problem_->hide();

    String host;
    std::optional<uint16_t> port;
    const String address = FromQt(address_->text().trimmed());
    // The address is refused when it does not split into host and port, has no port, or has port
    // 0, which the constructor also treats as not set.
    if (!SplitHostPort(address, host, port) || !port || *port == 0)
        return Refuse(address_, "Type the zone as HOST:PORT, for example 127.0.0.1:5000, or pick one from the list.");
    if (host.Length() > cConfig::kZoneIPMax)
        return Refuse(address_, QString("The zone's host name is longer than %1 characters.").arg(cConfig::kZoneIPMax));
    const String name = FromQt(name_->text().trimmed());
    if (name.Empty()) return Refuse(name_, "Type the name to log in with.");
    if (name.Length() > cConfig::kNameMax)
        return Refuse(name_, QString("The name is longer than %1 characters.").arg(cConfig::kNameMax));
    // Unlike the name and address, the password is not trimmed, so its spaces count.
    const String password = FromQt(password_->text());
    if (password.Length() > cConfig::kPasswordMax)
        return Refuse(password_, QString("The password is longer than %1 characters.").arg(cConfig::kPasswordMax));

    // Without a picked row, the zone name is the typed address cut to kZoneNameMax characters; the
    // other values were already checked against their limits above.
    String zoneName = FromQt(zoneName_.isEmpty() ? address_->text().trimmed() : zoneName_);
    if (zoneName.Length() > cConfig::kZoneNameMax) zoneName = zoneName.Substring(0, cConfig::kZoneNameMax);
    config_.SetName(name);
    config_.SetPassword(password);
    config_.SetZoneName(zoneName);
    config_.SetZoneIP(host);
    config_.SetZonePort(*port);
    // Without a saver, the values stay in the configuration in memory and nothing is saved here.
    if (save_) save_();
    QDialog::accept();
}
