#pragma once
#include "core/utils/Ticker.h"

#include <QPointer>

#include <vector>

// A clock advanced by hand for everything that ticks: while it lives, every Ticker the code creates is one
// of its own, and advance() fires each running ticker once for every full period that passes. Tickers that
// were destroyed (their screen closed) simply stop counting.
class ManualTickers {
public:
    class Manual : public Ticker {
    public:
        void start(int periodMs) override
        {
            periodMs_ = periodMs;
            elapsedMs_ = 0;
            active_ = true;
        }
        void stop() override { active_ = false; }
        bool isActive() const override { return active_; }

        void advance(int ms)
        {
            if (!active_ || periodMs_ <= 0)
                return;
            elapsedMs_ += ms;
            while (active_ && elapsedMs_ >= periodMs_) {
                elapsedMs_ -= periodMs_;
                Q_EMIT tick();
            }
        }

    private:
        int periodMs_ = 0;
        int elapsedMs_ = 0;
        bool active_ = false;
    };

    ManualTickers()
    {
        Ticker::setFactory([this] {
            auto ticker = std::make_unique<Manual>();
            made_.emplace_back(ticker.get());
            return std::unique_ptr<Ticker>(std::move(ticker));
        });
    }
    ~ManualTickers() { Ticker::setFactory({}); }

    void advance(int ms)
    {
        for (const QPointer<Manual>& t : made_)
            if (t)
                t->advance(ms);
    }

    // Whether any ticker made and alive is running (a countdown is pending).
    bool anyActive() const
    {
        for (const QPointer<Manual>& t : made_)
            if (t && t->isActive())
                return true;
        return false;
    }

    // Tickers made and still alive.
    int alive() const
    {
        int n = 0;
        for (const QPointer<Manual>& t : made_)
            n += t ? 1 : 0;
        return n;
    }

private:
    std::vector<QPointer<Manual>> made_;
};
