#include "core/utils/ImageUrl.h"

#include "BuildSettings.h"
#include "core/utils/ServerAddress.h"

namespace {

QString upgradeHttp(const QString& address)
{
    if (address.startsWith(QLatin1String("http://")))
        return QStringLiteral("https://") + address.mid(7);
    return address;
}

} // namespace

std::optional<QString> resolveImageUrl(const QString& path, const QString& baseUrl)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return std::nullopt;
    if (p.startsWith(QLatin1String("http://")))
        return upgradeHttp(p);
    if (p.startsWith(QLatin1String("https://")) || p.startsWith(QLatin1String("data:image/")))
        return p;
    if (p.startsWith(QLatin1String("//")))
        return QStringLiteral("https:") + p;

    QString base = baseUrl.trimmed();
    if (base.isEmpty())
        base = QString::fromUtf8(build::platformUrl);
    base = stripApiSuffixes(upgradeHttp(base));
    return base + (p.startsWith(u'/') ? p : QStringLiteral("/") + p);
}
