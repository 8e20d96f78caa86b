/*
 * Checks how icon descriptions and colour texts become glyphs and colours. Most cases sit in
 * tables whose rows pair an input with the exact code point, font family and style, or the exact
 * colour, and a loop runs them through resolve or parseColor. Small builders make the expected
 * icons, and describe prints a wrong one. The last test works from a list of names instead and
 * asks the Material Icons font file whether it has each glyph, so part of it depends on what the
 * machine has installed.
 */
#include "core/sdui/SduiIconRegistry.h"
#include "support/JsonSamples.h"

#include <QRawFont>
#include <gtest/gtest.h>

namespace {

using Icon = SduiIconRegistry::Icon;
using Style = SduiIconRegistry::Style;

// Expected icon for a bare number. A number says nothing about style, so the numeric cases compare
// against filled, and against the Material family unless the input names another font.
Icon code(qint64 point, const QString& family = SduiIconRegistry::materialFamily())
{
    return Icon{point, family, Style::filled};
}

// Expected icon for a name. Here the style is part of the answer and has to be spelled out: "lock"
// is filled, "schedule" is rounded, "store" is outlined.
Icon glyph(qint64 point, Style style) { return Icon{point, SduiIconRegistry::materialFamily(), style}; }

// Failure text with the code point in hexadecimal, as the tables write it: 57746 shows as 0xe192.
// Each arg() fills the lowest place marker left, so the calls must keep the order code point,
// family, style.
QString describe(const Icon& icon)
{
    return QStringLiteral("0x%1 %2 style %3")
        .arg(icon.codePoint, 0, 16)
        .arg(icon.fontFamily)
        .arg(int(icon.style));
}

} // namespace

TEST(SduiIconRegistryTest, TextValues)
{
    const Icon widgets = SduiIconRegistry::fallbackIcon();
    // Pins the fallback itself. The rows below compare against a value that comes from the
    // registry too, so without this line a changed fallback would go unnoticed in them.
    EXPECT_EQ(widgets, glyph(0xe1bd, Style::outlined));
    // A second fallback that differs from the default one, so the two checks at the end can tell
    // which was used.
    const Icon star = code(0xe838);
    struct Case {
        std::optional<QString> text;
        Icon expected;
    };
    // A text is trimmed, then read as a number or a name. "57415" is decimal for 0xe047 and is
    // taken as a code point, while "42" and "100" are not above 100 and are looked up as names.
    // The prefix lifts that limit: "0x2a" gives 42. "0xzz" has the prefix but no hexadecimal
    // digits and ends at the fallback.
    const Case cases[] = {
        {std::nullopt, widgets},
        {QStringLiteral("   "), widgets},
        {QStringLiteral("Point-Of-Sale"), glyph(0xf17e, Style::outlined)}, // lower-cased, "-" read as "_"
        {QStringLiteral("  storefront "), glyph(0xea12, Style::outlined)},
        {QStringLiteral("schedule"), glyph(0xe192, Style::rounded)},   // alias group before the name map
        {QStringLiteral("campaign"), glyph(0xe7f7, Style::outlined)},  // alias group, though the map knows it
        {QStringLiteral("access_time"), glyph(0xe192, Style::outlined)},
        {QStringLiteral("support-agent"), glyph(0xe0cb, Style::rounded)},
        {QStringLiteral("store"), glyph(0xea12, Style::outlined)},
        {QStringLiteral("lock"), glyph(0xe899, Style::filled)},        // lock_outline
        {QStringLiteral("people"), glyph(0xe7fc, Style::filled)},
        {QStringLiteral("google"), glyph(0xf010, Style::filled)},      // g_mobiledata
        {QStringLiteral("more"), glyph(0xe5d3, Style::rounded)},
        {QStringLiteral("57415"), code(57415)},                        // decimal above 100
        {QStringLiteral("42"), widgets},                               // 100 or less: a name, and unknown
        {QStringLiteral("100"), widgets},
        {QStringLiteral("0x2a"), code(42)},                            // hexadecimal: any value
        {QStringLiteral("0XE8D1"), code(0xe8d1)},
        {QStringLiteral("0xzz"), widgets},
        {QStringLiteral("retail"), widgets},                           // not a name of the table
    };
    for (const Case& c : cases) {
        const Icon got = SduiIconRegistry::resolve(c.text);
        // EXPECT rather than ASSERT, so one run reports all rows that are wrong.
        EXPECT_EQ(got, c.expected) << c.text.value_or(QStringLiteral("<none>")).toStdString() << " gave "
                                   << describe(got).toStdString();
    }
    // The caller's fallback replaces the default both for a name that is not known and for no text
    // at all.
    EXPECT_EQ(SduiIconRegistry::resolve(std::optional<QString>(QStringLiteral("unknown")), star), star);
    EXPECT_EQ(SduiIconRegistry::resolve(std::optional<QString>(), star), star);
}

// The form of a value matters: the number 42 is code point 42 here, while the text "42" in the
// test above is a name that nobody knows.
TEST(SduiIconRegistryTest, OtherForms)
{
    const Icon widgets = SduiIconRegistry::fallbackIcon();
    const Icon star = code(0xe838);
    // Any integer is taken, with no lower or upper limit.
    EXPECT_EQ(SduiIconRegistry::resolve(qint64(42)), code(42));
    EXPECT_EQ(SduiIconRegistry::resolve(parsed("42")), code(42));
    EXPECT_EQ(SduiIconRegistry::resolve(parsed("-4")), code(-4));
    // A finished icon comes back unchanged; the fallback passed beside it plays no part.
    EXPECT_EQ(SduiIconRegistry::resolve(star, widgets), star);

    struct Case {
        const char* json;
        Icon expected;
    };
    // Within an object "code_point" wins over "icon_code", and both come before a name. A member
    // that is null or cannot be read as a number is passed over: null leads on to "icon_code" and
    // "x" leads on to "search". Lists, booleans and objects without a usable member end at the
    // fallback.
    const Case cases[] = {
        {"null", widgets},
        {R"({"icon_code": "0xe047", "font_family": "FontAwesome"})", code(0xe047, QStringLiteral("FontAwesome"))},
        {R"({"code_point": 59000})", code(59000)},
        {R"({"code_point": 59000, "icon_code": 1})", code(59000)},
        {R"({"code_point": null, "icon_code": "12"})", code(12)},         // text code points: any integer
        {R"({"code_point": "x", "name": "search"})", glyph(0xe8b6, Style::filled)},
        {R"({"name": "search"})", glyph(0xe8b6, Style::filled)},
        {R"({"key": "no_such_name"})", widgets},
        {R"({"icon": {"name": "home"}})", glyph(0xe88a, Style::rounded)}, // a name may itself be any form
        {R"({"name": 57415})", code(57415)},
        {"{}", widgets},
        {R"("0x2a")", code(42)},
        {"[1, 2]", widgets},
        {"true", widgets},
    };
    for (const Case& c : cases) {
        const Icon got = SduiIconRegistry::resolve(parsed(c.json));
        EXPECT_EQ(got, c.expected) << c.json << " gave " << describe(got).toStdString();
    }
    EXPECT_EQ(SduiIconRegistry::resolve(parsed(R"({"key": "nope"})"), star), star);
}

// Six digits get full opacity and eight carry their alpha first, so "2563EB" and "1FF2563EB" both
// end as 0xFF2563EB. Unlike icon codes, colours do not accept a "0x" prefix.
TEST(SduiIconRegistryTest, Colours)
{
    // Never passed to parseColor: it is the fallback expected when the caller gives none.
    const QColor blue = QColor::fromRgba(0xFF2563EB);
    // Passed as the fallback and different from the default, so a row expecting 0xFF10B981 proves
    // the caller's colour was used.
    const QColor green = QColor::fromRgba(0xFF10B981);
    struct Case {
        std::optional<QString> text;
        // Compared as a 0xAARRGGBB number, which makes the alpha part of each check.
        QRgb expected;
    };
    const Case cases[] = {
        {QStringLiteral("#2563eb"), 0xFF2563EB},
        {QStringLiteral("2563EB"), 0xFF2563EB},
        {QStringLiteral("#80FF0000"), 0x80FF0000},
        {QStringLiteral("##ffffff"), 0xFFFFFFFF},
        {QStringLiteral(" #0f172a "), 0xFF0F172A},
        {QStringLiteral("#abc"), 0x00000ABC}, // three digits are not expanded: fully transparent
        {QStringLiteral("1FF2563EB"), 0xFF2563EB}, // only the low 32 bits count
        {QStringLiteral("0xFF2563EB"), 0xFF10B981},
        {QStringLiteral("red"), 0xFF10B981},
        {QStringLiteral("#"), 0xFF10B981},
        {QStringLiteral(""), 0xFF10B981},
        {std::nullopt, 0xFF10B981},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SduiIconRegistry::parseColor(c.text, green).rgba(), c.expected)
            << c.text.value_or(QStringLiteral("<none>")).toStdString();
    EXPECT_EQ(SduiIconRegistry::parseColor(QStringLiteral("nope")), blue);
}

// Every name of the table resolves, and to a glyph the installed font draws (not an empty box).
TEST(SduiIconRegistryTest, EveryTableNameDrawsAGlyphOfTheInstalledFont)
{
    // Written out by hand: a name added to the registry is not covered until it is added here as
    // well.
    const char* names[] = {
        // alias groups
        "live_chat", "chat", "message", "messages", "chat_messages", "chat_bubble", "chat_bubble_outline", "forum",
        "support_agent", "notifications_active", "send_staff_notification", "send_to_mobile", "notification",
        "notifications", "bell", "campaign", "staff_directory", "badge", "attendance", "schedule", "leave_requests",
        "event_note", "payroll", "payments",
        // the name map
        "point_of_sale", "shopping_cart", "receipt_long", "description", "local_shipping", "handyman", "person_add",
        "person_pin", "phone", "email", "business", "corporate_fare", "notes", "alarm", "access_time", "restaurant",
        "table_restaurant", "soup_kitchen", "restaurant_menu", "local_pharmacy", "medication", "medical_services",
        "medical_information", "personal_injury", "note_add", "post_add", "spa", "content_cut", "event_available",
        "calendar_month", "add_task", "edit_calendar", "bookmark_add", "savings", "notifications_none",
        "request_quote", "flag", "insights", "bar_chart", "credit_card", "qr_code_2", "account_balance",
        "account_balance_wallet", "inventory_2", "sell", "auto_awesome", "straighten", "percent", "qr_code",
        "workspace_premium", "settings", "translate", "devices_other", "tune", "storefront", "receipt",
        "monetization_on", "api", "vpn_key", "key", "sms", "textsms", "mail", "webhook", "hub", "menu_open",
        "lock_reset", "password", "format_list_bulleted", "local_offer", "event", "notification_add", "timelapse",
        "pending_actions", "cancel", "drafts", "assignment_return", "commute", "verified", "block", "send",
        "thumb_up", "thumb_down", "engineering", "widgets", "category", "circle", "mark_email_read",
        "picture_as_pdf", "print", "mail_lock", "rocket_launch", "today", "leaderboard", "filter_alt", "view_kanban",
        "source", "manage_accounts", "security", "admin_panel_settings", "devices", "bolt", "palette",
        "person_add_outlined", "phone_outlined", "call", "email_outlined", "assignment_add", "cut", "inventory",
        "slack", "discord", "telegram", "megaphone", "local_offer_outlined", "notification_add_outlined", "store",
        "flash", "flash_on", "shopping_cart_checkout", "people", "person", "qr_code_scanner", "filter_list", "search",
        "trending_up", "trending_down", "check", "sync", "arrow_forward_ios", "lock", "add_circle",
        "add_circle_outline", "pause_circle", "pause_circle_outline", "edit_note", "check_circle",
        "check_circle_outline", "task_alt", "done_all", "facebook", "google", "chevron_left", "chevron_right", "add",
        "login", "arrow_forward", "arrow_forward_rounded", "arrow_back", "home", "more", "more_horiz",
    };
    // 24 alias names and 152 map names, 176 together. Adding or dropping a name means changing the
    // matching number.
    EXPECT_EQ(std::size(names), 24u + 152u);

    // Loaded straight from its path, so no substitute font can answer for missing glyphs. If the
    // file is not there, the font is simply invalid.
    QRawFont font(QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"),
                  24);
    for (const char* name : names) {
        const auto icon = SduiIconRegistry::named(QString::fromLatin1(name));
        // ASSERT, because the next check reads through the result.
        ASSERT_TRUE(icon) << name;
        if (font.isValid())
            EXPECT_TRUE(font.supportsCharacter(char32_t(icon->codePoint))) << name;
    }
    // Comes after the loop, so the name lookups are tested even on a machine without the font.
    if (!font.isValid())
        GTEST_SKIP() << "the Material Icons font is not installed here";
}
