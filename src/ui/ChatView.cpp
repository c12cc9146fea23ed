#include "ui/ChatView.h"

#include <QAbstractTextDocumentLayout>
#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "ui/ChatLinks.h"
#include "ui/QtText.h"
#include "ui/UiIds.h"
#include "ui/WebLinks.h"

namespace {

// A line that outgrows the usual trimming (one line per append) is still
// held to this, so the view can never grow without bound.
constexpr int kHardLimit = 2 * ui::kChatTrimLength;
constexpr int kMaxPadLines = 2000;

QTextCharFormat FormatAt(const QTextBlock& block, size_t offset) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        QTextFragment fragment = it.fragment();
        const size_t start = static_cast<size_t>(fragment.position() - block.position());
        if (offset >= start && offset < start + static_cast<size_t>(fragment.length())) return fragment.charFormat();
    }
    return block.charFormat();
}


bool StartsWithTimeStamp(const QString& text) {
    return text.size() >= 8 && text[0] == '[' && text[3] == ':' && text[6] == ']';
}

}  // namespace

cUIChatView::cUIChatView(QWidget* parent) : QTextEdit(parent) {
    setObjectName("ChatView");
    setReadOnly(true);
    setUndoRedoEnabled(false);
    document()->setUndoRedoEnabled(false);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    viewport()->setMouseTracking(true);

    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    setPalette(pal);

    // Wrapped lines hang 500 twips in from the first.
    const qreal indent = ui::kHangingIndentTwips / 1440.0 * logicalDpiX();
    blockFormat_.setLeftMargin(indent);
    blockFormat_.setTextIndent(-indent);
    QTextCursor(document()).setBlockFormat(blockFormat_);
}

void cUIChatView::SetChatFont(const QFont& font) {
    setFont(font);
    document()->setDefaultFont(font);
    // Face, size, weight and slant only: links keep their underline.
    QTextCharFormat change;
    change.setFontFamilies(QStringList{font.family()});
    change.setFontPointSize(font.pointSizeF());
    change.setFontWeight(font.weight());
    change.setFontItalic(font.italic());
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(change);
}

bool cUIChatView::HasScrollBar() const { return verticalScrollBar()->maximum() > 0; }

bool cUIChatView::IsAtEnd() const {
    const QScrollBar* bar = verticalScrollBar();
    return bar->maximum() <= 0 || bar->value() > bar->maximum() - 4;
}

void cUIChatView::ScrollToEnd() {
    if (HasScrollBar()) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void cUIChatView::Pad() {
    // The scroll bar may lag behind the layout before the window is first
    // exposed, so the document's own height counts too, and a screenful of
    // lines is the most ever needed.
    const int viewHeight = viewport()->height();
    const int most = viewHeight / std::max(1, fontMetrics().lineSpacing()) + 2;
    auto full = [&] { return HasScrollBar() || document()->documentLayout()->documentSize().height() > viewHeight; };
    bool padded = false;
    for (int i = 0; i < std::min(most, kMaxPadLines) && !full(); ++i) {
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::Start);
        cursor.insertBlock(blockFormat_);
        padded = true;
    }
    // The padding is there so the newest line sits on the bottom edge.
    if (padded) ScrollToEnd();
}

void cUIChatView::InsertRuns(QTextCursor& cursor, const String& raw, const QTextCharFormat& format) {
    // A line break inside a piece would make lines the log cannot tell apart.
    String text = raw;
    for (size_t i = 0; i < text.Length(); ++i)
        if (text[i] == '\r' || text[i] == '\n') text[i] = ' ';
    size_t pos = 0;
    for (const cLinkRun& link : FindLinks(text)) {
        if (link.start > pos) cursor.insertText(ToQt(text.Substring(pos, link.start - pos)), format);
        // The address is not kept in the format: a document keeps every
        // distinct format for its whole life, and a busy arena posts many
        // different links. A click reads the address back from the text.
        QTextCharFormat linkFormat = format;
        linkFormat.setAnchor(true);
        linkFormat.setFontUnderline(true);
        cursor.insertText(ToQt(text.Substring(link.start, link.length)), linkFormat);
        pos = link.start + link.length;
    }
    if (pos < text.Length()) cursor.insertText(ToQt(text.Substring(pos)), format);
}

int cUIChatView::RemoveFirstLine(bool measure) {
    QTextDocument* doc = document();
    if (doc->blockCount() < 2) return 0;
    // Measuring forces a layout; only a view scrolled up needs the number.
    const qreal before = measure ? doc->documentLayout()->documentSize().height() : 0;
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    return measure ? static_cast<int>(before - doc->documentLayout()->documentSize().height()) : 0;
}

void cUIChatView::Append(const String& text, uint32_t colour, uint16_t kind, bool newLine) {
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = IsAtEnd();
    const int keep = bar->value();
    const int lengthBefore = Length();

    QTextCharFormat format;
    format.setForeground(ToQColor(colour));
    format.setBackground(Qt::black);
    format.setProperty(kKindProperty, static_cast<int>(kind));

    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (newLine) cursor.insertBlock(blockFormat_, format);
    InsertRuns(cursor, text, format);

    int lost = 0;
    if (lengthBefore > ui::kChatTrimLength) lost += RemoveFirstLine(!atEnd);
    while (Length() > kHardLimit && document()->blockCount() > 1) lost += RemoveFirstLine(!atEnd);

    if (atEnd) {
        ScrollToEnd();
    } else {
        document()->documentLayout()->documentSize();
        bar->setValue(keep - lost);
    }
}

int cUIChatView::Length() const { return document()->characterCount() - 1; }

size_t cUIChatView::LineCount() const { return static_cast<size_t>(document()->blockCount()); }

String cUIChatView::LineText(size_t line) const {
    QTextBlock block = document()->findBlockByNumber(static_cast<int>(line));
    return block.isValid() ? FromQt(block.text()) : String();
}


uint32_t cUIChatView::ColourAt(size_t line, size_t offset) const {
    QTextBlock block = document()->findBlockByNumber(static_cast<int>(line));
    if (!block.isValid()) return 0x00FFFFFF;
    QTextCharFormat format = FormatAt(block, offset);
    return format.hasProperty(QTextFormat::ForegroundBrush) ? FromQColor(format.foreground().color()) : 0x00FFFFFF;
}

uint16_t cUIChatView::KindAt(size_t line, size_t offset) const {
    QTextBlock block = document()->findBlockByNumber(static_cast<int>(line));
    if (!block.isValid()) return 0;
    return static_cast<uint16_t>(FormatAt(block, offset).intProperty(kKindProperty));
}

uint32_t cUIChatView::LineColour(size_t line) const {
    QTextBlock block = document()->findBlockByNumber(static_cast<int>(line));
    if (!block.isValid()) return 0x00FFFFFF;
    const QString text = block.text();
    size_t offset = StartsWithTimeStamp(text) && text.size() > 8 ? 8 : 0;
    return ColourAt(line, offset);
}

bool cUIChatView::OpenWebLink(const QUrl& url) {
    if (!url.isValid() || !IsWebScheme(url.scheme().toLatin1().constData())) return false;
    return QDesktopServices::openUrl(url);
}

QString cUIChatView::LinkAt(const QPoint& viewportPos) const {
    const QPointF docPos(viewportPos.x() + horizontalScrollBar()->value(), viewportPos.y() + verticalScrollBar()->value());
    const int position = document()->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (position < 0) return {};
    const QTextBlock block = document()->findBlock(position);
    const size_t offset = static_cast<size_t>(position - block.position());
    if (!block.isValid() || !FormatAt(block, offset).isAnchor()) return {};
    for (const cLinkRun& link : FindLinks(FromQt(block.text())))
        if (offset >= link.start && offset < link.start + link.length) return ToQt(link.href);
    return {};
}

void cUIChatView::ClickLink(const QString& href) {
    OpenWebLink(QUrl(href));
    emit FocusInputWanted();
}

void cUIChatView::mousePressEvent(QMouseEvent* event) {
    pressedLink_ = event->button() == Qt::LeftButton ? LinkAt(event->position().toPoint()) : QString();
    QTextEdit::mousePressEvent(event);
}

void cUIChatView::mouseMoveEvent(QMouseEvent* event) {
    viewport()->setCursor(LinkAt(event->position().toPoint()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    QTextEdit::mouseMoveEvent(event);
}

void cUIChatView::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    // A click, not the end of a selection drag, on the link it began on.
    if (event->button() == Qt::LeftButton && !pressedLink_.isEmpty() && !textCursor().hasSelection() &&
        LinkAt(event->position().toPoint()) == pressedLink_)
        ClickLink(pressedLink_);
    pressedLink_.clear();
}

void cUIChatView::contextMenuEvent(QContextMenuEvent* event) {
    const bool selected = textCursor().hasSelection();
    QMenu menu(this);
    QAction* quote = menu.addAction("Copy and Open Quotes");
    QAction* copyAction = menu.addAction("Copy");
    menu.addSeparator();
    QAction* selectAll = menu.addAction("Select All");
    quote->setEnabled(selected);
    copyAction->setEnabled(selected);
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == quote) {
        copy();
        OpenWebLink(QUrl(kQuotesPage));
    } else if (chosen == copyAction) {
        copy();
    } else if (chosen == selectAll) {
        this->selectAll();
    }
}
