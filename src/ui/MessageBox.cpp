#include "ui/MessageBox.h"

// Runs the box modally on the stack and returns only after OK is pressed or the box closes.
void ShowMessageBox(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setObjectName("MessageBox");
    box.exec();
}
