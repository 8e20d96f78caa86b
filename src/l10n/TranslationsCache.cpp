/*
 * Creates the shared overrides on first use; they start out empty.
 */
#include "l10n/TranslationsCache.h"

namespace l10n {

TranslationsCache& TranslationsCache::instance()
{
    static TranslationsCache cache;
    return cache;
}

} // namespace l10n
