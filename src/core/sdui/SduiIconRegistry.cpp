#include "core/sdui/SduiIconRegistry.h"

#include <QHash>

namespace {

// Names and aliases the server uses, to code points of the Material Icons font.
const QHash<QString, char32_t>& registry()
{
    static const QHash<QString, char32_t> table = [] {
        const std::pair<const char*, char32_t> entries[] = {
            // generic
            {"widgets", 0xe1bd}, {"modules", 0xe1bd}, {"apps", 0xe5c3}, {"dashboard", 0xe871},
            {"home", 0xe88a}, {"category", 0xe574}, {"settings", 0xe8b8},
            // stores and trades
            {"storefront", 0xea12}, {"store", 0xe8d1}, {"shop", 0xea12}, {"retail", 0xea12},
            {"point_of_sale", 0xf17e}, {"pos", 0xf17e}, {"shopping_cart", 0xe8cc}, {"cart", 0xe8cc},
            {"shopping_bag", 0xf1cc}, {"local_mall", 0xe54c}, {"local_grocery_store", 0xe547},
            {"grocery", 0xe547}, {"supermarket", 0xe547}, {"restaurant", 0xe56c}, {"restaurant_menu", 0xe561},
            {"local_dining", 0xe556}, {"dining", 0xe556}, {"fastfood", 0xe57a}, {"local_cafe", 0xe541},
            {"cafe", 0xe541}, {"coffee", 0xefef}, {"local_bar", 0xe540}, {"bar", 0xe540},
            {"bakery_dining", 0xea53}, {"bakery", 0xea53}, {"cake", 0xe7e9}, {"kitchen", 0xeb47},
            {"content_cut", 0xe14e}, {"salon", 0xe14e}, {"spa", 0xeb4c}, {"face", 0xe87c}, {"brush", 0xe3ae},
            {"build", 0xe869}, {"repair", 0xe869}, {"handyman", 0xf10b}, {"hardware", 0xea59},
            {"construction", 0xea3c}, {"car_repair", 0xea56}, {"directions_car", 0xe531},
            {"miscellaneous_services", 0xf10c}, {"services", 0xf10c}, {"design_services", 0xf10a},
            {"local_pharmacy", 0xe550}, {"pharmacy", 0xe550}, {"medical_services", 0xf109},
            {"local_hospital", 0xe548}, {"local_florist", 0xe545}, {"florist", 0xe545}, {"pets", 0xe91d},
            {"checkroom", 0xf19e}, {"fashion", 0xf19e}, {"clothing", 0xf19e}, {"devices", 0xe1b1},
            {"electronics", 0xe1b1}, {"smartphone", 0xe32c}, {"computer", 0xe30a}, {"book", 0xe865},
            {"menu_book", 0xea19}, {"school", 0xe80c}, {"fitness_center", 0xeb43}, {"gym", 0xeb43},
            {"hotel", 0xe53a}, {"room_service", 0xeb49}, {"local_laundry_service", 0xe54a},
            {"laundry", 0xe54a}, {"local_shipping", 0xe558}, {"warehouse", 0xebb8}, {"wholesale", 0xebb8},
            {"inventory", 0xe179}, {"inventory_2", 0xe1a1}, {"factory", 0xebbc}, {"business", 0xe0af},
            {"business_center", 0xeb3f}, {"sell", 0xf05b}, {"local_offer", 0xe54e}, {"receipt", 0xe8b0},
            {"receipt_long", 0xef6e}, {"payments", 0xef63},
            // forms and actions
            {"person", 0xe7fd}, {"person_add", 0xe7fe}, {"mail", 0xe158}, {"email", 0xe0be}, {"lock", 0xe897},
            {"visibility", 0xe8f4}, {"visibility_off", 0xe8f5}, {"phone", 0xe0cd}, {"link", 0xe157},
            {"public", 0xe80b}, {"language", 0xe894}, {"globe", 0xe80b}, {"schedule", 0xe8b5},
            {"access_time", 0xe192}, {"clock", 0xe8b5}, {"expand_more", 0xe5cf}, {"search", 0xe8b6},
            {"clear", 0xe14c}, {"close", 0xe5cd}, {"check", 0xe5ca}, {"check_circle", 0xe86c},
            {"info", 0xe88e}, {"info_outline", 0xe88f}, {"arrow_back", 0xe5c4}, {"arrow_forward", 0xe5c8},
        };
        QHash<QString, char32_t> t;
        for (const auto& [name, code] : entries)
            t.insert(QString::fromLatin1(name), code);
        return t;
    }();
    return table;
}

// Code points are numbers of the font; anything outside Unicode is no icon.
std::optional<SduiIconRegistry::Icon> codePointIcon(qint64 value, const QString& family = {})
{
    if (value <= 0 || value > 0x10FFFF)
        return std::nullopt;
    SduiIconRegistry::Icon icon;
    icon.codePoint = char32_t(value);
    if (!family.trimmed().isEmpty())
        icon.fontFamily = family.trimmed();
    return icon;
}

std::optional<SduiIconRegistry::Icon> fromText(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        bool ok = false;
        const qint64 value = text.mid(2).toLongLong(&ok, 16);
        if (ok)
            return codePointIcon(value);
    } else {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok, 10);
        if (ok && value > 100)
            return codePointIcon(value);
    }
    QString name = text.toLower();
    name.replace(u'-', u'_');
    return SduiIconRegistry::named(name);
}

std::optional<SduiIconRegistry::Icon> fromValue(const json::Value& value)
{
    switch (value.kind()) {
    case boost::json::kind::string: return fromText(json::toQString(value.get_string()));
    case boost::json::kind::int64: return codePointIcon(value.get_int64());
    case boost::json::kind::uint64:
        return value.get_uint64() > 0x10FFFF ? std::nullopt : codePointIcon(qint64(value.get_uint64()));
    case boost::json::kind::object: {
        const json::Object& map = value.get_object();
        if (const json::Value* code = json::find(map, {"code_point", "icon_code"})) {
            const QString family = json::readString(map, "font_family");
            if (code->is_string()) {
                if (auto icon = fromText(json::toQString(code->get_string()))) {
                    if (!family.trimmed().isEmpty())
                        icon->fontFamily = family.trimmed();
                    return icon;
                }
                return std::nullopt;
            }
            if (code->is_int64())
                return codePointIcon(code->get_int64(), family);
            if (code->is_uint64() && code->get_uint64() <= 0x10FFFF)
                return codePointIcon(qint64(code->get_uint64()), family);
            return std::nullopt;
        }
        if (const json::Value* name = json::find(map, {"name", "key", "icon"}))
            return name->is_object() ? std::nullopt : fromValue(*name);
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

} // namespace

SduiIconRegistry::Icon SduiIconRegistry::modulesIcon()
{
    Icon icon;
    icon.codePoint = 0xe1bd; // widgets
    return icon;
}

std::optional<SduiIconRegistry::Icon> SduiIconRegistry::named(const QString& name)
{
    const auto it = registry().constFind(name);
    if (it == registry().constEnd())
        return std::nullopt;
    Icon icon;
    icon.codePoint = *it;
    return icon;
}

SduiIconRegistry::Icon SduiIconRegistry::resolve(const std::optional<QString>& text, std::optional<Icon> fallback)
{
    const Icon otherwise = fallback.value_or(modulesIcon());
    return text ? fromText(*text).value_or(otherwise) : otherwise;
}

SduiIconRegistry::Icon SduiIconRegistry::resolve(const json::Value& description, std::optional<Icon> fallback)
{
    return fromValue(description).value_or(fallback.value_or(modulesIcon()));
}

SduiIconRegistry::Icon SduiIconRegistry::resolve(qint64 codePoint, std::optional<Icon> fallback)
{
    return codePointIcon(codePoint).value_or(fallback.value_or(modulesIcon()));
}

SduiIconRegistry::Icon SduiIconRegistry::resolve(const Icon& icon, std::optional<Icon> fallback)
{
    return icon.codePoint != 0 ? icon : fallback.value_or(modulesIcon());
}
