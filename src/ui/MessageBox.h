#pragma once
// The program's few message boxes (validation and help texts).
#include <QMessageBox>

// Modal box owned by parent with one OK button.
void ShowMessageBox(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon);
