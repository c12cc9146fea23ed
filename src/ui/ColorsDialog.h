#pragma once
// The chat colours dialog (113): eleven swatches, each opening the colour
// chooser; "Defaults"; OK stores and saves, Cancel leaves everything.
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class cConfig;
class QPushButton;

class cColorsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSlots = 11;

    // save: how the configuration is saved on OK (its own Save when none).
    explicit cColorsDialog(cConfig& config, QWidget* parent = nullptr, std::function<bool()> save = {});

    uint32_t Working(int slot) const { return working_[slot]; }
    // Sets a working colour as the chooser would.
    void SetWorking(int slot, uint32_t colour);
    void accept() override;

private:
    void Choose(int slot);
    void Defaults();
    void Repaint();

    cConfig& config_;
    std::function<bool()> save_;
    std::array<uint32_t, kSlots> working_{};
    std::array<QPushButton*, kSlots> swatches_{};
};
