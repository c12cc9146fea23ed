#pragma once
// The modal "Zone List Download" dialog: fetches the zones of a directory
// server over its own directory link, driven by the dialog's own 10 ms timer
// and socket notifier, shows them sorted by name with their details, and hands
// the chosen zone's name, address and port back to the configuration dialog.
#include <QDialog>
#include <memory>

#include "net/SSDirConnection.h"
#include "platform/Clock.h"
#include "zonelist/ZoneList.h"

class QComboBox;
class QLabel;
class QHostInfo;
class QPlainTextEdit;
class QPushButton;
class QSocketNotifier;
class QSpinBox;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace zonelist_ui {

// Dialog and control ids; widgets carry them as object names (QString::number(id)).
inline constexpr int kDialogId = 114;
inline constexpr int kListId = 1031;
inline constexpr int kDetailsId = 1032;
inline constexpr int kServerId = 1034;
inline constexpr int kMinPopId = 1037;
inline constexpr int kDownloadId = 3;
inline constexpr int kOkId = 1;
inline constexpr int kCancelId = 2;

inline constexpr int kTimerId = 32779;
inline constexpr int kTimerMs = 10;
inline constexpr int kZoneColumnWidth = 163;
inline constexpr int kPopColumnWidth = 50;
inline constexpr int kDefaultMinPop = 1;
// A download with no list by then is given up, and the dialog says so.
inline constexpr int kAnswerTimeoutMs = 10000;

}  // namespace zonelist_ui

class cZoneListDialog : public QDialog, public cSSDirConnectionOwner {
    Q_OBJECT

public:
    // socket: the link's datagram endpoint; a UDP socket when none is given.
    explicit cZoneListDialog(QWidget* parent = nullptr, std::unique_ptr<cDatagramSocket> socket = nullptr);
    ~cZoneListDialog() override;

    // Valid after the dialog closed with OK; chosen is false when no row was selected.
    const cZoneChoice& Choice() const { return choice_; }
    const cZoneList& Zones() const { return zones_; }
    cSSDirConnection& Link() { return *link_; }

    // The directory link's questions and reports.
    String DirectoryHost() const override { return address_; }
    uint16_t DirectoryPort() const override { return port_; }
    int32_t MinPopulation() const override;
    void OnZoneEntry(const ZoneDat& zone) override;
    void OnZoneListEnd() override;

    void accept() override;
    void done(int result) override;
    // What the download came to ("12 zones.", "No answer from ...").
    QString StatusText() const;
    void SetAnswerTimeout(int ms);

public slots:
    // Clears the list and starts a download from the host in the server box.
    void Download();

private:
    void OnResolved(const QHostInfo& info);
    void OnTick();
    void OnSocketReady();
    // Watches the link's current socket; its descriptor changes with every
    // Connect and goes away with every Disconnect.
    void SyncNotifier(bool force);
    void ShowDetails(QTreeWidgetItem* row);
    void FillRows();

    SystemClock clock_;
    cZoneList zones_;
    cZoneChoice choice_;
    String address_;
    uint16_t port_ = kDirectoryPort;
    int lookupId_ = -1;
    std::unique_ptr<cSSDirConnection> link_;

    QTreeWidget* list_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    QComboBox* server_ = nullptr;
    QSpinBox* minPop_ = nullptr;
    QTimer* timer_ = nullptr;
    QTimer* answerTimeout_ = nullptr;
    QLabel* status_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    int notifierFd_ = -1;
};

// Runs the modal zone list dialog; true when it was closed with OK
// (choice.chosen tells whether a zone was selected).
bool RunZoneListDialog(QWidget* parent, cZoneChoice& choice);
