#pragma once
// The status bar: one borderless text part, a size grip, and a 100 x 16
// progress bar for map and file transfers, hidden when none runs.
#include <QWidget>

class QLabel;
class QProgressBar;
class QSizeGrip;

class cUIStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit cUIStatusBar(QWidget* parent = nullptr);

    // Transfers and other passing news.
    void SetText(const QString& text);
    QString Text() const;
    // The session: link, zone, arena, players, lag.
    void SetSessionText(const QString& text);
    QString SessionText() const;
    void ShowProgress(bool show);
    bool ProgressVisible() const;
    void SetRange(int range);
    void SetPosition(int position);
    QProgressBar* Progress() const { return progress_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange(int width, int height);

    QLabel* session_;
    QLabel* text_;
    QProgressBar* progress_;
    QSizeGrip* grip_;
};
