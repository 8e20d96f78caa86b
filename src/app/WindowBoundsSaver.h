#pragma once
#include <QObject>
#include <QRectF>
#include <QTimer>

class AppPreferences;
class QWidget;

// Stores the window's bounds once a move or resize gesture has settled: every moved or resized event
// restarts one timer, and only its expiry writes to the preferences. Parented to the window it watches.
class WindowBoundsSaver : public QObject {
    Q_OBJECT
public:
    static constexpr int settleMs = 600;

    WindowBoundsSaver(QWidget& window, AppPreferences& preferences);

    // The bounds as stored: the frame's position and the content's size (what a restore sets again).
    static QRectF boundsOf(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save();

    QWidget& window_;
    AppPreferences& preferences_;
    QTimer timer_;
};
