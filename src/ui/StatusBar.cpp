/*
 * A hand-laid status bar has a session label on the left, a text label that fills the rest, a
 * fixed-size progress bar near the right edge and a size grip in the corner. The constructor
 * creates the children, and only Arrange places them. Arrange runs on every resize and on every
 * change of the session text, because the session label's width follows its text.
 */
#include "ui/StatusBar.h"

#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QSizeGrip>
#include <algorithm>

#include "ui/UiIds.h"

cUIStatusBar::cUIStatusBar(QWidget* parent)
    : QWidget(parent), session_(new QLabel(this)), text_(new QLabel(this)), progress_(new QProgressBar(this)), grip_(new QSizeGrip(this)) {
    setObjectName("StatusBar");
    progress_->setObjectName("TransferProgress");
    progress_->setTextVisible(false);
    // 0 to 100 until SetRange gives another maximum.
    progress_->setRange(0, 100);
    progress_->setFixedSize(ui::kProgressWidth, ui::kProgressHeight);
    session_->setObjectName("SessionStatus");
    session_->setIndent(4);
    text_->setObjectName("StatusText");
    text_->setFrameStyle(QFrame::NoFrame);
    text_->setIndent(4);
    // Hidden until a transfer calls ShowProgress.
    progress_->hide();
}

void cUIStatusBar::SetText(const QString& text) { text_->setText(text); }
QString cUIStatusBar::Text() const { return text_->text(); }
void cUIStatusBar::SetSessionText(const QString& text) {
    session_->setText(text);
    // The session label's width depends on its text, so the bar is laid out again. SetText needs
    // no re-layout, because the text label only fills what is left.
    Arrange(width(), height());
}
QString cUIStatusBar::SessionText() const { return session_->text(); }
void cUIStatusBar::ShowProgress(bool show) { progress_->setVisible(show); }
// isHidden reports the bar's own flag, so the answer holds even while the status bar itself is not
// shown.
bool cUIStatusBar::ProgressVisible() const { return !progress_->isHidden(); }
// A range of zero or less becomes 1, so the bar never gets an empty range.
void cUIStatusBar::SetRange(int range) { progress_->setRange(0, range > 0 ? range : 1); }
// Out-of-range values are pinned: with range 50, position 70 shows as 50 and -3 as 0.
void cUIStatusBar::SetPosition(int position) { progress_->setValue(std::clamp(position, 0, progress_->maximum())); }

void cUIStatusBar::resizeEvent(QResizeEvent* event) { Arrange(event->size().width(), event->size().height()); }

void cUIStatusBar::Arrange(int w, int h) {
    const QSize grip = grip_->sizeHint();
    grip_->setGeometry(w - grip.width(), h - grip.height(), grip.width(), grip.height());
    // Placed a fixed distance from the right edge, so it moves with every resize.
    progress_->move(w - ui::kProgressRightGap, ui::kProgressTop);
    // The two labels share everything left of the progress bar, less a 4-pixel gap, never
    // negative: a width of 600 gives 600 - 115 - 4 = 481.
    const int room = std::max(0, w - ui::kProgressRightGap - 4);
    // An empty session text takes no width, and the text label starts at the left edge. Otherwise
    // the label gets its hint plus 8, capped at room: a hint of 200 gives 208, which leaves 273 of
    // 481 for the text.
    const int session = session_->text().isEmpty() ? 0 : std::min(room, session_->sizeHint().width() + 8);
    session_->setGeometry(0, 0, session, h);
    text_->setGeometry(session, 0, room - session, h);
}
