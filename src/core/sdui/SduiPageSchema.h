#pragma once
// The rules of a page schema that need no screen: the checks a schema must pass before it is shown, the
// initial form values it carries, its body layout and the page title.

#include "core/json/Json.h"

#include <QString>

#include <optional>

class SduiPageSchema {
public:
    static constexpr int supportedVersion = 1;
    static const QString notASchemaMessage;
    static const QString componentsMessage;

    // The schema of an answer: its "schema" member when that is present and not null, else the whole
    // answer. Throws SduiFormatError when that is not an object.
    static json::Object fromAnswer(const json::Object& answer);

    // Throws SduiFormatError when the schema's version is above the supported one, or when its
    // "components" is not a list.
    static void check(const json::Object& schema);

    // The initial value of every named input, from `description` down through its children: "initial_value",
    // else "default" (when either key is present, even as null). Later names overwrite earlier ones.
    static void collectInitialValues(const json::Object& description, json::Object& values);

    // "layout", trimmed and in lower case; "scroll_view" when absent.
    static QString layout(const json::Object& schema);

    // The schema's "title", else its app bar's "title", else `pageTitle`; none when all are absent.
    static std::optional<QString> rawTitle(const json::Object* schema, const std::optional<QString>& pageTitle);
    // The title shown: "Screen" for an absent or blank title; a key-like title ("stock_transfers",
    // "low-stock") in words with capitals ("Stock Transfers"); any other title trimmed.
    static QString displayTitle(const std::optional<QString>& rawTitle);

    // A document preview route: it contains "/documents/" and "preview".
    static bool isDocumentPreview(const QString& route);
};
