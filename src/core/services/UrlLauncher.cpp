#include "core/services/UrlLauncher.h"

#include <QDebug>
#include <QDesktopServices>

namespace {

UrlLauncher* replacementLauncher = nullptr;

} // namespace

UrlLauncher& UrlLauncher::current()
{
    static DesktopUrlLauncher desktop;
    return replacementLauncher ? *replacementLauncher : desktop;
}

void UrlLauncher::setCurrent(UrlLauncher* launcher)
{
    replacementLauncher = launcher;
}

bool UrlLauncher::canOpen(const QUrl& url) const
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty() && !namesAttachment(url);
    if (scheme == QLatin1String("tel"))
        return !url.path().isEmpty();
    // A message with no recipient yet is still a message: the app asks for one.
    if (scheme == QLatin1String("sms"))
        return !url.path().isEmpty() || url.hasQuery();
    if (scheme == QLatin1String("whatsapp"))
        return url.host() == QLatin1String("send");
    return isWebAddress(url);
}

bool UrlLauncher::open(const QUrl& url)
{
    if (!canOpen(url)) {
        qDebug().noquote() << "UrlLauncher.open refused an address it does not open:" << url.scheme();
        return false;
    }
    return launch(url);
}

bool UrlLauncher::namesAttachment(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0 || !url.hasQuery())
        return false;
    const QStringList pairs = url.query(QUrl::FullyEncoded).split(u'&');
    for (const QString& pair : pairs) {
        const QString name = QUrl::fromPercentEncoding(pair.section(u'=', 0, 0).toUtf8()).trimmed().toLower();
        if (name.startsWith(QLatin1String("attach")))
            return true;
    }
    return false;
}

bool UrlLauncher::isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool UrlLauncher::openWebAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isWebAddress(url)) {
        qDebug().noquote() << "UrlLauncher.openWebAddress refused an address that is not a web address:"
                           << url.scheme();
        return false;
    }
    return open(url);
}

bool DesktopUrlLauncher::launch(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
