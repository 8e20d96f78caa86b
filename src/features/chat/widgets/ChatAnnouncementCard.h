#pragma once
// The platform's announcement above the messages: a megaphone, the title and a close button, an optional
// banner picture, the text, and buttons for the PDF brochure and the call to action.

#include "features/chat/ChatAnnouncementModel.h"
#include "features/chat/widgets/ChatStyleState.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;
class QHBoxLayout;
class AppNetworkImage;

class ChatAnnouncementCard : public QFrame {
    Q_OBJECT
public:
    // `baseUrl`: the server address, for a banner given as a path.
    explicit ChatAnnouncementCard(QString baseUrl, QWidget* parent = nullptr);

    // Shows `announcement`, or hides the card for none.
    void setAnnouncement(const std::optional<ChatAnnouncementModel>& announcement);

    static QString brochureLabel() { return QStringLiteral("Download PDF Brochure"); }

Q_SIGNALS:
    void dismissRequested();
    void linkRequested(const QString& address);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QString baseUrl_;
    std::optional<ChatAnnouncementModel> shown_;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* close_ = nullptr;
    AppNetworkImage* banner_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* buttons_ = nullptr;
    QPushButton* pdf_ = nullptr;
    QPushButton* cta_ = nullptr;
    ChatStyleState style_;
};
