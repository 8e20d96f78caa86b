/*
 * Converts one currency between JSON and its record. The input must be an object and each field
 * goes through a strict reader; a missing exchange rate keeps the member's default of 1.
 */
#include "core/models/OtherCurrency.h"

#include "core/models/RecordJson.h"

OtherCurrency OtherCurrency::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "OtherCurrency");
    OtherCurrency c;
    c.code = json::strictString(o, "code");
    c.name = json::strictString(o, "name");
    c.symbol = json::strictString(o, "symbol");
    c.exchangeRate = json::strictDouble(o, "exchange_rate", c.exchangeRate);
    return c;
}

boost::json::object OtherCurrency::toJson() const
{
    json::Object o;
    o["code"] = json::str(code);
    o["name"] = json::str(name);
    o["symbol"] = json::str(symbol);
    o["exchange_rate"] = exchangeRate;
    return o;
}
