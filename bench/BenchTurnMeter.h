#pragma once
// What the benchmarks of the event loop's own work measure beside their wall times.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

// The longest gap between two turns of the event loop while it runs: a timer asks to run every
// millisecond, and each gap beyond that is time the loop did not turn.
class TurnMeter {
public:
    TurnMeter()
    {
        timer_.setInterval(1);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longestNs_ = std::max(longestNs_, now - lastNs_);
            lastNs_ = now;
        });
        clock_.start();
        timer_.start();
    }
    double longestMs() const { return double(longestNs_) / 1e6; }
    // The same once the step measured has ended: the gap since the last turn counts too.
    double finish()
    {
        const qint64 now = clock_.nsecsElapsed();
        longestNs_ = std::max(longestNs_, now - lastNs_);
        lastNs_ = now;
        return longestMs();
    }
    // The processor time this thread used since the meter began.
    double threadCpuMs() const { return (threadCpuNs() - cpuAtStartNs_) / 1e6; }

    static double threadCpuNs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 longestNs_ = 0;
    double cpuAtStartNs_ = threadCpuNs();
};
