/*
 * Creates the shared server strings on first use, for the whole process.
 */
#include "l10n/ServerStrings.h"

namespace l10n {

ServerStrings& ServerStrings::instance()
{
    static ServerStrings strings;
    return strings;
}

} // namespace l10n
