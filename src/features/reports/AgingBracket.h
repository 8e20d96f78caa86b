#pragma once
#include "core/json/Json.h"

#include <QString>

// One bucket of the receivables aging report. The buckets are the server's; a bucket without a label is
// captioned with its key.
struct AgingBracket {
    QString key;
    QString label;
    double amount = 0.0;
    qint64 count = 0;

    // Read strictly (json::TypeError on a value of the wrong JSON type).
    static AgingBracket fromJson(const QString& key, const json::Value& value);

    bool operator==(const AgingBracket&) const = default;
};
