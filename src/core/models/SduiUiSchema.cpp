/*
 * Assembles the UI settings record from its parts and writes it back. fromJson hands each part to
 * the reader of its own record and skips entries that are not objects, so absent parts stay at
 * their defaults. An exception from a tax share passes through and fails the whole read. Status
 * looks are held in two levels, group and then status name, which status() searches.
 */
#include "core/models/SduiUiSchema.h"

#include "core/models/SduiJson.h"

namespace {

// Record must offer a static fromJson that takes a JSON value. A missing key or a value that is
// not an array gives an empty list.
template <typename Record>
std::vector<Record> objectsOf(const json::Object& m, std::string_view key)
{
    std::vector<Record> out;
    if (const json::Array* list = json::asArray(m.if_contains(key))) {
        for (const json::Value& e : *list) {
            if (e.is_object())
                out.push_back(Record::fromJson(e));
        }
    }
    return out;
}

} // namespace

SduiUiSchema SduiUiSchema::fromJson(const boost::json::value& value)
{
    const json::Object m = SduiJson::safeSduiMap(value);
    SduiUiSchema ui;
    ui.paymentMethods = objectsOf<SduiPaymentMethodSchema>(m, "payment_methods");

    if (const json::Object* groups = json::asObject(m.if_contains("status_labels"))) {
        for (const auto& group : *groups) {
            // A group that is not an object is left out, whereas an object with no usable status
            // in it is kept as an empty group.
            const json::Object* statuses = group.value().if_object();
            if (!statuses)
                continue;
            StatusGroup entries;
            for (const auto& status : *statuses) {
                if (status.value().is_object())
                    entries.emplace_back(json::toQString(status.key()), SduiStatusSchema::fromJson(status.value()));
            }
            ui.statusLabels.emplace_back(json::toQString(group.key()), std::move(entries));
        }
    }

    // "tax" wins whenever it is sent, even when it is not usable; "tax_configuration" is the older name.
    if (const json::Value* tax = json::find(m, {"tax", "tax_configuration"}); tax && tax->is_object())
        ui.taxConfiguration = SduiTaxConfigSchema::fromJson(*tax);

    ui.actionPills = objectsOf<SduiActionPillSchema>(m, "action_pills");
    return ui;
}

boost::json::object SduiUiSchema::toJson() const
{
    json::Object o;
    json::Array methods;
    for (const SduiPaymentMethodSchema& p : paymentMethods)
        methods.emplace_back(p.toJson());
    o["payment_methods"] = std::move(methods);
    json::Object groups;
    for (const auto& [groupName, statuses] : statusLabels) {
        json::Object group;
        // Assigning by key means that if a name occurs twice in a group, the later look is the one
        // written.
        for (const auto& [name, status] : statuses)
            group[json::toJsonString(name)] = status.toJson();
        groups[json::toJsonString(groupName)] = std::move(group);
    }
    o["status_labels"] = std::move(groups);
    // Written under the older name, which fromJson accepts when "tax" is absent, as it is in this
    // output.
    o["tax_configuration"] = taxConfiguration.toJson();
    json::Array pills;
    for (const SduiActionPillSchema& p : actionPills)
        pills.emplace_back(p.toJson());
    o["action_pills"] = std::move(pills);
    return o;
}

const SduiStatusSchema* SduiUiSchema::status(const QString& group, const QString& name) const
{
    // Both names must match exactly, including case. The returned pointer refers into
    // statusLabels, so it must not be used after that list changes or this object is destroyed;
    // null means no such status.
    for (const auto& [groupName, statuses] : statusLabels) {
        if (groupName != group)
            continue;
        for (const auto& [statusName, look] : statuses) {
            if (statusName == name)
                return &look;
        }
    }
    return nullptr;
}
