/*
 * Reads and writes the money settings of a tenant. Reading starts from a default record and passes
 * each field's own default as the fallback, so the defaults are stated only in the struct. The
 * list of other currencies is validated but not stored, so toJson has nothing to write for it.
 */
#include "core/models/FinancialSettings.h"

#include "core/models/OtherCurrency.h"
#include "core/models/RecordJson.h"

#include <limits>

FinancialSettings FinancialSettings::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "FinancialSettings");
    FinancialSettings s;
    s.currency = json::strictString(o, "currency", s.currency);
    s.currencySymbol = json::strictString(o, "currency_symbol", s.currencySymbol);
    const qint64 decimals = json::strictInt(o, "currency_decimals", s.currencyDecimals);
    // Checked while still 64 bits wide: narrowing first would turn 4294967298 into 2 and let it
    // pass as a plausible setting.
    if (decimals < std::numeric_limits<int>::min() || decimals > std::numeric_limits<int>::max())
        throw json::TypeError("JSON field \"currency_decimals\" is out of range");
    s.currencyDecimals = int(decimals);
    s.currencySymbolPosition = json::strictString(o, "currency_symbol_position", s.currencySymbolPosition);

    if (const json::Value* others = json::find(o, "other_currencies")) {
        const json::Array* list = others->if_array();
        if (!list)
            throw json::TypeError("JSON field \"other_currencies\" must be an array");
        for (const json::Value& element : *list) {
            if (!element.is_object())
                throw json::TypeError("JSON field \"other_currencies\" must hold objects only");
            // Called for its exceptions alone; the currency it builds is thrown away, but a bad
            // one still refuses the whole settings record.
            OtherCurrency::fromJson(element);
        }
    }
    return s;
}

boost::json::object FinancialSettings::toJson() const
{
    json::Object o;
    o["currency"] = json::str(currency);
    o["currency_symbol"] = json::str(currencySymbol);
    o["currency_decimals"] = currencyDecimals;
    o["currency_symbol_position"] = json::str(currencySymbolPosition);
    return o;
}
