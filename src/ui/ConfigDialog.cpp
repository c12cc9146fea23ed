/*
 * Edits the stored account, zone and start-up settings in one modal form. The constructor makes a
 * capped line edit for each text setting and three check boxes, and fills all of them from the
 * configuration. It lays them out in an account group, a zone group and an option grid, where each
 * row has a help button that opens an information box. Zone List hands the picking to the injected
 * chooser and copies its pick into the three zone fields. accept refuses a blank name at the
 * field, then copies the fields into the configuration one by one and saves, through the function
 * given to SetSaver or else the configuration's own Save.
 */
#include "ui/ConfigDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/Config.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui/UiIds.h"

using namespace ui;

namespace {

// Each text is shown as it stands in an information box, and its embedded line breaks decide where
// each line ends.
constexpr const char* kArenaHelp =
    "Type the name of the Arena you\nwant to start in. Leave blank\nto enter default public arena.";
constexpr const char* kChatsHelp =
    "Type the name of chats you want to\nenter automaticly. Use a comma ','\nto seperate between channels. You\n"
    "can only have a max of 9 channels.";
constexpr const char* kAutosHelp =
    "Type in commands you want the client to perform automaticly upon entering\nthe arena. Use the forward "
    "slash '/' to seperate between commands.\nThier are two keywords you can use in the Auto Commands "
    "string.\n\n<date> = Current Date (mm-dd-yy)\n<time> = Current Time [hh-mm]\n\nThey are both file name "
    "safe, and they MUST be in lowercase.";
constexpr const char* kAutoConnectHelp = "Check this box to have the client\nconnect automaticly when it is started.";
constexpr const char* kStaffHelp =
    "Check this box to enable staff client\ncommands. (Dont bother if your not actualy\nstaff in a zone).";
constexpr const char* kTimeStampsHelp =
    "Check this box to add Time Stamps to\nevery line of chat in the format of\n[HH:mm] in 24 Hour format.";

// The button is not auto-default, so focusing a help button never makes it the one Enter presses;
// Enter keeps reaching OK.
QPushButton* HelpButton(QWidget* parent, int id) {
    auto* button = new QPushButton("?", parent);
    button->setObjectName(QString::number(id));
    button->setFixedWidth(24);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

cConfigDialog::cConfigDialog(cConfig& config, ZoneChooser zoneChooser, QWidget* parent)
    : QDialog(parent), config_(config), zoneChooser_(std::move(zoneChooser)) {
    setObjectName(QString::number(kDlgConfig));
    setWindowTitle("Murmur2 Brisk Edition Configuration");
    setModal(true);

    // Each edit's maximum length matches the configuration's limit for that setting, so over-long
    // text cannot be typed in the first place.
    name_ = AddEdit(kCfgName, cConfig::kNameMax);
    password_ = AddEdit(kCfgPassword, cConfig::kPasswordMax);
    zoneName_ = AddEdit(kCfgZoneName, cConfig::kZoneNameMax);
    zoneIP_ = AddEdit(kCfgZoneIP, cConfig::kZoneIPMax);
    // The port is kept as a number, so its character cap comes from the UI ids rather than the
    // configuration.
    zonePort_ = AddEdit(kCfgZonePort, kCfgPortMaxChars);
    startArena_ = AddEdit(kCfgStartArena, cConfig::kStartArenaMax);
    chats_ = AddEdit(kCfgChats, cConfig::kChatsMax);
    autos_ = AddEdit(kCfgAutos, cConfig::kAutoCommandsMax);

    // The password is masked; "Show" reveals it while ticked.
    password_->setEchoMode(QLineEdit::Password);
    // Show is not stored, so each new dialog starts with the password masked.
    auto* showPassword = new QCheckBox("Show", this);
    showPassword->setObjectName(QString::number(kCfgShowPassword));
    connect(showPassword, &QCheckBox::toggled, this,
            [this](bool on) { password_->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });

    autoConnect_ = new QCheckBox("Auto Connect", this);
    autoConnect_->setObjectName(QString::number(kCfgAutoConnect));
    staff_ = new QCheckBox("Enable Staff Commands", this);
    staff_->setObjectName(QString::number(kCfgStaffCommands));
    timeStamps_ = new QCheckBox("Time Stamps", this);
    timeStamps_->setObjectName(QString::number(kCfgTimeStamps));

    name_->setText(ToQt(config.Name()));
    password_->setText(ToQt(config.Password()));
    zoneName_->setText(ToQt(config.ZoneName()));
    zoneIP_->setText(ToQt(config.ZoneIP()));
    zonePort_->setText(QString::number(config.ZonePort()));
    startArena_->setText(ToQt(config.StartArena()));
    chats_->setText(ToQt(config.Chats()));
    autos_->setText(ToQt(config.AutoCommands()));
    // The flags are integers in the configuration, and any non-zero value ticks its box.
    autoConnect_->setChecked(config.AutoConnect() != 0);
    staff_->setChecked(config.StaffCommands() != 0);
    timeStamps_->setChecked(config.TimeStamps() != 0);

    // The label stays hidden until accept finds a blank name; it sits in the account group
    // directly under the name row.
    problem_ = new QLabel(this);
    problem_->setObjectName("Problem");
    problem_->setStyleSheet("color: #d03030;");
    problem_->hide();

    auto* account = new QGroupBox("Account", this);
    auto* accountForm = new QFormLayout(account);
    accountForm->addRow("Name:", name_);
    accountForm->addRow(problem_);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(password_);
    passwordRow->addWidget(showPassword);
    accountForm->addRow("Password:", passwordRow);

    auto* zone = new QGroupBox("Zone", this);
    auto* zoneForm = new QFormLayout(zone);
    zoneForm->addRow("Name:", zoneName_);
    zoneForm->addRow("IP:", zoneIP_);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(zonePort_);
    auto* zoneList = new QPushButton("Zone List", this);
    zoneList->setObjectName(QString::number(kCfgZoneList));
    zoneList->setAutoDefault(false);
    portRow->addWidget(zoneList);
    zoneForm->addRow("Port:", portRow);

    auto* options = new QGridLayout;
    // A row without a label lets its field, a check box, span columns 0 and 1, while the help
    // button stays in column 2. For example, row 3 puts Auto Connect across both columns with its
    // help button beside it.
    auto addRow = [&](int row, const char* label, QWidget* field, int helpId, const char* title, const char* text) {
        if (label) options->addWidget(new QLabel(label, this), row, 0);
        options->addWidget(field, row, label ? 1 : 0, 1, label ? 1 : 2);
        QPushButton* help = HelpButton(this, helpId);
        options->addWidget(help, row, 2);
        // title and text point at string literals and file-scope constants, which live for the
        // whole program, so the captured pointers stay valid.
        connect(help, &QPushButton::clicked, this, [this, title, text] { Help(title, text); });
    };
    addRow(0, "Starting Arena:", startArena_, kCfgArenaHelp, "Arena Help", kArenaHelp);
    addRow(1, "Chats:", chats_, kCfgChatsHelp, "Chats Help", kChatsHelp);
    addRow(2, "Autos:", autos_, kCfgAutosHelp, "Auto Help", kAutosHelp);
    addRow(3, nullptr, autoConnect_, kCfgAutoConnectHelp, "Auto Connect Help", kAutoConnectHelp);
    addRow(4, nullptr, staff_, kCfgStaffHelp, "Staff Help", kStaffHelp);
    addRow(5, nullptr, timeStamps_, kCfgTimeStampsHelp, "Time Stamps Help", kTimeStampsHelp);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QString::number(kDlgOk));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(kDlgCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &cConfigDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &cConfigDialog::reject);
    connect(zoneList, &QPushButton::clicked, this, &cConfigDialog::ChooseZone);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(account);
    layout->addWidget(zone);
    layout->addLayout(options);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

QLineEdit* cConfigDialog::AddEdit(int id, int maxLength) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(maxLength);
    return edit;
}

void cConfigDialog::Help(const char* title, const char* text) {
    ShowMessageBox(this, title, text, QMessageBox::Information);
}

void cConfigDialog::ChooseZone() {
    if (!zoneChooser_) return;
    cZonePick pick;
    // When the chooser returns false, the three zone fields keep their text.
    if (!zoneChooser_(this, pick)) return;
    zoneName_->setText(ToQt(pick.name));
    zoneIP_->setText(ToQt(pick.address));
    zonePort_->setText(QString::number(pick.port));
}

// Takes the leading decimal digits and stops at the first other character. Reducing modulo 65536
// after each digit gives the same result as reducing the whole number once, and it never
// overflows. So "65536" gives 0, and " 80" gives 0 because the leading space ends the scan.
uint16_t cConfigDialog::ParsePort(const QString& text) {
    uint32_t value = 0;
    for (QChar c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<uint32_t>(c.unicode() - '0');
        value %= 65536;  // kept in 16 bits, whatever the length
    }
    return static_cast<uint16_t>(value);
}

void cConfigDialog::accept() {
    auto bad = [this] {
        ShowMessageBox(this, "Bad", "Bad", QMessageBox::Critical);
        return;
    };
    // A zone refuses an empty name only after a whole login; say so here,
    // at the field.
    name_->setStyleSheet(QString());
    // Together with the style reset above, this clears the mark left by an earlier refusal, so a
    // corrected name shows normally again.
    name_->setProperty("refused", false);
    problem_->hide();
    // Only whitespace counts as blank: "  " is refused, while " a " passes and is stored with its
    // spaces, since the setter receives the untrimmed text.
    if (name_->text().trimmed().isEmpty()) {
        name_->setStyleSheet("QLineEdit { border: 2px solid #d03030; }");
        name_->setProperty("refused", true);
        name_->setFocus();
        problem_->setText("Type the name to log in with.");
        problem_->show();
        return;
    }
    // Each step stops at the first refused text; what was stored before it
    // stays changed in memory (nothing is saved).
    if (!config_.SetName(FromQt(name_->text()))) return bad();
    if (!config_.SetPassword(FromQt(password_->text()))) return bad();
    if (!config_.SetZoneName(FromQt(zoneName_->text()))) return bad();
    if (!config_.SetZoneIP(FromQt(zoneIP_->text()))) return bad();
    // The port step cannot refuse, because any text maps to some port, and to 0 when it has no
    // leading digit.
    config_.SetZonePort(ParsePort(zonePort_->text()));
    if (!config_.SetStartArena(FromQt(startArena_->text()))) return bad();
    if (!config_.SetChats(FromQt(chats_->text()))) return bad();
    if (!config_.SetAutoCommands(FromQt(autos_->text()))) return bad();
    config_.SetAutoConnect(autoConnect_->isChecked() ? 1 : 0);
    config_.SetStaffCommands(staff_->isChecked() ? 1 : 0);
    config_.SetTimeStamps(timeStamps_->isChecked() ? 1 : 0);
    // The saver's result is not checked, and the dialog closes either way.
    if (save_) save_();
    else config_.Save();
    QDialog::accept();
}
