#pragma once
// Reading the parts of a server answer that repositories share.

#include "core/json/Json.h"

#include <QString>

#include <string_view>
#include <vector>

class ApiAnswer {
public:
    // Whether the answer's "success" is the JSON value true (a missing one, 1 or "true" is not).
    static bool succeeded(const json::Object& answer);
    // What a screen reports for a write the server answered without confirming it.
    static const QString unconfirmedMessage;
    // The answer's content: its "data" object when it has one, else the answer itself.
    static const json::Object& body(const json::Object& answer);

    // The objects of the list under `key`, in order, pointing into `body`: missing or null gives none; a
    // value that is not a list, or an element that is not an object, throws json::TypeError naming the key.
    static std::vector<const json::Value*> objects(const json::Object& body, std::string_view key);
    // Like objects(), for lists whose answer replaces a cache: a missing or null key throws json::TypeError
    // too, so an answer that lost its list never reads as "no records".
    static std::vector<const json::Value*> requiredObjects(const json::Object& body, std::string_view key);
    // The same list keeping only its objects; anything but a list under the key gives none.
    static std::vector<const json::Value*> objectsOnly(const json::Object& body, std::string_view key);

    // Runs `read`; an answer the strict readers refuse (json::TypeError) becomes an ApiException carrying
    // `message` and no status, with the detail logged under `context`, so screens show it like any failure.
    template <typename Read>
    static auto readOrFail(const char* context, const QString& message, Read read) -> decltype(read())
    {
        try {
            return read();
        } catch (const json::TypeError& e) {
            refuse(context, message, e);
        }
    }

private:
    [[noreturn]] static void refuse(const char* context, const QString& message, const json::TypeError& error);
};
