/*
 * Shows the players in a one-column tree view: cPlayerListModel wraps the cPlayerRows data and
 * exposes text, colour, heading and spectator flags through roles; cPlayerListDelegate paints each
 * row from those roles; cUIUserList owns the model and routes every change through Update, which
 * resets the model and then restores the selection by row text. A right click only emits
 * PlayerMenuWanted, and the static MakeContextMenu builds the menu whose action data carries the
 * command ids.
 */
#include "ui/PlayerList.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>

#include "game/Roster.h"
#include "ui/PlayerCommands.h"
#include "ui/QtText.h"
#include "ui/UiIds.h"
#include "ui/UiResources.h"

namespace {
// Used for the painted icon, the text indent, the minimum row height and the view's icon size
// alike.
constexpr int kIconSize = 16;
constexpr int kIconGap = 3;
}  // namespace

// InitUiResources is called before the two icons are loaded from their resource paths.
cPlayerListModel::cPlayerListModel(QObject* parent) : QAbstractListModel(parent) {
    InitUiResources();
    playing_ = QIcon(":/murmur/player_playing.png");
    spectating_ = QIcon(":/murmur/player_watching.png");
}

// The list is flat: a valid parent means a request for children, which never have rows.
int cPlayerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.Size());
}

QVariant cPlayerListModel::data(const QModelIndex& index, int role) const {
    // Rows past the end yield an empty value instead of reading out of range.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.Size())) return {};
    const size_t i = static_cast<size_t>(index.row());
    const cPlayerRow& row = rows_.Row(i);
    switch (role) {
    // The shown text comes from DisplayText and may differ from row.text, which is what
    // SelectedName and PlayerNames return.
    case Qt::DisplayRole: return ToQt(rows_.DisplayText(i));
    case Qt::ForegroundRole: return ToQColor(row.colour);
    // Headings get no icon; the delegate skips painting when the icon is null.
    case Qt::DecorationRole: return row.heading ? QVariant() : QVariant(row.spectator ? spectating_ : playing_);
    // Handed over as a plain uint so the delegate converts it back with ToQColor itself.
    case ColourRole: return static_cast<uint>(row.colour);
    case HeadingRole: return row.heading;
    case SpectatorRole: return row.spectator;
    default: return {};
    }
}

QVariant cPlayerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only section 0 of the horizontal header, and only for display, carries the title.
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) return title_;
    return {};
}

void cPlayerListModel::SetTitle(const QString& title) {
    title_ = title;
    // The header is told to repaint section 0; the rows need no model reset for a title change.
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

// Draws each row itself: black background unless selected, underline for headings, the icon
// centred vertically, then the text elided at the right to fit the rest of the row.
void cPlayerListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? option.palette.color(QPalette::Highlight) : QColor(Qt::black));
    QFont font = option.font;
    if (index.data(cPlayerListModel::HeadingRole).toBool()) font.setUnderline(true);
    painter->setFont(font);
    QRect rect = option.rect.adjusted(2, 0, 0, 0);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        // Centres the icon: for a row 20 pixels high the icon starts at top + (20 - 16) / 2 = top
        // + 2.
        QRect iconRect(rect.left(), rect.top() + (rect.height() - kIconSize) / 2, kIconSize, kIconSize);
        icon.paint(painter, iconRect);
    }
    // Headings keep the icon's room so every text starts in one column.
    rect.setLeft(rect.left() + kIconSize + kIconGap);
    QColor colour = ToQColor(index.data(cPlayerListModel::ColourRole).toUInt());
    // The row colour is ignored while selected so the text stays readable on the highlight.
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : colour);
    painter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, rect.width()));
    painter->restore();
}

QSize cPlayerListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Keeps every row at least 18 pixels high, the icon plus 2, even for a small font.
    size.setHeight(std::max(size.height(), kIconSize + 2));
    return size;
}

// The model and delegate are parented to the view, so Qt deletes them with it.
cUIUserList::cUIUserList(QWidget* parent) : QTreeView(parent), model_(new cPlayerListModel(this)) {
    setObjectName("PlayerList");
    setModel(model_);
    setItemDelegate(new cPlayerListDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(kIconSize, kIconSize));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The column keeps a fixed width instead of stretching; Update sets it again after each
    // change.
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(false);
    header()->resizeSection(0, ui::kPlayerColumnWidth);
    // A black base matches the black fill the delegate paints under every row.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, ToQColor(ui::kListDefaultTextColour));
    setPalette(pal);
}

// Saves the selected row's text and heading flag, applies change inside a model reset, then
// selects the first row matching both again; if none matches, nothing stays selected. Returns what
// change returned.
template <typename Change>
bool cUIUserList::Update(Change change) {
    // The selection is the private-message target: keep it on the same row
    // across the re-sort.
    const int selected = SelectedRow();
    String selectedText;
    bool selectedHeading = false;
    if (selected >= 0) {
        selectedText = Rows().Row(static_cast<size_t>(selected)).text;
        selectedHeading = Rows().Row(static_cast<size_t>(selected)).heading;
    }
    // The reset makes the view drop its indexes and the selection, which is why the selection is
    // saved beforehand.
    model_->Begin();
    const bool result = change(model_->Rows());
    model_->End();
    header()->resizeSection(0, ui::kPlayerColumnWidth);
    if (selected >= 0) {
        // Matching the heading flag too stops a heading whose text equals a player's name from
        // taking that player's selection.
        for (size_t i = 0; i < Rows().Size(); ++i)
            if (Rows().Row(i).text == selectedText && Rows().Row(i).heading == selectedHeading) {
                SelectRow(static_cast<int>(i));
                break;
            }
    }
    return result;
}

bool cUIUserList::AddPlayer(const String& name, uint32_t freq, bool spectator) {
    return Update([&](cPlayerRows& rows) { return rows.AddPlayer(name, freq, spectator); });
}

bool cUIUserList::RemovePlayer(const String& name) {
    return Update([&](cPlayerRows& rows) { return rows.RemovePlayer(name); });
}

bool cUIUserList::ChangeFreq(const String& name, uint32_t freq) {
    return Update([&](cPlayerRows& rows) { return rows.ChangeFreq(name, freq); });
}

bool cUIUserList::SetIcon(const String& name, bool spectator) {
    return Update([&](cPlayerRows& rows) { return rows.SetIcon(name, spectator); });
}

void cUIUserList::SetOwnPlayer(const String& name, uint32_t freq) {
    Update([&](cPlayerRows& rows) {
        rows.SetOwnPlayer(name, freq);
        // SetOwnPlayer returns nothing, so the lambda returns true to fit Update.
        return true;
    });
}

// Goes around Update: with every row gone there is no selection to restore.
void cUIUserList::Clear() {
    model_->Begin();
    model_->Rows().Clear();
    model_->End();
}

void cUIUserList::SetTitle(const String& text) { model_->SetTitle(ToQt(text)); }

void cUIUserList::SetListFont(const QFont& font) {
    setFont(font);
    // The header takes the same font so the title matches the rows; the viewport repaints so the
    // delegate redraws with it.
    header()->setFont(font);
    viewport()->update();
}

// -1 when there is no selection model or nothing is selected; single selection makes the first row
// the only one.
int cUIUserList::SelectedRow() const {
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

String cUIUserList::SelectedName() const {
    const int row = SelectedRow();
    return row >= 0 ? Rows().Row(static_cast<size_t>(row)).text : String();
}

// Out-of-range rows, -1 included, are ignored; otherwise the selection is replaced, the current
// index moved and the row scrolled into view.
void cUIUserList::SelectRow(int row) {
    if (row < 0 || row >= static_cast<int>(Rows().Size())) return;
    const QModelIndex index = model_->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

// Previous and Next get -1 when nothing is selected; any result outside the rows leaves the
// selection as it was.
void cUIUserList::SelectPrevious() { SelectRow(Rows().Previous(SelectedRow())); }

void cUIUserList::SelectNext() { SelectRow(Rows().Next(SelectedRow())); }

std::vector<String> cUIUserList::PlayerNames() const {
    std::vector<String> names;
    for (size_t i = 0; i < Rows().Size(); ++i)
        if (!Rows().Row(i).heading) names.push_back(Rows().Row(i).text);
    return names;
}

void cUIUserList::keyPressEvent(QKeyEvent* event) {
    // Up and Down walk the input history, never this list: its selection is
    // the private-message target and moves only by Page Up, Page Down or the
    // mouse.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Ignoring the event passes the key on to the parent widget instead of moving the current
        // index.
        event->ignore();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void cUIUserList::contextMenuEvent(QContextMenuEvent* event) {
    // The global point is mapped into viewport coordinates; a click below the last row or on a
    // heading opens nothing.
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (!index.isValid()) return;
    const cPlayerRow& row = Rows().Row(static_cast<size_t>(index.row()));
    if (row.heading) return;
    emit PlayerMenuWanted(row.text, event->globalPos());
}

// Builds a fresh menu each call: a disabled title with the name, Copy, a User Info submenu of
// disabled lines, the staff submenu when staff, then both ignore items. It is allocated with new
// and parented to parent.
QMenu* cUIUserList::MakeContextMenu(const String& name, const USERDATA* info, bool staff, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName("PlayerMenu");
    menu->addAction(ToQt(name))->setEnabled(false);
    menu->addSeparator();
    menu->addAction("Copy")->setData(ui::kPlCopy);

    QMenu* infoMenu = menu->addMenu("User Info");
    infoMenu->setObjectName("UserInfoMenu");
    // A default-constructed USERDATA stands in when info is null, so the info lines still build.
    USERDATA none;
    const USERDATA& user = info ? *info : none;
    for (const String& line : {String::Format("Squad: %s", user.squad.c_str()),
                               String::Format("  Chan: %u", static_cast<unsigned>(user.freq)),
                               String::Format("   Ship: %u", static_cast<unsigned>(user.ship)),
                               String::Format("Points: %u", static_cast<unsigned>(user.points)),
                               String::Format("  Wins: %u", static_cast<unsigned>(user.wins)),
                               String::Format("   Loss: %u", static_cast<unsigned>(user.losses))})
        infoMenu->addAction(ToQt(line))->setEnabled(false);

    if (staff) {
        QMenu* staffMenu = menu->addMenu("Staff Cmds");
        staffMenu->setObjectName("StaffMenu");
        for (int id : StaffMenuLayout()) {
            // The "Set Ship:" action gets no data, so choosing it carries no command id.
            if (id == 0) staffMenu->addSeparator();
            else if (id < 0) staffMenu->addAction("Set Ship:");
            else staffMenu->addAction(PlayerCommandLabel(id))->setData(id);
        }
    }
    menu->addSeparator();
    menu->addAction("Ignore")->setData(ui::kPlIgnore);
    menu->addAction("Perm Ignore")->setData(ui::kPlPermIgnore);
    return menu;
}
