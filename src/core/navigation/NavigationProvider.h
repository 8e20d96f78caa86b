#pragma once
// Shallow JSON guards for server-described navigation; the bootstrap cache builds its deep normalisation on
// them.

#include "core/json/Json.h"

class NavigationProvider {
public:
    // An object becomes a copy of itself; anything else an empty object.
    static json::Object safeMap(const json::Value& value);
    // An array becomes a copy of its elements; anything else an empty list.
    static json::Array safeList(const json::Value& value);
};
