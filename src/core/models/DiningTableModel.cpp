/*
 * Reads one restaurant table from JSON and turns its status into a label and a colour for display.
 * The status is kept as the text received, so a value unknown here survives reading and is dealt
 * with only when shown.
 */
#include "core/models/DiningTableModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

DiningTableModel DiningTableModel::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "DiningTableModel");
    DiningTableModel t;
    // The id is kept as text whatever its JSON type, so a numeric 7 becomes "7"; a missing or null
    // id throws.
    t.id = ModelFields::requiredIdText(o);
    t.diningFloorId = ModelFields::optIdText(o, "dining_floor_id");
    t.tableNumber = json::strictString(o, "table_number");
    t.seatingCapacity = int(json::strictWhole(o, "seating_capacity"));
    t.status = json::strictString(o, "status", QStringLiteral("available"));
    t.guestCount = int(json::strictWhole(o, "guest_count"));
    t.qrOrderUrl = json::strictOptString(o, "qr_order_url");
    // Accepted with their types, not kept.
    json::strictOptString(o, "floor_name");
    json::strictOptString(o, "qr_token");
    return t;
}

// The match is exact and case-sensitive. A status such as "cleaning" comes back unchanged here and
// gets the grey of statusColor, so a new status needs a branch in both methods.
QString DiningTableModel::statusLabel() const
{
    if (status == u"available")
        return QStringLiteral("Available");
    if (status == u"occupied")
        return QStringLiteral("Occupied");
    if (status == u"reserved")
        return QStringLiteral("Reserved");
    if (status == u"billed")
        return QStringLiteral("Billed");
    return status;
}

QColor DiningTableModel::statusColor() const
{
    if (status == u"available")
        return QColor(0x4C, 0xAF, 0x50);
    if (status == u"occupied")
        return QColor(0xF4, 0x43, 0x36);
    if (status == u"reserved")
        return QColor(0xFF, 0xC1, 0x07);
    if (status == u"billed")
        return QColor(0x21, 0x96, 0xF3);
    return QColor(0x9E, 0x9E, 0x9E);
}
