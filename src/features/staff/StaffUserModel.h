#pragma once
#include "core/json/Json.h"

#include <QString>

// One team member of the company as the staff endpoints send it.
struct StaffUserModel {
    QString id;
    QString name;
    QString email;
    // The role key and its display name.
    QString role;
    QString roleLabel;
    QString status = QStringLiteral("approved");
    double commissionRate = 0;
    QString commissionType = QStringLiteral("percentage");

    static constexpr const char* approvedStatus = "approved";
    // The status of a member who was invited and has not joined yet.
    static constexpr const char* invitedStatus = "convidado";

    bool isActive() const { return status == QLatin1String(approvedStatus); }
    bool isInvited() const { return status == QLatin1String(invitedStatus); }

    // Strict: "id" is required (any JSON type, taken in its text form); the texts must be JSON strings and
    // "commission_rate" a JSON number when present. Anything else throws json::TypeError.
    static StaffUserModel fromJson(const json::Value& value);

    bool operator==(const StaffUserModel&) const = default;
};
