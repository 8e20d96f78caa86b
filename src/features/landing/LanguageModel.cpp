/*
 * Builds one language entry from a JSON object through the strict readers, so a malformed entry
 * throws instead of giving a half-filled record.
 */
#include "features/landing/LanguageModel.h"

LanguageModel LanguageModel::fromJson(const json::Object& object)
{
    LanguageModel language;
    language.code = json::strictString(object, "code");
    language.name = json::strictString(object, "name");
    language.nativeName = json::strictString(object, "native_name");
    language.flag = json::strictString(object, "flag");
    (void)json::strictOptString(object, "direction");
    return language;
}
