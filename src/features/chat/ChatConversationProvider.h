#pragma once
// The state of one open conversation and everything it does besides drawing: the first load and the poll
// every 4 seconds, the new-message test, the announcement with its dismissal remembered on this computer,
// the chosen attachment, sending, polishing and reactions. The conversation screen shows it and follows
// its signals; it dies with the screen, which ends the polling and voids every answer still on its way.
//
// Loads: one poll at a time (a tick while a poll runs is skipped); the first load and the reload after a
// reaction may run beside a poll, and an answer to an older request never replaces the list of a newer
// one. A new message is one whose id was not seen before in this screen, so a poll that returns as many
// messages as before, or a message that comes back, never alerts; the first list that arrives never does.

#include "features/chat/ChatAnnouncementModel.h"
#include "features/chat/ChatAttachment.h"
#include "features/chat/ChatMessageListModel.h"
#include "features/chat/ChatRepository.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

class ApiClient;
class AppPreferences;
class Ticker;

class ChatConversationProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int pollPeriodMs = 4000;
    // Shared by every conversation and user of the computer: the ids of closed announcements as decimal
    // texts, in the order they were closed, kept as a JSON list.
    static constexpr const char* dismissedKey = "dismissed_promotions";

    // Without an API client nothing is ever loaded or sent; without preferences nothing is remembered.
    ChatConversationProvider(qint64 conversationId, ApiClient* api, AppPreferences* preferences,
                             QObject* parent = nullptr);
    ~ChatConversationProvider() override;

    qint64 conversationId() const { return conversationId_; }

    // Start-up, once: the own user id (none, or empty, when nobody is signed in), the dismissed ids, the
    // first load (not awaited), then a poll every 4 seconds until this holder goes.
    void start(std::optional<QString> ownUserId);
    // The screen closed: no more polls, and answers still on their way change nothing.
    void stop();
    // Loads the conversation and shows it. Failures are silent.
    QCoro::Task<void> loadMessages(bool isPoll = false);

    ChatMessageListModel* messages() { return &messages_; }
    const std::optional<QString>& ownUserId() const { return messages_.ownUserId(); }
    const std::optional<ChatAnnouncementModel>& announcement() const { return announcement_; }
    const QStringList& suggestions() const { return suggestions_; }
    const QSet<qint64>& dismissedIds() const { return dismissedIds_; }
    bool isLoading() const { return loading_; }
    bool isSending() const { return sending_; }
    bool isPolishing() const { return polishing_; }
    // A poll is on its way.
    bool isPolling() const { return pollRunning_; }

    const std::optional<ChatAttachment>& attachment() const { return attachment_; }
    void setAttachment(ChatAttachment attachment);
    void clearAttachment();

    enum class SendOutcome { skipped, sent, failed };
    // Sends `text` (trimmed) with the chosen attachment: skipped when both are empty or a send runs. While it
    // runs isSending() is true. Sent: the attachment is cleared and the stored message, when the server gave
    // it, heads the list; the caller clears its field. Failed: a notice says why, and the text and the
    // attachment stay for another try.
    QCoro::Task<SendOutcome> send(QString text);
    // The server's polish of `text` (trimmed), announced by a notice; none when the text is blank, a polish
    // runs, or the server gave nothing usable (silently).
    QCoro::Task<std::optional<QString>> polish(QString text);
    // Sends one reaction change and, when the server confirms it, reloads. Failures are silent.
    QCoro::Task<void> toggleReaction(QString messageId, QString emoji);
    // Hides the announcement; one with an id stays hidden on this computer, and the server is told.
    QCoro::Task<void> dismissAnnouncement();

Q_SIGNALS:
    // Any state besides the message rows changed (those speak through the list model).
    void changed();
    // A poll brought a new newest message from someone else; `text` is its text, or
    // "New message received" when it has none.
    void newMessageFromOthers(const QString& text);
    // A short notice for the user.
    void notice(const QString& text, bool isError);

private:
    void loadDismissed();
    void rememberDismissed(qint64 id);
    void apply(const ChatConversationPage& page, bool isPoll);
    void poll();

    qint64 conversationId_;
    ApiClient* api_;
    AppPreferences* preferences_;
    std::unique_ptr<ChatRepository> repository_;
    std::unique_ptr<Ticker> ticker_;
    bool started_ = false;
    bool stopped_ = false;

    ChatMessageListModel messages_;
    std::optional<ChatAnnouncementModel> announcement_;
    QStringList suggestions_;
    QSet<qint64> dismissedIds_;
    std::optional<ChatAttachment> attachment_;
    bool loading_ = true;
    bool sending_ = false;
    bool polishing_ = false;

    // Request order: every load takes the next ticket; an answer older than the one shown is dropped.
    quint64 issuedLoads_ = 0;
    quint64 shownLoad_ = 0;
    bool pollRunning_ = false;
    // Every message id seen in this screen; empty-handed until the first list arrives.
    QSet<QString> seenIds_;
    bool hasSeenList_ = false;
};
