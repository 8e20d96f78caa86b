#pragma once
#include "core/json/Json.h"

#include <QString>

// One salesperson's target for a month and what they achieved.
struct UserTargetModel {
    // Whatever the server sent, as text; "null" when it sent none.
    QString userId = QStringLiteral("null");
    QString name;
    double targetAmount = 0.0;
    double achievedAmount = 0.0;
    double percentage = 0.0;
    qint64 salesCount = 0;

    // Numbers whole or decimal; a value of another type throws json::TypeError.
    static UserTargetModel fromJson(const json::Value& value);

    bool hasUserId() const { return userId != u"null" && !userId.isEmpty(); }

    bool operator==(const UserTargetModel&) const = default;
};
