/*
 * Each guard returns its own copy, so callers can change the result without touching the value
 * they passed.
 */
#include "core/navigation/NavigationProvider.h"

json::Object NavigationProvider::safeMap(const json::Value& value)
{
    if (const json::Object* o = value.if_object())
        return *o;
    return {};
}

json::Array NavigationProvider::safeList(const json::Value& value)
{
    if (const json::Array* a = value.if_array())
        return *a;
    return {};
}
