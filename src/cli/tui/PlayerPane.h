#pragma once
// The player list at the right: the title ("Total Users: N"), then the
// rows of cPlayerRows with the desktop list's headings, order and colours.
// One player can be selected: the target of "/text" private messages.
#include "chat/PlayerRows.h"
#include "cli/tui/Screen.h"

class cPlayerPane {
public:
    // Columns of the pane, its rule included: room for a 20-character name
    // and the widest heading.
    static constexpr int kWidth = 24;

    explicit cPlayerPane(cPlayerRows& rows) : rows_(rows) {}

    cPlayerRows& Rows() { return rows_; }
    void SetTitle(const String& title);
    const String& Title() const { return title_; }

    // The selected player's name, empty when none (or when they left).
    String Selected() const;
    // true when the name is a player of the list.
    bool Select(const String& name);
    void ClearSelection();
    // One player up or down, headings skipped; from no selection, the first
    // or the last player.
    void SelectPrevious();
    void SelectNext();

    void MarkChanged() { changed_ = true; }
    bool Changed() const { return changed_; }
    void Draw(cScreen& screen, int top, int left, int height);

private:
    int SelectedIndex() const { return selected_.Empty() ? -1 : rows_.FindPlayer(selected_); }

    cPlayerRows& rows_;
    String title_;
    String selected_;
    int offset_ = 0;  // first row shown
    bool changed_ = true;
};
