/*
 * Detects event-loop stalls by how late a repeating 5 ms timer fires. The constructor starts the
 * clock and takes a first processor-time reading before starting the timer, so the first tick
 * already has a baseline. Each tick measures against the previous one, and a gap that reaches the
 * threshold is printed and kept if it is the longest.
 */
#include "core/utils/EventLoopStallMeter.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// The processor time the calling thread has had, in microseconds; 0 where the system does not say.
qint64 threadCpuUs()
{
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0)
        return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
#endif
    return 0;
}

} // namespace

EventLoopStallMeter::EventLoopStallMeter(int thresholdMs, QObject* parent)
    : QObject(parent), thresholdMs_(std::max(1, thresholdMs))
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &EventLoopStallMeter::tick);
    clock_.start();
    lastCpuUs_ = threadCpuUs();
    timer_.start();
}

EventLoopStallMeter::~EventLoopStallMeter()
{
    std::fprintf(stderr, "stall meter: longest stall %lld ms\n", static_cast<long long>(longestMs_));
}

std::unique_ptr<EventLoopStallMeter> EventLoopStallMeter::fromEnvironment()
{
    if (!qEnvironmentVariableIsSet("MERKA_STALL_METER"))
        return nullptr;
    bool number = false;
    const int threshold = qEnvironmentVariableIntValue("MERKA_STALL_METER", &number);
    // Text that is not a number, zero and negative values all fall back to 50 ms.
    return std::make_unique<EventLoopStallMeter>(number && threshold > 0 ? threshold : 50);
}

void EventLoopStallMeter::tick()
{
    const qint64 now = clock_.elapsed();
    // The timer's own interval is not a stall.
    const qint64 gap = now - lastMs_ - timer_.interval();
    const qint64 cpuUs = threadCpuUs();
    const qint64 ranUs = cpuUs - lastCpuUs_;
    // Both marks move before the threshold test; otherwise short gaps would add up until they
    // looked like a stall.
    lastMs_ = now;
    lastCpuUs_ = cpuUs;
    // With a threshold of 50, ticks 58 ms apart leave a gap of 53 and are reported; ticks 54 ms
    // apart leave 49 and are not.
    if (gap < thresholdMs_)
        return;
    longestMs_ = std::max(longestMs_, gap);
    std::fprintf(stderr, "stall meter: %lld ms stall ending at %lld (ms since the epoch), the window's thread ran %lld ms\n",
                 static_cast<long long>(gap), static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                 static_cast<long long>(ranUs / 1000));
    std::fflush(stderr);
}
