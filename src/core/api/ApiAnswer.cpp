/*
 * Takes the content and its lists out of a decoded server answer. The list readers differ in
 * strictness, and what they return points into the answer, which must outlive it unchanged. Strict
 * ones throw json::TypeError, which refuse() turns into the exception screens handle.
 */
#include "core/api/ApiAnswer.h"

#include "core/api/ApiException.h"

#include <QDebug>

#include <string>

const json::Object& ApiAnswer::body(const json::Object& answer)
{
    // Only an object counts: with "data": [1, 2] the whole answer is returned.
    if (const json::Object* data = json::asObject(answer.if_contains("data")))
        return *data;
    return answer;
}

std::vector<const json::Value*> ApiAnswer::objects(const json::Object& body, std::string_view key)
{
    const json::Value* v = body.if_contains(key);
    if (!v || v->is_null())
        return {};
    if (!v->is_array())
        throw json::TypeError("JSON field \"" + std::string(key) + "\" must be an array");
    std::vector<const json::Value*> out;
    out.reserve(v->get_array().size());
    for (const json::Value& e : v->get_array()) {
        // One bad element refuses the whole list, so a caller never gets part of it.
        if (!e.is_object())
            throw json::TypeError("Elements of JSON field \"" + std::string(key) + "\" must be objects");
        out.push_back(&e);
    }
    return out;
}

std::vector<const json::Value*> ApiAnswer::requiredObjects(const json::Object& body, std::string_view key)
{
    const json::Value* v = body.if_contains(key);
    // Checked first, because objects() would return an empty list here.
    if (!v || v->is_null())
        throw json::TypeError("The answer has no \"" + std::string(key) + "\" list");
    return objects(body, key);
}

std::vector<const json::Value*> ApiAnswer::objectsOnly(const json::Object& body, std::string_view key)
{
    std::vector<const json::Value*> out;
    if (const json::Array* a = json::asArray(body.if_contains(key))) {
        out.reserve(a->size());
        for (const json::Value& e : *a) {
            // [{"id": 1}, null, 7] gives one pointer.
            if (e.is_object())
                out.push_back(&e);
        }
    }
    return out;
}

void ApiAnswer::refuse(const char* context, const QString& message, const json::TypeError& error)
{
    qWarning().noquote() << QStringLiteral("%1 error: %2").arg(QLatin1String(context), QString::fromUtf8(error.what()));
    // The detail goes to the log only; the exception carries just the message.
    throw ApiException(message);
}

bool ApiAnswer::succeeded(const json::Object& answer)
{
    const json::Value* success = json::find(answer, "success");
    // The kind is tested first because get_bool() requires a bool.
    return success && success->is_bool() && success->get_bool();
}

const QString ApiAnswer::unconfirmedMessage = QStringLiteral("The server did not confirm the change.");
