#include "ui/FileDialogs.h"

#include <QFile>
#include <QFileDialog>

#include "ui/QtText.h"

namespace {

// Paths travel to the disk, so they keep the file system's own encoding.
String ToPath(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return String(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString FromPath(const String& path) { return QFile::decodeName(QByteArray(path.c_str(), static_cast<qsizetype>(path.Length()))); }

}  // namespace

String ChooseFileToSend(QWidget* parent, const String& directory) {
    // getOpenFileName only returns a file that exists.
    return ToPath(QFileDialog::getOpenFileName(parent, "Send File", FromPath(directory)));
}

String ChooseFileToReceive(QWidget* parent, const String& directory) {
    // Asks before overwriting; the folder must exist.
    return ToPath(QFileDialog::getSaveFileName(parent, "Recieve File", FromPath(directory)));
}
