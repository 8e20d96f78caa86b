#pragma once
// A repeating tick for code that polls or counts down. Real runs tick on a QTimer; tests install a factory
// whose tickers they advance by hand, so a 4-second poll is tested without waiting 4 seconds.

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class Ticker : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<Ticker>()>;

    // A new ticker from the factory of the run (a QTimer one unless a test replaced it).
    static std::unique_ptr<Ticker> create();
    // Replaces the factory; an empty one restores the QTimer one.
    static void setFactory(Factory factory);

    using QObject::QObject;
    ~Ticker() override = default;

    // Ticks every `periodMs` from now on, until stopped or destroyed.
    virtual void start(int periodMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    void tick();
};

class TimerTicker : public Ticker {
    Q_OBJECT
public:
    explicit TimerTicker(QObject* parent = nullptr);

    void start(int periodMs) override;
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};
