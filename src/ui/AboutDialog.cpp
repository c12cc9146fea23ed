/*
 * Builds one of three modal text boxes from a table. Each row gives a dialog id, a title, the ids
 * for the version label and the text field, and the text itself. The constructor picks the row by
 * dialog id and sets each widget's object name to its numeric id, so other code can find the
 * widgets by those ids.
 */
#include "ui/AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/UiIds.h"

using namespace ui;

namespace {

// Lines end in \r\n, and the constructor strips the \r before showing the text.
constexpr const char* kAboutWords =
    "Murmur2\r\n"
    "A chat client for SubSpace zones.\r\n"
    "\r\n"
    "It logs into a zone as an ordinary player, enters an arena and\r\n"
    "shows its chat beside the list of players present.\r\n"
    "\r\n"
    "Thanks to everyone who kept the zones running all these years,\r\n"
    "and to the players who filled them.";

constexpr const char* kBriskWords =
    "Murmur2 Brisk Edition\r\n"
    "\r\n"
    "This edition adds time stamps, HTML chat logs, the multi-line\r\n"
    "paste, remote message partners, the zone list download and the\r\n"
    "staff commands of the player list.\r\n"
    "\r\n"
    "Written for the players who would rather talk than fly.";

constexpr const char* kCouncilWords =
    "The Player Council\r\n"
    "\r\n"
    "The council speaks for the players of the zones: it collects\r\n"
    "complaints and ideas and brings them to the zone staff.\r\n"
    "\r\n"
    "Its members are chosen by the players of each zone; ask in your\r\n"
    "zone (?help) who sits on the council this season.";

struct cBox {
    int id;
    const char* title;
    int versionId;
    int textId;
    const char* text;
};

constexpr cBox kBoxes[] = {
    {kDlgAbout, "About Murmur2", kAboutVersion, kAboutText, kAboutWords},
    {kDlgAboutBrisk, "About Murmur2 Brisk Edition", kBriskVersion, kBriskText, kBriskWords},
    {kDlgCouncil, "Player Council", kCouncilVersion, kCouncilText, kCouncilWords},
};

}  // namespace

cAboutDialog::cAboutDialog(int dialogId, QWidget* parent) : QDialog(parent) {
    // An id that is not in the table shows the first box.
    const cBox* box = &kBoxes[0];
    for (const cBox& b : kBoxes)
        if (b.id == dialogId) box = &b;
    setObjectName(QString::number(box->id));
    setWindowTitle(box->title);
    setModal(true);

    // Every box shows the same kVersionLine; only the label's object name differs.
    auto* version = new QLabel(kVersionLine, this);
    version->setObjectName(QString::number(box->versionId));
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QString::number(box->textId));
    text->setReadOnly(true);
    // The text is read as Latin-1, so each byte becomes one character.
    text->setPlainText(QString::fromLatin1(box->text).remove('\r'));
    text->setMinimumSize(380, 160);

    // Ok and Cancel only close the box, through accept and reject respectively.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QString::number(kDlgOk));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(kDlgCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The dialog owns every widget created with this as parent and deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(version);
    layout->addWidget(text);
    layout->addWidget(buttons);
}
