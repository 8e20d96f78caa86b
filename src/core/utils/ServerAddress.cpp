/*
 * Trims server addresses and takes API paths off their end. All three functions share the slash
 * removal, which runs first so that a suffix followed by "/" is still recognised.
 */
#include "core/utils/ServerAddress.h"

#include <array>

namespace {

const std::array<QString, 3>& apiSuffixes()
{
    // Longest first: the normalizing loop stops at its first match, and the stripping loop passes
    // each suffix once.
    static const std::array<QString, 3> suffixes{QStringLiteral("/api/v1/pos"), QStringLiteral("/api/v1"),
                                                 QStringLiteral("/api")};
    return suffixes;
}

QString withoutTrailingSlashes(QString address)
{
    while (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

} // namespace

QString stripApiSuffixes(QString address)
{
    address = withoutTrailingSlashes(std::move(address));
    // No break here, so "host/api/api/v1" shrinks to "host", where normalizeServerAddress leaves
    // "host/api".
    for (const QString& suffix : apiSuffixes()) {
        if (address.endsWith(suffix, Qt::CaseInsensitive))
            address.chop(suffix.size());
    }
    return address;
}

QString tidyServerAddress(const QString& address)
{
    return withoutTrailingSlashes(address.trimmed());
}

QString normalizeServerAddress(const QString& address)
{
    QString tidied = tidyServerAddress(address);
    for (const QString& suffix : apiSuffixes()) {
        if (tidied.endsWith(suffix, Qt::CaseInsensitive)) {
            tidied.chop(suffix.size());
            break;
        }
    }
    return tidied;
}
