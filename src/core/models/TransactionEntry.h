#pragma once

#include "core/json/Json.h"

#include <QString>

// One recent transaction of the analytics answer.
struct TransactionEntry {
    QString id;
    QString reference;
    QString customer;
    QString date; // shown as sent
    QString statusLabel = QStringLiteral("Completed");
    QString statusVariant; // the badge colour key the server chose, empty when it chose none
    double amount = 0.0;

    static TransactionEntry fromJson(const boost::json::value& value);

    bool isCompleted() const;

    bool operator==(const TransactionEntry&) const = default;
};
