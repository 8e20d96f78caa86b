/*
 * Turns whatever a server page gives for an icon (a number, a text or an object) into a code point
 * with a style or font family, and a colour text into a QColor. The resolve() overloads for JSON
 * and text go through fromValue() and fromText(), which either read a code point or normalise a
 * name and pass it to named(). named() searches the alias groups and then the hash map. Both
 * tables are built on first use and not changed afterwards. Anything unreadable comes back as
 * nullopt, and resolve() alone replaces that with the caller's fallback or the general one.
 */
#include "core/sdui/SduiIconRegistry.h"

#include <QHash>

#include <vector>

namespace {

using Icon = SduiIconRegistry::Icon;
using Style = SduiIconRegistry::Style;

// The font family is left at the default of Icon; only codePointIcon() sets another.
Icon glyph(char32_t codePoint, Style style)
{
    Icon icon;
    icon.codePoint = codePoint;
    icon.style = style;
    return icon;
}

// Code points of the installed Material Icons font, by glyph name.
namespace cp {
// The identifiers matter as well as the numbers: the macro in nameMap() turns an identifier into
// the name a page may use, so renaming a constant listed there also renames the icon for pages.
constexpr char32_t access_time = 0xe192, account_balance = 0xe84f, account_balance_wallet = 0xe850,
                   add = 0xe145, add_circle_outline = 0xe148, add_task = 0xf23a, admin_panel_settings = 0xef3d,
                   alarm = 0xe855, api = 0xf1b7, arrow_back = 0xe5c4, arrow_forward = 0xe5c8,
                   arrow_forward_ios = 0xe5e1, assignment = 0xe85d, assignment_return = 0xe860,
                   auto_awesome = 0xe65f, badge = 0xea67, bar_chart = 0xe26b, block = 0xe14b, bolt = 0xea0b,
                   bookmark_add = 0xe598, business = 0xe0af, calendar_month = 0xebcc, campaign = 0xef49,
                   cancel = 0xe5c9, category = 0xe574, chat_bubble_outline = 0xe0cb, check = 0xe5ca,
                   check_circle_outline = 0xe92d, chevron_left = 0xe5cb, chevron_right = 0xe5cc, circle = 0xef4a,
                   commute = 0xe940, content_cut = 0xe14e, corporate_fare = 0xf1d0, credit_card = 0xe870,
                   description = 0xe873, devices = 0xe1b1, devices_other = 0xe337, done_all = 0xe877,
                   drafts = 0xe151, edit_calendar = 0xe742, edit_note = 0xe745, email = 0xe0be,
                   engineering = 0xea3d, event = 0xe878, event_available = 0xe614, event_note = 0xe616,
                   facebook = 0xf234, filter_alt = 0xef4f, filter_list = 0xe152, flag = 0xe153,
                   format_list_bulleted = 0xe241, forum = 0xe0bf, g_mobiledata = 0xf010, handyman = 0xf10b,
                   home = 0xe88a, hub = 0xe9f4, insights = 0xf092, inventory_2 = 0xe1a1, key = 0xe73c,
                   leaderboard = 0xf20c, local_offer = 0xe54e, local_pharmacy = 0xe550, local_shipping = 0xe558,
                   lock_outline = 0xe899, lock_reset = 0xeade, login = 0xea77, mail = 0xe158, mail_lock = 0xec0a,
                   manage_accounts = 0xf02e, mark_email_read = 0xf18c, medical_information = 0xebed,
                   medical_services = 0xf109, medication = 0xf033, menu_open = 0xe9bd, monetization_on = 0xe263,
                   more_horiz = 0xe5d3, note_add = 0xe89c, notes = 0xe26c, notification_add = 0xe399,
                   notifications_active = 0xe7f7, notifications_none = 0xe7f5, palette = 0xe40a,
                   password = 0xf042, pause_circle_outline = 0xe036, payments = 0xef63,
                   pending_actions = 0xf1bb, people_outline = 0xe7fc, percent = 0xeb58, person_add = 0xe7fe,
                   person_outline = 0xe7ff, person_pin = 0xe55a, personal_injury = 0xe6da, phone = 0xe0cd,
                   picture_as_pdf = 0xe415, point_of_sale = 0xf17e, post_add = 0xea20, print = 0xe8ad,
                   qr_code = 0xef6b, qr_code_2 = 0xe00a, qr_code_scanner = 0xf206, receipt = 0xe8b0,
                   receipt_long = 0xef6e, request_quote = 0xf1b6, restaurant = 0xe56c, restaurant_menu = 0xe561,
                   rocket_launch = 0xeb9b, savings = 0xe2eb, search = 0xe8b6, security = 0xe32a, sell = 0xf05b,
                   send = 0xe163, settings = 0xe8b8, shopping_cart = 0xe8cc, shopping_cart_checkout = 0xeb88,
                   sms = 0xe625, soup_kitchen = 0xe7d3, source = 0xf1c4, spa = 0xeb4c, storefront = 0xea12,
                   straighten = 0xe41c, sync = 0xe627, table_restaurant = 0xeac6, task_alt = 0xe2e6,
                   textsms = 0xe0d8, thumb_down = 0xe8db, thumb_up = 0xe8dc, timelapse = 0xe422, today = 0xe8df,
                   translate = 0xe8e2, trending_down = 0xe8e3, trending_up = 0xe8e5, tune = 0xe429,
                   verified = 0xef76, view_kanban = 0xeb7f, vpn_key = 0xe0da, webhook = 0xeb92, widgets = 0xe1bd,
                   workspace_premium = 0xe7af;
} // namespace cp

struct AliasGroup {
    // Write new entries in lower case with underscores. fromText() brings a page's name into that
    // form before the comparison, which is exact, so an entry with a capital or a hyphen would
    // never match a text.
    std::vector<const char*> names;
    Icon icon;
};

// Tested one group after another, before the name map.
const std::vector<AliasGroup>& aliasGroups()
{
    // Built at the first call and kept for the life of the program, so the reference handed out
    // stays valid.
    static const std::vector<AliasGroup> groups{
        {{"live_chat", "chat", "message", "messages", "chat_messages", "chat_bubble", "chat_bubble_outline", "forum",
          "support_agent"},
         glyph(cp::chat_bubble_outline, Style::rounded)},
        {{"notifications_active", "send_staff_notification", "send_to_mobile", "notification", "notifications",
          "bell", "campaign"},
         glyph(cp::notifications_active, Style::outlined)},
        {{"staff_directory", "badge"}, glyph(cp::badge, Style::outlined)},
        {{"attendance", "schedule"}, glyph(cp::access_time, Style::rounded)},
        {{"leave_requests", "event_note"}, glyph(cp::event_note, Style::outlined)},
        {{"payroll", "payments"}, glyph(cp::payments, Style::outlined)},
    };
    return groups;
}

const QHash<QString, Icon>& nameMap()
{
    // The lambda runs once, at the first lookup, and the finished map is const from then on.
    // Callers can hold the reference and read it without copying.
    static const QHash<QString, Icon> map = [] {
        QHash<QString, Icon> m;
        // QHash::insert replaces an existing entry, so if a name were put twice the later line
        // would win without notice.
        auto put = [&m](const char* name, char32_t codePoint, Style style) {
            m.insert(QString::fromLatin1(name), glyph(codePoint, style));
        };
        // The glyph of the same name, outlined.
#define MERKA_OUTLINED(name) put(#name, cp::name, Style::outlined)
        // One identifier gives both the key (as text) and the constant in cp, so the two cannot
        // drift apart and a misspelt name does not compile. A new glyph therefore needs its
        // constant in cp first.
        MERKA_OUTLINED(point_of_sale); MERKA_OUTLINED(shopping_cart); MERKA_OUTLINED(receipt_long);
        MERKA_OUTLINED(description); MERKA_OUTLINED(local_shipping); MERKA_OUTLINED(handyman);
        MERKA_OUTLINED(person_add); MERKA_OUTLINED(person_pin); MERKA_OUTLINED(phone); MERKA_OUTLINED(email);
        MERKA_OUTLINED(business); MERKA_OUTLINED(corporate_fare); MERKA_OUTLINED(notes); MERKA_OUTLINED(alarm);
        MERKA_OUTLINED(access_time); MERKA_OUTLINED(restaurant); MERKA_OUTLINED(table_restaurant);
        MERKA_OUTLINED(soup_kitchen); MERKA_OUTLINED(restaurant_menu); MERKA_OUTLINED(local_pharmacy);
        MERKA_OUTLINED(medication); MERKA_OUTLINED(medical_services); MERKA_OUTLINED(medical_information);
        MERKA_OUTLINED(personal_injury); MERKA_OUTLINED(note_add); MERKA_OUTLINED(post_add); MERKA_OUTLINED(spa);
        MERKA_OUTLINED(content_cut); MERKA_OUTLINED(event_available); MERKA_OUTLINED(calendar_month);
        MERKA_OUTLINED(add_task); MERKA_OUTLINED(edit_calendar); MERKA_OUTLINED(bookmark_add);
        MERKA_OUTLINED(savings); MERKA_OUTLINED(notifications_none); MERKA_OUTLINED(request_quote);
        MERKA_OUTLINED(flag); MERKA_OUTLINED(insights); MERKA_OUTLINED(bar_chart); MERKA_OUTLINED(credit_card);
        MERKA_OUTLINED(qr_code_2); MERKA_OUTLINED(account_balance); MERKA_OUTLINED(account_balance_wallet);
        MERKA_OUTLINED(inventory_2); MERKA_OUTLINED(sell); MERKA_OUTLINED(auto_awesome); MERKA_OUTLINED(straighten);
        MERKA_OUTLINED(percent); MERKA_OUTLINED(qr_code); MERKA_OUTLINED(workspace_premium);
        MERKA_OUTLINED(settings); MERKA_OUTLINED(translate); MERKA_OUTLINED(devices_other); MERKA_OUTLINED(tune);
        MERKA_OUTLINED(storefront); MERKA_OUTLINED(receipt); MERKA_OUTLINED(monetization_on); MERKA_OUTLINED(api);
        MERKA_OUTLINED(vpn_key); MERKA_OUTLINED(key); MERKA_OUTLINED(sms); MERKA_OUTLINED(textsms);
        MERKA_OUTLINED(mail); MERKA_OUTLINED(webhook); MERKA_OUTLINED(hub); MERKA_OUTLINED(menu_open);
        MERKA_OUTLINED(lock_reset); MERKA_OUTLINED(password); MERKA_OUTLINED(format_list_bulleted);
        MERKA_OUTLINED(local_offer); MERKA_OUTLINED(event); MERKA_OUTLINED(notification_add);
        MERKA_OUTLINED(timelapse); MERKA_OUTLINED(pending_actions); MERKA_OUTLINED(cancel); MERKA_OUTLINED(drafts);
        MERKA_OUTLINED(assignment_return); MERKA_OUTLINED(commute); MERKA_OUTLINED(verified); MERKA_OUTLINED(block);
        MERKA_OUTLINED(send); MERKA_OUTLINED(thumb_up); MERKA_OUTLINED(thumb_down); MERKA_OUTLINED(engineering);
        MERKA_OUTLINED(widgets); MERKA_OUTLINED(category); MERKA_OUTLINED(circle); MERKA_OUTLINED(mark_email_read);
        MERKA_OUTLINED(picture_as_pdf); MERKA_OUTLINED(print); MERKA_OUTLINED(mail_lock);
        MERKA_OUTLINED(rocket_launch); MERKA_OUTLINED(today); MERKA_OUTLINED(leaderboard);
        MERKA_OUTLINED(filter_alt); MERKA_OUTLINED(view_kanban); MERKA_OUTLINED(source);
        MERKA_OUTLINED(manage_accounts); MERKA_OUTLINED(security); MERKA_OUTLINED(admin_panel_settings);
        MERKA_OUTLINED(devices); MERKA_OUTLINED(bolt); MERKA_OUTLINED(palette);
#undef MERKA_OUTLINED

        // Written out because the key differs from the glyph's own name, which the macro cannot
        // express: "call" shows phone, "store" shows storefront, "inventory" shows inventory_2.
        put("person_add_outlined", cp::person_add, Style::outlined);
        put("phone_outlined", cp::phone, Style::outlined);
        put("call", cp::phone, Style::outlined);
        put("email_outlined", cp::email, Style::outlined);
        put("assignment_add", cp::assignment, Style::outlined);
        put("cut", cp::content_cut, Style::outlined);
        put("inventory", cp::inventory_2, Style::outlined);
        // These chat services have no glyph of their own here and borrow general ones: two share
        // forum, the third takes send.
        put("slack", cp::forum, Style::outlined);
        put("discord", cp::forum, Style::outlined);
        put("telegram", cp::send, Style::outlined);
        put("megaphone", cp::campaign, Style::outlined);
        put("local_offer_outlined", cp::local_offer, Style::outlined);
        put("notification_add_outlined", cp::notification_add, Style::outlined);
        put("store", cp::storefront, Style::outlined);
        put("flash", cp::bolt, Style::outlined);
        put("flash_on", cp::bolt, Style::outlined);
        // From here the style differs from the macro's. Style::filled does not promise the glyph
        // of the plain name: "people", "person", "lock" and "check_circle" take the code points of
        // the outline glyphs.
        put("shopping_cart_checkout", cp::shopping_cart_checkout, Style::filled);
        put("people", cp::people_outline, Style::filled);
        put("person", cp::person_outline, Style::filled);
        put("qr_code_scanner", cp::qr_code_scanner, Style::filled);
        put("filter_list", cp::filter_list, Style::filled);
        put("search", cp::search, Style::filled);
        put("trending_up", cp::trending_up, Style::filled);
        put("trending_down", cp::trending_down, Style::filled);
        put("check", cp::check, Style::filled);
        put("sync", cp::sync, Style::filled);
        put("arrow_forward_ios", cp::arrow_forward_ios, Style::filled);
        put("lock", cp::lock_outline, Style::filled);
        put("add_circle", cp::add_circle_outline, Style::filled);
        put("add_circle_outline", cp::add_circle_outline, Style::filled);
        put("pause_circle", cp::pause_circle_outline, Style::filled);
        put("pause_circle_outline", cp::pause_circle_outline, Style::filled);
        put("edit_note", cp::edit_note, Style::filled);
        put("check_circle", cp::check_circle_outline, Style::filled);
        put("check_circle_outline", cp::check_circle_outline, Style::filled);
        put("task_alt", cp::task_alt, Style::filled);
        put("done_all", cp::done_all, Style::filled);
        put("facebook", cp::facebook, Style::filled);
        put("google", cp::g_mobiledata, Style::filled);
        put("chevron_left", cp::chevron_left, Style::filled);
        put("chevron_right", cp::chevron_right, Style::filled);
        put("add", cp::add, Style::filled);
        put("login", cp::login, Style::filled);
        // The rounded entries. A name with and without the "_rounded" ending leads to the same
        // icon, as does "more" with "more_horiz".
        put("arrow_forward", cp::arrow_forward, Style::rounded);
        put("arrow_forward_rounded", cp::arrow_forward, Style::rounded);
        put("arrow_back", cp::arrow_back, Style::rounded);
        put("home", cp::home, Style::rounded);
        put("more", cp::more_horiz, Style::rounded);
        put("more_horiz", cp::more_horiz, Style::rounded);
        return m;
    }();
    return map;
}

Icon codePointIcon(qint64 value, QString family = SduiIconRegistry::materialFamily())
{
    // The number is kept as given, with no check that the font has such a glyph, and the style
    // stays at the default of Icon. Without a family argument the icon belongs to the Material
    // font.
    Icon icon;
    icon.codePoint = value;
    icon.fontFamily = std::move(family);
    return icon;
}

// An integer from text: decimal, or hexadecimal after "0x"/"0X". Surrounding blanks are not accepted.
std::optional<qint64> integerText(const QString& text)
{
    bool ok = false;
    qint64 value = 0;
    // The prefix is cut off before parsing in base 16: "0xe88a" is read as "e88a" and gives 59530.
    // A bare "0x" leaves nothing to parse and yields none.
    if (text.startsWith(u"0x") || text.startsWith(u"0X"))
        value = text.mid(2).toLongLong(&ok, 16);
    else
        value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<Icon> fromText(const QString& raw)
{
    // Trimmed first, so that text of blanks only counts as no icon and the prefix test below sees
    // the first real character.
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A hexadecimal code point may be any number; a decimal one must be above 100, so that small numbers
    // stay names.
    const bool hex = text.startsWith(u"0x") || text.startsWith(u"0X");
    // "0x18" is code point 24, but "24" is looked up as a name, is not found and ends in the
    // fallback. "59530" is above the limit and gives the same icon as "0xe88a".
    if (const auto value = integerText(text); value && (hex || *value > 100))
        return codePointIcon(*value);
    // Brings a page's spelling into the form of the tables: "Shopping-Cart" becomes
    // "shopping_cart". Blanks inside the name are left, so "shopping cart" is not found.
    QString name = text.toLower();
    name.replace(u'-', u'_');
    return SduiIconRegistry::named(name);
}

std::optional<Icon> fromValue(const json::Value& value)
{
    switch (value.kind()) {
    case boost::json::kind::null: return std::nullopt;
    // A JSON number is a code point whatever its size; the limit of 100 applies to text alone. So
    // 24 without quotes is code point 24, whereas "24" in quotes is a name.
    case boost::json::kind::int64: return codePointIcon(value.get_int64());
    case boost::json::kind::uint64: return codePointIcon(qint64(value.get_uint64()));
    case boost::json::kind::object: {
        const json::Object& map = value.get_object();
        // A code point takes precedence over a name in the same object. If it is present but
        // unreadable as an integer, the name below still gets its chance.
        if (const json::Value* code = json::find(map, {"code_point", "icon_code"})) {
            std::optional<qint64> number;
            // Boost.JSON keeps signed and unsigned integers as separate kinds, so both have to be
            // asked for. Other kinds go through their text, which accepts "0xe88a" and, unlike
            // fromText(), also small decimals such as "24".
            if (code->is_int64())
                number = code->get_int64();
            else if (code->is_uint64())
                number = qint64(code->get_uint64());
            else
                number = integerText(json::textForm(*code));
            if (number) {
                // The family counts only together with a code point; an icon found by name keeps
                // the family its table entry has.
                const json::Value* family = json::find(map, "font_family");
                return codePointIcon(*number, family ? json::textForm(*family) : SduiIconRegistry::materialFamily());
            }
        }
        // The value found may itself be a number, a text or another object, hence the recursion:
        // {"icon": {"name": "home"}} ends at the text "home". Each step goes one level deeper into
        // a finite value, so it comes to an end.
        if (const json::Value* name = json::find(map, {"name", "key", "icon"}))
            return fromValue(*name);
        return std::nullopt;
    }
    case boost::json::kind::string: return fromText(json::toQString(value.get_string()));
    // Booleans, real numbers and lists arrive here and are treated like text, so one that spells
    // neither a code point nor a known name gives none.
    default: return fromText(json::textForm(value));
    }
}

} // namespace

QString SduiIconRegistry::installedFamily(const QString& family)
{
    // Translates the family name used in pages into the one the font is installed under. Any other
    // family passes through unchanged.
    return family == materialFamily() ? QStringLiteral("Material Icons") : family;
}

SduiIconRegistry::Icon SduiIconRegistry::fallbackIcon()
{
    // The last resort of resolve(), used when neither the page nor the caller gives a usable icon.
    return glyph(cp::widgets, Style::outlined);
}

std::optional<SduiIconRegistry::Icon> SduiIconRegistry::named(const QString& name)
{
    // The comparison is exact: a caller that comes here directly, not through fromText(), must
    // pass lower case and underscores itself.
    for (const AliasGroup& group : aliasGroups()) {
        for (const char* alias : group.names) {
            if (name == QLatin1String(alias))
                return group.icon;
        }
    }
    // constFind() neither inserts nor copies, so an unknown name leaves the shared map as it is.
    const auto it = nameMap().constFind(name);
    if (it == nameMap().constEnd())
        return std::nullopt;
    return *it;
}

SduiIconRegistry::Icon SduiIconRegistry::resolve(const json::Value& value, std::optional<Icon> fallback)
{
    // Three steps: the icon the value describes, else the caller's fallback, else the general one.
    // A null value and an unknown name therefore end alike.
    return fromValue(value).value_or(fallback.value_or(fallbackIcon()));
}

SduiIconRegistry::Icon SduiIconRegistry::resolve(const std::optional<QString>& text, std::optional<Icon> fallback)
{
    // Worked out once because two cases need it: no text at all, and text that describes no icon.
    const Icon otherwise = fallback.value_or(fallbackIcon());
    return text ? fromText(*text).value_or(otherwise) : otherwise;
}

SduiIconRegistry::Icon SduiIconRegistry::resolve(qint64 codePoint, std::optional<Icon>)
{
    // Every number gives an icon, so the fallback has no use and its parameter stays unnamed. The
    // limit of 100 for decimal text does not apply here either.
    return codePointIcon(codePoint);
}

SduiIconRegistry::Icon SduiIconRegistry::resolve(const Icon& icon, std::optional<Icon>)
{
    // Already resolved; the overload lets an Icon be passed wherever the other forms are, and the
    // fallback is ignored.
    return icon;
}

QColor SduiIconRegistry::parseColor(const std::optional<QString>& text, std::optional<QColor> fallback)
{
    // Returned for missing or empty text, for text with nothing left after cleaning, and for any
    // character that is not a hexadecimal digit.
    const QColor otherwise = fallback.value_or(fallbackColor());
    if (!text || text->isEmpty())
        return otherwise;
    QString digits = *text;
    // The "#" goes before the trim, so that blanks after it are removed as well: "# 10B981" leaves
    // "10B981". A blank between digits stays and is refused in the loop.
    digits.remove(u'#');
    digits = digits.trimmed();
    // Six digits carry no alpha, and without this prefix the colour would come out fully
    // transparent: "10B981" becomes "ff10B981", which is opaque.
    if (digits.size() == 6)
        digits.prepend(QStringLiteral("ff"));
    // Text such as "#" gets this far. Without the test the loop would not run, and the value 0
    // would give a transparent black in place of the fallback.
    if (digits.isEmpty())
        return otherwise;
    // Only the low 32 bits count, whatever the length: the last eight digits.
    quint32 value = 0;
    // as_const keeps the loop from detaching the string, which a range-for over a non-const
    // QString may do.
    for (const QChar c : std::as_const(digits)) {
        const int digit = (c >= u'0' && c <= u'9') ? c.unicode() - u'0'
                          : (c >= u'a' && c <= u'f') ? c.unicode() - u'a' + 10
                          : (c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                                                      : -1;
        // One bad character anywhere rejects the whole text, even in front of the last eight
        // digits, where it could not affect the value.
        if (digit < 0)
            return otherwise;
        // Each digit moves the earlier ones up by four bits, and what leaves the 32 bits is lost:
        // "12ff10B981" ends as 0xff10b981.
        value = (value << 4) | quint32(digit);
    }
    // The top byte is alpha, then red, green and blue. fromRgba() is needed here because QColor's
    // constructor from a QRgb ignores the alpha.
    return QColor::fromRgba(value);
}
