/*
 * Builds navigation entries from the bootstrap JSON and writes them back. fromJson and
 * listFromJson call each other, so a tree of any depth is read by recursion, with children parsed
 * before their parent is completed. Key, title, parent and type are then settled in that order,
 * because each step relies on the ones before it. The icon is kept twice: as a plain name and as
 * the source the server described.
 */
#include "core/models/SduiNavItemSchema.h"

#include "core/models/SduiJson.h"

#include <QDebug>

namespace {

QString ownerKeyOf(const json::Object& m)
{
    // Serves the log lines, so it takes the raw "key" without the fallbacks that fromJson applies
    // later; the children are read before the final key exists.
    const json::Value* k = m.if_contains("key");
    return (k && !k->is_null()) ? json::textForm(*k) : QStringLiteral("(unknown)");
}

// The icon as the server described it: an icon map or a code point as they are, else a map assembled from
// the flat "icon_code" fields, else the name (or nothing).
std::optional<json::Value> iconSourceOf(const json::Object& m)
{
    const json::Value* icon = json::find(m, "icon");
    // A map or a number is already a full description and wins over the flat fields. A name does
    // not: "home" sent with an "icon_code" of 58000 gives a map with that code point here, while
    // iconNameOf still returns "home".
    if (icon && (icon->is_object() || icon->is_int64() || icon->is_uint64()))
        return *icon;
    if (const json::Value* code = json::find(m, "icon_code")) {
        json::Object built;
        const json::Value* type = json::find(m, "icon_type");
        built["type"] = type ? *type : json::Value("material_code");
        built["code_point"] = *code;
        const json::Value* family = json::find(m, "icon_family");
        built["font_family"] = family ? *family : json::Value("MaterialIcons");
        if (const json::Value* url = json::find(m, "icon_url"))
            built["url"] = *url;
        return json::Value(std::move(built));
    }
    if (icon)
        return *icon;
    return std::nullopt;
}

QString iconNameOf(const json::Object& m)
{
    // Looks at "icon" alone, so an entry that has just the flat "icon_code" fields gets the name
    // "widgets".
    const json::Value* icon = json::find(m, "icon");
    if (!icon)
        return QStringLiteral("widgets");
    const json::Object* map = icon->if_object();
    if (!map)
        return json::textForm(*icon);
    if (auto name = SduiJson::text(*map, {"name", "key"}))
        return *name;
    if (const json::Value* cp = json::find(*map, "code_point")) {
        // A code point inside an icon map is named in hexadecimal: 58000 becomes "0xe290". Signed
        // and unsigned integers are separate kinds in Boost.JSON, so both need a branch.
        if (cp->is_int64())
            return QStringLiteral("0x") + QString::number(cp->get_int64(), 16);
        if (cp->is_uint64())
            return QStringLiteral("0x") + QString::number(cp->get_uint64(), 16);
        return json::textForm(*cp);
    }
    return QStringLiteral("widgets");
}

void putOpt(json::Object& o, std::string_view key, const std::optional<QString>& value)
{
    // An unset value leaves the key out instead of writing null.
    if (value)
        o[key] = json::str(*value);
}

} // namespace

bool SduiNavItemSchema::isCoreKey(const QString& key)
{
    // The match is exact and case-sensitive, so "POS" is not a core key.
    for (const char* core : {"pos", "sales", "quotations", "consignments", "customers", "cash_register"}) {
        if (key == QLatin1String(core))
            return true;
    }
    return false;
}

std::vector<SduiNavItemSchema> SduiNavItemSchema::listFromJson(const boost::json::value* list, const QString& ownerKey,
                                                               bool forSection)
{
    std::vector<SduiNavItemSchema> out;
    // A missing list is normal for an entry without children, so it returns empty without a log
    // line.
    if (!list || list->is_null())
        return out;
    const char* what = forSection ? "item" : "child";
    const QString owner = forSection ? QStringLiteral("section ") + ownerKey : ownerKey;
    if (!list->is_array() && !list->is_object()) {
        qDebug().noquote() << QStringLiteral("Bootstrap navigation: expected %1 to be an iterable for %2, got %3.")
                                  .arg(forSection ? QStringLiteral("items") : QStringLiteral("children"), owner,
                                       QLatin1String(SduiJson::kindName(*list)));
        return out;
    }
    // A map of entries is accepted as well as an array. Its keys are lost here, so an entry has to
    // carry its own key.
    const json::Array entries = SduiJson::safeSduiList(*list);
    for (size_t i = 0; i < entries.size(); ++i) {
        const json::Value& entry = entries[i];
        if (!entry.is_object()) {
            qDebug().noquote() << QStringLiteral("Bootstrap navigation: ignoring non-object %1 at index %2 for %3.")
                                      .arg(QLatin1String(what)).arg(i).arg(owner);
            continue;
        }
        // The catch surrounds a single entry, so its neighbours survive a failure. Nested lists
        // pass through here too, which means a failing child is dropped without taking its parent
        // along.
        try {
            out.push_back(fromJson(entry));
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("Bootstrap navigation: failed to parse %1 at index %2 for %3: %4")
                                      .arg(QLatin1String(what)).arg(i).arg(owner, QString::fromUtf8(e.what()));
        }
    }
    return out;
}

SduiNavItemSchema SduiNavItemSchema::fromJson(const boost::json::value& value)
{
    const json::Object m = SduiJson::safeSduiMap(value);
    SduiNavItemSchema it;

    it.parent = SduiJson::text(m, {"parent_id", "parent"});
    it.children = listFromJson(m.if_contains("children"), ownerKeyOf(m), false);

    // A "key" that is present but empty hides "id" on purpose: the server blanks it to ask for a key
    // made from the component or the title.
    const QString rawTitle = SduiJson::text(m, {"label", "title"}).value_or(QString());
    it.key = SduiJson::text(m, {"key", "id"}).value_or(QString());
    // The component is used as it is, while a title is normalised: an empty "key" with the "id" 7,
    // no component and the title "Stock Report" gives "stock_report".
    if (it.key.isEmpty()) {
        const auto component = SduiJson::text(m, "component");
        it.key = component ? *component : SduiJson::keyFromTitle(rawTitle);
    }
    // Needs the final key, since an entry without a title shows its key instead.
    it.title = rawTitle.isEmpty() ? it.key : rawTitle;

    // Must run before parentId and type are derived. A "pos" entry sent with a parent and children
    // then ends up as a "link" with neither; done later, it would keep the old parentId and stay
    // an "accordion".
    if (isCoreKey(it.key)) {
        it.parent.reset();
        it.children.clear();
    }
    it.parentId = it.parent;
    it.type = it.children.empty() ? QStringLiteral("link") : QStringLiteral("accordion");

    it.iconSource = iconSourceOf(m);
    it.icon = iconNameOf(m);

    it.component = SduiJson::text(m, "component");
    // Without a component of its own, an entry is given its key as the component.
    if (!it.component && !it.key.isEmpty())
        it.component = it.key;
    it.permission = SduiJson::text(m, "permission");
    it.targetEndpoint = SduiJson::text(m, {"target_endpoint", "endpoint", "route"});
    it.isExternal = SduiJson::isTrue(m, "is_external_url") || SduiJson::isTrue(m, "is_external");
    it.url = SduiJson::text(m, "url");
    it.badge = SduiJson::text(m, "badge");
    return it;
}

boost::json::object SduiNavItemSchema::toJson() const
{
    json::Object o;
    o["key"] = json::str(key);
    // Key and title are each written under both names that fromJson accepts.
    o["id"] = json::str(key);
    o["title"] = json::str(title);
    o["label"] = json::str(title);
    // The source is preferred over the name so that an icon map or code point survives being
    // stored and read again.
    o["icon"] = iconSource ? *iconSource : json::str(icon);
    putOpt(o, "component", component);
    putOpt(o, "permission", permission);
    putOpt(o, "parent", parent);
    putOpt(o, "parent_id", parentId);
    o["type"] = json::str(type);
    putOpt(o, "target_endpoint", targetEndpoint);
    if (isExternal)
        o["is_external_url"] = true;
    putOpt(o, "url", url);
    putOpt(o, "badge", badge);
    if (!children.empty()) {
        json::Array list;
        for (const SduiNavItemSchema& child : children)
            list.emplace_back(child.toJson());
        o["children"] = std::move(list);
    }
    return o;
}
