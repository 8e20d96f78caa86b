#pragma once
#include <QObject>
#include <QRectF>

#include <memory>

class AppPreferences;
class QWidget;
class Ticker;

// Stores the window's bounds once a move or resize gesture has settled: every moved or resized event
// restarts one countdown, and only its end writes to the preferences. Parented to the window it watches.
// The countdown is a Ticker, so a test sets the pace of the gesture instead of waiting for it.
class WindowBoundsSaver : public QObject {
    Q_OBJECT
public:
    static constexpr int settleMs = 600;

    WindowBoundsSaver(QWidget& window, AppPreferences& preferences);
    ~WindowBoundsSaver() override;

    // The bounds as stored: the frame's position and the content's size (what a restore sets again).
    static QRectF boundsOf(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save();

    QWidget& window_;
    AppPreferences& preferences_;
    std::unique_ptr<Ticker> countdown_;
};
