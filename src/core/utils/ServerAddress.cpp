#include "core/utils/ServerAddress.h"

QString stripApiSuffixes(QString address)
{
    while (address.endsWith(u'/'))
        address.chop(1);
    for (const QString suffix : {QStringLiteral("/api/v1/pos"), QStringLiteral("/api/v1"), QStringLiteral("/api")}) {
        if (address.endsWith(suffix, Qt::CaseInsensitive))
            address.chop(suffix.size());
    }
    return address;
}

QString normalizeServerAddress(const QString& address)
{
    return stripApiSuffixes(address.trimmed());
}
