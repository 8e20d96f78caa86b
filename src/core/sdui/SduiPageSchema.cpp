/*
 * Reads a page schema out of a server answer and works on its JSON without touching a widget.
 * fromAnswer() unwraps the schema and check() inspects it; both throw on bad input, while the
 * other functions fall back to defaults. check() does not unwrap, so it needs the result of
 * fromAnswer() and not the raw answer. The title takes two steps: rawTitle() picks the source and
 * displayTitle() makes it readable.
 */
#include "core/sdui/SduiPageSchema.h"

#include "core/sdui/SduiFormatError.h"

#include <QStringList>

#include <cmath>

const QString SduiPageSchema::notASchemaMessage = QStringLiteral("The server did not return an SDUI schema.");
const QString SduiPageSchema::componentsMessage = QStringLiteral("Invalid SDUI schema: components must be a list.");

json::Object SduiPageSchema::fromAnswer(const json::Object& answer)
{
    const json::Value* wrapped = json::find(answer, "schema");
    if (!wrapped)
        return answer;
    if (!wrapped->is_object())
        throw SduiFormatError(notASchemaMessage);
    return wrapped->get_object();
}

void SduiPageSchema::check(const json::Object& schema)
{
    if (const json::Value* version = json::find(schema, "schema_version")) {
        if (!version->is_number())
            throw SduiFormatError(QStringLiteral("Invalid SDUI schema: schema_version must be a number."));
        // The fraction is dropped before the comparison: 1.9 counts as 1 and passes, 2.0 is
        // refused. A schema without a version skips this block and passes.
        const double whole = std::trunc(version->to_number<double>());
        if (whole > supportedVersion) {
            // Casting a double outside the range of qint64 is undefined, so only values below 9e15
            // are cast; larger ones are formatted as doubles.
            const QString shown = whole < 9e15 ? QString::number(qint64(whole)) : QString::fromStdString(json::formatDouble(whole));
            throw SduiFormatError(QStringLiteral("This screen requires SDUI schema version %1; this client supports version %2.")
                                      .arg(shown)
                                      .arg(supportedVersion));
        }
    }
    const json::Value* components = json::find(schema, "components");
    if (!components || !components->is_array())
        throw SduiFormatError(componentsMessage);
}

void SduiPageSchema::collectInitialValues(const json::Object& description, json::Object& values)
{
    if (const json::Value* name = json::find(description, "name")) {
        const QString key = json::textForm(*name);
        // has() sees a key even when its value is null, find() does not. So a null "initial_value"
        // beside a "default" of 5 stores 5, and a null one alone stores null, which keeps the name
        // in the form.
        const bool hasInitial = json::has(description, "initial_value");
        if (!key.isEmpty() && (hasInitial || json::has(description, "default"))) {
            const json::Value* initial = json::find(description, "initial_value");
            const json::Value* fallback = json::find(description, "default");
            values[json::toJsonString(key)] = initial ? *initial : fallback ? *fallback : json::Value(nullptr);
        }
    }
    const json::Value* children = json::find(description, {"components", "children", "child", "tabs", "fields", "steps"});
    const json::Array* list = json::asArray(children);
    if (!list)
        return;
    // The parent's own value is stored before its children are walked, so a nested input with the
    // same name wins.
    for (const json::Value& child : *list) {
        if (const json::Object* object = json::asObject(child))
            collectInitialValues(*object, values);
    }
}

QString SduiPageSchema::layout(const json::Object& schema)
{
    const json::Value* layout = json::find(schema, "layout");
    // Only a missing layout gives the default; a blank text comes back as an empty string.
    return layout ? json::textForm(*layout).trimmed().toLower() : QStringLiteral("scroll_view");
}

std::optional<QString> SduiPageSchema::rawTitle(const json::Object* schema, const std::optional<QString>& pageTitle)
{
    // The schema may be null, which leads straight to pageTitle. A blank title still counts as
    // found here and becomes "Screen" only in displayTitle().
    if (schema) {
        if (const json::Value* title = json::find(*schema, "title"))
            return json::textForm(*title);
        if (const json::Object* appBar = json::asObject(json::find(*schema, "app_bar"))) {
            if (const json::Value* title = json::find(*appBar, "title"))
                return json::textForm(*title);
        }
    }
    return pageTitle;
}

QString SduiPageSchema::displayTitle(const std::optional<QString>& rawTitle)
{
    if (!rawTitle || rawTitle->trimmed().isEmpty())
        return QStringLiteral("Screen");
    const QString title = rawTitle->trimmed();
    // A hyphen counts only when there is no space, so "Add-on items" stays as it is, while
    // "stock_in today" becomes "Stock In Today".
    const bool keyLike = title.contains(u'_') || (title.contains(u'-') && !title.contains(u' '));
    if (!keyLike)
        return title;
    QString spaced = title;
    spaced.replace(u'-', u' ').replace(u'_', u' ');
    // Skipping empty parts also guarantees that each word has a first character to raise.
    QStringList words = spaced.split(u' ', Qt::SkipEmptyParts);
    for (QString& word : words)
        word[0] = word.at(0).toUpper();
    return words.join(u' ');
}

bool SduiPageSchema::isDocumentPreview(const QString& route)
{
    return route.contains(QLatin1String("/documents/")) && route.contains(QLatin1String("preview"));
}
