/*
 * Interprets server-driven action maps and the answers to them, without keeping any state. Types
 * are reduced to one canonical spelling, so that callers compare against a single name per action.
 * Addresses are built in layers: the encoders make the parts, withQuery() joins them on, and
 * searchPath() and filteredAddress() choose what goes in. The readers of answers return a value
 * only when the expected shape is there, and none otherwise.
 */
#include "core/sdui/SduiAction.h"

#include "core/utils/ContactLinks.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <limits>

const json::Value* SduiAction::rawType(const json::Object& action)
{
    return json::find(action, {"type", "action_type"});
}

std::optional<QString> SduiAction::canonicalType(const json::Value* value)
{
    if (!value || value->is_null())
        return std::nullopt;
    static const QHash<QString, QString> aliases{
        {QStringLiteral("navigate_to"), QStringLiteral("navigate")},
        {QStringLiteral("submit_form"), QStringLiteral("form_submit")},
        {QStringLiteral("open_bottom_sheet"), QStringLiteral("open_remote_sheet")},
        {QStringLiteral("show_bottom_sheet"), QStringLiteral("open_remote_sheet")},
        {QStringLiteral("show_quotation_sheet"), QStringLiteral("open_quotation_modal")},
        {QStringLiteral("reload_component"), QStringLiteral("refresh_sheet")},
    };
    // Cleaned before the lookup, so " Submit_Form " still finds its alias and becomes
    // "form_submit". An unknown type passes through in its cleaned form.
    const QString type = json::textForm(*value).toLower().trimmed();
    return aliases.value(type, type);
}

std::optional<QString> SduiAction::text(const json::Object& action, const json::Keys& keys)
{
    const json::Value* value = json::find(action, keys);
    if (!value)
        return std::nullopt;
    return json::textForm(*value);
}

QString SduiAction::textOr(const json::Object& action, const json::Keys& keys, const QString& fallback)
{
    return text(action, keys).value_or(fallback);
}

bool SduiAction::flag(const json::Object& action, std::string_view key)
{
    const json::Value* value = json::find(action, key);
    // The text "true" and the number 1 both count as false here.
    return value && value->is_bool() && value->get_bool();
}

QString SduiAction::formEncodedPair(const QString& name, const QString& value)
{
    const auto encode = [](const QString& text) {
        // Spaces are left out of the percent-encoding and then turned into "+". A typed plus is
        // "%2B" by then, so the two cannot be confused: "a b+c" becomes "a+b%2Bc".
        QByteArray bytes = QUrl::toPercentEncoding(text, " ");
        bytes.replace(' ', '+');
        return QString::fromLatin1(bytes);
    };
    return encode(name) + u'=' + encode(value);
}

QString SduiAction::uriComponent(const QString& text)
{
    return QString::fromLatin1(ContactLinks::uriComponent(text));
}

QString SduiAction::searchPath(const QString& base, const QString& text)
{
    // The blank is escaped differently from filteredAddress(): "red tea" gives "search=red%20tea"
    // here, not "red+tea".
    return withQuery(base, {QStringLiteral("search=") + uriComponent(text)});
}

QString SduiAction::withQuery(const QString& address, const QStringList& entries)
{
    if (entries.isEmpty())
        return address;
    // The entries must come already encoded, since they are joined as they are: "/items?page=2"
    // with "a=1" and "b=2" gives "/items?page=2&a=1&b=2".
    return address + (address.contains(u'?') ? u'&' : u'?') + entries.join(u'&');
}

bool SduiAction::isSecretFieldName(const QString& name)
{
    // Fields are known here only by their names. Word boundaries are "_", "-", ".", blanks, digits and the
    // step from a small to a capital letter, so "pincode" and "shipping" stay while "userPin" goes.
    static const QRegularExpression camel(QStringLiteral("([a-z])([A-Z])"));
    static const QRegularExpression secret(QStringLiteral("(^|[^a-z])(pass(word|code|phrase)?|pwd|pin|otp|secret)([^a-z]|$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString words = name;
    // Must run before the match, which ignores case and so cannot see a capital as a boundary:
    // "userPin" becomes "user_Pin", where "Pin" stands between "_" and the end.
    words.replace(camel, QStringLiteral("\\1_\\2"));
    // The second test catches "password" inside a longer word, as in "mypassword1", where the
    // pattern finds no boundary in front of it.
    return secret.match(words).hasMatch() || name.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

bool SduiAction::isSecretField(const QString& name, const QSet<QString>& masked)
{
    return masked.contains(name) || isSecretFieldName(name);
}

QString SduiAction::filteredAddress(const json::Object& action, const json::Object& formValues,
                                    const QSet<QString>& masked)
{
    QStringList names;
    // An empty "fields" list names nothing and leaves the endpoint without additions; only a
    // missing or non-list value brings in the whole form.
    if (const json::Array* fields = json::asArray(json::find(action, "fields"))) {
        for (const json::Value& field : *fields)
            names << json::textForm(field);
    } else {
        for (const auto& member : formValues)
            names << json::toQString(member.key());
    }
    QStringList entries;
    for (const QString& name : names) {
        const json::Value* value = formValues.if_contains(json::toJsonString(name));
        if (!value || value->is_null() || value->is_array() || value->is_object())
            continue;
        const QString text = json::textForm(*value).trimmed();
        // The secret check also applies to names listed in "fields", so the server cannot ask for
        // a masked value in this way.
        if (!text.isEmpty() && !isSecretField(name, masked))
            entries << formEncodedPair(name, text);
    }
    return withQuery(textOr(action, "endpoint"), entries);
}

std::optional<json::Object> SduiAction::postSaleData(const json::Object& answer)
{
    const json::Object* request = json::asObject(json::find(answer, "post_sale_sheet"));
    if (!request)
        return std::nullopt;
    const json::Value* action = json::find(*request, "action");
    const json::Object* data = json::asObject(json::find(*request, "data"));
    if (!action || json::textForm(*action) != u"show_post_sale_sheet" || !data)
        return std::nullopt;
    return *data;
}

std::optional<json::Object> SduiAction::tabDirective(const json::Object& answer, const json::Object& action)
{
    // The answer's directive takes precedence even when it is of another type: the action's own is
    // then not consulted, and the result is none.
    const json::Value* given = json::find(answer, "next_action");
    if (!given)
        given = json::find(action, "next_action");
    const json::Object* directive = json::asObject(given);
    if (!directive)
        return std::nullopt;
    const json::Value* type = json::find(*directive, "type");
    if (!type || json::textForm(*type).toUpper().trimmed() != u"ADVANCE_TAB")
        return std::nullopt;
    return *directive;
}

std::optional<int> SduiAction::tabTargetIndex(const json::Object& directive)
{
    const json::Value* target = json::find(directive, "target_index");
    const std::optional<double> number = target ? json::numberOf(*target) : std::nullopt;
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    // Truncated before the range check, so 2.9 gives 2 and -0.5 gives 0. The check has to precede
    // the cast, because converting a double that does not fit an int is undefined.
    const double whole = std::trunc(*number);
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(whole);
}
