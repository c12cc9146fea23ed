#pragma once
// The player list: the right-hand column, players grouped by frequency under
// heading rows, coloured, with a playing/spectating icon; the selected row is
// the private-message target.
#include <QAbstractListModel>
#include <QIcon>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <vector>

#include "platform/String.h"
#include "chat/PlayerRows.h"

struct USERDATA;
class QMenu;

class cPlayerListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ColourRole = Qt::UserRole + 1, HeadingRole, SpectatorRole };

    explicit cPlayerListModel(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    cPlayerRows& Rows() { return rows_; }
    const cPlayerRows& Rows() const { return rows_; }
    void SetTitle(const QString& title);
    // Wraps a change of the rows.
    void Begin() { beginResetModel(); }
    void End() { endResetModel(); }

private:
    cPlayerRows rows_;
    QString title_;
    QIcon playing_, spectating_;
};

class cPlayerListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class cUIUserList : public QTreeView {
    Q_OBJECT
public:
    explicit cUIUserList(QWidget* parent = nullptr);

    bool AddPlayer(const String& name, uint32_t freq, bool spectator);
    bool RemovePlayer(const String& name);
    bool ChangeFreq(const String& name, uint32_t freq);
    bool SetIcon(const String& name, bool spectator);
    void SetTitle(const String& text);
    void Clear();
    void SetOwnPlayer(const String& name, uint32_t freq);
    void SetListFont(const QFont& font);

    // The selected row's text (a heading's own text), empty when none.
    String SelectedName() const;
    int SelectedRow() const;
    void SelectRow(int row);
    void SelectPrevious();
    void SelectNext();

    const cPlayerRows& Rows() const { return model_->Rows(); }
    // The names of the player rows, top to bottom.
    std::vector<String> PlayerNames() const;
    cPlayerListModel* Model() const { return model_; }

    // The context menu of a player row: item data holds the command id.
    // staff adds "Staff Cmds". info fills "User Info" (zeros when null).
    static QMenu* MakeContextMenu(const String& name, const USERDATA* info, bool staff, QWidget* parent);

signals:
    // A right click over a player row.
    void PlayerMenuWanted(const String& name, const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    template <typename Change>
    bool Update(Change change);

    cPlayerListModel* model_;
};
