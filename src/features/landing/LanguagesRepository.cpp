/*
 * Reads the offered languages from the server and sends back the chosen default; parse() is
 * separate from the request and works on an answer already received.
 */
#include "features/landing/LanguagesRepository.h"

#include "core/api/ApiClient.h"

LanguagesRepository::Languages LanguagesRepository::parse(const json::Object& answer)
{
    Languages out;
    out.defaultLanguage = json::strictString(answer, "default_language", QStringLiteral("en"));
    const json::Value* list = json::find(answer, "languages");
    // An answer without "languages" gives an empty list, not an error; a value of another kind
    // throws below.
    if (!list)
        return out;
    const json::Array* array = json::asArray(list);
    if (!array)
        throw json::TypeError("\"languages\" is not a list");
    for (const json::Value& element : *array) {
        const json::Object* object = json::asObject(element);
        if (!object)
            throw json::TypeError("an element of \"languages\" is not an object");
        out.languages.push_back(LanguageModel::fromJson(*object));
    }
    return out;
}

QCoro::Task<LanguagesRepository::Languages> LanguagesRepository::fetchLanguages()
{
    const QString path = QStringLiteral("/languages");
    const json::Object answer = co_await client_.get(path);
    co_return parse(answer);
}

// The code is taken by value, so the suspended coroutine holds its own copy while the request
// runs.
QCoro::Task<void> LanguagesRepository::setDefault(QString code)
{
    const json::Value body = json::Object{{"locale", json::str(code)}};
    const QString path = QStringLiteral("/languages/default");
    co_await client_.put(path, body);
}
