#pragma once
#include "core/json/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One signed-in session of the company's web dashboard.
struct DeviceSessionModel {
    // Identifies the session in the sign-out request; never shown and never logged.
    QString token;
    QString userName = QStringLiteral("Unknown");
    std::optional<QString> ip;
    // Opened by someone acting as that user.
    bool isImpersonation = false;
    // In UTC when the text carried "Z" or an offset, as written when it carried neither.
    std::optional<QDateTime> createdAt;

    // Strict: each known key must hold a value of its own JSON type when present (a "created_at" text that
    // does not parse gives none); anything else throws json::TypeError.
    static DeviceSessionModel fromJson(const json::Value& value);
    // "Mar 5, 2025 · 9:07 PM": the start time as written (or in UTC), English month names.
    static QString formatStarted(const QDateTime& when);
    // The address and the start time that are known, joined with " · ".
    QString subtitle() const;
};
