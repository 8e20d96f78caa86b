#pragma once
// The floating notice of a new message from someone else: a chat-bubble icon and one line
// "<conversation title>: <text>", cut with an ellipsis, on dark slate with a thin green border, for 3 seconds.
// It floats over the foot of the message area of its parent.

#include <QFrame>
#include <QTimer>

class QLabel;

class ChatIncomingBanner : public QFrame {
    Q_OBJECT
public:
    static constexpr int durationMs = 3000;

    explicit ChatIncomingBanner(QWidget* parent);

    // Shows "<title>: <text>" for 3 seconds at the foot of `area` (in the parent's coordinates).
    void showMessage(const QString& title, const QString& text, const QRect& area);
    // The whole line, before any ellipsis.
    QString text() const { return full_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QLabel* icon_ = nullptr;
    QLabel* label_ = nullptr;
    QString full_;
    QTimer hide_;
};
