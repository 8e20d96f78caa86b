/*
 * Maps a kind name to a sequence of calls on the held SystemSounds. Both the constructor and
 * setSounds() replace null with a silent implementation, so play() calls it unchecked.
 */
#include "core/services/SoundAlertService.h"

#include <QCoroTimer>
#include <QTimer>

#include <chrono>

namespace {

class SilentSounds : public SystemSounds {
public:
    void alert() override {}
    void click() override {}
    void hapticPulse() override {}
};

} // namespace

SoundAlertService& SoundAlertService::instance()
{
    static SoundAlertService service;
    return service;
}

SoundAlertService::SoundAlertService(std::unique_ptr<SystemSounds> sounds)
{
    setSounds(std::move(sounds));
}

void SoundAlertService::setSounds(std::unique_ptr<SystemSounds> sounds)
{
    sounds_ = sounds ? std::move(sounds) : std::make_unique<SilentSounds>();
}

QCoro::Task<void> SoundAlertService::play(QString kind)
{
    if (kind == QLatin1String("bell")) {
        sounds_->alert();
    } else if (kind == QLatin1String("alert") || kind == QLatin1String("alarm")) {
        sounds_->alert();
        QTimer pause;
        pause.setSingleShot(true);
        // A coarse timer may fire up to 5 % early; the pause is a fixed part of the pattern.
        pause.setTimerType(Qt::PreciseTimer);
        pause.start(std::chrono::milliseconds(alarmPauseMs));
        // Suspends without blocking the event loop, so the service must outlive the wait. sounds_
        // is read again afterwards: a setSounds() made meanwhile sends the second alert and the
        // pulse to the new sounds.
        co_await pause;
        sounds_->alert();
    } else {
        sounds_->click();
    }
    sounds_->hapticPulse();
}
