#include "core/utils/EventLoopStallMeter.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>

EventLoopStallMeter::EventLoopStallMeter(int thresholdMs, QObject* parent)
    : QObject(parent), thresholdMs_(std::max(1, thresholdMs))
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &EventLoopStallMeter::tick);
    clock_.start();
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
    return std::make_unique<EventLoopStallMeter>(number && threshold > 0 ? threshold : 50);
}

void EventLoopStallMeter::tick()
{
    const qint64 now = clock_.elapsed();
    // The timer's own interval is not a stall.
    const qint64 gap = now - lastMs_ - timer_.interval();
    lastMs_ = now;
    if (gap < thresholdMs_)
        return;
    longestMs_ = std::max(longestMs_, gap);
    std::fprintf(stderr, "stall meter: %lld ms stall ending at %lld (ms since the epoch)\n", static_cast<long long>(gap),
                 static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stderr);
}
