/*
 * Draws the lines of a line store inside a scroll area, laying out only the lines it places and
 * caching each layout by line serial. A change of the store only starts the refresh timer. Refresh
 * then drops layouts of trimmed lines, searches again, resizes the scroll bar and redraws, either
 * by moving pixels up or by drawing the whole page, and announces the unseen lines. Every
 * placement goes through Arrange, which reads follow_ and topSerial_ and stamps each layout it
 * uses with generation_ so that TrimCache keeps those layouts. Selection, find matches and mouse
 * hits all work on cTextPoint positions, which index the string that ShownText returns.
 */
#include "ui/ChatView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "ui/ChatLinks.h"
#include "ui/QtText.h"
#include "ui/UiIds.h"
#include "ui/WebLinks.h"

namespace {

// Used in three places that must agree: twice over in the layout width, as the x offset when
// drawing, and subtracted from the pointer x when hit-testing.
constexpr int kMarginX = 3;
// Layouts kept beyond the ones on screen, so scrolling back a little finds
// its lines ready.
constexpr size_t kSpareLayouts = 256;
// SetHighlightColour falls back to this colour when it is given an invalid colour.
const QColor kDefaultHighlight(0x5A, 0x1E, 0x1E);
const QColor kUnreadMarker(0xD0, 0x30, 0x30);
const QColor kMatchBackground(0x80, 0x80, 0x00);
const QColor kCurrentMatchBackground(0xFF, 0xC0, 0x00);

}  // namespace

// One line's laid-out text for the current width. LayoutOf reuses it only while the line's length
// and colour still match the values stored here.
struct cUIChatView::cLayout {
    QTextLayout text;
    size_t length = 0;       // of the shown text when laid out: a continued line is laid out again
    uint32_t colour = 0;
    int height = 0;
    // TrimCache keeps a layout only while this equals the generation_ of the latest Arrange.
    uint64_t used = 0;       // the arrangement that last drew it
    // paintEvent sets this to 1 or 0 from the highlighter the first time the line is drawn.
    // SetHighlighter resets it to -1.
    int highlighted = -1;    // -1: not asked yet
};

cUIChatView::cUIChatView(QWidget* parent) : QAbstractScrollArea(parent), highlightColour_(kDefaultHighlight) {
    setObjectName("ChatView");
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::ClickFocus);
    // Mouse tracking lets mouseMoveEvent switch to the hand cursor over links with no button held.
    // The opaque-paint attribute holds because paintEvent fills its dirty rectangle with black
    // itself.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    setPalette(pal);

    // Single-shot, and LinesChanged starts it only when it is idle, so any number of changes
    // within kRefreshMs produce one Refresh.
    refresh_.setSingleShot(true);
    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &cUIChatView::Refresh);
    // Scroll bar movement is handled here, because scrollContentsBy does nothing.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &cUIChatView::OnScrollBarMoved);
}

cUIChatView::~cUIChatView() = default;

void cUIChatView::SetStore(const cLineStore* store) {
    // A null store falls back to the view's own store. Cached layouts are keyed by the old store's
    // serials, so they are dropped. Setting seenNext_ to FirstSerial makes the next Refresh report
    // every line now present through LinesAdded.
    store_ = store ? store : &ownStore_;
    DropLayouts();
    seenNext_ = store_->FirstSerial();
    seenRevision_ = 0;
    follow_ = true;
    hasSelection_ = false;
    LinesChanged();
}

void cUIChatView::LinesChanged() {
    // Nothing is laid out or drawn here: a burst of lines costs one refresh.
    if (!refresh_.isActive()) refresh_.start();
}

void cUIChatView::Refresh() {
    // Stopping the timer lets a direct call take the place of a pending timed one.
    refresh_.stop();
    if (store_->Revision() == seenRevision_ && store_->NextSerial() == seenNext_) return;
    seenRevision_ = store_->Revision();
    // Layouts of trimmed lines go with them.
    const uint64_t first = store_->FirstSerial();
    // Layouts of lines below FirstSerial can never be drawn again, so they are erased here.
    for (auto it = cache_.begin(); it != cache_.end();) it = it->first < first ? cache_.erase(it) : std::next(it);
    // matches_ holds positions in store lines, so it is rebuilt whenever the store changed.
    if (!findText_.isEmpty()) SearchMatches();
    UpdateScrollBar();
    RedrawNewLines();
    if (store_->NextSerial() > seenNext_) {
        // Lines trimmed before the view saw them are skipped. For example, with seenNext_ 100,
        // FirstSerial 150 and NextSerial 300, LinesAdded(150) is emitted.
        const uint64_t from = std::max(seenNext_, first);
        seenNext_ = store_->NextSerial();
        emit LinesAdded(from);
    }
}

void cUIChatView::RedrawAll() {
    shown_.valid = false;
    viewport()->update();
}

void cUIChatView::RedrawNewLines() {
    // While following, new lines push what is on screen up by their height:
    // the pixels move and only the strip at the bottom is drawn, so a busy
    // zone costs a line's drawing per line, not a page's. Anything else that
    // changed (the newest line continued, the view scrolled up, resized or
    // searched) draws the page.
    const uint64_t next = store_->NextSerial();
    const cChatLine* newest = store_->Find(shown_.newest);
    int shift = 0;
    // The pixels may be moved only when the last refresh recorded a bottom line and the view is
    // still following with no find text. At least one line must be new, and the old bottom line
    // must still be in the store with the same length and colour, meaning it was not continued.
    // The viewport must also be the same size.
    bool blit = shown_.valid && follow_ && findText_.isEmpty() && next > shown_.newest + 1 && newest &&
                newest->stamp.Length() + newest->text.Length() == shown_.newestLength &&
                newest->colour == shown_.newestColour && viewport()->size() == shown_.size;
    for (uint64_t s = shown_.newest + 1; blit && s < next; ++s) {
        const cLayout* layout = LayoutOf(s);  // nullptr once trimmed
        shift += layout ? layout->height : 0;
        blit = layout && shift < viewport()->height();
    }
    if (blit) viewport()->scroll(0, -shift);
    else RedrawAll();
    // shown_ is recorded only while following. Scrolling goes through RedrawAll, which clears it,
    // so a stale record is never used to move pixels.
    if (follow_ && !store_->Empty()) {
        const cChatLine& last = store_->Newest();
        shown_ = {true, last.serial, last.stamp.Length() + last.text.Length(), last.colour, viewport()->size()};
    }
}

void cUIChatView::scrollContentsBy(int, int) {
    // The view redraws itself when the bar moves (OnScrollBarMoved); the
    // base class would draw the whole page on every line that arrives.
}

void cUIChatView::SetChatFont(const QFont& font) {
    // Layouts measured with the old font are dropped before the scroll bar is measured again and
    // the page is redrawn.
    setFont(font);
    DropLayouts();
    UpdateScrollBar();
    RedrawAll();
}

void cUIChatView::changeEvent(QEvent* event) {
    // A font that arrives some other way, such as from the parent or a style sheet, also makes
    // every cached layout stale.
    if (event->type() == QEvent::FontChange) DropLayouts();
    QAbstractScrollArea::changeEvent(event);
}

void cUIChatView::DropLayouts() {
    cache_.clear();
    layoutWidth_ = -1;
}

QString cUIChatView::ShownText(const cChatLine& line) {
    // Selection offsets, find matches and link runs all index this string. Replacing each line
    // break with one space keeps every offset unchanged.
    QString text = ToQt(line.stamp) + ToQt(line.text);
    // A line break inside a line would make two lines of one.
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

cUIChatView::cLayout* cUIChatView::LayoutOf(uint64_t serial) {
    const cChatLine* line = store_->Find(serial);
    // Returns null for a serial the store no longer holds. Callers in Arrange rely on the serial
    // range they walk.
    if (!line) return nullptr;
    const int width = std::max(1, viewport()->width() - 2 * kMarginX);
    // Wrapping depends on the width, so a new width empties the whole cache.
    if (width != layoutWidth_) {
        cache_.clear();
        layoutWidth_ = width;
    }
    const size_t length = line->stamp.Length() + line->text.Length();
    // A line that grew or changed colour keeps its slot but is laid out again below.
    auto& slot = cache_[serial];
    if (slot && slot->length == length && slot->colour == line->colour) return slot.get();

    slot = std::make_unique<cLayout>();
    cLayout& l = *slot;
    l.length = length;
    l.colour = line->colour;
    l.text.setText(ShownText(*line));
    l.text.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    l.text.setTextOption(option);
    l.text.setCacheEnabled(true);

    // The stamp takes its own colour, the message takes the line colour, and each link run from
    // FindLinks is underlined. Link offsets are relative to the message, so they are shifted by
    // the stamp length.
    QList<QTextLayout::FormatRange> formats;
    const int stampLength = static_cast<int>(line->stamp.Length());
    if (stampLength > 0) {
        QTextCharFormat stamp;
        stamp.setForeground(ToQColor(line->stampColour));
        formats.append({0, stampLength, stamp});
    }
    QTextCharFormat body;
    body.setForeground(ToQColor(line->colour));
    formats.append({stampLength, static_cast<int>(line->text.Length()), body});
    for (const cLinkRun& link : FindLinks(line->text)) {
        QTextCharFormat underline = body;
        underline.setFontUnderline(true);
        formats.append({stampLength + static_cast<int>(link.start), static_cast<int>(link.length), underline});
    }
    l.text.setFormats(formats);

    // Wrapped lines hang 500 twips in from the first.
    const qreal indent = std::min<qreal>(ui::kHangingIndentTwips / 1440.0 * logicalDpiX(), width / 2.0);
    qreal y = 0;
    l.text.beginLayout();
    // The first row starts at x 0 with the full width. Every later row is shifted by the indent
    // and made that much narrower. y adds up the row heights.
    for (bool first = true;; first = false) {
        QTextLine row = l.text.createLine();
        if (!row.isValid()) break;
        const qreal x = first ? 0 : indent;
        row.setLineWidth(width - x);
        row.setPosition(QPointF(x, y));
        y += row.height();
    }
    l.text.endLayout();
    // The height is rounded up, and is at least 1, so the loops in Arrange always advance and
    // lines never overlap.
    l.height = std::max(1, static_cast<int>(std::ceil(y)));
    return &l;
}

void cUIChatView::TrimCache(size_t inUse) {
    // Nothing is dropped until the cache exceeds the lines in use plus kSpareLayouts. It is then
    // cut down to the layouts stamped by the latest Arrange. For example, with 40 lines in use,
    // 296 layouts are kept and a 297th triggers the cut.
    if (cache_.size() <= inUse + kSpareLayouts) return;
    for (auto it = cache_.begin(); it != cache_.end();)
        it = it->second->used != generation_ ? cache_.erase(it) : std::next(it);
}

std::vector<cUIChatView::cPlaced> cUIChatView::Arrange(bool follow, uint64_t topSerial) {
    std::vector<cPlaced> placed;
    if (store_->Empty()) return placed;
    const int height = viewport()->height();
    // Each call starts a new generation, so only the layouts placed by this call count as in use.
    ++generation_;
    const uint64_t first = store_->FirstSerial(), next = store_->NextSerial();
    if (!follow) {
        int y = 0;
        // topSerial may have been trimmed, so the walk starts at FirstSerial at the earliest.
        for (uint64_t s = std::max(topSerial, first); s < next && y < height; ++s) {
            cLayout* l = LayoutOf(s);
            l->used = generation_;
            placed.push_back({s, y, l});
            y += l->height;
        }
        // The lines below the top do not fill the view: that is the end.
        if (y >= height) return placed;
        placed.clear();
    }
    // From the newest line up, the newest on the bottom edge: new text
    // enters at the bottom even while the view is not yet full.
    int bottom = height;
    // The loop counts down from NextSerial-1 to FirstSerial. The post-decrement test stays correct
    // when FirstSerial is 0. The top line may end up with a negative top, meaning it is partly
    // above the view.
    for (uint64_t s = next; s-- > first && bottom > 0;) {
        cLayout* l = LayoutOf(s);
        l->used = generation_;
        bottom -= l->height;
        placed.push_back({s, bottom, l});
    }
    std::reverse(placed.begin(), placed.end());
    return placed;
}

void cUIChatView::UpdateScrollBar() {
    // The bar counts lines: its value is the top line, its end the place
    // where the newest line sits on the bottom edge.
    const std::vector<cPlaced> atEnd = Arrange(true, 0);
    // The maximum is the number of lines above the top line shown at the end, plus one when that
    // line is cut off. For example, with FirstSerial 100 and an end view starting at serial 130
    // with top -5, the maximum is 31.
    int maximum = 0;
    if (!atEnd.empty()) {
        const uint64_t first = store_->FirstSerial();
        maximum = static_cast<int>(atEnd.front().serial - first);
        if (atEnd.front().top < 0) ++maximum;
        if (atEnd.front().serial == first && atEnd.front().top >= 0) maximum = 0;
    }
    QScrollBar* bar = verticalScrollBar();
    // OnScrollBarMoved ignores the changes made here, so setting the range and value does not
    // count as the user scrolling.
    settingBar_ = true;
    bar->setRange(0, maximum);
    bar->setPageStep(std::max<int>(1, static_cast<int>(atEnd.size()) - 1));
    bar->setSingleStep(1);
    // A top line that was trimmed away moves to the oldest line still stored.
    if (!follow_ && topSerial_ < store_->FirstSerial()) topSerial_ = store_->FirstSerial();
    const int value = follow_ ? maximum : static_cast<int>(topSerial_ - store_->FirstSerial());
    // A top line at or past the end position resumes following, so a short scroll-back that is
    // overtaken by the end does not stick.
    if (!follow_ && value >= maximum) follow_ = true;
    bar->setValue(follow_ ? maximum : value);
    settingBar_ = false;
    // The trim is measured against the end arrangement, whose count is about a page.
    TrimCache(atEnd.size());
}

void cUIChatView::OnScrollBarMoved(int value) {
    if (settingBar_) return;
    // Reaching the maximum resumes following. Any other value v puts the line FirstSerial + v at
    // the top.
    if (value >= verticalScrollBar()->maximum()) {
        follow_ = true;
    } else {
        follow_ = false;
        topSerial_ = store_->FirstSerial() + static_cast<uint64_t>(std::max(0, value));
    }
    RedrawAll();
}

void cUIChatView::ScrollToEnd() {
    follow_ = true;
    UpdateScrollBar();
    RedrawAll();
}

void cUIChatView::ScrollToLine(uint64_t serial) {
    follow_ = false;
    // The clamp allows NextSerial. Arrange then finds no lines below it and falls back to the end,
    // and UpdateScrollBar turns following back on.
    topSerial_ = std::clamp(serial, store_->FirstSerial(), store_->NextSerial());
    UpdateScrollBar();
    RedrawAll();
}

void cUIChatView::ScrollByLines(int lines) {
    QScrollBar* bar = verticalScrollBar();
    // Going through the bar clamps the value to its range and updates follow_ and topSerial_
    // through OnScrollBarMoved.
    bar->setValue(bar->value() + lines);
}

void cUIChatView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The new width invalidates the layouts in LayoutOf, and the line count of the scroll bar
    // changes with it.
    UpdateScrollBar();
}

// --- drawing

void cUIChatView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, Qt::black);
    // Every line is placed, but lines entirely outside the dirty rectangle are skipped. This keeps
    // a pixel move down to drawing the strip it exposed.
    const std::vector<cPlaced> placed = Arrange();
    // The anchor may lie after the caret. The defaulted ordering compares serial first, then
    // offset.
    const cTextPoint from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    const int width = viewport()->width();
    for (const cPlaced& p : placed) {
        if (p.top + p.layout->height <= dirty.top() || p.top > dirty.bottom()) continue;
        const cChatLine* line = store_->Find(p.serial);
        if (p.layout->highlighted < 0) p.layout->highlighted = highlighter_ && highlighter_(*line) ? 1 : 0;
        if (p.layout->highlighted) painter.fillRect(0, p.top, width, p.layout->height, highlightColour_);

        QList<QTextLayout::FormatRange> marks;
        // matches_ is ordered by serial and then offset, so lower_bound with offset 0 finds the
        // first match of this line.
        auto match = std::lower_bound(matches_.begin(), matches_.end(), cTextPoint{p.serial, 0});
        for (; match != matches_.end() && match->serial == p.serial; ++match) {
            QTextCharFormat format;
            const bool current = currentMatch_ >= 0 && matches_[size_t(currentMatch_)] == *match;
            format.setBackground(current ? kCurrentMatchBackground : kMatchBackground);
            format.setForeground(Qt::black);
            marks.append({match->offset, static_cast<int>(findText_.size()), format});
        }
        if (HasSelection() && p.serial >= from.serial && p.serial <= to.serial) {
            const int start = p.serial == from.serial ? from.offset : 0;
            // A line inside the selection is covered to one past its text length, so the whole of
            // it is marked.
            const int end = p.serial == to.serial ? to.offset : p.layout->text.text().size() + 1;
            QTextCharFormat format;
            format.setBackground(palette().brush(QPalette::Active, QPalette::Highlight));
            format.setForeground(palette().brush(QPalette::Active, QPalette::HighlightedText));
            if (end > start) marks.append({start, end - start, format});
        }
        p.layout->text.draw(&painter, QPointF(kMarginX, p.top), marks);
        // No marker is drawn on the oldest stored line, since there is nothing above it to set
        // apart.
        if (p.serial == unreadSerial_ && p.serial > store_->FirstSerial()) {
            painter.setPen(QPen(kUnreadMarker, 2));
            painter.drawLine(0, p.top, width, p.top);
        }
    }
    TrimCache(placed.size());
}

std::vector<cUIChatView::cPlacedLine> cUIChatView::PlacedLines() {
    std::vector<cPlacedLine> out;
    for (const cPlaced& p : Arrange()) out.push_back({p.serial, p.top, p.layout->height});
    return out;
}

// --- places in the text

bool cUIChatView::HitTest(const std::vector<cPlaced>& placed, const QPoint& pos, cTextPoint& at) {
    if (placed.empty()) return false;
    const cPlaced* hit = &placed.front();
    // A point above the first line maps to that line's start, and a point below the last line maps
    // to that line's end. The selection drag relies on this clamping.
    if (pos.y() < placed.front().top) {
        at = {hit->serial, 0};
        return true;
    }
    // The hit line is the last placed line whose top is at or above the point.
    for (const cPlaced& p : placed)
        if (pos.y() >= p.top) hit = &p;
    if (pos.y() >= hit->top + hit->layout->height) {
        at = {hit->serial, static_cast<int>(hit->layout->text.text().size())};
        return true;
    }
    const QTextLayout& text = hit->layout->text;
    const qreal y = pos.y() - hit->top;
    for (int i = 0; i < text.lineCount(); ++i) {
        const QTextLine row = text.lineAt(i);
        // The row that holds the y value wins. The last row takes any leftover fractional pixel.
        if (y < row.y() + row.height() || i == text.lineCount() - 1) {
            at = {hit->serial, row.xToCursor(pos.x() - kMarginX)};
            return true;
        }
    }
    at = {hit->serial, 0};
    return true;
}

bool cUIChatView::PointAt(const QPoint& viewportPos, cTextPoint& at) { return HitTest(Arrange(), viewportPos, at); }

QRect cUIChatView::CharacterRect(uint64_t serial, int offset) {
    for (const cPlaced& p : Arrange()) {
        if (p.serial != serial) continue;
        const QTextLine row = p.layout->text.lineForTextPosition(offset);
        if (!row.isValid()) return {};
        // The rectangle runs from the character's cursor x to the next cursor x and is at least
        // one pixel wide. It is empty when the line is not placed or the offset has no row.
        const qreal x = row.cursorToX(offset), next = row.cursorToX(offset + 1);
        return QRect(QPoint(kMarginX + int(x), p.top + int(row.y())),
                     QPoint(kMarginX + int(std::max(x + 1, next)) - 1, p.top + int(row.y() + row.height()) - 1));
    }
    return {};
}

QString cUIChatView::LinkAt(const QPoint& viewportPos) {
    const std::vector<cPlaced> placed = Arrange();
    cTextPoint at;
    if (!HitTest(placed, viewportPos, at)) return {};
    // Only a point over the text itself, not the empty room beside it.
    for (const cPlaced& p : placed) {
        if (p.serial != at.serial) continue;
        if (viewportPos.y() < p.top || viewportPos.y() >= p.top + p.layout->height) return {};
        const QTextLine row = p.layout->text.lineForTextPosition(at.offset);
        if (row.isValid() && viewportPos.x() - kMarginX > row.x() + row.naturalTextWidth()) return {};
    }
    const cChatLine* line = store_->Find(at.serial);
    // Offsets inside the time stamp go negative and never hit a link. Link runs are half-open
    // ranges of the message.
    const int inText = at.offset - static_cast<int>(line->stamp.Length());
    if (inText < 0) return {};
    for (const cLinkRun& link : FindLinks(line->text))
        if (size_t(inText) >= link.start && size_t(inText) < link.start + link.length) return ToQt(link.href);
    return {};
}

// --- selection

void cUIChatView::Select(cTextPoint from, cTextPoint to) {
    anchor_ = from;
    caret_ = to;
    hasSelection_ = true;
    RedrawAll();
}

void cUIChatView::SelectAll() {
    if (store_->Empty()) return;
    const cChatLine& newest = store_->Newest();
    // The selection runs from the start of the oldest line to the end of the newest line's shown
    // text.
    Select({store_->FirstSerial(), 0}, {newest.serial, static_cast<int>(ShownText(newest).size())});
}

void cUIChatView::ClearSelection() {
    hasSelection_ = false;
    RedrawAll();
}

QString cUIChatView::SelectedText() const {
    if (!HasSelection()) return {};
    cTextPoint from = std::min(anchor_, caret_);
    const cTextPoint to = std::max(anchor_, caret_);
    // What scrolled out of the store is gone from the selection too.
    if (from.serial < store_->FirstSerial()) from = {store_->FirstSerial(), 0};
    QStringList lines;
    for (uint64_t s = from.serial; s <= to.serial; ++s) {
        const cChatLine* line = store_->Find(s);
        if (!line) break;
        const QString text = ShownText(*line);
        const int start = s == from.serial ? from.offset : 0;
        const int end = s == to.serial ? to.offset : static_cast<int>(text.size());
        // Lines are joined with '\n', with no break after the last line.
        lines << text.mid(start, std::max(0, end - start));
    }
    return lines.join(QLatin1Char('\n'));
}

void cUIChatView::Copy() const {
    if (HasSelection()) QApplication::clipboard()->setText(SelectedText());
}

// --- highlight, unread marker, find

void cUIChatView::SetHighlighter(std::function<bool(const cChatLine&)> highlighter) {
    highlighter_ = std::move(highlighter);
    // Each memoized result may differ under the new highlighter, so each one is asked again on its
    // next draw.
    for (auto& [serial, layout] : cache_) layout->highlighted = -1;
    RedrawAll();
}

void cUIChatView::SetHighlightColour(const QColor& colour) {
    highlightColour_ = colour.isValid() ? colour : kDefaultHighlight;
    RedrawAll();
}

bool cUIChatView::IsHighlighted(uint64_t serial) {
    const cChatLine* line = store_->Find(serial);
    // The highlighter is run again here rather than using the value memoized for drawing.
    return line && highlighter_ && highlighter_(*line);
}

void cUIChatView::MarkUnreadFrom(uint64_t serial) {
    // UINT64_MAX is the starting value and matches no serial, so no marker is drawn.
    unreadSerial_ = serial;
    RedrawAll();
}

// The current match is remembered by position and found again after the rebuild. Lines are
// searched in store order without letter case. Each search resumes after the previous match, so
// matches never overlap: "aa" in "aaaa" matches at 0 and 2.
void cUIChatView::SearchMatches() {
    cTextPoint current;
    const bool hadCurrent = CurrentMatch(current);
    matches_.clear();
    currentMatch_ = -1;
    if (findText_.isEmpty()) return;
    for (size_t i = 0; i < store_->Size(); ++i) {
        const cChatLine& line = (*store_)[i];
        const QString text = ShownText(line);
        for (qsizetype at = text.indexOf(findText_, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(findText_, at + findText_.size(), Qt::CaseInsensitive))
            matches_.push_back({line.serial, static_cast<int>(at)});
    }
    if (hadCurrent) {
        auto it = std::find(matches_.begin(), matches_.end(), current);
        if (it != matches_.end()) currentMatch_ = static_cast<int>(it - matches_.begin());
    }
}

int cUIChatView::SetFindText(const QString& text) {
    findText_ = text;
    // Clearing the current match first stops SearchMatches from carrying the old one over to the
    // new text.
    currentMatch_ = -1;
    SearchMatches();
    RedrawAll();
    return static_cast<int>(matches_.size());
}

bool cUIChatView::CurrentMatch(cTextPoint& at) const {
    if (currentMatch_ < 0 || size_t(currentMatch_) >= matches_.size()) return false;
    at = matches_[size_t(currentMatch_)];
    return true;
}

bool cUIChatView::FindNext(bool backward) {
    if (matches_.empty()) return false;
    const int count = static_cast<int>(matches_.size());
    if (currentMatch_ < 0) {
        // The first search runs from the newest line up, as the eye does.
        currentMatch_ = backward ? count - 1 : 0;
    } else {
        // Stepping wraps around. Going backward adds count-1, so with 5 matches a backward step
        // from index 0 lands on 4.
        currentMatch_ = (currentMatch_ + (backward ? count - 1 : 1)) % count;
    }
    const cTextPoint at = matches_[size_t(currentMatch_)];
    bool onScreen = false;
    const std::vector<cPlaced> placed = Arrange();
    for (const cPlaced& p : placed)
        if (p.serial == at.serial && p.top >= 0 && p.top + p.layout->height <= viewport()->height()) onScreen = true;
    if (!onScreen) {
        // The match a third of the way down, with some of what led to it above.
        const uint64_t above = std::max<uint64_t>(1, placed.size() / 3);
        ScrollToLine(at.serial >= store_->FirstSerial() + above ? at.serial - above : store_->FirstSerial());
    }
    RedrawAll();
    return true;
}

// --- links

bool cUIChatView::OpenWebLink(const QUrl& url) {
    // Only schemes that IsWebScheme accepts are handed to the desktop.
    if (!url.isValid() || !IsWebScheme(url.scheme().toLatin1().constData())) return false;
    return QDesktopServices::openUrl(url);
}

void cUIChatView::ClickLink(const QString& href) {
    OpenWebLink(QUrl(href));
    // The focus is handed back even when nothing was opened.
    emit FocusInputWanted();
}

// --- mouse and keys

void cUIChatView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    // anchor_ and caret_ start equal, so HasSelection stays false until a drag moves the caret.
    pressedLink_ = LinkAt(pos);
    cTextPoint at;
    if (PointAt(pos, at)) {
        anchor_ = caret_ = at;
        hasSelection_ = true;
        selecting_ = true;
    }
    RedrawAll();
}

void cUIChatView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        // Dragging past an edge scrolls that way.
        if (pos.y() < 0) ScrollByLines(-1);
        else if (pos.y() > viewport()->height()) ScrollByLines(1);
        cTextPoint at;
        if (PointAt(pos, at)) caret_ = at;
        RedrawAll();
        return;
    }
    viewport()->setCursor(LinkAt(pos).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void cUIChatView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
    selecting_ = false;
    // The primary selection is set only where the clipboard supports one.
    if (HasSelection() && QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setText(SelectedText(), QClipboard::Selection);
    // A click, not the end of a selection drag, on the link it began on.
    if (!pressedLink_.isEmpty() && !HasSelection() && LinkAt(event->position().toPoint()) == pressedLink_)
        ClickLink(pressedLink_);
    pressedLink_.clear();
}

void cUIChatView::mouseDoubleClickEvent(QMouseEvent* event) {
    cTextPoint at;
    if (event->button() != Qt::LeftButton || !PointAt(event->position().toPoint(), at)) return;
    const cChatLine* line = store_->Find(at.serial);
    if (!line) return;
    // The word under the pointer.
    const QString text = ShownText(*line);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(std::min<int>(at.offset, static_cast<int>(text.size())));
    // The start is the pointer's own position when it sits on a word boundary, and otherwise the
    // boundary before it. The end is the next boundary. An empty or failed range selects nothing.
    const int start = words.isAtBoundary() ? at.offset : static_cast<int>(words.toPreviousBoundary());
    words.setPosition(at.offset);
    const int end = static_cast<int>(words.toNextBoundary());
    if (start >= 0 && end > start) Select({at.serial, start}, {at.serial, end});
}

void cUIChatView::keyPressEvent(QKeyEvent* event) {
    // Copy and Select All are handled by the view. Other keys go to the base class, which scrolls.
    if (event->matches(QKeySequence::Copy)) return Copy();
    if (event->matches(QKeySequence::SelectAll)) return SelectAll();
    QAbstractScrollArea::keyPressEvent(event);
}

void cUIChatView::contextMenuEvent(QContextMenuEvent* event) {
    const bool selected = HasSelection();
    QMenu menu(this);
    QAction* quote = menu.addAction("Copy and Open Quotes");
    QAction* copyAction = menu.addAction("Copy");
    menu.addSeparator();
    QAction* selectAll = menu.addAction("Select All");
    // Both copying actions need a selection. The quotes action copies first and then opens
    // kQuotesPage through the same web-scheme check as links.
    quote->setEnabled(selected);
    copyAction->setEnabled(selected);
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == quote) {
        Copy();
        OpenWebLink(QUrl(kQuotesPage));
    } else if (chosen == copyAction) {
        Copy();
    } else if (chosen == selectAll) {
        SelectAll();
    }
}
