#pragma once
#include "core/json/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One closed register shift of a report range. Read strictly (json::TypeError on a value of the wrong
// JSON type); a closing time that is no ISO 8601 text gives no date.
struct TillClosingStat {
    QString terminalId = QStringLiteral("Main POS");
    std::optional<QDateTime> closedAt;
    double countedClosingBalance = 0.0;
    // 0: the count matched.
    double cashDifference = 0.0;

    static TillClosingStat fromJson(const json::Value& value);

    bool operator==(const TillClosingStat&) const = default;
};
