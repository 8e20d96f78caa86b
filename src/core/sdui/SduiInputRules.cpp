/*
 * Turns loosely typed JSON descriptions of inputs into definite answers: an error message or none,
 * option lists, date and colour texts, and the labels of inputs still to be filled. Everything is
 * computed from the arguments; what persists between calls is the compiled expressions and the set
 * of patterns already logged. Text checks read their rules through shared lookup helpers that
 * decide where a rule may stand, and stop at the first failure, so the order of the checks decides
 * which message appears. The search through a wizard step is recursive and applies the same
 * required rule as the text check.
 */
#include "core/sdui/SduiInputRules.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

const QString SduiInputRules::invalidRuleMessage = QStringLiteral("This field has an invalid validation rule.");

namespace {

const json::Object* validationOf(const json::Object& description)
{
    return json::asObject(json::find(description, "validation"));
}

// A rule value: from "validation" first, else from the component itself.
const json::Value* ruleValue(const json::Object& description, std::string_view key)
{
    // Presence decides, not usability: a "min_length" of the wrong type inside "validation" still
    // hides a good one on the component, and the rule then counts as absent.
    if (const json::Object* validation = validationOf(description)) {
        if (const json::Value* value = json::find(*validation, key))
            return value;
    }
    return json::find(description, key);
}

// A message: from "validation" only.
std::optional<QString> ruleMessage(const json::Object& description, std::string_view key)
{
    const json::Object* validation = validationOf(description);
    const json::Value* value = validation ? json::find(*validation, key) : nullptr;
    return value ? std::optional<QString>(json::textForm(*value)) : std::nullopt;
}

// A length rule: a JSON number, cut to its whole part.
std::optional<qint64> lengthRule(const json::Object& description, std::string_view key)
{
    const json::Value* value = ruleValue(description, key);
    if (!value || !value->is_number())
        return std::nullopt;
    // Truncation goes toward zero, so 2.9 gives 2 and -0.5 gives 0. A text such as "5" was already
    // turned away above, unlike "min" and "max", which go through readNumber() and may be texts.
    const double whole = std::trunc(value->to_number<double>());
    return std::isfinite(whole) ? std::optional<qint64>(qint64(whole)) : std::nullopt;
}

QString wholeText(qint64 n) { return QString::number(n); }

// A bad pattern is reported once per run, not at every keystroke.
void logBadPattern(const QString& pattern, const QString& error)
{
    // Shared by every call for the life of the process and keyed by the pattern text, so two
    // fields with the same bad pattern produce one warning.
    static QSet<QString> logged;
    if (logged.contains(pattern))
        return;
    logged.insert(pattern);
    qWarning().noquote() << "SduiInputRules: the validation pattern" << pattern << "cannot be read:" << error;
}

using Option = SduiInputRules::Option;

// A list element by element (objects through `fromObject`, anything else its text for both), or an object
// entry by entry (key = value, entry = label); anything else gives none.
template <typename FromObject>
std::vector<Option> readOptionList(const json::Value* options, FromObject fromObject)
{
    // Order and duplicates of a list are kept. A null pointer gives an empty result, so callers
    // can pass on the outcome of a lookup untested.
    std::vector<Option> out;
    if (!options)
        return out;
    if (const json::Array* list = options->if_array()) {
        for (const json::Value& entry : *list) {
            if (const json::Object* object = entry.if_object()) {
                out.push_back(fromObject(*object));
            } else {
                const QString text = json::textForm(entry);
                out.push_back(Option{text, text});
            }
        }
    } else if (const json::Object* entries = options->if_object()) {
        // Option is filled by position, label first: {"a": "Alpha"} becomes label "Alpha" and
        // value "a".
        for (const auto& entry : *entries)
            out.push_back(Option{json::textForm(entry.value()), json::toQString(entry.key())});
    }
    return out;
}

std::vector<Option> readOptions(const json::Value* options, bool valueAsLabel)
{
    return readOptionList(options, [valueAsLabel](const json::Object& object) {
        // {"value": "x"} gives an empty label for the plain drop-down but the label "x" when
        // valueAsLabel is set. The value falls back the other way in both cases: {"name": "Red"}
        // gives "Red" twice.
        const json::Value* label = valueAsLabel ? json::find(object, {"label", "name", "value"}) : json::find(object, {"label", "name"});
        const QString labelText = label ? json::textForm(*label) : QString();
        const json::Value* value = json::find(object, {"value", "code"});
        return Option{labelText, value ? json::textForm(*value) : labelText};
    });
}

// Must stay lower case, because walkMissing() lower-cases the type before comparing.
const char* const kTestedTypes[] = {"text_input", "dropdown_select", "date_time_picker", "file_upload"};

// Goes depth first and handles a node before its children, which yields document order. Children
// are visited whatever the node's own type, so inputs nested in layout components are reached too.
void walkMissing(const json::Value& node, const json::Object* formValues, QStringList& out)
{
    if (const json::Array* list = node.if_array()) {
        for (const json::Value& entry : *list)
            walkMissing(entry, formValues, out);
        return;
    }
    const json::Object* object = node.if_object();
    if (!object)
        return;
    const json::Value* typeValue = json::find(*object, "type");
    const QString type = typeValue ? json::textForm(*typeValue).toLower().trimmed() : QString();
    bool tested = false;
    for (const char* candidate : kTestedTypes)
        tested = tested || type == QLatin1String(candidate);
    if (tested && SduiInputRules::isRequired(*object)) {
        const json::Value* nameValue = json::find(*object, "name");
        const QString name = nameValue ? json::textForm(*nameValue) : QString();
        // Kept in a named variable because the string_view passed to the lookup points into it; a
        // temporary would be gone before the lookup ran.
        const std::string key = name.toStdString();
        const json::Value* value = formValues ? json::find(*formValues, std::string_view(key)) : nullptr;
        // Only a text can be present and still missing. A stored number, boolean or list counts as
        // filled, even 0, false or an empty list.
        const bool missing = !value || (value->is_string() && json::toQString(value->get_string()).trimmed().isEmpty());
        // An input without a name has no key to look up in the form values, so it is left out
        // rather than reported as missing.
        if (!name.isEmpty() && missing) {
            const json::Value* label = json::find(*object, "label");
            out << (label ? json::textForm(*label) : name);
        }
    }
    if (const json::Value* children = json::find(*object, {"components", "children", "child"}))
        walkMissing(*children, formValues, out);
}

} // namespace

bool SduiInputRules::isRequired(const json::Object& description)
{
    // The two places are joined by "or": a false here does not cancel a true in "validation",
    // unlike the other rules, where "validation" wins. The text "true" and the number 1 do not
    // count.
    const json::Value* required = json::find(description, "required");
    if (required && required->is_bool() && required->get_bool())
        return true;
    const json::Object* validation = validationOf(description);
    const json::Value* inner = validation ? json::find(*validation, "required") : nullptr;
    return inner && inner->is_bool() && inner->get_bool();
}

QString SduiInputRules::requiredMessage(const json::Object& description)
{
    if (std::optional<QString> given = ruleMessage(description, "required_message"))
        return *given;
    const json::Value* label = json::find(description, "label");
    return (label ? json::textForm(*label) : QStringLiteral("This field")) + QStringLiteral(" is required.");
}

QString SduiInputRules::keyboardType(const json::Object& description)
{
    const json::Value* value = json::find(description, "keyboard_type");
    return value ? json::textForm(*value).toLower() : QString();
}

QString SduiInputRules::boundText(double bound)
{
    return QString::fromStdString(json::formatDouble(bound));
}

std::optional<double> SduiInputRules::readNumber(const json::Value* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return value->to_number<double>();
    if (!value->is_string())
        return std::nullopt;
    // The usual floating-point notation only: no "inf", "nan", hexadecimal or thousands separators.
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const QString text = json::toQString(value->get_string()).trimmed();
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    // The pattern checks the shape, not the size: "1e999" passes it but does not fit a double, and
    // so gives none.
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    return ok && std::isfinite(parsed) ? std::optional<double>(parsed) : std::nullopt;
}

std::optional<QString> SduiInputRules::textMessage(const json::Object& description, const std::optional<QString>& given)
{
    const QString text = given.value_or(QString());
    if (isRequired(description) && text.trimmed().isEmpty())
        return requiredMessage(description);
    // An optional field left empty is valid whatever its other rules say, so "min_length" 3 does
    // not complain until something is typed. Blanks alone are not empty here: they go on to the
    // rules below, which measure the text untrimmed.
    if (text.isEmpty())
        return std::nullopt;

    // With "min_length" 3, "ab" has size 2 and fails, while "abc" passes. The number is put into
    // the built-in message only; a message from the server is returned as it stands.
    if (const std::optional<qint64> minimum = lengthRule(description, "min_length"); minimum && text.size() < *minimum)
        return ruleMessage(description, "min_length_message")
            .value_or(QStringLiteral("Enter at least %1 characters.").arg(wholeText(*minimum)));
    if (const std::optional<qint64> maximum = lengthRule(description, "max_length"); maximum && text.size() > *maximum)
        return ruleMessage(description, "max_length_message")
            .value_or(QStringLiteral("Enter no more than %1 characters.").arg(wholeText(*maximum)));

    const json::Value* patternValue = ruleValue(description, "pattern");
    const QString pattern = patternValue ? json::textForm(*patternValue) : QString();
    if (!pattern.isEmpty()) {
        const QRegularExpression expression(pattern);
        if (!expression.isValid()) {
            logBadPattern(pattern, expression.errorString());
            // Returned like any failed rule, and before the keyboard checks run. A caller that
            // must not block on it has to compare the result with this constant.
            return invalidRuleMessage;
        }
        // A match anywhere in the text is enough: the pattern \d{3} accepts "ab1234". A pattern
        // meant for the whole text has to bring its own anchors.
        if (!expression.match(text).hasMatch())
            return ruleMessage(description, "pattern_message").value_or(QStringLiteral("Enter a valid value."));
    }

    const QString keyboard = keyboardType(description);
    if (keyboard == QLatin1String("email")) {
        static const QRegularExpression email(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
        if (!email.match(text).hasMatch())
            return ruleMessage(description, "email_message").value_or(QStringLiteral("Enter a valid email address."));
    } else if (keyboard == QLatin1String("number")) {
        // Wrapped as JSON so that the typed text and the bounds are read by the same rules. The
        // bounds are inclusive, and one that cannot be read is ignored: with "min" 5, "5" passes
        // and "4.5" gives "Value must be at least 5.0."
        const json::Value asText = json::str(text);
        const std::optional<double> number = readNumber(&asText);
        if (!number)
            return QStringLiteral("Enter a valid number.");
        const std::optional<double> minimum = readNumber(ruleValue(description, "min"));
        if (minimum && *number < *minimum)
            return QStringLiteral("Value must be at least %1.").arg(boundText(*minimum));
        const std::optional<double> maximum = readNumber(ruleValue(description, "max"));
        if (maximum && *number > *maximum)
            return QStringLiteral("Value must be at most %1.").arg(boundText(*maximum));
    }
    return std::nullopt;
}

std::vector<SduiInputRules::Option> SduiInputRules::dropdownOptions(const json::Value* options)
{
    return readOptions(options, false);
}

std::vector<SduiInputRules::Option> SduiInputRules::selectOptions(const json::Value* options)
{
    return readOptions(options, true);
}

std::vector<SduiInputRules::Option> SduiInputRules::multiSelectOptions(const json::Value* options)
{
    return readOptionList(options, [](const json::Object& object) {
        // "name" wins over "label" here, the reverse of the other selects, and a missing id stays
        // empty instead of taking the label.
        const json::Value* id = json::find(object, {"id", "value"});
        const json::Value* label = json::find(object, {"name", "label"});
        return Option{label ? json::textForm(*label) : QString(), id ? json::textForm(*id) : QString()};
    });
}

SduiInputRules::DateTimeMode SduiInputRules::dateTimeMode(const json::Object& description)
{
    const json::Value* value = json::find(description, "mode");
    const QString mode = value ? json::textForm(*value).toLower() : QString();
    if (mode == QLatin1String("time"))
        return DateTimeMode::time;
    if (mode == QLatin1String("datetime") || mode == QLatin1String("date_time"))
        return DateTimeMode::dateTime;
    return DateTimeMode::date;
}

QString SduiInputRules::dateTimeValue(DateTimeMode mode, QDate date, QTime time)
{
    // Pads to two digits, so 7 becomes "07". Both texts are built before the mode is looked at,
    // but each mode needs valid input only for the parts it returns.
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    const QString day = QString::number(date.year()) + u'-' + two(date.month()) + u'-' + two(date.day());
    const QString clock = two(time.hour()) + u':' + two(time.minute());
    switch (mode) {
    case DateTimeMode::time: return clock;
    case DateTimeMode::dateTime: return day + u' ' + clock;
    case DateTimeMode::date: break;
    }
    return day;
}

QString SduiInputRules::normalizeHex(const QString& text)
{
    // Upper-casing has to come before the test below, which knows only A to F. "#80ff0000" becomes
    // "80FF0000", loses its first two digits and ends as "#FF0000"; the short form "#fff" has
    // three digits and gets the default.
    QString digits = text.trimmed().remove(u'#').toUpper();
    if (digits.size() == 8)
        digits = digits.mid(2);
    static const QRegularExpression six(QStringLiteral("^[0-9A-F]{6}$"));
    if (!six.match(digits).hasMatch())
        digits = QStringLiteral("1D4ED8");
    return u'#' + digits;
}

QStringList SduiInputRules::missingRequired(const json::Value& step, const json::Object* formValues)
{
    QStringList out;
    // The step itself is never tested as an input, only what lies beneath it. A step that is not
    // an object gives an empty list.
    if (const json::Object* object = step.if_object()) {
        if (const json::Value* children = json::find(*object, {"components", "children", "child"}))
            walkMissing(*children, formValues, out);
    }
    return out;
}
