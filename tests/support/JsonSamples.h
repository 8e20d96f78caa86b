#pragma once
#include "core/json/Json.h"

#include <string_view>

// JSON a test writes out as text, as a server sends it or a file holds it. A text that does not parse (or,
// for parsedObject, is no object) stops the test with the parser's exception.
inline json::Value parsed(std::string_view text) { return json::parse(text); }
inline json::Object parsedObject(std::string_view text) { return json::parse(text).as_object(); }
