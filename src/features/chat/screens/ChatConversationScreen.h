#pragma once
// One staff conversation: the support desk or a direct chat between members of staff. It loads the
// conversation when first drawn and again every 4 seconds; a new message from someone else rings the chime
// and floats a banner. Below the messages: the ready replies, the chosen attachment and the composer with
// its attach, emoji, polish and send buttons, and the emoji drawer. Above them: the platform's announcement.
//
// Pushed as a page by the "open_chat" action; it returns no result. Attachments and links leave the client
// only as http(s) addresses through the link launcher; files are saved where the user picks, never run.

#include "features/chat/widgets/ChatStyleState.h"

#include <QPointer>
#include <QWidget>
#include <qcorotask.h>

#include <memory>
#include <optional>

class CameraCapture;
class ChatAnnouncementCard;
class ChatAttachmentPreviewBar;
class ChatConversationProvider;
class ChatEmojiDrawer;
class ChatIconButton;
class ChatImageStore;
class ChatIncomingBanner;
class ChatMessageListView;
class ChatSuggestionChips;
class OpenFileDialog;
class PageTitleBar;
class QLabel;
class QLineEdit;
class QStackedWidget;
class SaveFileDialog;

class ChatConversationScreen : public QWidget {
    Q_OBJECT
public:
    ChatConversationScreen(int conversationId, QString title, QWidget* parent = nullptr);
    ~ChatConversationScreen() override;

    // The outside world the composer and the viewers reach; a member left null keeps the desktop one.
    struct Devices {
        OpenFileDialog* openFile = nullptr;
        SaveFileDialog* saveFile = nullptr;
        CameraCapture* camera = nullptr;
    };
    void setDevices(const Devices& devices);

    int conversationId() const { return conversationId_; }
    QString title() const { return title_; }
    ChatConversationProvider* provider() const { return provider_; }

    static QString emptyText() { return QStringLiteral("No messages yet. Send a greeting!"); }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startUp();
    void render();
    void applyColours();

    void sendMessage();
    QCoro::Task<void> sendTask();
    QCoro::Task<void> autoCorrectMessage();
    QCoro::Task<void> showAttachmentPicker();
    void toggleEmojiPicker();
    void setEmojiDrawerOpen(bool open);
    void insertEmoji(const QString& emoji);

    void openAttachment(int row);
    QCoro::Task<void> showReactionPicker(QString messageId);
    QCoro::Task<void> openPdfViewer(QString address, std::optional<QString> name);
    QCoro::Task<void> saveAttachment(QString address, std::optional<QString> name);
    void openUrl(const QString& address);

    void playAlertChime();
    void showIncomingBannerAlert(const QString& text);
    void showSnack(const QString& text, bool isError = false);

    OpenFileDialog& openFileDialog();
    SaveFileDialog& saveFileDialog();
    CameraCapture& camera();

    int conversationId_;
    QString title_;
    QString baseUrl_;
    ChatConversationProvider* provider_ = nullptr;
    ChatImageStore* images_ = nullptr;
    bool started_ = false;
    ChatStyleState style_;

    PageTitleBar* titleBar_ = nullptr;
    ChatAnnouncementCard* card_ = nullptr;
    QWidget* messageArea_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLabel* empty_ = nullptr;
    ChatMessageListView* list_ = nullptr;
    ChatSuggestionChips* suggestions_ = nullptr;
    ChatAttachmentPreviewBar* preview_ = nullptr;
    QWidget* composer_ = nullptr;
    ChatIconButton* attach_ = nullptr;
    ChatIconButton* emoji_ = nullptr;
    QLineEdit* field_ = nullptr;
    ChatIconButton* polish_ = nullptr;
    ChatIconButton* send_ = nullptr;
    ChatEmojiDrawer* drawer_ = nullptr;
    ChatIncomingBanner* banner_ = nullptr;

    Devices devices_;
    std::unique_ptr<OpenFileDialog> desktopOpenFile_;
    std::unique_ptr<SaveFileDialog> desktopSaveFile_;
    std::unique_ptr<CameraCapture> desktopCamera_;
};
