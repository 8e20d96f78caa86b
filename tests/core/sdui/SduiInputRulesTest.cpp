/*
 * Checks the rules that accept or refuse a form input's value, and the helpers around them: option
 * lists, date and time values, colour texts, the wizard's search for empty required inputs, and
 * the encoding of search paths. Input descriptions are JSON texts parsed on the spot, so each case
 * shows the exact shape it is about. Text validation answers with an optional message, where no
 * message means valid; the wizard check answers with the labels of the inputs still missing. The
 * wizard test changes one values object as it goes, so its steps depend on their order.
 */
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiInputRules.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

namespace {

using R = SduiInputRules;

} // namespace

// Only the JSON boolean true makes an input required, directly or inside "validation". The text
// "true" and the number 1 do not count, and a "validation" that is not an object is passed over.
TEST(SduiInputRulesTest, RequiredRuleAndItsMessage)
{
    EXPECT_TRUE(R::isRequired(parsedObject(R"({"required": true})")));
    EXPECT_TRUE(R::isRequired(parsedObject(R"({"validation": {"required": true}})")));
    EXPECT_FALSE(R::isRequired(parsedObject(R"({"required": "true"})")));
    EXPECT_FALSE(R::isRequired(parsedObject(R"({"required": 1})")));
    EXPECT_FALSE(R::isRequired(parsedObject(R"({"validation": "required"})")));
    // The message is chosen in three steps: "required_message" inside "validation", then the label
    // followed by "is required.", then a sentence without a label.
    EXPECT_EQ(R::requiredMessage(parsedObject(R"({"label": "Phone"})")), QStringLiteral("Phone is required."));
    EXPECT_EQ(R::requiredMessage(parsedObject(R"({})")), QStringLiteral("This field is required."));
    EXPECT_EQ(R::requiredMessage(parsedObject(R"({"label": "Phone", "validation": {"required_message": "We need a phone."}})")),
              QStringLiteral("We need a phone."));
    // A message outside "validation" is not the server's message for the rule.
    EXPECT_EQ(R::requiredMessage(parsedObject(R"({"label": "Phone", "required_message": "ignored"})")), QStringLiteral("Phone is required."));
}

// Every text rule in its order, with its message; the first that fails speaks.
TEST(SduiInputRulesTest, TextRulesInOrderWithEveryMessage)
{
    struct Case {
        const char* description;
        // No text stands for an input that has no value yet, which is different from a text of
        // spaces.
        std::optional<QString> text;
        // No message means the text is valid. An empty message would not compare equal to that.
        std::optional<QString> message;
    };
    // Printed for a case without text, so in a failure line absent and empty text look the same
    // after the slash.
    const QString none;
    // Numbers behind some rows: a "min_length" of 2.9 is cut to 2, so "a" is refused with "at
    // least 2". "ab" and an emoji make 2 + 2 = 4 units, over the limit of 3, while one emoji alone
    // meets a minimum of 2. With 9 outside and 2 inside "validation", the inner 2 counts and "abc"
    // passes. A bound may be text: "100" refuses 100.5, but "abc" is no bound, so -50 is checked
    // against the maximum of 10 only. Bounds are inclusive: 10 passes a maximum of 10.
    const Case cases[] = {
        // Required, blank after trimming; absent text counts as empty.
        {R"({"required": true, "label": "Name"})", QStringLiteral("   "), QStringLiteral("Name is required.")},
        {R"({"required": true, "label": "Name"})", std::nullopt, QStringLiteral("Name is required.")},
        {R"({"required": true, "label": "Name"})", QStringLiteral("Al"), std::nullopt},
        // Empty and not required: valid whatever the other rules say.
        {R"({"min_length": 3, "pattern": "^\\d+$", "keyboard_type": "email"})", QStringLiteral(""), std::nullopt},
        // Not required, spaces only: the other rules see the text untrimmed.
        {R"({"min_length": 3})", QStringLiteral("  "), QStringLiteral("Enter at least 3 characters.")},
        {R"({"keyboard_type": "number"})", QStringLiteral("  "), QStringLiteral("Enter a valid number.")},
        // Lengths, from "validation" first, messages from "validation" only.
        {R"({"min_length": 3})", QStringLiteral("ab"), QStringLiteral("Enter at least 3 characters.")},
        {R"({"validation": {"min_length": 3, "min_length_message": "Too short."}})", QStringLiteral("ab"), QStringLiteral("Too short.")},
        {R"({"min_length": 3, "min_length_message": "not used"})", QStringLiteral("ab"), QStringLiteral("Enter at least 3 characters.")},
        {R"({"min_length": 9, "validation": {"min_length": 2}})", QStringLiteral("abc"), std::nullopt},
        {R"({"max_length": 4})", QStringLiteral("abcde"), QStringLiteral("Enter no more than 4 characters.")},
        {R"({"validation": {"max_length": 4, "max_length_message": "Four at most."}})", QStringLiteral("abcde"), QStringLiteral("Four at most.")},
        {R"({"min_length": 2.9})", QStringLiteral("a"), QStringLiteral("Enter at least 2 characters.")},
        // Lengths count UTF-16 code units: an emoji is two.
        {R"({"max_length": 3})", QStringLiteral("ab\U0001F600"), QStringLiteral("Enter no more than 3 characters.")},
        {R"({"min_length": 2})", QStringLiteral("\U0001F600"), std::nullopt},
        // The length rule comes before the pattern.
        {R"({"min_length": 5, "pattern": "^x$"})", QStringLiteral("abc"), QStringLiteral("Enter at least 5 characters.")},
        // Pattern: searched anywhere, anchors make it whole.
        {R"({"pattern": "\\d"})", QStringLiteral("a1b"), std::nullopt},
        {R"({"pattern": "^\\d+$"})", QStringLiteral("a1b"), QStringLiteral("Enter a valid value.")},
        {R"({"validation": {"pattern": "^[A-Z]{3}$", "pattern_message": "Three capitals."}})", QStringLiteral("abc"), QStringLiteral("Three capitals.")},
        {R"({"pattern": "^[a-z]+$"})", QStringLiteral("ABC"), QStringLiteral("Enter a valid value.")},
        {R"({"pattern": "(unclosed"})", QStringLiteral("abc"), R::invalidRuleMessage},
        {R"({"pattern": "(unclosed"})", QStringLiteral(""), std::nullopt},
        // E-mail.
        {R"({"keyboard_type": "email"})", QStringLiteral("ada@example.com"), std::nullopt},
        {R"({"keyboard_type": "EMAIL"})", QStringLiteral("ada@example"), QStringLiteral("Enter a valid email address.")},
        {R"({"keyboard_type": "email"})", QStringLiteral("a da@example.com"), QStringLiteral("Enter a valid email address.")},
        {R"({"keyboard_type": "email", "validation": {"email_message": "Check the address."}})", QStringLiteral("a@b@c.d"),
         QStringLiteral("Check the address.")},
        // Number and bounds; the number message cannot be replaced.
        {R"({"keyboard_type": "number"})", QStringLiteral("1e3"), std::nullopt},
        {R"({"keyboard_type": "number"})", QStringLiteral(" -2.5 "), std::nullopt},
        {R"({"keyboard_type": "number", "validation": {"pattern_message": "x", "email_message": "y"}})", QStringLiteral("abc"),
         QStringLiteral("Enter a valid number.")},
        {R"({"keyboard_type": "number"})", QStringLiteral("12,5"), QStringLiteral("Enter a valid number.")},
        {R"({"keyboard_type": "number", "min": 1})", QStringLiteral("0"), QStringLiteral("Value must be at least 1.0.")},
        {R"({"keyboard_type": "number", "min": 2.5})", QStringLiteral("2"), QStringLiteral("Value must be at least 2.5.")},
        {R"({"keyboard_type": "number", "validation": {"max": "100"}})", QStringLiteral("100.5"), QStringLiteral("Value must be at most 100.0.")},
        {R"({"keyboard_type": "number", "min": "abc", "max": 10})", QStringLiteral("-50"), std::nullopt},
        {R"({"keyboard_type": "number", "min": 0, "max": 10})", QStringLiteral("10"), std::nullopt},
        // A phone has no rule of its own; without a keyboard type bounds mean nothing.
        {R"({"keyboard_type": "phone"})", QStringLiteral("call me"), std::nullopt},
        {R"({"min": 5})", QStringLiteral("1"), std::nullopt},
    };
    // A failure prints the description and the text, since many rows share the same message and
    // could not be told apart by it.
    for (const Case& c : cases)
        EXPECT_EQ(R::textMessage(parsedObject(c.description), c.text), c.message) << c.description << " / " << c.text.value_or(none).toStdString();
}

// This form ends up in the messages, where a minimum of 1 reads "at least 1.0". A whole number
// gains ".0"; a fraction keeps its short form, so 0.1 does not turn into a long row of digits.
TEST(SduiInputRulesTest, BoundsAreWrittenWithADecimalPlace)
{
    EXPECT_EQ(R::boundText(5), QStringLiteral("5.0"));
    EXPECT_EQ(R::boundText(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(R::boundText(-3), QStringLiteral("-3.0"));
    EXPECT_EQ(R::boundText(0.1), QStringLiteral("0.1"));
}

TEST(SduiInputRulesTest, OptionFormats)
{
    using O = R::Option;
    // One list with all the shapes an entry can take. "name" stands in for a missing label and
    // "code" for a missing value, a missing value is otherwise filled from the label, and a bare
    // number or text serves as both.
    const json::Value list = json::parse(std::string_view(
        R"([{"label": "Cash", "value": "cash"}, {"name": "Card", "code": 7}, {"value": "bank"}, {"label": "Other"}, 12, "Wallet"])"));
    // Each pair is label first, value second, in the order of the list. Values become text, so
    // code 7 is "7". The entry with only a value keeps an empty label here.
    EXPECT_EQ(R::dropdownOptions(&list), (std::vector<O>{{"Cash", "cash"}, {"Card", "7"}, {"", "bank"}, {"Other", "Other"},
                                                         {"12", "12"}, {"Wallet", "Wallet"}}));
    // The selects take the value as a label of last resort.
    EXPECT_EQ(R::selectOptions(&list)[2], (O{"bank", "bank"}));
    // An object works the other way round from what one may expect: the key is the value and the
    // member's text is the label, so "m": "Male" becomes the label Male with the value m.
    const json::Value entries = json::parse(std::string_view(R"({"m": "Male", "f": "Female"})"));
    EXPECT_EQ(R::dropdownOptions(&entries), (std::vector<O>{{"Male", "m"}, {"Female", "f"}}));
    // A plain text is not split at its commas; it gives no options.
    const json::Value text = json::parse(std::string_view(R"("a,b")"));
    EXPECT_TRUE(R::dropdownOptions(&text).empty());
    // The multi-select also takes "id" as the value, turned into text: 11 becomes "11".
    const json::Value staff = json::parse(std::string_view(R"([{"id": 11, "name": "Ann"}, {"value": "b", "label": "Ben"}, "Chloe"])"));
    EXPECT_EQ(R::multiSelectOptions(&staff), (std::vector<O>{{"Ann", "11"}, {"Ben", "b"}, {"Chloe", "Chloe"}}));
}

// The mode is read without regard to case, and an unknown or absent one means a date. The values
// are fixed patterns with leading zeros, independent of the user's locale: 9:07 is written 09:07,
// with a blank and no "T" between date and time.
TEST(SduiInputRulesTest, DateAndTimeValueForms)
{
    using M = R::DateTimeMode;
    EXPECT_EQ(R::dateTimeMode(parsedObject(R"({"mode": "TIME"})")), M::time);
    EXPECT_EQ(R::dateTimeMode(parsedObject(R"({"mode": "datetime"})")), M::dateTime);
    EXPECT_EQ(R::dateTimeMode(parsedObject(R"({"mode": "date_time"})")), M::dateTime);
    EXPECT_EQ(R::dateTimeMode(parsedObject(R"({"mode": "week"})")), M::date);
    EXPECT_EQ(R::dateTimeMode(parsedObject(R"({})")), M::date);
    const QDate day(2025, 3, 3);
    EXPECT_EQ(R::dateTimeValue(M::date, day, QTime(9, 7)), QStringLiteral("2025-03-03"));
    EXPECT_EQ(R::dateTimeValue(M::dateTime, day, QTime(9, 7)), QStringLiteral("2025-03-03 09:07"));
    // The date is invalid on purpose: in time mode it has no influence on the result.
    EXPECT_EQ(R::dateTimeValue(M::time, QDate(), QTime(19, 5)), QStringLiteral("19:05"));
    // Midnight is a real time and must not be taken for an absent one.
    EXPECT_EQ(R::dateTimeValue(M::time, QDate(), QTime(0, 0)), QStringLiteral("00:00"));
}

// The result is "#" and six capital digits. Eight digits lose the leading pair, the alpha:
// FF6366F1 becomes #6366F1. Whatever does not fit, three-digit colours included, becomes #1D4ED8.
TEST(SduiInputRulesTest, ColourTextsAreNormalised)
{
    EXPECT_EQ(R::normalizeHex(QStringLiteral("  #10b981 ")), QStringLiteral("#10B981"));
    EXPECT_EQ(R::normalizeHex(QStringLiteral("FF6366F1")), QStringLiteral("#6366F1"));
    EXPECT_EQ(R::normalizeHex(QStringLiteral("#6366f1")), QStringLiteral("#6366F1"));
    EXPECT_EQ(R::normalizeHex(QStringLiteral("abc")), QStringLiteral("#1D4ED8"));
    EXPECT_EQ(R::normalizeHex(QStringLiteral("blue")), QStringLiteral("#1D4ED8"));
    EXPECT_EQ(R::normalizeHex(QStringLiteral("#GG0000")), QStringLiteral("#1D4ED8"));
}

TEST(SduiInputRulesTest, WizardFindsRequiredInputsLeftEmpty)
{
    // The entries mark the limits of the search. Children of a card are visited, but inputs inside
    // "tabs" are not, so Hidden is never reported. A checkbox is not among the tested kinds, and
    // an input without a name has no form value to look up. The type is trimmed and lower-cased
    // before it is compared, as " Date_Time_Picker " shows.
    const json::Value step = json::parse(std::string_view(R"({"components": [
        {"type": "text_input", "name": "name", "label": "Name", "required": true},
        {"type": "card", "children": [
            {"type": "dropdown_select", "name": "tier", "label": "Tier", "validation": {"required": true}},
            {"type": " Date_Time_Picker ", "name": "joined", "required": true}]},
        {"type": "tabs", "tabs": [{"type": "text_input", "name": "hidden", "label": "Hidden", "required": true}]},
        {"type": "checkbox", "name": "terms", "label": "Terms", "required": true},
        {"type": "text_input", "label": "No name", "required": true},
        {"type": "file_upload", "name": "photo", "label": "Photo", "required": true},
        {"type": "text_input", "name": "optional", "label": "Optional"}]})"));
    // A text of spaces counts as empty and "joined" has no entry at all, so both are missing. The
    // empty photo list counts as a value.
    json::Object values{{"name", "   "}, {"tier", "gold"}, {"photo", json::Array{}}};
    // Labels come in the order of the description; "joined" has no label, so its name is shown
    // instead.
    EXPECT_EQ(R::missingRequired(step, &values), (QStringList{"Name", "joined"}));
    // Fills the two gaps in the same object; the check after it expects nothing to be missing any
    // more.
    values["name"] = "Ada";
    values["joined"] = "2025-03-03";
    EXPECT_TRUE(R::missingRequired(step, &values).isEmpty());
    // Without form values every named required input of the tested kinds is missing.
    EXPECT_EQ(R::missingRequired(step, nullptr), (QStringList{"Name", "Tier", "joined", "Photo"}));
    // A single child object is walked too.
    const json::Value single = json::parse(std::string_view(R"({"child": {"type": "text_input", "name": "a", "label": "Phone", "required": true}})"));
    // The values hold no entry "a", so the input is reported by its label.
    EXPECT_EQ(R::missingRequired(single, &values), QStringList{"Phone"});
}

// The search is added with "?" or, when the path already has a query, with "&". An empty search
// still adds the parameter, with nothing after "=".
TEST(SduiInputRulesTest, SearchPathsAreEncodedAsUriComponents)
{
    EXPECT_EQ(SduiAction::searchPath(QStringLiteral("/api/tenant/products"), QStringLiteral("red shoes")),
              QStringLiteral("/api/tenant/products?search=red%20shoes"));
    EXPECT_EQ(SduiAction::searchPath(QStringLiteral("/api/tenant/products?page=2"), QStringLiteral("red shoes")),
              QStringLiteral("/api/tenant/products?page=2&search=red%20shoes"));
    EXPECT_EQ(SduiAction::searchPath(QStringLiteral("/p"), QString()), QStringLiteral("/p?search="));
    // Encoding works on the UTF-8 bytes: é is the two bytes C3 A9 and becomes %C3%A9. "&", "/",
    // "%" and "+" are encoded too, since left alone they could be read as part of the address
    // instead of the search text.
    EXPECT_EQ(SduiAction::uriComponent(QStringLiteral("café & co/50%+1")), QStringLiteral("caf%C3%A9%20%26%20co%2F50%25%2B1"));
    // These marks stay as they are, the same set that JavaScript's encodeURIComponent leaves
    // alone.
    EXPECT_EQ(SduiAction::uriComponent(QStringLiteral("a-_.!~*'()z")), QStringLiteral("a-_.!~*'()z"));
}
