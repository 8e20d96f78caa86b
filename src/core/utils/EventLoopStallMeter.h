#pragma once
// Measures how long the event loop goes without turning: a timer asks to run every few milliseconds, and
// each gap between two runs beyond a threshold is a stall, during which the window could not repaint nor
// take a key. Each stall is written to standard error as it ends (with the wall-clock time, so it can be
// lined up with what was done, and the processor time the window's thread had in it: far less than the
// stall means the thread waited for a core, or for a lock), and the longest when the meter goes. Off unless
// MERKA_STALL_METER is set (to the threshold in milliseconds, or to anything else for 50).

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

class EventLoopStallMeter : public QObject {
    Q_OBJECT
public:
    explicit EventLoopStallMeter(int thresholdMs, QObject* parent = nullptr);
    ~EventLoopStallMeter() override;

    // A meter as the environment asks for one, or none.
    static std::unique_ptr<EventLoopStallMeter> fromEnvironment();

    qint64 longestMs() const { return longestMs_; }

private:
    void tick();

    int thresholdMs_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastMs_ = 0;
    qint64 lastCpuUs_ = 0;
    qint64 longestMs_ = 0;
};
