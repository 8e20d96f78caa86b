#pragma once
#include "core/services/SystemSounds.h"

#include <QCoroTask>
#include <QString>

#include <memory>

// Plays the short alert patterns of the kitchen display and the chat through the platform's sounds.
// One process-wide instance; start-up gives it the platform's sounds, and until then it stays silent.
class SoundAlertService {
public:
    static constexpr int alarmPauseMs = 180;

    static SoundAlertService& instance();

    explicit SoundAlertService(std::unique_ptr<SystemSounds> sounds = nullptr);

    void setSounds(std::unique_ptr<SystemSounds> sounds);
    SystemSounds& sounds() { return *sounds_; }

    // "bell": one alert; "alert" and "alarm": two alerts 180 ms apart; any other kind (compared exactly,
    // so "ALARM" too): a click. Each pattern ends with a haptic pulse. Completes when it has been played.
    QCoro::Task<void> play(QString kind);

private:
    std::unique_ptr<SystemSounds> sounds_;
};
