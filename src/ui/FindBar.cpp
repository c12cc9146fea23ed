/*
 * A floating find bar with a text field, a match-count label and Previous, Next and Close buttons,
 * hidden until Open is called. Each edit of the field is passed on as TextChanged. The buttons and
 * Enter emit NextWanted with a backward flag, and Close or Escape hide the bar and emit Closed.
 * The owner does the searching and reports the result back through ShowCount.
 */
#include "ui/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

cFindBar::cFindBar(QWidget* parent) : QFrame(parent), field_(new QLineEdit(this)), count_(new QLabel(this)) {
    setObjectName("FindBar");
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAutoFillBackground(true);
    field_->setObjectName("FindText");
    field_->setPlaceholderText("Find in chat");
    field_->setClearButtonEnabled(true);
    auto* previous = new QPushButton("Previous", this);
    previous->setObjectName("FindPrevious");
    auto* next = new QPushButton("Next", this);
    next->setObjectName("FindNext");
    auto* close = new QPushButton("Close", this);
    close->setObjectName("FindClose");
    // The buttons are not auto-default and never take the focus, so clicking one leaves the caret
    // in the field and Enter keeps reaching this bar's keyPressEvent.
    for (QPushButton* b : {previous, next, close}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    count_->setObjectName("FindCount");
    // Reserves room for a wide count text up front, so the buttons do not shift sideways as the
    // count changes while typing.
    count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance("9999 of 9999"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(field_, 1);
    row->addWidget(count_);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(close);

    connect(field_, &QLineEdit::textChanged, this, &cFindBar::TextChanged);
    connect(previous, &QPushButton::clicked, this, [this] { emit NextWanted(true); });
    connect(next, &QPushButton::clicked, this, [this] { emit NextWanted(false); });
    connect(close, &QPushButton::clicked, this, [this] {
        hide();
        emit Closed();
    });
    // Starts hidden; Open shows it.
    hide();
}

void cFindBar::Open() {
    show();
    raise();
    field_->setFocus();
    field_->selectAll();
}

// current is zero-based, and a negative value means there is no current match. For example, (-1,
// 3) gives "3 matches", (1, 3) gives "2 of 3" and (0, 0) gives "No matches". An empty field clears
// the label whatever the numbers are.
void cFindBar::ShowCount(int current, int count) {
    if (field_->text().isEmpty()) count_->clear();
    else if (count == 0) count_->setText("No matches");
    else if (current < 0) count_->setText(count == 1 ? QString("1 match") : QString("%1 matches").arg(count));
    else count_->setText(QString("%1 of %2").arg(current + 1).arg(count));
}

QString cFindBar::CountText() const { return count_->text(); }

void cFindBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        hide();
        emit Closed();
        return;
    case Qt::Key_Return:
    // Shift held makes the flag true, so the search goes backward.
    case Qt::Key_Enter: emit NextWanted(event->modifiers() & Qt::ShiftModifier); return;
    // Any other key gets the frame's usual handling.
    default: QFrame::keyPressEvent(event);
    }
}
