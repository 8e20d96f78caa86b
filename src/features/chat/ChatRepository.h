#pragma once
// The staff chat API of one conversation screen: the conversation load, sending, polishing, reactions and
// the announcement dismissal. Holds no state of its own.

#include "core/json/Json.h"
#include "features/chat/ChatMessageModel.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class ApiClient;

// One load of a conversation as the server answered it.
struct ChatConversationPage {
    // Oldest first, as sent.
    std::vector<ChatMessageModel> messages;
    std::optional<json::Object> announcement;
    QStringList suggestions;
};

class ChatRepository {
public:
    explicit ChatRepository(ApiClient& api);

    // None when the answer's "success" is not true. Fails with ApiException, and with json::TypeError when
    // "messages" is not a list, "active_promotion" not an object or "ai_suggestions" not a list of texts.
    QCoro::Task<std::optional<ChatConversationPage>> fetchMessages(qint64 conversationId);
    // The stored message when the server confirms it ("success" true and a "message" record); none for
    // any other answer. Fails with ApiException.
    QCoro::Task<std::optional<ChatMessageModel>> sendText(qint64 conversationId, QString text);
    // The same as a multipart form: the fields "conversation_id" and "message", the file as "attachment".
    QCoro::Task<std::optional<ChatMessageModel>> sendAttachment(qint64 conversationId, QString text,
                                                                 QByteArray bytes, QString fileName);
    // The polished text, or none when the server gave nothing usable. Fails with ApiException.
    QCoro::Task<std::optional<QString>> polish(QString text);
    // Whether the server confirmed the change. An id that cannot name a message in a path (empty, "." or
    // "..") is refused before anything is sent. Fails with ApiException.
    QCoro::Task<bool> toggleReaction(QString messageId, QString emoji);
    // The answer is not read. Fails with ApiException.
    QCoro::Task<void> dismissAnnouncement(qint64 announcementId);

private:
    static std::optional<ChatMessageModel> storedMessage(const json::Object& answer);

    ApiClient& api_;
};
