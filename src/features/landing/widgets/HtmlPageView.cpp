/*
 * Shows a page's HTML in a text browser whose own navigation and resource loading are switched
 * off. Clicks arrive in follow(), which scrolls for an anchor in the same page and otherwise asks
 * opensOutside() before passing the address to the launcher. Pictures are requested through
 * loadResource(), which decodes inline data and answers everything else with nothing.
 */
#include "features/landing/widgets/HtmlPageView.h"

#include "core/services/UrlLauncher.h"

#include <QByteArray>
#include <QImage>
#include <QTextDocument>
#include <QUrl>

HtmlPageView::HtmlPageView(QWidget* parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("htmlPageView"));
    // With this off the browser does not load a clicked address as its new page, but still emits
    // anchorClicked, which follow() handles.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    connect(this, &QTextBrowser::anchorClicked, this, &HtmlPageView::follow);
}

QString HtmlPageView::styleSheet()
{
    return QStringLiteral("body { font-size: 14px; line-height: 160%; }"
                          "h1 { font-size: 1.3em; font-weight: bold; margin-top: 1.2em; margin-bottom: 0.5em; }"
                          "h2 { font-size: 1.15em; font-weight: bold; margin-top: 1em; margin-bottom: 0.4em; }"
                          "h3 { font-size: 1.05em; font-weight: 600; margin-top: 0.8em; margin-bottom: 0.3em; }"
                          "p { margin-bottom: 0.75em; }");
}

void HtmlPageView::setPageHtml(const QString& html)
{
    // The default style sheet applies to HTML set after it, so it has to be in place before
    // setHtml().
    document()->setDefaultStyleSheet(styleSheet());
    setHtml(html);
}

bool HtmlPageView::opensOutside(const QUrl& url)
{
    // Of the addresses the launcher opens, a page's links only leave for the web and e-mail.
    const bool mail = url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
    return (mail || UrlLauncher::isWebAddress(url)) && UrlLauncher::current().canOpen(url);
}

QVariant HtmlPageView::loadResource(int type, const QUrl& name)
{
    // Only a picture written into the page itself; nothing is read from the network or the disk.
    if (type == QTextDocument::ImageResource && name.scheme() == u"data") {
        // For "data:image/png;base64,AAAA" the comma is at index 21: the 21 characters before it
        // end in ";base64" and the payload starts at 22. An inline picture in another encoding, or
        // one that does not decode, is left out.
        const QString spec = name.toString(QUrl::FullyEncoded);
        const qsizetype comma = spec.indexOf(u',');
        if (spec.startsWith(QLatin1String("data:image/")) && comma > 0 &&
            spec.left(comma).endsWith(QLatin1String(";base64"))) {
            QImage image;
            if (image.loadFromData(QByteArray::fromBase64(spec.mid(comma + 1).toLatin1())))
                return image;
        }
    }
    // The base class is deliberately not called, as it would try to read the named resource from a
    // local file.
    return {};
}

void HtmlPageView::follow(const QUrl& url)
{
    // "#terms" has a fragment and no path, so it scrolls. "page.html#terms" has a path and goes on
    // to the check for outside links.
    if (url.isRelative() && url.hasFragment() && url.path().isEmpty()) {
        scrollToAnchor(url.fragment());
        return;
    }
    if (!opensOutside(url))
        return;
    // The signal follows a successful open only, so a refused or failed link stays silent.
    if (UrlLauncher::current().open(url))
        Q_EMIT linkOpened(url);
}
