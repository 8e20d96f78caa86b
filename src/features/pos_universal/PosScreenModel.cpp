/*
 * Turns the JSON of a sale page into plain structs, section by section, with
 * PosScreenModel::fromJson calling the readers of the banner, categories and items. Small helpers
 * at the top set how strict each kind of value is: numbers and lists throw when they have the
 * wrong type, while sections and colours fall back to defaults or to none. An exception from any
 * depth leaves through the page reader, so the caller gets a whole model or nothing.
 */
#include "features/pos_universal/PosScreenModel.h"

#include "core/sdui/SduiFormatError.h"

#include <cmath>

const QString PosScreenModel::defaultTitle = QStringLiteral("Point of Sale");
const QString PosScreenModel::defaultPlaceholder = QStringLiteral("Search...");
// "{count} items" has to stay in one piece here: UniversalPosProvider::cartBarLabel replaces that
// exact phrase to get the singular right.
const QString PosScreenModel::defaultLabelTemplate = QStringLiteral("View Cart · {count} items · {total}");

namespace {

std::optional<QString> textAt(const json::Object& object, std::string_view key)
{
    const json::Value* value = json::find(object, key);
    return value ? json::anyTextOf(*value) : std::nullopt;
}

// Absence and a wrong type are kept apart: without a value the caller picks its own default, while
// a text such as "12" throws. The last parameter only names the surrounding object in the message.
std::optional<double> numberAt(const json::Object& object, std::string_view key, const char* where)
{
    const json::Value* value = json::find(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number()) {
        // The key is converted with its explicit length because a string_view need not end in a
        // zero byte.
        throw SduiFormatError(QStringLiteral("\"%1\" of %2 must be a number.")
                                  .arg(QString::fromUtf8(key.data(), qsizetype(key.size())), QString::fromUtf8(where)));
    }
    return value->to_number<double>();
}

const json::Array* listAt(const json::Object& object, std::string_view key, const char* name)
{
    const json::Value* value = json::find(object, key);
    if (!value)
        return nullptr;
    if (!value->is_array())
        throw SduiFormatError(QStringLiteral("\"%1\" must be a list.").arg(QString::fromUtf8(name)));
    return &value->get_array();
}

// A section that is missing or not an object reads as an empty one, so its keys take their
// defaults instead of failing the page. The empty object is static because the result is a
// reference that must outlive this call.
const json::Object& objectOrEmpty(const json::Object& object, std::string_view key)
{
    static const json::Object empty;
    const json::Value* value = json::find(object, key);
    return value && value->is_object() ? value->get_object() : empty;
}

// One leading "#" dropped, six digits made opaque, the rest read as hexadecimal alpha-red-green-blue (only
// hexadecimal digits: no sign, prefix or spaces).
std::optional<QColor> hexColor(const json::Value* value, bool trim)
{
    // Callers fetch colours with if_contains, which also returns a value that is JSON null, so
    // null is tested here.
    if (!value || value->is_null())
        return std::nullopt;
    QString text = json::anyTextOf(*value).value_or(QString());
    if (trim)
        text = text.trimmed();
    // The first "#" is removed wherever it stands; a second one fails the digit check below.
    if (const qsizetype hash = text.indexOf(u'#'); hash >= 0)
        text.remove(hash, 1);
    // "F44336" becomes "FFF44336". Text with eight digits keeps the alpha it brings.
    if (text.size() == 6)
        text.prepend(QStringLiteral("FF"));
    // Sixteen hexadecimal digits are 64 bits, the most that argb holds without losing any in the
    // shifts below.
    if (text.isEmpty() || text.size() > 16)
        return std::nullopt;
    quint64 argb = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        // Each digit moves the earlier ones up by four bits: "1F" gives 1, then 16 + 15 = 31. Of
        // longer text only the last eight digits survive the mask at the end.
        argb = (argb << 4) | quint64(digit);
    }
    return QColor::fromRgba(QRgb(argb & 0xFFFFFFFFu));
}

} // namespace

std::optional<QColor> PosScreenBanner::parseNullableColor(const json::Value* value)
{
    return hexColor(value, true);
}

std::optional<PosScreenBanner> PosScreenBanner::fromJson(const json::Value* value)
{
    const json::Object* object = json::asObject(value);
    if (!object)
        return std::nullopt;
    const std::optional<QString> message = textAt(*object, "message");
    // This test comes before the other keys are read, so a banner without a message is dropped
    // quietly even if its "border_radius" has the wrong type. With a message, that same radius
    // makes the whole page unreadable.
    if (!message || message->isEmpty())
        return std::nullopt;
    PosScreenBanner banner;
    banner.message = *message;
    banner.icon = textAt(*object, "icon");
    if (const json::Object* action = json::asObject(json::find(*object, "action")))
        banner.action = *action;
    banner.backgroundColor = parseNullableColor(object->if_contains("background_color"));
    banner.borderColor = parseNullableColor(object->if_contains("border_color"));
    banner.textColor = parseNullableColor(object->if_contains("text_color"));
    banner.actionTextColor = parseNullableColor(object->if_contains("action_text_color"));
    banner.actionLabel = textAt(*object, "action_label");
    banner.borderRadius = numberAt(*object, "border_radius", "the banner").value_or(8);
    return banner;
}

PosCategory PosCategory::fromJson(const json::Object& object)
{
    PosCategory category;
    // An absent id stays unset instead of becoming an empty value; UniversalPosProvider::matches
    // takes an unset category as no filter.
    if (const json::Value* id = json::find(object, "id"))
        category.id = *id;
    category.label = textAt(object, "label").value_or(QString());
    return category;
}

QColor PosCatalogBadge::parseColor(const json::Value* value)
{
    // Unlike the banner's colours, this text is not trimmed: " #F44336" with its leading space
    // fails the digit check and gives the default colour.
    return hexColor(value, false).value_or(defaultColor());
}

std::optional<PosCatalogBadge> PosCatalogBadge::fromJson(const json::Value* value)
{
    const json::Object* object = json::asObject(value);
    if (!object)
        return std::nullopt;
    const std::optional<QString> text = textAt(*object, "text");
    if (!text || text->isEmpty())
        return std::nullopt;
    return PosCatalogBadge{*text, parseColor(object->if_contains("color"))};
}

PosCatalogItem PosCatalogItem::fromJson(const json::Object& object)
{
    PosCatalogItem item;
    if (const json::Value* id = json::find(object, "id"))
        item.id = *id;
    if (const json::Value* category = json::find(object, "category_id"))
        item.categoryId = *category;
    item.title = textAt(object, "title").value_or(QString());
    item.subtitle = textAt(object, "subtitle");
    // A missing price counts as 0, but one sent as text throws, so it cannot pass for a free item.
    item.price = numberAt(object, "price", "a catalog item").value_or(0);
    // Without a "stock" key the item stays unlimited and tappable. A stock of 0.5 is cut to 0 and
    // so blocks the item, and a number that wholeOf cannot turn into a whole one counts as 0 too.
    if (const std::optional<double> stock = numberAt(object, "stock", "a catalog item"))
        item.stock = json::wholeOf(*stock).value_or(0);
    // The first image key that holds anything decides, even when what it holds is blank.
    for (const char* key : {"image_url", "imageUrl", "image", "image_path", "thumbnail", "photo"}) {
        if (json::find(object, key)) {
            const QString address = textAt(object, key).value_or(QString()).trimmed();
            if (!address.isEmpty())
                item.imageUrl = address;
            break;
        }
    }
    item.badge = PosCatalogBadge::fromJson(json::find(object, "badge"));
    if (const json::Object* tap = json::asObject(json::find(object, "on_tap")))
        item.onTap = *tap;
    else
        item.onTap = json::Object{{"type", ""}};
    return item;
}

PosScreenModel PosScreenModel::fromJson(const json::Object& page)
{
    // The model is filled locally and returned only at the end, so an exception on the way never
    // exposes a half-read page.
    PosScreenModel model;
    if (const std::optional<QString> title = textAt(page, "title"))
        model.title = *title;
    model.banner = PosScreenBanner::fromJson(json::find(page, "banner"));

    const json::Object& search = objectOrEmpty(page, "search");
    if (const std::optional<QString> placeholder = textAt(search, "placeholder"))
        model.searchPlaceholder = *placeholder;
    const json::Value* scanner = json::find(search, "scanner_enabled");
    model.scannerEnabled = !(scanner && scanner->is_bool() && !scanner->as_bool());

    if (const json::Array* categories = listAt(page, "categories", "categories")) {
        // An entry that is not an object is skipped without a word, here and in the item list
        // below, and the rest keep their order. A wrong number type inside an item is not skipped:
        // it ends the whole read.
        for (const json::Value& entry : *categories) {
            if (entry.is_object())
                model.categories.push_back(PosCategory::fromJson(entry.get_object()));
        }
    }
    if (const json::Array* items = listAt(objectOrEmpty(page, "catalog"), "items", "catalog.items")) {
        for (const json::Value& entry : *items) {
            if (entry.is_object())
                model.items.push_back(PosCatalogItem::fromJson(entry.get_object()));
        }
    }

    const json::Object& cartBar = objectOrEmpty(page, "cart_bar");
    // An empty endpoint is allowed at this point; it only makes
    // UniversalPosProvider::prepareCheckout refuse later.
    model.checkoutSheetEndpoint = textAt(cartBar, "checkout_sheet_endpoint").value_or(QString());
    if (const std::optional<QString> label = textAt(cartBar, "label_template"))
        model.cartLabelTemplate = *label;
    return model;
}
