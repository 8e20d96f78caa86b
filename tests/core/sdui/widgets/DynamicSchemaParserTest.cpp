/*
 * Checks how JSON descriptions of screen components are read and turned into Qt widgets. Most
 * tests run a table of JSON texts through the parser's static functions and compare the result
 * with an expected value, printing the JSON text when a row fails. The later tests build widgets
 * in a ComponentHost, whose window supplies the context that receives taps and holds form values.
 * A plain QWidget stands in wherever a component must cope without that context.
 */
#include "ComponentHost.h"

#include "core/config/ThemeProvider.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/widgets/CurrentTheme.h"
#include "support/JsonSamples.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Renders the action as text so that a table can hold the expected results. The comparison is
// therefore on exact text: key order and the absence of blanks count, and "none" means that no
// action was found.
QString actionText(const char* description)
{
    const std::optional<json::Object> action = DynamicSchemaParser::componentAction(parsedObject(description));
    return action ? json::writeString(*action) : QStringLiteral("none");
}

} // namespace

// A type that is missing, not a text or not known still yields a widget, so callers need no null
// check. That placeholder is recognised by isEmptyElement() and measures 0 by 0, so it takes no
// room.
TEST(DynamicSchemaParserTest, TypeIsATextMatchedWithoutCaseOrBlanks)
{
    ComponentHost host;
    struct Case {
        const char* description;
        bool empty;
    };
    // The pairs to compare are " Card " and "CARD", which both match, and 12 or {"name": "card"},
    // which are not converted to a text. The last two rows are not objects at all and still give
    // the placeholder.
    const Case cases[] = {
        {R"({"type": " Card "})", false},
        {R"({"type": "CARD"})", false},
        {R"({"type": 12})", true},
        {R"({"type": {"name": "card"}})", true},
        {R"({"type": ""})", true},
        {R"({"type": null})", true},
        {R"({})", true},
        {R"({"type": "no_such_type"})", true},
        {R"({"type": "list_tile"})", false},
        {"[1, 2]", true},
        {R"("card")", true},
    };
    for (const Case& c : cases) {
        QWidget* element = DynamicSchemaParser::buildComponent(host.window.get(), json::parse(std::string_view(c.description)));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(DynamicSchemaParser::isEmptyElement(element), c.empty) << c.description;
        if (c.empty)
            EXPECT_EQ(element->size(), QSize(0, 0)) << c.description;
    }
}

// The first key that is present decides, even if its value is unusable. A null counts as absent,
// so "components": null falls through to "children", while "x" or an empty list under "components"
// ends the search with no children.
TEST(DynamicSchemaParserTest, ChildrenAreSearchedByPresenceAndOnlyObjectsCount)
{
    struct Case {
        const char* description;
        std::vector<const char*> texts;
    };
    const Case cases[] = {
        {R"({"components": null, "children": [{"text": "a"}]})", {"a"}},
        {R"({"components": "x", "children": [{"text": "a"}]})", {}},
        {R"({"child": {"text": "only"}})", {"only"}},
        {R"({"children": [{"text": "a"}, "text", 3, {"text": "b"}]})", {"a", "b"}},
        {R"({"components": [], "children": [{"text": "a"}]})", {}},
        {R"({})", {}},
    };
    for (const Case& c : cases) {
        std::vector<const char*> seen;
        std::vector<QString> texts;
        for (const json::Object& child : DynamicSchemaParser::extractChildren(parsedObject(c.description)))
            texts.push_back(json::readString(child, "text"));
        // Stops here on a different size, because the loop below indexes both lists with the same
        // counter.
        ASSERT_EQ(texts.size(), c.texts.size()) << c.description;
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], QString::fromLatin1(c.texts[i])) << c.description;
    }

    // Building a list skips what is not an object, without a placeholder.
    ComponentHost host;
    // Of the five entries only the two objects become widgets; "x", null and [1] are dropped,
    // hence 2.
    EXPECT_EQ(DynamicSchemaParser::buildChildren(host.window.get(), json::parse(std::string_view(R"([{"type": "text"}, "x", null, [1], {"type": "divider"}])"))).size(), 2u);
    // A single object is not taken as a list of one here, although extractChildren() accepts a
    // single object under "child".
    EXPECT_TRUE(DynamicSchemaParser::buildChildren(host.window.get(), json::parse(std::string_view(R"({"type": "text"})"))).empty());
}

// An action can be a nested object or flat keys on the component itself. Whichever of "type" and
// "action_type" is missing is filled from the other, then parameters such as "route" or "endpoint"
// are copied from the component where the action lacks them.
TEST(DynamicSchemaParserTest, ActionsMergeTheComponentsOwnParameters)
{
    struct Case {
        const char* description;
        const char* action;
    };
    // In the first row "type" is added after the existing "action_type", then "route" comes from
    // the component. In the second, a flat action starts with "type" and takes "target" along, but
    // "label" stays behind because it is not an action parameter.
    const Case cases[] = {
        {R"({"action": {"action_type": "navigate"}, "route": "/x"})",
         R"({"action_type":"navigate","type":"navigate","route":"/x"})"},
        {R"({"action_type": "reload", "target": "/t", "label": "L"})", R"({"type":"reload","action_type":"reload","target":"/t"})"},
        {R"({"action_type": ""})", "none"},
        {R"({})", "none"},
        // A text under "action" stops the search: "on_tap" is not read; the flat type decides.
        {R"({"action": "go", "on_tap": {"type": "x"}, "action_type": "pop"})", R"({"type":"pop","action_type":"pop"})"},
        {R"({"action": "go", "on_tap": {"type": "x"}})", "none"},
        {R"({"action": null, "on_tap": {"type": "x"}})", R"({"type":"x","action_type":"x"})"},
        // An empty type stays empty; missing parameters are still completed.
        {R"({"action": {"type": "", "action_type": "navigate"}, "url": "u"})", R"({"type":"","action_type":"navigate","url":"u"})"},
        {R"({"action": {"endpoint": null}, "endpoint": "/own"})", R"({"endpoint":"/own"})"},
        {R"({"action": {"endpoint": "/a"}, "endpoint": "/own", "method": "PUT"})", R"({"endpoint":"/a","method":"PUT"})"},
        // The type is kept as the value it was.
        {R"({"action": {}, "action_type": 7})", R"({"type":7,"action_type":7})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(actionText(c.description), QString::fromLatin1(c.action)) << c.description;
}

// Covers the small value readers. They take a pointer to a JSON value, with null meaning that the
// key is absent, and answer unusable input with no value, a fallback or a default instead of
// failing.
TEST(DynamicSchemaParserTest, NumbersInsetsAndAlignments)
{
    using P = DynamicSchemaParser;
    // Returns the parsed value itself, so each caller stores it in a named local before passing
    // its address on.
    auto value = [](const char* text) { return json::parse(std::string_view(text)); };
    struct NumberCase {
        const char* value;
        std::optional<double> expected;
    };
    // Numbers may come as text with blanks around them: "1.5e2" is 1.5 times 100, so 150. A
    // boolean, a list, an empty text and "inf" give no number, which keeps infinite sizes out of
    // layouts.
    const NumberCase numbers[] = {{"12", 12}, {R"(" 12 ")", 12}, {R"("1.5e2")", 150}, {R"("-.5")", -0.5},
                                  {R"("abc")", std::nullopt}, {"true", std::nullopt}, {R"("inf")", std::nullopt},
                                  {R"("")", std::nullopt}, {"[1]", std::nullopt}};
    for (const NumberCase& c : numbers) {
        const json::Value v = value(c.value);
        EXPECT_EQ(P::parseDouble(&v), c.expected) << c.value;
    }
    EXPECT_EQ(P::parseDouble(nullptr), std::nullopt);

    const QMarginsF fallback(1, 2, 3, 4);
    struct InsetCase {
        const char* value;
        QMarginsF expected;
    };
    // The margins are in Qt's order: left, top, right, bottom. A pair is horizontal then vertical,
    // so [8, 4] gives 8 left and right and 4 top and bottom. Lists of other lengths, and lists
    // holding a text, fall back as a whole; no side is taken from them.
    const InsetCase insets[] = {{"8", QMarginsF(8, 8, 8, 8)},         {"[8, 4]", QMarginsF(8, 4, 8, 4)},
                                {"[1, 2, 3, 4]", QMarginsF(1, 2, 3, 4)}, {"[8]", fallback},
                                {R"("8")", fallback},                  {"[1, 2, 3]", fallback},
                                {R"([8, "4"])", fallback},             {R"({"all": 8})", fallback}};
    for (const InsetCase& c : insets) {
        const json::Value v = value(c.value);
        EXPECT_EQ(P::parseEdgeInsets(&v, fallback), c.expected) << c.value;
    }
    EXPECT_EQ(P::parseEdgeInsets(nullptr), QMarginsF());

    struct CountCase {
        const char* description;
        std::optional<int> expected;
    };
    // Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2, where rounding down would
    // give -3. Unlike parseDouble(), a number written as text is refused.
    const CountCase counts[] = {{R"({"n": 2.9})", 2}, {R"({"n": -2.9})", -2}, {R"({"n": "3"})", std::nullopt}, {R"({"n": null})", std::nullopt}};
    for (const CountCase& c : counts)
        EXPECT_EQ(P::parseCount(parsedObject(c.description), "n"), c.expected) << c.description;

    // Alignment words ignore case but not blanks, so "END" is right-aligned while " center" is
    // unknown and falls back to left.
    const json::Value end = value(R"("END")"), centreWithBlank = value(R"(" center")"), justify = value(R"("justify")");
    EXPECT_EQ(P::parseTextAlign(&end), Qt::AlignRight);
    EXPECT_EQ(P::parseTextAlign(&centreWithBlank), Qt::AlignLeft);
    EXPECT_EQ(P::parseTextAlign(&justify), Qt::AlignJustify);
    // "SpaceBetween" is accepted, but "space_evenly" has no match and becomes start, as does a
    // missing value on the cross axis.
    const json::Value between = value(R"("SpaceBetween")"), evenly = value(R"("space_evenly")"), stretch = value(R"("Stretch")");
    EXPECT_EQ(P::parseMainAxis(&between), SduiMainAxis::spaceBetween);
    EXPECT_EQ(P::parseMainAxis(&evenly), SduiMainAxis::start);
    EXPECT_EQ(P::parseCrossAxis(&stretch), SduiCrossAxis::stretch);
    EXPECT_EQ(P::parseCrossAxis(nullptr), SduiCrossAxis::start);
}

// Colour words are looked up in the current theme, with case, outer blanks and a "theme." prefix
// ignored. The words are not the theme's own method names: "textPrimary" is strongText() and
// "canvas" is pageBackground().
TEST(DynamicSchemaParserTest, ColourWordsFollowTheThemeInForce)
{
    const QColor fallback(1, 2, 3);
    auto colour = [&](const char* text) {
        const json::Value v = json::parse(std::string_view(text));
        return DynamicSchemaParser::semanticColor(&v, fallback);
    };
    const AppTheme theme = currentTheme();
    EXPECT_EQ(colour(R"("  Theme.Surface ")"), theme.surface());
    EXPECT_EQ(colour(R"("theme.textPrimary")"), theme.strongText());
    EXPECT_EQ(colour(R"("textsecondary")"), theme.secondaryText());
    EXPECT_EQ(colour(R"("outline")"), theme.border());
    EXPECT_EQ(colour(R"("canvas")"), theme.pageBackground());
    // A hex colour is taken literally. Empty, blank, unreadable and absent values below give the
    // caller's fallback, here a colour chosen to be unlike an ordinary theme colour.
    EXPECT_EQ(colour(R"("#FF0000")"), QColor(255, 0, 0));
    EXPECT_EQ(colour(R"("")"), fallback);
    EXPECT_EQ(colour(R"("   ")"), fallback);
    EXPECT_EQ(colour(R"("not a colour")"), fallback);
    EXPECT_EQ(DynamicSchemaParser::semanticColor(nullptr, fallback), fallback);
}

// A tap reaches the context's dispatch; the control stays disabled until the action is over, so a second
// tap sends nothing; without a context a tap does nothing.
TEST(DynamicSchemaParserTest, OneTapOneRequestAndNothingWithoutAContext)
{
    ComponentHost host;
    // Keeps the dispatched action unfinished until release(), so that the second click falls while
    // the first action is still running.
    host.hold = true;
    host.build(R"({"type": "button", "label": "Pay", "action": {"type": "api_post", "endpoint": "/api/pay"}})");
    auto* button = host.find<QPushButton>(QStringLiteral("sduiButton"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(host.dispatched.size(), 1u);
    // The nested action had only "type", so "action_type" was appended after its own keys before
    // it was dispatched.
    EXPECT_EQ(json::writeString(host.dispatched[0]), QStringLiteral(R"({"type":"api_post","endpoint":"/api/pay","action_type":"api_post"})"));
    EXPECT_FALSE(button->isEnabled());
    host.release();
    // Polled, since the button is enabled again when the waiting action resumes, which need not
    // happen inside release(). The next click then counts as a second request: the block lasts for
    // one action, not for the button's life.
    EXPECT_TRUE(eventually([&] { return button->isEnabled(); }));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(host.dispatched.size(), 2u);

    // A widget with no page context above it. The button is still built and can be clicked, and it
    // stays enabled because no action was started.
    QWidget orphan;
    QWidget* element = DynamicSchemaParser::buildComponent(&orphan, json::parse(std::string_view(R"({"type": "button", "action_type": "reload"})")));
    orphan.show();
    auto* lone = element->findChild<QPushButton*>(QStringLiteral("sduiButton"));
    ASSERT_NE(lone, nullptr);
    QTest::mouseClick(lone, Qt::LeftButton);
    EXPECT_TRUE(lone->isEnabled());
}

// An input shows the page's value under its name, else its own initial value, and writes through the
// context; without a context it shows its initial value and writes nothing.
TEST(DynamicSchemaParserTest, InputsBindToTheFormValuesByName)
{
    using P = DynamicSchemaParser;
    ComponentHost host;
    // The name is a number on purpose: it is turned into the text "42", and that text is the key
    // under which the form value is stored.
    const json::Object named = parsedObject(R"({"name": 42, "initial_value": "seed"})");
    EXPECT_EQ(P::inputKey(named), QStringLiteral("42"));
    EXPECT_EQ(P::inputKey(parsedObject(R"({})")), QString());
    EXPECT_EQ(json::writeString(P::boundValue(host.window.get(), named)), QStringLiteral(R"("seed")"));
    (*host.formValues)["42"] = nullptr;
    // A stored null counts as no value, so the initial value shows through.
    EXPECT_EQ(json::writeString(P::boundValue(host.window.get(), named)), QStringLiteral(R"("seed")"));
    // The write replaces the null under the same key, so the map still has one entry. From then on
    // the stored value wins over "seed".
    P::writeValue(host.window.get(), named, json::Value(true));
    EXPECT_EQ(json::writeString(*host.formValues), QStringLiteral(R"({"42":true})"));
    EXPECT_EQ(json::writeString(P::boundValue(host.window.get(), named)), QStringLiteral("true"));

    QWidget orphan;
    EXPECT_EQ(json::writeString(P::boundValue(&orphan, named)), QStringLiteral(R"("seed")"));
    P::writeValue(&orphan, named, json::Value(1));
    // With neither a context nor an initial value the result is a JSON null, not an error.
    EXPECT_TRUE(P::boundValue(&orphan, parsedObject(R"({"name": "x"})")).is_null());
}
