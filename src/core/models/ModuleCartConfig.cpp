/*
 * Reads and writes the cart options of a module under the same six keys. A missing switch counts
 * as on, so an empty map gives a cart with all its options enabled.
 */
#include "core/models/ModuleCartConfig.h"

#include "core/models/SduiJson.h"

ModuleCartConfig ModuleCartConfig::fromJson(const boost::json::value& value)
{
    const json::Object m = SduiJson::safeSduiMap(value);
    ModuleCartConfig c;
    c.showCustomerSelector = json::strictBool(m, "show_customer_selector", true);
    c.allowSplitPayment = json::strictBool(m, "allow_split_payment", true);
    // An absent tax display becomes "country_default", and toJson then writes that out like a
    // value that was sent.
    c.taxDisplay = SduiJson::text(m, "tax_display").value_or(QStringLiteral("country_default"));
    c.allowDiscounts = json::strictBool(m, "allow_discounts", true);
    c.allowHeldCarts = json::strictBool(m, "allow_held_carts", true);
    c.allowNotes = json::strictBool(m, "allow_notes", true);
    return c;
}

boost::json::object ModuleCartConfig::toJson() const
{
    json::Object o;
    o["show_customer_selector"] = showCustomerSelector;
    o["allow_split_payment"] = allowSplitPayment;
    o["tax_display"] = json::str(taxDisplay);
    o["allow_discounts"] = allowDiscounts;
    o["allow_held_carts"] = allowHeldCarts;
    o["allow_notes"] = allowNotes;
    return o;
}
