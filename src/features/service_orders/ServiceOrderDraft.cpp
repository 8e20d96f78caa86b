/*
 * Turns a filled-in order form into the JSON body that ServiceOrdersRepository::saveOrder sends.
 * The draft's id is left out of the body, since it goes into the request path.
 */
#include "features/service_orders/ServiceOrderDraft.h"

json::Object ServiceOrderDraft::body() const
{
    json::Object o;
    // Texts written without this helper go out even when empty.
    const auto optional = [&o](const char* key, const QString& text) {
        if (!text.isEmpty())
            o[key] = json::str(text);
    };
    if (customerId)
        o["customer_id"] = json::str(*customerId);
    o["customer_name"] = json::str(customerName);
    optional("customer_phone", customerPhone);
    o["equipment_name"] = json::str(equipmentName);
    optional("brand_model", brandModel);
    optional("serial_number", serialNumber);
    o["reported_defect"] = json::str(reportedDefect);
    optional("technical_diagnosis", technicalDiagnosis);
    json::Array parts;
    for (const json::Object& part : partsUsed)
        parts.push_back(part);
    o["parts_used"] = std::move(parts);
    o["labor_cost"] = laborCost;
    o["discount"] = discount;
    o["status"] = json::str(status);
    o["priority"] = json::str(priority);
    optional("notes", notes);
    // Tests the optional and not its contents, so an empty object is still written.
    if (extraAttributes)
        o["extra_attributes"] = *extraAttributes;
    return o;
}
