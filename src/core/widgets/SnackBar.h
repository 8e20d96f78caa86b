#pragma once
// The message bar at the bottom of the window: short confirmations and failures that need no answer.

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <optional>

class QLabel;

class SnackBar : public QFrame {
    Q_OBJECT
public:
    // The bar of `window`, made on first use; it floats over the window's content.
    static SnackBar* of(QWidget* window);

    // Shows `text` for `durationMs`, replacing whatever the bar showed.
    // `keepClear`: a control at the window's foot the bar must not cover (it then sits just above it).
    void showMessage(const QString& text, std::optional<QColor> background, int durationMs,
                     const QWidget* keepClear = nullptr);
    QString text() const;
    QColor background() const { return background_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SnackBar(QWidget* window);
    void place();

    QLabel* label_ = nullptr;
    QColor background_;
    QPointer<const QWidget> keepClear_;
    QTimer hideTimer_;
};

// Shows `text` in the message bar of the window that holds `context` (the active window, or the root
// navigator's, when `context` is null or not shown in one).
void showSnackBar(const QWidget* context, const QString& text, std::optional<QColor> background = std::nullopt,
                  int durationMs = 4000);
// The same, placed above `keepClear` while that is shown (a bar of buttons at the foot of a screen).
void showSnackBarAbove(const QWidget* context, const QWidget* keepClear, const QString& text,
                       std::optional<QColor> background, int durationMs);
