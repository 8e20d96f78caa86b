#pragma once

#include <span>

// The built-in interface texts: one row per key with its English text and its translation into the twelve
// other languages, in the order of AppLocalizations::tableLanguages(). A few keys exist in English only;
// their other columns are null.
class AppLocalizationsTable {
public:
    struct Row {
        const char* key;
        const char* en;
        const char* es = nullptr;
        const char* fr = nullptr;
        const char* de = nullptr;
        const char* ar = nullptr;
        const char* hi = nullptr;
        const char* pt = nullptr;
        const char* it = nullptr;
        const char* zh = nullptr;
        const char* ja = nullptr;
        const char* ru = nullptr;
        const char* id = nullptr;
        const char* tr = nullptr;
    };

    static std::span<const Row> rows();
};
