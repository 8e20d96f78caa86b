/*
 * Converts a catalog product between JSON and its record, with a second writer for bulk output
 * that appends JSON text directly instead of first building the whole object. Reading mixes strict
 * readers with RecordJson's text readers for description, category id and image, and passes
 * repeated texts through a pool held per thread. Two queries work on the loaded fields alone:
 * isService() infers a service from unit, duration, category type and category name, and
 * hasCustomizations() looks for variants, modifiers or spice levels.
 */
#include "core/models/ProductModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"
#include "core/models/TextPool.h"

namespace {

// The first image key that holds anything decides, even when its text is blank: a blank "image_url"
// means "no image" although a later key might hold one.
std::optional<QString> readImageUrl(const json::Object& o)
{
    const auto text = RecordJson::readText(o, {"image_url", "imageUrl", "image", "image_path", "thumbnail", "photo"});
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Units, categories and brands repeat across a catalog: loaded 100k at a time, they share their texts.
TextPool& sharedTexts()
{
    // One pool per thread needs no lock; products loaded on different threads do not share texts
    // through it. It lives until its thread ends.
    thread_local TextPool pool;
    return pool;
}

} // namespace

// Adds only the object check; callers that already hold an object can use the overload below.
ProductModel ProductModel::fromJson(const boost::json::value& value)
{
    return fromJson(RecordJson::requireObject(value, "ProductModel"));
}

ProductModel ProductModel::fromJson(const boost::json::object& o)
{
    ProductModel p;
    p.id = ModelFields::idText(o);
    p.name = json::strictString(o, "name");
    p.description = RecordJson::readText(o, "description");
    p.barcode = json::strictString(o, "barcode");
    p.sku = json::strictString(o, "sku");
    p.salePrice = json::strictDouble(o, "sale_price");
    p.costPrice = json::strictDouble(o, "cost_price");
    p.currentStock = json::strictDouble(o, "current_stock");
    p.minimumStock = json::strictDouble(o, "minimum_stock");
    TextPool& texts = sharedTexts();
    // The default goes through the pool too, so products without a unit can share one "pcs".
    p.unit = texts.shared(json::strictString(o, "unit", QStringLiteral("pcs")));
    p.categoryId = texts.shared(RecordJson::readText(o, "category_id"));
    p.categoryName = texts.shared(json::strictString(o, "category_name", QStringLiteral("General")));
    p.brandName = texts.shared(json::strictString(o, "brand_name"));
    p.imageUrl = readImageUrl(o);
    p.taxRate = json::strictDouble(o, "tax_rate");
    p.active = json::strictBool(o, "active", true);
    p.isLowStock = json::strictBool(o, "is_low_stock", false);
    p.durationMinutes = json::strictOptWhole(o, "duration_minutes");
    p.categoryType = texts.shared(json::strictOptString(o, "category_type"));
    p.variants = ModelFields::objectList(o.if_contains("variants"));
    p.modifiers = ModelFields::objectList(o.if_contains("modifiers"));
    p.spiceLevels = ModelFields::objectList(o.if_contains("spice_levels"));
    p.averageRating = json::strictDouble(o, "average_rating", 5.0);
    p.reviewsCount = json::strictWhole(o, "reviews_count");
    return p;
}

boost::json::object ProductModel::toJson() const
{
    json::Object o;
    o.reserve(23); // every key below: a catalog sync writes 100k of these, each grown one key at a time otherwise
    o["id"] = json::str(id);
    o["name"] = json::str(name);
    o["description"] = ModelFields::optText(description);
    o["barcode"] = json::str(barcode);
    o["sku"] = json::str(sku);
    o["sale_price"] = salePrice;
    o["cost_price"] = costPrice;
    o["current_stock"] = currentStock;
    o["minimum_stock"] = minimumStock;
    o["unit"] = json::str(unit);
    o["category_id"] = ModelFields::optText(categoryId);
    o["category_name"] = json::str(categoryName);
    o["category_type"] = ModelFields::optText(categoryType);
    // None is written as null and not left out, so the set of keys is the same for each product.
    o["duration_minutes"] = durationMinutes ? json::Value(*durationMinutes) : json::Value(nullptr);
    o["brand_name"] = json::str(brandName);
    o["image_url"] = ModelFields::optText(imageUrl);
    // One picture under both keys; reading takes "image_url" first, so the pair reads back as one
    // value.
    o["image"] = ModelFields::optText(imageUrl);
    o["tax_rate"] = taxRate;
    o["active"] = active;
    o["is_low_stock"] = isLowStock;
    o["variants"] = ModelFields::array(variants.objects());
    o["modifiers"] = ModelFields::array(modifiers.objects());
    o["spice_levels"] = ModelFields::array(spiceLevels.objects());
    return o;
}

// Appends one object to out without clearing it. The key literals are written unescaped and carry
// the punctuation: the opening brace comes with "id", each later key brings its leading comma, and
// the last line closes the object. Moving or removing the first call would therefore break the
// JSON.
void ProductModel::writeRowTo(std::string& out) const
{
    // Key by key in toJson()'s order; keep the two together.
    const auto text = [&out](const char* key, const QString& value) {
        out += key;
        json::writeStringTo(out, value);
    };
    const auto optionalText = [&out](const char* key, const OptionalText& value) {
        out += key;
        if (value)
            json::writeStringTo(out, *value);
        else
            out += "null";
    };
    const auto number = [&out](const char* key, double value) {
        out += key;
        json::writeDoubleTo(out, value);
    };
    const auto flag = [&out](const char* key, bool value) {
        out += key;
        out += value ? "true" : "false";
    };
    // An empty list skips building a temporary array.
    const auto objects = [&out](const char* key, const JsonObjectList& list) {
        out += key;
        if (list.empty())
            out += "[]";
        else
            json::writeTo(out, ModelFields::array(list.objects()));
    };
    text("{\"id\":", id);
    text(",\"name\":", name);
    optionalText(",\"description\":", description);
    text(",\"barcode\":", barcode);
    text(",\"sku\":", sku);
    number(",\"sale_price\":", salePrice);
    number(",\"cost_price\":", costPrice);
    number(",\"current_stock\":", currentStock);
    number(",\"minimum_stock\":", minimumStock);
    text(",\"unit\":", unit);
    optionalText(",\"category_id\":", categoryId);
    text(",\"category_name\":", categoryName);
    optionalText(",\"category_type\":", categoryType);
    out += ",\"duration_minutes\":";
    out += durationMinutes ? std::to_string(*durationMinutes) : std::string("null");
    text(",\"brand_name\":", brandName);
    optionalText(",\"image_url\":", imageUrl);
    optionalText(",\"image\":", imageUrl);
    number(",\"tax_rate\":", taxRate);
    flag(",\"active\":", active);
    flag(",\"is_low_stock\":", isLowStock);
    objects(",\"variants\":", variants);
    objects(",\"modifiers\":", modifiers);
    objects(",\"spice_levels\":", spiceLevels);
    out += '}';
}

// The tests run in order and the first hit decides. A unit of "pcs" with 30 minutes is a service;
// a duration of 0 is not enough by itself. Unit and category type must match exactly, in lower
// case, while the category name is lower-cased and searched for the words anywhere in it: "Hair
// Care" matches "hair".
bool ProductModel::isService() const
{
    if (unit == u"service" || (durationMinutes && *durationMinutes > 0))
        return true;
    if (categoryType && (*categoryType == u"salon" || *categoryType == u"service"))
        return true;
    const QString category = categoryName.toLower();
    for (const char* word : {"hair", "styling", "facial", "spa", "massage"}) {
        if (category.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

// True as soon as one of the three lists has an entry; what the entries hold is not examined.
bool ProductModel::hasCustomizations() const
{
    return !variants.empty() || !modifiers.empty() || !spiceLevels.empty();
}
