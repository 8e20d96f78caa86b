#pragma once
// Icons of server-described navigation entries: a registry name, or "0x" and a code point in lower-case hex.

#include "core/json/Json.h"

#include <QString>

class NavIcon {
public:
    // "icon_name", else "icon": a non-empty text is the icon; an object gives its "name", else its
    // "code_point"; anything else falls back to the record's own "code_point", else "icon_code". When
    // nothing names an icon, `fallback`.
    static QString read(const json::Object& record, const QString& fallback);
    // "0x" followed by the code point: lower-case hex for an integer, the value's text otherwise.
    static QString codePointText(const json::Value& codePoint);
};
