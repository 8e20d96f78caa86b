/*
 * Checks, cleans and stores the address typed on the server forms. fieldError() is the lenient
 * check, tidy() gives the form that isAcceptable() judges strictly, and save() stores that form
 * without checking it again. So a caller must run the last three in that order and stop when
 * isAcceptable() refuses.
 */
#include "features/settings/ServerAddressEntry.h"

#include "BuildSettings.h"
#include "core/providers/AppProviders.h"
#include "core/storage/AppPreferences.h"
#include "core/utils/ServerAddress.h"
#include "features/auth/AuthProvider.h"

#include <QPointer>
#include <QUrl>

const QString ServerAddressEntry::invalidAddressMessage = QStringLiteral("Please enter a valid HTTP/HTTPS URL");

QString ServerAddressEntry::exampleAddress() { return QString::fromUtf8(build::exampleShopUrl); }

std::optional<QString> ServerAddressEntry::fieldError(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    // The scheme is not restricted here: an ftp address with a host passes and is refused later by
    // isAcceptable().
    if (url.isValid() && !url.scheme().isEmpty() && !url.authority().isEmpty())
        return std::nullopt;
    return QStringLiteral("Enter a full URL, e.g. ") + exampleAddress();
}

QString ServerAddressEntry::tidy(const QString& text)
{
    QString out = text.trimmed();
    // A loop, as several slashes may trail: "a//" becomes "a", and "//" becomes empty, which
    // isAcceptable() refuses.
    while (out.endsWith(u'/'))
        out.chop(1);
    return out;
}

bool ServerAddressEntry::isAcceptable(const QString& tidied)
{
    if (tidied.isEmpty())
        return false;
    const QUrl url(tidied, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty() &&
           !url.hasFragment() && !url.hasQuery() && url.userInfo().isEmpty();
}

bool ServerAddressEntry::isPlainHttp(const QString& text)
{
    return QUrl(text.trimmed(), QUrl::TolerantMode).scheme().compare(u"http", Qt::CaseInsensitive) == 0;
}

QCoro::Task<void> ServerAddressEntry::save(AppPreferences& preferences, QString tidied)
{
    // Written first, since a failure here throws while the session and the address in use are
    // still untouched.
    if (!preferences.writeText(QString::fromLatin1(customServerUrlKey), tidied, "saveCustomServerUrl"))
        throw SaveError("The server address could not be saved.");
    const QString before = co_await preferences.readBaseUrl();
    // Saving the address already in use keeps the session, because the sign-out depends on this
    // comparison.
    if (normalizeServerAddress(tidied) != before) {
        // Signed out before the address changes: the next request reads the new address and finds no token.
        AppProviders* providers = AppProviders::current();
        if (QPointer<AuthProvider> auth = providers ? providers->auth() : nullptr)
            co_await auth->logout();
    }
    co_await preferences.saveBaseUrl(tidied);
    // The page closes as saved: the address is on disk by then.
    if (!co_await preferences.written())
        throw SaveError("The server address could not be saved.");
}
