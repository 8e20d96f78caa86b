/*
 * Reads one kitchen ticket with its items and works out the next step of its status. Reading is
 * strict for kept and unkept fields alike, so a wrongly typed value refuses the ticket even where
 * its content is not used. nextStatus only reports the step and leaves the ticket as it is.
 */
#include "core/models/KitchenTicketModel.h"

#include "core/models/ModelFields.h"
#include "core/models/ModelList.h"
#include "core/models/RecordJson.h"

KitchenTicketModel KitchenTicketModel::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "KitchenTicketModel");
    KitchenTicketModel k;
    k.id = ModelFields::requiredIdText(o);
    k.kotNumber = json::strictString(o, "kot_number");
    k.tableName = json::strictOptString(o, "table_name");
    k.serviceType = json::strictString(o, "service_type", QStringLiteral("dine_in"));
    k.status = json::strictString(o, "status", QStringLiteral("pending"));
    k.serverName = json::strictOptString(o, "server_name");
    k.items = ModelList::strictField<RestaurantOrderItemModel>(o, "items");
    k.kitchenNotes = json::strictOptString(o, "kitchen_notes");
    k.elapsedMinutes = int(json::strictWhole(o, "elapsed_minutes"));
    k.createdAt = ModelFields::strictOptDateTime(o, "created_at");
    // Stays none when no time was given, which keeps "not set" apart from zero minutes.
    if (const std::optional<qint64> prep = json::strictOptWhole(o, "prep_minutes"))
        k.prepMinutes = int(*prep);
    k.targetCompletionAt = ModelFields::strictOptDateTime(o, "target_completion_at");
    k.isAlarmActive = json::strictBool(o, "is_alarm_active");
    // Accepted with their types, not kept.
    for (const char* instant : {"prepared_at", "ready_at", "served_at", "alarm_at"})
        ModelFields::strictOptDateTime(o, instant);
    json::strictOptWhole(o, "intimation_minutes");
    json::strictOptBool(o, "is_overdue");
    return k;
}

// Gives one step at a time: "pending" leads to "preparing", never straight to "ready". "served",
// "cancelled" and unknown texts have no next step.
std::optional<QString> KitchenTicketModel::nextStatus() const
{
    if (status == u"pending")
        return QStringLiteral("preparing");
    if (status == u"preparing")
        return QStringLiteral("ready");
    if (status == u"ready")
        return QStringLiteral("served");
    return std::nullopt;
}
