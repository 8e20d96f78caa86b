#pragma once
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

// The way to the platform's support: live chat with staff or the support team inside the client, a
// WhatsApp chat, a phone call and an e-mail. Drawn as its own dark panel with rounded top corners; the
// host that shows it (a bottom sheet or dialog) gives it a transparent background.
class HelpSupportSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* whatsAppGreeting = "Hello, I need assistance with Merka Sales CRM & Inventory.";
    static constexpr const char* emailSubject = "Merka Sales CRM & Inventory Support Inquiry";

    // Empty `email` and none or empty `phone` take the build's support contacts. `host` is the sheet or
    // dialog that shows this content: live chat closes it before the chat page opens.
    HelpSupportSheet(const QString& email, const std::optional<QString>& phone, QWidget* host = nullptr);

    const QString& email() const { return email_; }
    const QString& phone() const { return phone_; }

    // The click-to-chat address for the digits of the number, carrying the greeting.
    static QUrl whatsAppUrl(const QString& phone);
    // "tel:" and the number with only digits and "+" kept.
    static QUrl telUrl(const QString& phone);
    // "mailto:", the address and the subject.
    static QUrl mailtoUrl(const QString& email);

    // What the tiles do; the three links stay on the sheet, live chat closes it.
    void openLiveChat();
    void openWhatsApp();
    void callHotline();
    void sendEmail();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* tile(const char* objectName, char16_t icon, const QString& title, const QString& detail, bool online,
                  std::function<void()> onTap);
    void closeHost();

    QString email_;
    QString phone_;
    QWidget* host_ = nullptr;
};

// The sheet's content for the host that shows it (see HelpSupportSheet).
HelpSupportSheet* buildHelpSupportDrawerSheet(QWidget* host, const QString& email, const std::optional<QString>& phone);
