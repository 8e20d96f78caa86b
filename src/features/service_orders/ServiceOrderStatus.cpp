/*
 * Holds the status and priority codes with their labels in two fixed lists, and answers lookups
 * from them. Position carries meaning in the status list: workflowStep() returns an index into it.
 */
#include "features/service_orders/ServiceOrderStatus.h"

// table() spells these codes out again, so a changed code must be changed in both places.
const QString ServiceOrderStatus::received = QStringLiteral("received");
const QString ServiceOrderStatus::settled = QStringLiteral("delivered_settled");
const QString ServiceOrderStatus::cancelled = QStringLiteral("cancelled");

namespace {

// Compares codes exactly, case included.
std::optional<QString> labelIn(const std::vector<ServiceOrderStatus::Entry>& entries, const QString& code)
{
    for (const ServiceOrderStatus::Entry& entry : entries) {
        if (entry.code == code)
            return entry.label;
    }
    return std::nullopt;
}

} // namespace

const std::vector<ServiceOrderStatus::Entry>& ServiceOrderStatus::table()
{
    // Built once on the first call and kept, so the returned reference stays valid. New workflow
    // statuses cannot simply be appended, as workflowStep() looks only at the first five entries.
    static const std::vector<Entry> entries{
        {QStringLiteral("received"), QStringLiteral("Received")},
        {QStringLiteral("under_diagnosis"), QStringLiteral("Under Diagnosis")},
        {QStringLiteral("waiting_parts_approval"), QStringLiteral("Waiting Parts / Approval")},
        {QStringLiteral("ready_for_pickup"), QStringLiteral("Ready for Pickup")},
        {QStringLiteral("delivered_settled"), QStringLiteral("Delivered & Settled")},
        {QStringLiteral("cancelled"), QStringLiteral("Cancelled")},
    };
    return entries;
}

const std::vector<ServiceOrderStatus::Entry>& ServiceOrderStatus::priorities()
{
    static const std::vector<Entry> entries{
        {QStringLiteral("low"), QStringLiteral("Low")},
        {QStringLiteral("normal"), QStringLiteral("Normal")},
        {QStringLiteral("high"), QStringLiteral("High")},
        {QStringLiteral("urgent"), QStringLiteral("Urgent")},
    };
    return entries;
}

QString ServiceOrderStatus::priorityLabel(const QString& code) { return labelIn(priorities(), code).value_or(code); }

std::optional<QString> ServiceOrderStatus::labelOf(const QString& code) { return labelIn(table(), code); }

int ServiceOrderStatus::workflowStep(const QString& code)
{
    const std::vector<Entry>& entries = table();
    // Stops before "cancelled" at index 5, which therefore gives -1; "ready_for_pickup" gives 3.
    for (int i = 0; i < 5; ++i) {
        if (entries[size_t(i)].code == code)
            return i;
    }
    return -1;
}

bool ServiceOrderStatus::isServiceBusinessMode(const QString& mode)
{
    const QString normalised = mode.toLower().trimmed();
    for (const char* word : {"repair", "auto", "tech", "service_order"}) {
        // A match anywhere in the text is enough: " Tech_Shop " becomes "tech_shop" and matches
        // "tech".
        if (normalised.contains(QLatin1String(word)))
            return true;
    }
    return false;
}
