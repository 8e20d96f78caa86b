#pragma once
#include <QPointer>
#include <QWidget>

// Keeps a page body readable on wide windows: from 1024 pixels of window width the body is centred in a
// box at most `maxWidth` wide (side padding included); narrower windows show it unchanged.
class DesktopContentArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int desktopWindowWidth = 1024;

    // Takes ownership of `body`. Every screen passes 1400 and 32.
    explicit DesktopContentArea(QWidget* body, int maxWidth = 1400, int horizontalPadding = 32,
                                QWidget* parent = nullptr);

    QWidget* body() const { return body_; }
    // True while the window is wide enough for the limit to apply.
    bool bounded() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();

    QPointer<QWidget> body_;
    int maxWidth_;
    int padding_;
    QPointer<QWidget> watchedWindow_;
};
