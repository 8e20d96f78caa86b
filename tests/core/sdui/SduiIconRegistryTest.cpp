#include "core/sdui/SduiIconRegistry.h"

#include <QFontDatabase>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

using Icon = SduiIconRegistry::Icon;

Icon code(char32_t point, const QString& family = QStringLiteral("Material Icons"))
{
    return Icon{point, family};
}

json::Value parsed(const char* text) { return json::parse(std::string_view(text)); }

} // namespace

TEST(SduiIconRegistryTest, TextDescriptions)
{
    const Icon modules = SduiIconRegistry::modulesIcon();
    const Icon star = code(0xe838);
    struct Case {
        std::optional<QString> text;
        Icon expected;
    };
    const Case cases[] = {
        {std::nullopt, modules},
        {QStringLiteral("   "), modules},
        {QStringLiteral("storefront"), code(0xea12)},
        {QStringLiteral("Point-Of-Sale"), code(0xf17e)},  // lower-cased, "-" read as "_"
        {QStringLiteral("restaurant"), code(0xe56c)},
        {QStringLiteral("salon"), code(0xe14e)},           // alias
        {QStringLiteral("0xe8d1"), code(0xe8d1)},
        {QStringLiteral("0XE8D1"), code(0xe8d1)},
        {QStringLiteral("59601"), code(59601)},             // decimal above 100
        {QStringLiteral("100"), modules},                   // not above 100: a name, and unknown
        {QStringLiteral("0xzz"), modules},
        {QStringLiteral("no_such_icon"), modules},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SduiIconRegistry::resolve(c.text), c.expected) << c.text.value_or(QStringLiteral("<none>")).toStdString();
    EXPECT_EQ(SduiIconRegistry::resolve(std::optional<QString>(QStringLiteral("unknown")), star), star);
    EXPECT_EQ(SduiIconRegistry::resolve(std::optional<QString>(), star), star);
}

TEST(SduiIconRegistryTest, OtherAcceptedForms)
{
    const Icon modules = SduiIconRegistry::modulesIcon();
    EXPECT_EQ(SduiIconRegistry::resolve(qint64(0xe8d1)), code(0xe8d1));
    EXPECT_EQ(SduiIconRegistry::resolve(qint64(-4)), modules);
    EXPECT_EQ(SduiIconRegistry::resolve(code(0xe56c)), code(0xe56c));
    EXPECT_EQ(SduiIconRegistry::resolve(parsed("59601")), code(59601));
    EXPECT_EQ(SduiIconRegistry::resolve(parsed(R"({"code_point": 59601, "font_family": "MaterialIcons"})")),
              code(59601, QStringLiteral("MaterialIcons")));
    EXPECT_EQ(SduiIconRegistry::resolve(parsed(R"({"icon_code": "0xe56c"})")), code(0xe56c));
    EXPECT_EQ(SduiIconRegistry::resolve(parsed(R"({"name": "store"})")), code(0xe8d1));
    EXPECT_EQ(SduiIconRegistry::resolve(parsed(R"({"key": "repair"})")), code(0xe869));
    EXPECT_EQ(SduiIconRegistry::resolve(parsed(R"({"icon": "link"})")), code(0xe157));
    EXPECT_EQ(SduiIconRegistry::resolve(parsed(R"({"icon": {"icon": "link"}})")), modules);
    EXPECT_EQ(SduiIconRegistry::resolve(parsed("[1, 2]")), modules);
    EXPECT_EQ(SduiIconRegistry::resolve(parsed("null")), modules);
    EXPECT_EQ(SduiIconRegistry::resolve(parsed("true")), modules);
}

// Every name the registry knows draws a glyph of the installed font, not an empty box.
TEST(SduiIconRegistryTest, RegistryCodePointsExistInTheInstalledFont)
{
    const QString path =
        QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
    QRawFont font(path, 24);
    if (!font.isValid())
        GTEST_SKIP() << "the Material Icons font is not installed here";
    for (const char* name : {"widgets", "storefront", "store", "point_of_sale", "restaurant", "content_cut",
                             "build", "shopping_bag", "checkroom", "person", "mail", "lock", "visibility",
                             "visibility_off", "phone", "link", "public", "payments", "schedule", "expand_more",
                             "search", "clear", "check", "check_circle", "info", "arrow_back", "arrow_forward",
                             "person_add", "coffee", "handyman"}) {
        const auto icon = SduiIconRegistry::named(QString::fromLatin1(name));
        ASSERT_TRUE(icon) << name;
        EXPECT_TRUE(font.supportsCharacter(icon->codePoint)) << name;
    }
}
