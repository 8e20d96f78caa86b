#pragma once

#include <span>

// The built-in table of landing texts: one row per English text with its translation into each of the
// twelve languages, in the order of LandingTranslations::languages().
class LandingTranslationsTable {
public:
    struct Row {
        const char* en;
        const char* ar;
        const char* es;
        const char* hi;
        const char* fr;
        const char* pt;
        const char* de;
        const char* zh;
        const char* ja;
        const char* ru;
        const char* it;
        const char* id;
        const char* tr;
    };

    static std::span<const Row> rows();
};
