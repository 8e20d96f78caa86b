/*
 * Checks what happens to a page description around the drawing of its components: the version and
 * component checks, the unwrapping of the server's answer, the collecting of initial form values,
 * and the choice of title and layout. A refused schema is reported by throwing SduiFormatError,
 * which a small helper turns into text so that accepted and refused schemas compare alike.
 * Collecting initial values is different in that it fills an object the caller passes in.
 */
#include "core/sdui/SduiFormatError.h"
#include "core/sdui/SduiPageSchema.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

namespace {

// The text a refused schema shows, or "accepted".
QString checked(const char* text)
{
    try {
        SduiPageSchema::check(parsedObject(text));
        return QStringLiteral("accepted");
    } catch (const SduiFormatError& e) {
        // Refusals begin with "FormatException: ", so they cannot be mistaken for the word
        // returned on success. Other exception types are not caught here and fail the test.
        return e.text();
    }
}

} // namespace

// An absent or null version is accepted. A fraction is cut, not rounded: 1.9 counts as 1 and
// passes, 3.5 is reported as 3.
TEST(SduiPageSchemaTest, VersionAndComponentsChecks)
{
    EXPECT_EQ(checked(R"({"components": []})"), QStringLiteral("accepted"));
    EXPECT_EQ(checked(R"({"schema_version": 1, "components": []})"), QStringLiteral("accepted"));
    EXPECT_EQ(checked(R"({"schema_version": 1.9, "components": []})"), QStringLiteral("accepted"));
    EXPECT_EQ(checked(R"({"schema_version": null, "components": []})"), QStringLiteral("accepted"));
    EXPECT_EQ(checked(R"({"schema_version": 2, "components": []})"),
              QStringLiteral("FormatException: This screen requires SDUI schema version 2; this client supports version 1."));
    // The version is checked first.
    EXPECT_EQ(checked(R"({"schema_version": 3.5})"),
              QStringLiteral("FormatException: This screen requires SDUI schema version 3; this client supports version 1."));
    EXPECT_EQ(checked(R"({"title": "x"})"), QStringLiteral("FormatException: Invalid SDUI schema: components must be a list."));
    EXPECT_EQ(checked(R"({"components": {"type": "text"}})"),
              QStringLiteral("FormatException: Invalid SDUI schema: components must be a list."));
    // A version given as text is refused even though the component list is fine. Only the start of
    // the message is fixed here.
    EXPECT_TRUE(checked(R"({"schema_version": "2", "components": []})").startsWith(u"FormatException: "));
}

// An object under "schema" is used and the fields around it are ignored. With null there, the
// answer itself is the schema. Any other kind of value, such as a list, is an error.
TEST(SduiPageSchemaTest, AnswersWrappedOrBare)
{
    EXPECT_EQ(json::readString(SduiPageSchema::fromAnswer(parsedObject(R"({"schema": {"title": "In"}, "title": "Out"})")), "title"),
              QStringLiteral("In"));
    EXPECT_EQ(json::readString(SduiPageSchema::fromAnswer(parsedObject(R"({"schema": null, "title": "Whole"})")), "title"),
              QStringLiteral("Whole"));
    EXPECT_THROW(SduiPageSchema::fromAnswer(parsedObject(R"({"schema": [1]})")), SduiFormatError);
}

TEST(SduiPageSchemaTest, InitialValuesFromEveryLevel)
{
    // The walk enters "children", "components", "tabs", "steps" and "fields", but not the single
    // object under "child", so "single_child" is absent from the result. A null "initial_value"
    // gives way to "default": "fallback" becomes 5, while "nothing" has no default and stays null.
    // Inputs with an empty name or with neither key are left out, and the number 12 becomes the
    // name "12".
    const json::Object schema = parsedObject(R"({
        "components": [
            {"type": "text_input", "name": "first", "initial_value": "a"},
            {"type": "text_input", "name": "fallback", "initial_value": null, "default": 5},
            {"type": "text_input", "name": "nothing", "initial_value": null},
            {"type": "text_input", "name": "", "initial_value": "unnamed"},
            {"type": "text_input", "name": "plain"},
            {"type": "card", "children": [
                {"type": "tabs", "tabs": [
                    {"label": "One", "components": [{"type": "text_input", "name": "deep", "initial_value": true}]}
                ]}
            ]},
            {"type": "card", "child": {"type": "text_input", "name": "single_child", "initial_value": 1}},
            {"type": "card", "components": null, "children": [{"name": "first", "default": "b"}]},
            {"type": "stepper", "steps": [{"fields": [{"name": 12, "initial_value": [1, 2]}]}]},
            "not an object"
        ]})");
    json::Object values;
    SduiPageSchema::collectInitialValues(schema, values);
    // Compared as written text, so the order of the names counts too. "first" is met twice: the
    // later "b" replaces "a" but keeps the first place.
    EXPECT_EQ(json::writeString(values),
              QStringLiteral(R"({"first":"b","fallback":5,"nothing":null,"deep":true,"12":[1,2]})"));
}

TEST(SduiPageSchemaTest, TitleRule)
{
    struct Case {
        std::optional<QString> raw;
        const char* shown;
    };
    // An underscore always separates words; a hyphen does so only if the trimmed title has no
    // blank. So "low-stock" becomes "Low Stock" but "Low-stock items" stays as it is. Repeated
    // separators leave no empty words: "__a__b" gives "A B".
    const Case cases[] = {
        {std::nullopt, "Screen"},
        {QStringLiteral("   "), "Screen"},
        {QStringLiteral(" stock_transfers "), "Stock Transfers"},
        {QStringLiteral("low-stock"), "Low Stock"},
        {QStringLiteral("daily_sales-report"), "Daily Sales Report"},
        {QStringLiteral("cash-in"), "Cash In"},
        {QStringLiteral("cash-in report"), "cash-in report"}, // a blank and no "_": unchanged
        {QStringLiteral("Low-stock items"), "Low-stock items"},
        {QStringLiteral("Daily Sales"), "Daily Sales"},
        {QStringLiteral("__a__b"), "A B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SduiPageSchema::displayTitle(c.raw), QString::fromUtf8(c.shown)) << c.shown;

    // The schema's own title comes first, then the one in "app_bar", then the title handed in by
    // the caller.
    const json::Object appBarOnly = parsedObject(R"({"app_bar": {"title": "From bar"}})");
    EXPECT_EQ(SduiPageSchema::rawTitle(&appBarOnly, QStringLiteral("Page")), QStringLiteral("From bar"));
    const json::Object both = parsedObject(R"({"title": 12, "app_bar": {"title": "From bar"}})");
    EXPECT_EQ(SduiPageSchema::rawTitle(&both, QStringLiteral("Page")), QStringLiteral("12"));
    // A null title and an "app_bar" that is not an object are both passed over.
    const json::Object none = parsedObject(R"({"title": null, "app_bar": "bar"})");
    EXPECT_EQ(SduiPageSchema::rawTitle(&none, QStringLiteral("Page")), QStringLiteral("Page"));
    // Without a schema or a title there is no raw title; displayTitle turns that into "Screen".
    EXPECT_EQ(SduiPageSchema::rawTitle(nullptr, std::nullopt), std::nullopt);
}

TEST(SduiPageSchemaTest, LayoutAndDocumentPreview)
{
    EXPECT_EQ(SduiPageSchema::layout(parsedObject(R"({"layout": " Column "})")), QStringLiteral("column"));
    EXPECT_EQ(SduiPageSchema::layout(parsedObject(R"({"layout": null})")), QStringLiteral("scroll_view"));
    EXPECT_EQ(SduiPageSchema::layout(parsedObject(R"({})")), QStringLiteral("scroll_view"));
    // Ending in "preview" is not enough, as the path under "views" below shows.
    EXPECT_TRUE(SduiPageSchema::isDocumentPreview(QStringLiteral("/api/v1/documents/invoice/12/preview")));
    EXPECT_FALSE(SduiPageSchema::isDocumentPreview(QStringLiteral("/api/v1/documents/invoice/12")));
    EXPECT_FALSE(SduiPageSchema::isDocumentPreview(QStringLiteral("/api/tenant/views/preview")));
}
