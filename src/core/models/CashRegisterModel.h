#pragma once

#include "core/json/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One register shift as the server keeps it: opened with a float, closed with the counted cash; the server
// works out the expected cash and the difference. Read strictly: texts must be JSON strings and amounts JSON
// numbers (or null), otherwise the read fails with json::TypeError.
struct CashRegisterModel {
    QString id;
    QString terminalId = QStringLiteral("Main POS");
    QString status = QStringLiteral("closed");
    std::optional<QDateTime> openedAt;
    double openingBalance = 0.0;
    std::optional<double> countedClosingBalance;
    std::optional<double> cashDifference;

    // Throws json::TypeError for a value that is no object, a missing or null "id", or a field of the wrong
    // JSON type.
    static CashRegisterModel fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    // Exactly "open": "Open" or "OPEN" is not.
    bool isOpen() const { return status == u"open"; }

    bool operator==(const CashRegisterModel&) const = default;
};
