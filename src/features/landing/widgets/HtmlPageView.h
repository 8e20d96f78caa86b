#pragma once
// HTML from the server, shown as read-only, selectable text. Nothing the page names is fetched: pictures
// and style sheets from anywhere but the page itself stay out (an inline "data:image/" picture is shown).
// A tapped link opens outside the client only when it is an http, https or mailto address; any other scheme
// ("file:", custom app schemes) does nothing, and a link inside the page scrolls to its anchor.

#include <QTextBrowser>

class HtmlPageView : public QTextBrowser {
    Q_OBJECT
public:
    explicit HtmlPageView(QWidget* parent = nullptr);

    // The style rules of the page's elements: base text 14 px with line height 1.6, headings and paragraphs
    // spaced as the information pages want them.
    static QString styleSheet();
    // Sets the page's HTML with those rules.
    void setPageHtml(const QString& html);

    // Whether a link of a page may leave the client.
    static bool opensOutside(const QUrl& url);

    QVariant loadResource(int type, const QUrl& name) override;

Q_SIGNALS:
    // A link was handed to the system.
    void linkOpened(const QUrl& url);

private:
    void follow(const QUrl& url);
};
