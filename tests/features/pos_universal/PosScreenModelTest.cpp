/*
 * Checks how the JSON of a point-of-sale page turns into a screen model, and where the reading is
 * lenient and where it is strict. Missing keys get defaults and stray list entries are dropped,
 * but a wrong kind for a list or a number throws SduiFormatError, which ends the reading of the
 * whole page. Most checks call fromJson() on a small text directly; the answer's optional "schema"
 * wrapper is checked through the provider, and the stock notes through the catalog model.
 */
#include "core/sdui/SduiFormatError.h"
#include "features/pos_universal/PosScreenModel.h"
#include "features/pos_universal/UniversalCatalogModel.h"
#include "features/pos_universal/UniversalPosProvider.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

namespace {

// Reads one catalog item from JSON text, so that a check names just the keys it is about and
// leaves the rest to the defaults.
PosCatalogItem item(const char* text) { return PosCatalogItem::fromJson(parsedObject(text)); }

} // namespace

TEST(PosScreenModel, AnEmptyPageGivesEveryDefault)
{
    const PosScreenModel model = PosScreenModel::fromJson({});
    EXPECT_EQ(model.title, QStringLiteral("Point of Sale"));
    EXPECT_EQ(model.searchPlaceholder, QStringLiteral("Search..."));
    EXPECT_TRUE(model.scannerEnabled);
    EXPECT_FALSE(model.banner);
    EXPECT_TRUE(model.categories.empty());
    EXPECT_TRUE(model.items.empty());
    EXPECT_EQ(model.checkoutSheetEndpoint, QString());
    EXPECT_EQ(model.cartLabelTemplate, QStringLiteral("View Cart · {count} items · {total}"));

    // Only the boolean false turns the scanner off; containers of the wrong kind count as empty.
    EXPECT_TRUE(PosScreenModel::fromJson(parsedObject(R"({"search": {"scanner_enabled": "false"}})")).scannerEnabled);
    EXPECT_FALSE(PosScreenModel::fromJson(parsedObject(R"({"search": {"scanner_enabled": false}})")).scannerEnabled);
    const PosScreenModel odd = PosScreenModel::fromJson(parsedObject(R"({"title": 7, "search": [], "catalog": "x", "cart_bar": 3})"));
    // A number given as the title is turned into its text and not refused, unlike a text given as
    // a price or a stock.
    EXPECT_EQ(odd.title, QStringLiteral("7"));
    EXPECT_TRUE(odd.items.empty());

    // Entries that are not objects are skipped.
    const PosScreenModel mixed = PosScreenModel::fromJson(
        parsedObject(R"({"categories": [{"id": 1, "label": "Hair"}, 5, {"label": "All"}], "catalog": {"items": ["x", {"title": "Cut"}]}})"));
    ASSERT_EQ(mixed.categories.size(), 2u);
    // The id stays a JSON number; turning it into text would blur the difference between 1 and "1"
    // that category filtering relies on.
    EXPECT_EQ(mixed.categories[0].id, json::Value(1));
    // An object without an id is kept as a category with no id, while the plain 5 before it is
    // dropped.
    EXPECT_FALSE(mixed.categories[1].id);
    ASSERT_EQ(mixed.items.size(), 1u);
}

// A wrong kind where a list or a number must be makes the whole schema unreadable, with a message to show.
TEST(PosScreenModel, WrongKindsMakeTheSchemaUnreadable)
{
    // One fault per case: an object and a text where a list belongs, then digits in quotes for a
    // price, a stock and a radius. A text such as "150" is not converted to a number.
    const char* cases[] = {
        R"({"categories": {"id": 1}})",
        R"({"catalog": {"items": "Hair Cut"}})",
        R"({"catalog": {"items": [{"title": "Cut", "price": "150"}]}})",
        R"({"catalog": {"items": [{"title": "Cut", "stock": "3"}]}})",
        R"({"banner": {"message": "Hi", "border_radius": "8"}})",
    };
    for (const char* text : cases) {
        try {
            PosScreenModel::fromJson(parsedObject(text));
            // Reached when nothing was thrown; without it, a text that reads without complaint
            // would pass the test.
            ADD_FAILURE() << "read: " << text;
        } catch (const SduiFormatError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("FormatException: "))) << text;
        }
    }
    // The answer may wrap the page in "schema"; a "schema" that is not an object is a fault, a null one is not.
    EXPECT_EQ(UniversalPosProvider::readAnswer(parsedObject(R"({"schema": {"title": "Salon"}})")).title, QStringLiteral("Salon"));
    EXPECT_EQ(UniversalPosProvider::readAnswer(parsedObject(R"({"schema": null, "title": "Salon"})")).title, QStringLiteral("Salon"));
    EXPECT_THROW(UniversalPosProvider::readAnswer(parsedObject(R"({"schema": [{"title": "Salon"}]})")), SduiFormatError);
}

TEST(PosScreenModel, BannerAndBadgeColours)
{
    struct Case {
        const char* text;
        std::optional<QRgb> banner;
        QRgb badge;
    };
    // Six digits get full opacity, so D97706 becomes FFD97706; with eight, the first two are the
    // alpha, as in 80FF0000. What cannot be read gives the banner no colour at all, but gives the
    // badge the grey FF9E9E9E.
    const Case cases[] = {
        {"\"#D97706\"", 0xFFD97706, 0xFFD97706},
        {"\" D97706 \"", 0xFFD97706, 0xFF9E9E9E}, // only the banner's colours are trimmed
        {"\"80FF0000\"", 0x80FF0000, 0x80FF0000},
        {"\"#zzzzzz\"", std::nullopt, 0xFF9E9E9E},
        {"\"\"", std::nullopt, 0xFF9E9E9E},
        {"null", std::nullopt, 0xFF9E9E9E},
    };
    for (const Case& c : cases) {
        // The case text is itself JSON, hence the inner quotes: the bare null is a JSON null, not
        // a word.
        const json::Value value = json::parse(std::string_view(c.text));
        const std::optional<QColor> banner = PosScreenBanner::parseNullableColor(&value);
        // Compared as optional values, so that no colour stays distinct from a colour whose bits
        // are all zero.
        EXPECT_EQ(banner ? std::optional<QRgb>(banner->rgba()) : std::nullopt, c.banner) << c.text;
        EXPECT_EQ(PosCatalogBadge::parseColor(&value).rgba(), c.badge) << c.text;
    }

    // The message decides whether there is a banner: an icon and an action beside an empty one do
    // not bring it up.
    const json::Value empty = json::parse(std::string_view(R"({"message": "", "icon": "info", "action": {"type": "navigate"}})"));
    EXPECT_FALSE(PosScreenBanner::fromJson(&empty));
    const json::Value given = json::parse(std::string_view(R"({"message": "Walk-ins welcome", "action": "x"})"));
    const std::optional<PosScreenBanner> banner = PosScreenBanner::fromJson(&given);
    ASSERT_TRUE(banner);
    // No radius was given, so this is the default; the action, a text instead of an object, is
    // dropped without an error.
    EXPECT_EQ(banner->borderRadius, 8);
    EXPECT_FALSE(banner->action);
    EXPECT_FALSE(item(R"({"badge": {"text": "", "color": "#ff0000"}})").badge);
}

TEST(PosScreenModel, CatalogItemsReadStockImagesAndTaps)
{
    // Fractions are cut towards zero, so 2.7 gives 2 and -0.5 gives 0, not -1.
    EXPECT_EQ(item(R"({"stock": 2.7})").stock, 2);
    EXPECT_EQ(item(R"({"stock": -0.5})").stock, 0);
    EXPECT_EQ(item(R"({"price": 150})").price, 150.0);
    // The first image key that is not null decides, even when it is blank.
    EXPECT_FALSE(item(R"({"image_url": "", "image": "a.png"})").imageUrl);
    EXPECT_EQ(item(R"({"image_url": null, "photo": " p.png "})").imageUrl, QStringLiteral("p.png"));
    // No "on_tap" (or not an object): an action of the empty type.
    EXPECT_EQ(json::writeString(item(R"({"on_tap": "add"})").onTap), QStringLiteral(R"({"type":""})"));

    struct Note {
        const char* text;
        std::optional<QString> note;
        bool tappable;
    };
    // An unknown stock carries no note and can be tapped, unlike a stock of 0. 5 is still low and
    // 6 is not; 2.7 has already become 2 when it is judged.
    const Note notes[] = {
        {R"({})", std::nullopt, true},
        {R"({"stock": 0})", QStringLiteral("Out of stock"), false},
        {R"({"stock": 2.7})", QStringLiteral("Low stock"), true},
        {R"({"stock": 5})", QStringLiteral("Low stock"), true},
        {R"({"stock": 6})", std::nullopt, true},
    };
    for (const Note& n : notes) {
        const PosCatalogItem i = item(n.text);
        const auto note = UniversalCatalogModel::stockNote(i);
        EXPECT_EQ(note ? std::optional<QString>(note->text) : std::nullopt, n.note) << n.text;
        EXPECT_EQ(i.isTappable(), n.tappable) << n.text;
    }
}
