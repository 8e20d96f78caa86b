/*
 * Checks how the restaurant models read JSON into typed records and how order lines are written
 * back for a request. The tests pass JSON texts through parsed() into a model's fromJson and
 * compare the fields, so no server takes part. An absent field gives a default or an empty
 * optional, while a present field of the wrong JSON type throws json::TypeError. Written lines are
 * compared as whole strings, which fixes the order of the keys and the form of the numbers as well
 * as the values.
 */
#include "core/models/DiningFloorModel.h"
#include "core/models/KdsAlertSettings.h"
#include "core/models/KitchenTicketModel.h"
#include "core/models/RestaurantSaleModel.h"
#include "features/restaurant/RestaurantRepository.h"
#include "support/JsonSamples.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

TEST(RestaurantModelsTest, TicketDefaultsAndIds)
{
    // A numeric id is accepted and kept as text. The input has no other key, so the checks below
    // show the defaults.
    const KitchenTicketModel t = KitchenTicketModel::fromJson(parsed(R"({"id": 12})"));
    EXPECT_EQ(t.id, QStringLiteral("12"));
    EXPECT_EQ(t.status, QStringLiteral("pending"));
    EXPECT_EQ(t.serviceType, QStringLiteral("dine_in"));
    EXPECT_EQ(t.kotNumber, QString());
    EXPECT_FALSE(t.createdAt);
    EXPECT_FALSE(t.prepMinutes);
    EXPECT_FALSE(t.isAlarmActive);

    const KitchenTicketModel full = KitchenTicketModel::fromJson(parsed(
        R"({"id": "k-1", "elapsed_minutes": 14.9, "created_at": "2024-03-07T19:05:00Z", "target_completion_at": "soon",
            "prep_minutes": 20, "is_alarm_active": true, "sale_id": 7, "is_overdue": false, "prepared_at": null})"));
    // The fraction is cut off, not rounded: 14.9 minutes read as 14.
    EXPECT_EQ(full.elapsedMinutes, 14);
    EXPECT_EQ(full.createdAt, QDateTime(QDate(2024, 3, 7), QTime(19, 5), Qt::UTC));
    EXPECT_FALSE(full.targetCompletionAt); // an unparsable instant is absent
    EXPECT_EQ(full.prepMinutes, 20);
    EXPECT_TRUE(full.isAlarmActive);
}

// Each field takes only its own JSON type; one wrong value makes the record unreadable.
TEST(RestaurantModelsTest, StrictReadersRefuseOtherTypes)
{
    // Covers nested lines, a ticket without an id and an array as the root. A created_at sent as a
    // number is refused, although text that is no date only leaves its field empty.
    const char* refused[] = {
        R"({"id": 1, "elapsed_minutes": "5"})",    R"({"id": 1, "kot_number": 41})",
        R"({"id": 1, "is_alarm_active": "true"})", R"({"id": 1, "items": {}})",
        R"({"id": 1, "items": [{"price": "9.5"}]})", R"({"id": 1, "items": [3]})",
        R"({"id": 1, "created_at": 1700000000})",  R"({"id": 1, "is_overdue": 1})",
        R"({"kot_number": "K"})",                  R"([1])",
    };
    for (const char* text : refused)
        EXPECT_THROW(KitchenTicketModel::fromJson(parsed(text)), json::TypeError) << text;
    EXPECT_THROW(DiningTableModel::fromJson(parsed(R"({"id": 1, "seating_capacity": "4"})")), json::TypeError);
    EXPECT_THROW(RestaurantSaleModel::fromJson(parsed(R"({"id": 1, "total": "10.00"})")), json::TypeError);
    EXPECT_THROW(KdsAlertSettings::fromJson(parsed(R"({"alarm_repeat_seconds": "30"})")), json::TypeError);
    EXPECT_THROW(RestaurantRepository::readKotBoard(parsed(R"({"counts": {"pending": "2"}})").get_object()), json::TypeError);
}

TEST(RestaurantModelsTest, OrderLines)
{
    // Without a base_price the price takes its place, so a new line starts as not overridden.
    const RestaurantOrderItemModel plain = RestaurantOrderItemModel::fromJson(parsed(R"({"name": "Rice", "price": 10})"));
    EXPECT_EQ(plain.basePrice, 10.0);
    EXPECT_EQ(plain.quantity, 1.0);
    EXPECT_EQ(plain.seat, 1);
    EXPECT_FALSE(plain.isOverridden());
    // Whole amounts keep a decimal (10.0) while seat is a plain integer. Optional parts that are
    // not set are left out, not written as null.
    EXPECT_EQ(json::write(plain.toRequestJson()), R"({"name":"Rice","price":10.0,"base_price":10.0,"quantity":1.0,"seat":1})");
    // The comparison with the base price has a tolerance: 0.0005 away from 10 still counts as the
    // same price, 0.01 does not.
    EXPECT_FALSE(plain.copyWith(10.0005, std::nullopt).isOverridden());
    EXPECT_TRUE(plain.copyWith(10.01, std::nullopt).isOverridden());
    EXPECT_EQ(plain.copyWith(std::nullopt, 3.0).quantity, 3.0);

    const RestaurantOrderItemModel full = RestaurantOrderItemModel::fromJson(parsed(
        R"({"id": 5, "product_id": 12, "name": "Pizza", "price": 12.5, "base_price": 11, "quantity": 2, "variant": "Large",
            "modifiers": [{"name": "Cheese", "price": 1}], "spice_level": "Hot", "note": "Crispy", "seat": 2})"));
    // The line's own id is not sent, and product_id goes out as text although it came in as 12.
    // Modifiers pass through as received, so their price stays 1 while the line's base price of 11
    // becomes 11.0.
    EXPECT_EQ(json::write(full.toRequestJson()),
              R"({"product_id":"12","name":"Pizza","price":12.5,"base_price":11.0,"quantity":2.0,"variant":"Large",)"
              R"("modifiers":[{"name":"Cheese","price":1}],"spice_level":"Hot","note":"Crispy","seat":2})");
}

TEST(RestaurantModelsTest, TablesFloorsAndAlertSettings)
{
    const DiningFloorModel floor = DiningFloorModel::fromJson(parsed(
        R"({"id": 1, "name": "Ground", "order_index": 0, "tables": [{"id": 3, "table_number": "T3", "status": "cleaning",
            "floor_name": "Ground", "current_sale_id": 9}, {"id": 4, "status": "reserved"}]})"));
    ASSERT_EQ(floor.tables.size(), 2u);
    // This status is labelled with its raw text and drawn in grey, whereas "reserved" below gets a
    // capitalised label.
    EXPECT_EQ(floor.tables[0].statusLabel(), QStringLiteral("cleaning"));
    EXPECT_EQ(floor.tables[0].statusColor(), QColor(0x9E, 0x9E, 0x9E));
    EXPECT_EQ(floor.tables[1].statusLabel(), QStringLiteral("Reserved"));
    EXPECT_EQ(DiningTableModel::fromJson(parsed(R"({"id": 1})")).status, QStringLiteral("available"));

    // A JSON null stands for no settings and gives the defaults instead of a type error.
    const KdsAlertSettings none = KdsAlertSettings::fromJson(json::Value(nullptr));
    EXPECT_EQ(none.alarmRepeatSeconds, 60);
    EXPECT_EQ(none.sound, QStringLiteral("alarm"));
    EXPECT_EQ(KdsAlertSettings::fromJson(parsed(R"({"order_channel": {}})")).sound, QStringLiteral("alarm"));
    const KdsAlertSettings set = KdsAlertSettings::fromJson(parsed(R"({"alarm_repeat_seconds": 30, "order_channel": {"sound": "bell"}})"));
    EXPECT_EQ(set.alarmRepeatSeconds, 30);
    EXPECT_EQ(set.sound, QStringLiteral("bell"));
}

} // namespace
