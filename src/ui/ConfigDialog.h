#pragma once
// The configuration dialog (108): account, zone, start arena, chats,
// auto-commands and the three flags. OK validates and saves.
#include <QDialog>
#include <functional>

#include "ui/ZoneChoice.h"

class cConfig;
class QLineEdit;
class QCheckBox;
class QLabel;

class cConfigDialog : public QDialog {
    Q_OBJECT
public:
    cConfigDialog(cConfig& config, ZoneChooser zoneChooser, QWidget* parent = nullptr);

    // "12abc" gives 12, "70000" gives 4464, "" gives 0.
    static uint16_t ParsePort(const QString& text);

    void accept() override;
    // How OK saves the configuration (its own Save until one is set).
    void SetSaver(std::function<bool()> save) { save_ = std::move(save); }

private:
    QLineEdit* AddEdit(int id, int maxLength);
    void Help(const char* title, const char* text);
    void ChooseZone();

    cConfig& config_;
    ZoneChooser zoneChooser_;
    std::function<bool()> save_;
    QLabel* problem_;
    QLineEdit *name_, *password_, *zoneName_, *zoneIP_, *zonePort_, *startArena_, *chats_, *autos_;
    QCheckBox *autoConnect_, *staff_, *timeStamps_;
};
