#pragma once
// "Connect to a zone": what a newcomer needs to get in, in one dialog. The
// zone list is fetched in the background from the directory servers; a zone
// can also be typed as HOST:PORT, or the local demo zone started. Name and
// password (masked) go with it. Connect checks the fields, marks the one
// that is wrong, and stores what the settings dialog would store.
#include <QDialog>
#include <functional>

class cConfig;
class cDemoZone;
class cZoneFetcher;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class cConnectDialog : public QDialog {
    Q_OBJECT
public:
    // save: stores the configuration; demo: the demo zone to start (nullptr: none).
    cConnectDialog(cConfig& config, std::function<bool()> save, const QStringList& directoryServers, cDemoZone* demo,
                   QWidget* parent = nullptr);

    void accept() override;
    QString StatusText() const;
    QTreeWidget* ZoneRows() const { return zones_; }

private:
    void FillZones();
    void UseSelectedZone();
    void StartDemo();
    // Marks the field and says what is wrong with it.
    void Refuse(QLineEdit* field, const QString& why);

    cConfig& config_;
    std::function<bool()> save_;
    cDemoZone* demo_;
    cZoneFetcher* fetcher_;
    QTreeWidget* zones_;
    QLabel* status_;
    QLineEdit *address_, *name_, *password_;
    QLabel* problem_;
    QString zoneName_;  // of the row chosen, while the address is still its own
};
