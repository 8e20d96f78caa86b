#pragma once
// The platform's link handler: opens an address in the application that the system chooses for it (the
// default browser for web addresses, the mail program for "mailto:", the dialler for "tel:").
//
// Addresses that come from outside the client (a server's answer, the platform branding) are opened through
// openWebAddress, which refuses every scheme but http and https: a "file:" or custom-scheme address from a
// server must not start local programs. Tests replace the process-wide launcher with a double.

#include <QString>
#include <QUrl>

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;

    // The launcher of the run: the desktop one unless a test replaced it.
    static UrlLauncher& current();
    // Replaces the launcher (null restores the desktop one). The caller keeps ownership.
    static void setCurrent(UrlLauncher* launcher);

    // Whether the client opens the address at all: http, https, mailto, tel, sms and the WhatsApp app's
    // "whatsapp://send", and no e-mail address that names an attachment (namesAttachment).
    virtual bool canOpen(const QUrl& url) const;
    // Hands the address to the system, as an external application, when canOpen allows it. False when it is
    // refused or nothing took it.
    bool open(const QUrl& url);

    // A "mailto:" address with an "attach", "attachment" (or like) parameter: some mail programs attach the
    // file such a parameter names, so a link from a server could send a local file away. Parameters are
    // looked for as the most lenient mail program would find them: after decoding, split at '?', '&' and ';'.
    static bool namesAttachment(const QUrl& url);

    // An absolute http or https address with a host.
    static bool isWebAddress(const QUrl& url);
    // Opens `address` when it is a web address; false when it is refused or nothing took it.
    bool openWebAddress(const QString& address);

protected:
    // Hands the (already checked) address to the system.
    virtual bool launch(const QUrl& url) = 0;
};

// The system's own handler (QDesktopServices).
class DesktopUrlLauncher : public UrlLauncher {
protected:
    bool launch(const QUrl& url) override;
};
