#pragma once
#include "core/models/RestaurantOrderItemModel.h"

#include <QDateTime>

// One kitchen order ticket. Its status moves pending, preparing, ready, served; the first three may
// become cancelled.
struct KitchenTicketModel {
    QString id;
    QString kotNumber;
    std::optional<QString> tableName;
    QString serviceType = QStringLiteral("dine_in");
    QString status = QStringLiteral("pending");
    std::optional<QString> serverName;
    std::vector<RestaurantOrderItemModel> items;
    std::optional<QString> kitchenNotes;
    int elapsedMinutes = 0;
    std::optional<QDateTime> createdAt;
    std::optional<int> prepMinutes;
    std::optional<QDateTime> targetCompletionAt;
    bool isAlarmActive = false;

    static KitchenTicketModel fromJson(const json::Value& value);

    // The status a cook moves the ticket on to: preparing, ready, served; none after that.
    std::optional<QString> nextStatus() const;
};
