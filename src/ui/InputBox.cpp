/*
 * A one-line input box that colours its whole text according to the kind of line being typed.
 * Every text change runs OnTextChanged, which asks PreviewFor, given the known partners, for a
 * colour slot and possibly a rewritten text. A multi-line paste goes into pasteBuffer_ instead of
 * the box; the owner, told through Pasted, collects it with TakePasteBuffer. Tab completes names
 * through completer_ from the names_ source, and a bare Escape emits FlushWanted.
 */
#include "ui/InputBox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "config/Config.h"
#include "ui/QtText.h"
#include "ui/UiIds.h"

cUIInput::cUIInput(cConfig& config, QWidget* parent) : QLineEdit(parent), config_(config) {
    setObjectName("InputBox");
    setMaxLength(ui::kInputMaxLength);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    setPalette(pal);
    connect(this, &QLineEdit::textChanged, this, &cUIInput::OnTextChanged);
    // The text starts in the public colour until the first change picks a slot.
    ApplyColour(PublicColor);
}

String cUIInput::Text() const { return FromQt(text()); }

void cUIInput::SetText(const String& text) { setText(ToQt(text)); }

// Records the slot so PreviewSlot reports it, then sets only the text colour in the palette,
// leaving the black background.
void cUIInput::ApplyColour(int slot) {
    previewSlot_ = slot;
    QPalette pal = palette();
    pal.setColor(QPalette::Text, ToQColor(config_.Color(slot)));
    setPalette(pal);
}

void cUIInput::UpdatePreview() { OnTextChanged(); }

void cUIInput::OnTextChanged() {
    // SetText below changes the text again and re-enters this handler through textChanged; the
    // flag makes that inner call return at once.
    if (inPreview_) return;
    inPreview_ = true;
    cPreview preview = PreviewFor(Text(), partners_);
    // The text is replaced only when PreviewFor says it rewrote it; the colour is applied in every
    // case.
    if (preview.replaced) SetText(preview.text);
    ApplyColour(preview.slot);
    inPreview_ = false;
}

void cUIInput::HistoryUp() {
    SetText(history_.Up(Text()));
    // The preview is run explicitly after the history step, so the colour always follows the text
    // the history put in.
    OnTextChanged();
}

void cUIInput::HistoryDown() {
    SetText(history_.Down(Text()));
    OnTextChanged();
}

// Copies the buffer and then clears it, so a second call returns an empty String.
String cUIInput::TakePasteBuffer() {
    String taken = pasteBuffer_;
    pasteBuffer_.Clear();
    return taken;
}

void cUIInput::Paste() {
    const QString clip = QApplication::clipboard()->text();
    if (!clip.isEmpty()) {
        String text = FromQt(clip);
        // CleanPaste may change the text. When it returns true, the whole text replaces any
        // earlier buffer; when it returns false, the text is inserted at the caret like a normal
        // paste.
        if (CleanPaste(text))
            pasteBuffer_ = text;
        else
            insert(ToQt(text));
    }
    // Emitted even when the clipboard held no text; the receiver has to check whether the buffer
    // is empty.
    emit Pasted();
}

void cUIInput::CompleteName() {
    // Without a name source, Tab does nothing.
    if (!names_) return;
    const String text = Text();
    // The caret is measured as the String length of the text left of it, because QString positions
    // and String lengths need not count characters the same way.
    const size_t cursor = FromQt(this->text().left(cursorPosition())).Length();
    const cNameCompleter::Result result = completer_.Complete(text, cursor, names_());
    if (!result.changed) return;
    SetText(result.text);
    // The completer's cursor is converted back the same way, by measuring the String prefix as a
    // QString.
    setCursorPosition(static_cast<int>(ToQt(result.text.Substring(0, result.cursor)).size()));
}

// Tab is taken here because QWidget::event uses Tab for focus moves before keyPressEvent is ever
// called.
bool cUIInput::event(QEvent* event) {
    // Tab belongs to the box: it completes names instead of moving on.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // Backtab is swallowed without completing anything, so it cannot move the focus
            // either.
            if (key == Qt::Key_Tab) CompleteName();
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void cUIInput::keyPressEvent(QKeyEvent* event) {
    // Ctrl+V and the platform's other paste keys go through Paste, so multi-line text reaches the
    // buffer instead of QLineEdit's own paste.
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        event->accept();
        return;
    }
    // Only a bare Escape flushes; Escape with a modifier gets the normal handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit FlushWanted();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// The menu is built here so that its Paste goes through Paste(). Cut, Copy and Delete are enabled
// only when text is selected; Paste and Select All are always enabled.
void cUIInput::contextMenuEvent(QContextMenuEvent* event) {
    const bool selected = hasSelectedText();
    QMenu menu(this);
    QAction* cutAction = menu.addAction("Cut");
    QAction* copyAction = menu.addAction("Copy");
    QAction* pasteAction = menu.addAction("Paste");
    QAction* deleteAction = menu.addAction("Delete");
    QAction* selectAllAction = menu.addAction("Select All");
    cutAction->setEnabled(selected);
    copyAction->setEnabled(selected);
    deleteAction->setEnabled(selected);
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == cutAction) cut();
    else if (chosen == copyAction) copy();
    else if (chosen == pasteAction) Paste();
    else if (chosen == deleteAction) del();
    else if (chosen == selectAllAction) selectAll();
}
