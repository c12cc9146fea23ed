#pragma once
// The find bar over the chat view (Ctrl+F): a text field, previous and next,
// the number of matches; Enter finds the next, Shift+Enter the previous,
// Escape closes it.
#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

class cFindBar : public QFrame {
    Q_OBJECT
public:
    explicit cFindBar(QWidget* parent = nullptr);

    // Shows the bar with the field focused and its text selected.
    void Open();
    QLineEdit* Field() const { return field_; }
    // "No matches", "3 matches", "2 of 3".
    void ShowCount(int current, int count);
    QString CountText() const;

signals:
    void TextChanged(const QString& text);
    void NextWanted(bool backward);
    void Closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* field_;
    QLabel* count_;
};
