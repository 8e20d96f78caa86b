/*
 * Turns the picture paths a server sends into full addresses. The resolver tries the forms in
 * order: plain http, then https and inline data, then protocol-relative, and treats whatever is
 * left as a path on the server. Attachments take a shortcut past the https upgrade and otherwise
 * use the same resolver.
 */
#include "core/utils/ImageUrl.h"

#include "BuildSettings.h"
#include "core/utils/ServerAddress.h"

#include <QUrl>

namespace {

QString upgradeHttp(const QString& address)
{
    if (address.startsWith(QLatin1String("http://")))
        return QStringLiteral("https://") + address.mid(7);
    return address;
}

QString baseOrPlatform(const QString& baseUrl)
{
    const QString base = baseUrl.trimmed();
    return base.isEmpty() ? QString::fromUtf8(build::platformUrl) : base;
}

} // namespace

bool isOnPlainHttpServer(const QString& address, const QString& baseUrl)
{
    const QUrl server(baseUrl.trimmed());
    const QUrl picture(address.trimmed());
    const auto plainHttp = [](const QUrl& u) { return u.isValid() && u.scheme().compare(u"http", Qt::CaseInsensitive) == 0; };
    // A missing port counts as 80, so a host without one matches the same host written with :80.
    // The empty-host test keeps two addresses that both lack a host from comparing equal.
    return plainHttp(server) && plainHttp(picture) && !server.host().isEmpty() &&
           picture.host().compare(server.host(), Qt::CaseInsensitive) == 0 && picture.port(80) == server.port(80);
}

std::optional<QString> resolveImageUrl(const QString& path, const QString& baseUrl)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return std::nullopt;
    // The default is filled in before the comparison below, so an empty base is judged as the
    // platform server.
    const QString base = baseOrPlatform(baseUrl);
    if (p.startsWith(QLatin1String("http://")))
        return isOnPlainHttpServer(p, base) ? p : upgradeHttp(p);
    if (p.startsWith(QLatin1String("https://")) || p.startsWith(QLatin1String("data:image/")))
        return p;
    // Must come before the join below, which would take the leading slash for a server path and
    // append the host name to the server's own address.
    if (p.startsWith(QLatin1String("//")))
        return QStringLiteral("https:") + p;

    // The server's own scheme is kept: a plain http server has no https side to upgrade to.
    return stripApiSuffixes(base) + (p.startsWith(u'/') ? p : QStringLiteral("/") + p);
}

std::optional<QString> resolveAttachmentImageUrl(const QString& path, const QString& baseUrl)
{
    const QString p = path.trimmed();
    if (p.startsWith(QLatin1String("http://")) || p.startsWith(QLatin1String("https://")))
        return p;
    return resolveImageUrl(p, baseUrl);
}
