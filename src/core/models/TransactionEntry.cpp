/*
 * Reads one recent transaction and decides whether it counts as completed. The label and the
 * variant are each filled from the first source that has a text, and isCompleted() then works on
 * those two alone.
 */
#include "core/models/TransactionEntry.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

TransactionEntry TransactionEntry::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "TransactionEntry");
    TransactionEntry e;
    e.id = RecordJson::readText(o, "id").value_or(QString());
    e.reference = json::strictString(o, "reference");
    e.customer = json::strictString(o, "customer");
    e.date = json::strictString(o, "date");
    std::optional<QString> label = json::strictOptString(o, "status_label");
    // "status" is only a stand-by: with both keys sent, "status_label" is shown, and with neither
    // the label is "Completed".
    if (!label)
        label = json::strictOptString(o, "status");
    e.statusLabel = label.value_or(QStringLiteral("Completed"));

    std::optional<QString> variant = RecordJson::readText(o, {"status_color", "status_key"});
    if (!variant) {
        if (const json::Object* badge = json::asObject(o.if_contains("badge")))
            variant = RecordJson::readText(*badge, "variant");
    }
    e.statusVariant = variant.value_or(QString());
    e.amount = json::strictDouble(o, "amount");
    return e;
}

bool TransactionEntry::isCompleted() const
{
    // A variant, when present, decides alone: "warning" with the label "Paid" is not completed.
    // The label is consulted only for an empty variant.
    if (!statusVariant.isEmpty()) {
        const QString v = statusVariant.toLower();
        return v == u"success" || v == u"completed" || v == u"paid";
    }
    const QString l = statusLabel.toLower();
    return l == u"completed" || l == u"paid" || l == u"done";
}
