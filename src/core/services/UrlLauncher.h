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

    // Whether the address has a scheme the client opens at all: http, https, mailto, tel, sms and the
    // WhatsApp app's "whatsapp://send".
    virtual bool canOpen(const QUrl& url) const;
    // Hands the address to the system, as an external application. False when nothing took it. An e-mail
    // address goes without its attachment parameters (see withoutAttachments).
    bool open(const QUrl& url);

    // A "mailto:" address without its "attach", "attachment" (and like) parameters: some mail programs attach
    // the file such a parameter names, so a link from a server could send a local file away. Other addresses
    // and the other parameters stay as they are.
    static QUrl withoutAttachments(const QUrl& url);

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
