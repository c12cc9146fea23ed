#pragma once
// The about boxes (115, 40052) and the information box (40031): a version
// line and a free text.
#include <QDialog>

class cAboutDialog : public QDialog {
    Q_OBJECT
public:
    // dialogId: ui::kDlgAbout, ui::kDlgAboutBrisk or ui::kDlgCouncil.
    explicit cAboutDialog(int dialogId, QWidget* parent = nullptr);
};
