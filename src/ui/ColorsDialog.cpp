/*
 * Edits the chat colours on a working copy, with one row per slot: a label and a flat swatch
 * button that opens the colour chooser for that slot. Choose, SetWorking and Defaults change only
 * the copy, then call Repaint, which restyles every swatch from it. accept alone writes the copy
 * into the configuration and saves it, through the given function or else the configuration's own
 * Save. Cancel discards the copy.
 */
#include "ui/ColorsDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/Config.h"
#include "ui/QtText.h"
#include "ui/UiIds.h"

cColorsDialog::cColorsDialog(cConfig& config, QWidget* parent, std::function<bool()> save)
    : QDialog(parent), config_(config), save_(std::move(save)) {
    setObjectName(QString::number(ui::kDlgColors));
    setWindowTitle("Change Chat Colors");
    setModal(true);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kSlots; ++i) {
        // The copy starts from the stored colours, so nothing in the configuration changes before
        // OK.
        working_[i] = config.Color(i);
        grid->addWidget(new QLabel(cConfig::ColorLabel(i), this), i, 0, Qt::AlignRight);
        auto* swatch = new QPushButton(this);
        swatch->setObjectName(QString::number(ui::kColorSwatchFirst + i));
        swatch->setFixedSize(60, 18);
        swatch->setFlat(true);
        swatch->setAutoDefault(false);
        swatch->setAutoFillBackground(true);
        connect(swatch, &QPushButton::clicked, this, [this, i] { Choose(i); });
        swatches_[i] = swatch;
        grid->addWidget(swatch, i, 1);
    }
    auto* defaults = new QPushButton("Defaults", this);
    defaults->setObjectName(QString::number(ui::kColorDefaults));
    defaults->setAutoDefault(false);
    connect(defaults, &QPushButton::clicked, this, &cColorsDialog::Defaults);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(defaults, QDialogButtonBox::ResetRole);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QString::number(ui::kDlgOk));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(ui::kDlgCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &cColorsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &cColorsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    Repaint();
}

void cColorsDialog::SetWorking(int slot, uint32_t colour) {
    // Slots outside 0 to kSlots-1 are ignored, and nothing is repainted.
    if (slot < 0 || slot >= kSlots) return;
    working_[slot] = colour;
    Repaint();
}

void cColorsDialog::Choose(int slot) {
    // The chooser's custom colours are shared by the whole process and not saved.
    QColor chosen = QColorDialog::getColor(ToQColor(working_[slot]), this, cConfig::ColorLabel(slot));
    // A cancelled chooser yields an invalid colour, which leaves the slot unchanged.
    if (chosen.isValid()) SetWorking(slot, FromQColor(chosen));
}

void cColorsDialog::Defaults() {
    for (int i = 0; i < kSlots; ++i) working_[i] = cConfig::DefaultColor(i);
    Repaint();
}

void cColorsDialog::Repaint() {
    for (int i = 0; i < kSlots; ++i)
        swatches_[i]->setStyleSheet(
            QString("background-color: %1; border: 1px solid #808080;").arg(ToQColor(working_[i]).name()));
    update();
}

void cColorsDialog::accept() {
    // Every slot is stored before saving, so the save sees the edited colours.
    for (int i = 0; i < kSlots; ++i) config_.SetColor(i, working_[i]);
    if (save_) save_();
    else config_.Save();
    QDialog::accept();
}
