#pragma once
// The user information dialog (117): the registration form a zone asks a
// new player for. "Submit" needs an e-mail address.
#include <QDialog>

#include "game/Registration.h"

class QLineEdit;
class QRadioButton;
class QCheckBox;

class cUserInfoDialog : public QDialog {
    Q_OBJECT
public:
    cUserInfoDialog(cRegistrationForm& form, QWidget* parent = nullptr);
    void accept() override;

private:
    QLineEdit* AddEdit(int id, int maxLength);

    cRegistrationForm& form_;
    QLineEdit *email_, *realName_, *city_, *state_, *age_;
    QRadioButton *male_, *female_;
    QCheckBox *home_, *work_, *school_;
};
