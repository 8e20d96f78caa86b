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

    // Texts that the language tables leave to the server (changePassword, the navigation-menu tab and the
    // time-zone section, the drawer's "Help & Support" and "More", the account menu's entries, the home
    // page's texts, the error view's "Retry"), each keyed as it is looked up. Their translations come last:
    // after the server's strings and the landing table, in place of the English text (the runtime
    // translator reads them too). An English lookup never reads this table.
    static std::span<const Row> lastResortRows();

    // A count key's text for a count of one, keyed as the count key, where a language words it otherwise
    // than its other counts ("1 item", not "1 items"); a null column: the language's text of the key
    // serves every count.
    static std::span<const Row> singularRows();
};
