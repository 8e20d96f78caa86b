#include "core/services/UrlLauncher.h"

#include <QDebug>
#include <QDesktopServices>
#include <QRegularExpression>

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
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
        return false;
    // Mail programs differ in what they decode before they split: some take ';' between parameters as well
    // as '&', some decode the whole address first, so a '?' written as "%3F" in the address part starts the
    // parameters all the same. Decoded until nothing changes and cut at every one of those marks, no name
    // that a mail program could read as an attachment slips through.
    QByteArray text = url.toEncoded().mid(url.scheme().size() + 1);
    for (int round = 0; round < 8; ++round) {
        const QByteArray decoded = QByteArray::fromPercentEncoding(text);
        if (decoded == text)
            break;
        text = decoded;
    }
    // The first piece is the recipients, never a parameter ("attach@shop.example" is an address).
    const QStringList parts = QString::fromUtf8(text).split(QRegularExpression(QStringLiteral("[?&;]")));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString name = parts[i].section(u'=', 0, 0).trimmed().toLower();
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
