#include "core/models/SduiTaxSubComponent.h"

#include "core/models/SduiJson.h"

SduiTaxSubComponent SduiTaxSubComponent::fromJson(const boost::json::value& value)
{
    const json::Object m = SduiJson::safeSduiMap(value);
    SduiTaxSubComponent c;
    c.key = SduiJson::text(m, {"key", "code"}).value_or(QString());
    c.label = SduiJson::text(m, "label").value_or(QString());
    // Both are checked: a share sent as text would split the tax wrongly without a word.
    const std::optional<double> split = json::strictOptDouble(m, "split");
    const std::optional<double> rate = json::strictOptDouble(m, "rate");
    c.split = split ? *split : rate.value_or(0.5);
    return c;
}

boost::json::object SduiTaxSubComponent::toJson() const
{
    json::Object o;
    o["key"] = json::str(key);
    o["label"] = json::str(label);
    o["split"] = split;
    return o;
}
