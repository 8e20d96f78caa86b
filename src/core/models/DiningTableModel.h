#pragma once
#include "core/json/Json.h"

#include <QColor>
#include <QString>

#include <optional>

// One table of the restaurant floor.
struct DiningTableModel {
    QString id;
    std::optional<QString> diningFloorId;
    QString tableNumber;
    int seatingCapacity = 0;
    QString status = QStringLiteral("available");
    int guestCount = 0;
    std::optional<QString> qrOrderUrl;

    // Strict: a value of another JSON type than its field's throws json::TypeError.
    static DiningTableModel fromJson(const json::Value& value);

    // "Available", "Occupied", "Reserved", "Billed"; any other status as it is.
    QString statusLabel() const;
    // Green, red, amber, blue for those four; grey for any other.
    QColor statusColor() const;
};
