/*
 * Builds the modal registration form a zone asks for and writes the entries into the caller's
 * cRegistrationForm only when Submit passes its check. Every control carries its UiIds number as
 * its object name. accept keeps the dialog open while the e-mail field is empty. Disconnect
 * rejects and leaves the text fields of the form as they were.
 */
#include "ui/UserInfoDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui/UiIds.h"

using namespace ui;

cUserInfoDialog::cUserInfoDialog(cRegistrationForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName(QString::number(kDlgUserInfo));
    setWindowTitle("User Information");
    setModal(true);
    // Cleared here, so a rejected dialog still leaves the three connecting-from flags at 0.
    form_.fromHome = form_.fromWork = form_.fromSchool = 0;

    // FromQt yields at most one byte per character, so the stored text never exceeds these limits.
    email_ = AddEdit(kUiEmail, 63);
    realName_ = AddEdit(kUiRealName, 31);
    city_ = AddEdit(kUiCity, 31);
    state_ = AddEdit(kUiState, 23);
    age_ = AddEdit(kUiAge, 3);
    // Zero to three digits. Empty is accepted too, and becomes age 0.
    age_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), age_));

    male_ = new QRadioButton("Male", this);
    male_->setObjectName(QString::number(kUiMale));
    female_ = new QRadioButton("Female", this);
    female_->setObjectName(QString::number(kUiFemale));
    home_ = new QCheckBox("Home", this);
    home_->setObjectName(QString::number(kUiHome));
    work_ = new QCheckBox("Work", this);
    work_->setObjectName(QString::number(kUiWork));
    school_ = new QCheckBox("School", this);
    school_->setObjectName(QString::number(kUiSchool));

    auto* fields = new QFormLayout;
    fields->addRow("E-Mail:", email_);
    fields->addRow("Real Name:", realName_);
    fields->addRow("City:", city_);
    fields->addRow("State/Country:", state_);
    fields->addRow("Age:", age_);

    auto* sex = new QGroupBox("Sex", this);
    auto* sexRow = new QHBoxLayout(sex);
    sexRow->addWidget(male_);
    sexRow->addWidget(female_);
    auto* from = new QGroupBox("Connecting From", this);
    auto* fromRow = new QHBoxLayout(from);
    fromRow->addWidget(home_);
    fromRow->addWidget(work_);
    fromRow->addWidget(school_);

    auto* submit = new QPushButton("Submit", this);
    submit->setObjectName(QString::number(kDlgOk));
    // Enter submits. Disconnect gives up autoDefault, so focusing it never takes Enter over.
    submit->setDefault(true);
    auto* disconnect = new QPushButton("Disconnect", this);
    disconnect->setObjectName(QString::number(kDlgCancel));
    disconnect->setAutoDefault(false);
    // Connected to the overridden accept, so every Submit goes through the e-mail check.
    connect(submit, &QPushButton::clicked, this, &cUserInfoDialog::accept);
    connect(disconnect, &QPushButton::clicked, this, &cUserInfoDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(submit);
    buttons->addWidget(disconnect);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(sex);
    layout->addWidget(from);
    layout->addLayout(buttons);
}

QLineEdit* cUserInfoDialog::AddEdit(int id, int maxLength) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(maxLength);
    return edit;
}

void cUserInfoDialog::accept() {
    // The only required field; the others may stay empty.
    if (email_->text().isEmpty()) {
        ShowMessageBox(this, "Error", "EMail Address is Required", QMessageBox::Critical);
        return;
    }
    form_.email = FromQt(email_->text());
    form_.realName = FromQt(realName_->text());
    form_.city = FromQt(city_->text());
    form_.state = FromQt(state_->text());
    // An empty field converts to 0, and values wrap modulo 256: "300" gives 44, "999" gives 231.
    form_.age = static_cast<uint8_t>(age_->text().toUInt() % 256);
    // With neither button checked, as at the start, this stores 'F'.
    form_.sex = male_->isChecked() ? 'M' : 'F';
    form_.fromHome = home_->isChecked() ? 1 : 0;
    form_.fromWork = work_->isChecked() ? 1 : 0;
    form_.fromSchool = school_->isChecked() ? 1 : 0;
    // Closes with Accepted only after the form has been filled.
    QDialog::accept();
}
