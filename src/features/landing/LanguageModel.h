#pragma once
// One language the platform offers for the store.

#include "core/json/Json.h"

#include <QString>

struct LanguageModel {
    QString code;
    QString name;
    QString nativeName;
    QString flag;

    // Every text ("code", "name", "native_name", "flag", and "direction", which is not kept) must be text or
    // null: any other value throws json::TypeError.
    static LanguageModel fromJson(const json::Object& object);
};
