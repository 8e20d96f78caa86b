/*
 * Hands out tickers from one replaceable process-wide factory, or QTimer ones whose timeout is
 * passed on as tick() while that factory is empty.
 */
#include "core/utils/Ticker.h"

namespace {

Ticker::Factory& factory()
{
    // Built on first use, so it exists whenever setFactory or create runs.
    static Ticker::Factory f;
    return f;
}

} // namespace

std::unique_ptr<Ticker> Ticker::create()
{
    if (const Factory& f = factory())
        return f();
    return std::make_unique<TimerTicker>();
}

void Ticker::setFactory(Factory f) { factory() = std::move(f); }

TimerTicker::TimerTicker(QObject* parent) : Ticker(parent)
{
    connect(&timer_, &QTimer::timeout, this, &Ticker::tick);
}

void TimerTicker::start(int periodMs)
{
    timer_.setTimerType(Qt::CoarseTimer);
    timer_.start(periodMs);
}
