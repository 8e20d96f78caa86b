#pragma once
// The message bar at the bottom of the window: short confirmations and failures that need no answer.

#include <QColor>
#include <QFrame>
#include <QTimer>
#include <optional>

class QLabel;

class SnackBar : public QFrame {
    Q_OBJECT
public:
    // The bar of `window`, made on first use; it floats over the window's content.
    static SnackBar* of(QWidget* window);

    // Shows `text` for `durationMs`, replacing whatever the bar showed.
    void showMessage(const QString& text, std::optional<QColor> background, int durationMs);
    QString text() const;
    QColor background() const { return background_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SnackBar(QWidget* window);
    void place();

    QLabel* label_ = nullptr;
    QColor background_;
    QTimer hideTimer_;
};

// Shows `text` in the message bar of the window that holds `context` (the active window, or the root
// navigator's, when `context` is null or not shown in one).
void showSnackBar(const QWidget* context, const QString& text, std::optional<QColor> background = std::nullopt,
                  int durationMs = 4000);
