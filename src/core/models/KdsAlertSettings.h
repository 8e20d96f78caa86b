#pragma once
#include "core/json/Json.h"

#include <QString>

// How the kitchen display sounds: the seconds between alarm repeats and the alert sound's name.
struct KdsAlertSettings {
    int alarmRepeatSeconds = 60;
    QString sound = QStringLiteral("alarm");

    // Strict; a missing object or key gives the defaults.
    static KdsAlertSettings fromJson(const json::Value& value);
};
