#pragma once
// The chat view: read-only rich text, white on black, every run in the
// colour of its kind, web links clickable, the oldest line trimmed past
// 50000 characters, and it keeps to the newest line unless scrolled up.
#include <QTextEdit>
#include <QTextCharFormat>
#include <cstdint>

#include "platform/String.h"

class QUrl;

class cUIChatView : public QTextEdit {
    Q_OBJECT
public:
    // The kind of a run is kept in its character format under this property.
    static constexpr int kKindProperty = QTextFormat::UserProperty + 1;

    explicit cUIChatView(QWidget* parent = nullptr);

    // The one way text enters the view. The colour is final (the chat core
    // chose it from the kind and the configuration).
    void Append(const String& text, uint32_t colour, uint16_t kind, bool newLine);
    void SetChatFont(const QFont& font);

    bool IsAtEnd() const;
    bool HasScrollBar() const;
    void ScrollToEnd();
    // Empty lines on top until the scroll bar shows, so new text enters at
    // the bottom edge.
    void Pad();

    // For "?logbuffer": lines as shown, and the colour of each line's message
    // (the run after a leading time stamp).
    size_t LineCount() const;
    String LineText(size_t line) const;
    uint32_t LineColour(size_t line) const;
    uint16_t KindAt(size_t line, size_t offset) const;
    uint32_t ColourAt(size_t line, size_t offset) const;
    // Characters held, line breaks included.
    int Length() const;

    // Opens a link in the browser when its scheme is a web scheme; false
    // (and nothing opened) otherwise.
    static bool OpenWebLink(const QUrl& url);
    // The address of the link at a point of the viewport, empty when none.
    QString LinkAt(const QPoint& viewportPos) const;
    // A left click on a link: opens it and hands the focus back to the input box.
    void ClickLink(const QString& href);

signals:
    // A link was clicked: the input box takes the focus back.
    void FocusInputWanted();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void InsertRuns(class QTextCursor& cursor, const String& text, const QTextCharFormat& format);
    int RemoveFirstLine(bool measure);  // the pixels the document lost (when measured)
    QString pressedLink_;

    QTextBlockFormat blockFormat_;
};
