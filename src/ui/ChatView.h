#pragma once
// The chat view: draws the chat core's line store, white on black, each
// line in the colour of its kind behind its time stamp, wrapped lines
// hanging in, web links clickable. It keeps to the newest line unless the
// user scrolled up, and new text enters at the bottom edge.
//
// It keeps up with a flood: a change of the store only starts a short timer,
// so every line of one pass of the event loop is drawn in one go; only the
// lines on screen are laid out (cached per line for the current width); and
// the view holds its place by line serial numbers, so the store dropping its
// oldest lines costs the view nothing.
#include <QAbstractScrollArea>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "chat/LineStore.h"

class QTextLayout;
class QUrl;

class cUIChatView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // How long lines are gathered before they are drawn.
    static constexpr int kRefreshMs = 16;

    explicit cUIChatView(QWidget* parent = nullptr);
    ~cUIChatView() override;

    // The lines to draw; the store must outlive the view. Until one is set
    // the view draws an empty store of its own.
    void SetStore(const cLineStore* store);
    const cLineStore& Store() const { return *store_; }
    // The store has new or longer lines: they are drawn at the next refresh.
    void LinesChanged();
    // Brings the view up to date at once, without waiting for the timer.
    void Refresh();
    bool RefreshPending() const { return refresh_.isActive(); }

    void SetChatFont(const QFont& font);

    // At the newest line: new lines scroll into view.
    bool IsAtEnd() const { return follow_; }
    void ScrollToEnd();
    // Puts this line at the top of the view (stops following the newest).
    void ScrollToLine(uint64_t serial);

    // A place in the text: a line and a character offset into its shown text
    // (time stamp included).
    struct cTextPoint {
        uint64_t serial = 0;
        int offset = 0;
        auto operator<=>(const cTextPoint&) const = default;
    };
    bool HasSelection() const { return hasSelection_ && anchor_ != caret_; }
    QString SelectedText() const;
    void Select(cTextPoint from, cTextPoint to);
    void SelectAll();
    void ClearSelection();
    void Copy() const;

    // Lines for which this returns true are drawn on the highlight colour.
    void SetHighlighter(std::function<bool(const cChatLine&)> highlighter);
    void SetHighlightColour(const QColor& colour);
    QColor HighlightColour() const { return highlightColour_; }
    bool IsHighlighted(uint64_t serial);

    // Lines from here on are unread: a marker line is drawn above the first
    // of them.
    void MarkUnreadFrom(uint64_t serial);
    uint64_t UnreadSerial() const { return unreadSerial_; }

    // Find: every match of the text (any letter case) is highlighted; the
    // current one stronger. The count of matches.
    int SetFindText(const QString& text);
    // Moves to the next (or previous) match and scrolls it into view; false
    // when there is none.
    bool FindNext(bool backward);
    bool CurrentMatch(cTextPoint& at) const;
    int CurrentMatchIndex() const { return currentMatch_; }
    int MatchCount() const { return static_cast<int>(matches_.size()); }

    // The text as shown for a line of the store (time stamp and message).
    static QString ShownText(const cChatLine& line);

    // The lines on screen, top to bottom, with their place in the viewport.
    struct cPlacedLine {
        uint64_t serial = 0;
        int top = 0;
        int height = 0;
    };
    std::vector<cPlacedLine> PlacedLines();
    // The place in the text under a viewport point (clamped to the lines shown).
    bool PointAt(const QPoint& viewportPos, cTextPoint& at);
    // The viewport rectangle of a character of a line on screen.
    QRect CharacterRect(uint64_t serial, int offset);

    // Opens a link in the browser when its scheme is a web scheme; false
    // (and nothing opened) otherwise.
    static bool OpenWebLink(const QUrl& url);
    // The address of the link at a point of the viewport, empty when none.
    QString LinkAt(const QPoint& viewportPos);
    // A left click on a link: opens it and hands the focus back to the input box.
    void ClickLink(const QString& href);

    // How many line layouts are held (for tests of the cache's bound).
    size_t CachedLayouts() const { return cache_.size(); }

signals:
    // A link was clicked: the input box takes the focus back.
    void FocusInputWanted();
    // A refresh found lines the view had not seen: from this serial on.
    void LinesAdded(uint64_t firstSerial);

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct cLayout;
    struct cPlaced {
        uint64_t serial;
        int top;
        cLayout* layout;
    };

    cLayout* LayoutOf(uint64_t serial);
    void DropLayouts();
    void TrimCache(size_t inUse);
    // The lines on screen, laid out; `follow` places the newest at the bottom.
    std::vector<cPlaced> Arrange(bool follow, uint64_t topSerial);
    std::vector<cPlaced> Arrange() { return Arrange(follow_, topSerial_); }
    void UpdateScrollBar();
    void RedrawAll();
    void RedrawNewLines();
    void OnScrollBarMoved(int value);
    void ScrollByLines(int lines);
    bool HitTest(const std::vector<cPlaced>& placed, const QPoint& pos, cTextPoint& at);
    void SearchMatches();

    cLineStore ownStore_;
    const cLineStore* store_ = &ownStore_;
    QTimer refresh_;
    uint64_t seenNext_ = 0;      // NextSerial at the last refresh
    uint64_t seenRevision_ = 0;
    // What the screen shows at the bottom while following, as of the last
    // refresh: new lines below it may scroll the pixels up (RedrawNewLines).
    struct cShown {
        bool valid = false;
        uint64_t newest = 0;
        size_t newestLength = 0;
        uint32_t newestColour = 0;
        QSize size;
    } shown_;

    bool follow_ = true;
    uint64_t topSerial_ = 0;     // the top line while not following
    bool settingBar_ = false;

    std::unordered_map<uint64_t, std::unique_ptr<cLayout>> cache_;
    int layoutWidth_ = -1;
    uint64_t generation_ = 0;

    bool hasSelection_ = false;
    bool selecting_ = false;
    cTextPoint anchor_, caret_;
    QString pressedLink_;

    std::function<bool(const cChatLine&)> highlighter_;
    QColor highlightColour_;
    uint64_t unreadSerial_ = UINT64_MAX;

    QString findText_;
    std::vector<cTextPoint> matches_;  // in store order
    int currentMatch_ = -1;
};
