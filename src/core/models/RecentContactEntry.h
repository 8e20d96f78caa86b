#pragma once

#include "core/json/Json.h"

#include <QString>

// One recent customer of the analytics answer.
struct RecentContactEntry {
    QString id;
    QString name = QStringLiteral("Customer");
    QString detail; // second line of the entry
    QString time;   // shown as sent

    static RecentContactEntry fromJson(const boost::json::value& value);

    // First letters of the first and last word, upper-cased; "?" for a name without words.
    QString initials() const;

    bool operator==(const RecentContactEntry&) const = default;
};
