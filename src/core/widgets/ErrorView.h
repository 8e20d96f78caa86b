#pragma once
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// A failure in place of a screen's content: a red error symbol, the message, and an outlined "Retry"
// button that runs the screen's reload.
class ErrorView : public QWidget {
    Q_OBJECT
public:
    static QColor iconColor() { return QColor(0xF4, 0x43, 0x36); }

    explicit ErrorView(const QString& message, std::function<void()> onRetry = {}, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;

Q_SIGNALS:
    // "Retry" was pressed (after the retry action ran).
    void retryRequested();

private:
    QLabel* message_ = nullptr;
    std::function<void()> onRetry_;
};
