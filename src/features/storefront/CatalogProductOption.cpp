/*
 * Reads one product from JSON and keeps the defaults, an empty id and name and price 0, when the
 * value is not an object.
 */
#include "features/storefront/CatalogProductOption.h"

CatalogProductOption CatalogProductOption::fromJson(const json::Value& value)
{
    CatalogProductOption option;
    const json::Object* object = json::asObject(value);
    if (!object)
        return option;
    if (const json::Value* id = json::find(*object, "id"))
        option.id = json::textForm(*id);
    option.name = json::readString(*object, "name");
    option.salePrice = json::readDouble(*object, "sale_price");
    return option;
}
