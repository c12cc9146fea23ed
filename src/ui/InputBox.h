#pragma once
// The input box: one line of at most 300 characters, white on black, its
// whole text in the preview colour of the kind of line being typed, with the
// history, the remote partners and the multi-line paste buffer.
#include <QLineEdit>
#include <functional>
#include <vector>

#include "platform/String.h"
#include "chat/InputLogic.h"
#include "chat/NameCompletion.h"

class cConfig;

class cUIInput : public QLineEdit {
    Q_OBJECT
public:
    cUIInput(cConfig& config, QWidget* parent = nullptr);

    String Text() const;
    void SetText(const String& text);

    // Up and Down of the history; the preview colouring runs afterwards.
    void HistoryUp();
    void HistoryDown();
    cInputHistory& History() { return history_; }
    cPartnerList& Partners() { return partners_; }
    void AddReplyTarget(const String& prefix) { partners_.Add(prefix); }

    // Takes the clipboard's text: one line goes in at the caret, several go
    // to the paste buffer; then Pasted() is emitted.
    void Paste();
    const String& PasteBuffer() const { return pasteBuffer_; }
    // Hands the buffer over and leaves it empty.
    String TakePasteBuffer();

    // The colour slot the text is shown in now.
    int PreviewSlot() const { return previewSlot_; }
    // Re-colours the text (after a change of the colours).
    void UpdatePreview();

    // Tab completes the player name before the cursor from these names, in
    // their order; Tab never moves the focus out of the box.
    using NameSource = std::function<std::vector<String>()>;
    void SetNameSource(NameSource source) { names_ = std::move(source); }
    void CompleteName();

signals:
    // After a paste, from the keyboard or the context menu.
    void Pasted();
    // Escape: the lines waiting to be sent are to be dropped.
    void FlushWanted();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnTextChanged();
    void ApplyColour(int slot);

    cConfig& config_;
    cInputHistory history_;
    cPartnerList partners_;
    String pasteBuffer_;
    int previewSlot_ = 2;
    bool inPreview_ = false;
    NameSource names_;
    cNameCompleter completer_;
};
