/*
 * Turns the chat calls into coroutines that await ApiClient and, apart from the dismissal, reduce
 * the JSON answer to a typed result. A refused answer comes back as none or false instead of an
 * exception. fetchMessages() also checks the shape of the lists it reads and throws on a wrong
 * one, while both sending methods share storedMessage() for their answer.
 */
#include "features/chat/ChatRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"

ChatRepository::ChatRepository(ApiClient& api) : api_(api) {}

QCoro::Task<std::optional<ChatConversationPage>> ChatRepository::fetchMessages(qint64 conversationId)
{
    const json::Object answer = co_await api_.get(ApiEndpoints::chatConversationMessages(conversationId));
    if (!ApiAnswer::succeeded(answer))
        co_return std::nullopt;

    ChatConversationPage page;
    // A missing "messages" key leaves the page empty, but a null one throws, because null is not a
    // list. The two optional keys further down treat null as absent.
    if (const json::Value* messages = answer.if_contains("messages")) {
        const json::Array* list = messages->if_array();
        if (!list)
            throw json::TypeError("\"messages\" is not a list");
        page.messages.reserve(list->size());
        // Entries that are not objects are skipped, so one odd entry does not cost the whole load.
        for (const json::Value& m : *list)
            if (m.is_object())
                page.messages.push_back(ChatMessageModel::fromJson(m));
    }
    if (const json::Value* promotion = answer.if_contains("active_promotion"); promotion && !promotion->is_null()) {
        if (!promotion->is_object())
            throw json::TypeError("\"active_promotion\" is not an object");
        page.announcement = promotion->get_object();
    }
    if (const json::Value* suggestions = answer.if_contains("ai_suggestions"); suggestions && !suggestions->is_null()) {
        const json::Array* list = suggestions->if_array();
        if (!list)
            throw json::TypeError("\"ai_suggestions\" is not a list");
        // Stricter than the message list: a single entry that is not text fails the load, and the
        // page built so far is dropped.
        for (const json::Value& s : *list) {
            if (!s.is_string())
                throw json::TypeError("\"ai_suggestions\" holds something other than text");
            page.suggestions << json::toQString(s.get_string());
        }
    }
    co_return page;
}

std::optional<ChatMessageModel> ChatRepository::storedMessage(const json::Object& answer)
{
    if (!ApiAnswer::succeeded(answer))
        return std::nullopt;
    const json::Value* message = answer.if_contains("message");
    // A confirmed answer whose "message" is plain text also ends as none, since only a record can
    // become a model.
    if (!message || !message->is_object())
        return std::nullopt;
    return ChatMessageModel::fromJson(*message);
}

// The text is taken by value so that the coroutine owns it across the await, whatever happens to
// the caller's string.
QCoro::Task<std::optional<ChatMessageModel>> ChatRepository::sendText(qint64 conversationId, QString text)
{
    json::Value body = json::Object{{"conversation_id", conversationId}, {"message", json::str(text)}};
    const json::Object answer = co_await api_.post(QStringLiteral("/chat/messages"), std::move(body));
    co_return storedMessage(answer);
}

QCoro::Task<std::optional<ChatMessageModel>> ChatRepository::sendAttachment(qint64 conversationId, QString text,
                                                                             QByteArray bytes, QString fileName)
{
    ApiClient::Fields fields;
    fields.emplace_back(QStringLiteral("conversation_id"), QString::number(conversationId));
    fields.emplace_back(QStringLiteral("message"), text);
    const json::Object answer = co_await api_.postMultipartWithFields(std::move(bytes), std::move(fields), fileName);
    co_return storedMessage(answer);
}

QCoro::Task<std::optional<QString>> ChatRepository::polish(QString text)
{
    json::Value body = json::Object{{"message", json::str(text)}};
    const json::Object answer = co_await api_.post(QStringLiteral("/chat/ai/autocorrect"), std::move(body));
    if (!ApiAnswer::succeeded(answer))
        co_return std::nullopt;
    const json::Value* corrected = answer.if_contains("corrected");
    if (!corrected || corrected->is_null())
        co_return std::nullopt;
    co_return json::textForm(*corrected);
}

QCoro::Task<bool> ChatRepository::toggleReaction(QString messageId, QString emoji)
{
    // Dot segments are resolved away when an address is normalised, so such an id would lead the
    // request to a different path.
    if (messageId.isEmpty() || messageId == QLatin1String(".") || messageId == QLatin1String(".."))
        co_return false;
    json::Value body = json::Object{{"emoji", json::str(emoji)}};
    const json::Object answer = co_await api_.post(ApiEndpoints::chatMessageReactions(messageId), std::move(body));
    co_return ApiAnswer::succeeded(answer);
}

QCoro::Task<void> ChatRepository::dismissAnnouncement(qint64 announcementId)
{
    co_await api_.post(ApiEndpoints::chatPromotionDismiss(announcementId));
}
