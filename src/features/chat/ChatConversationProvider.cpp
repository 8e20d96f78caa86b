/*
 * Keeps one conversation in step with the server. Loads, polls and user actions are coroutines
 * that share this object's state, so those that use members after an await first test a QPointer
 * to it. Every accepted load goes through apply(), which replaces the list, announcement and
 * suggestions and then emits the signals. The set of seen ids links loading and sending: both add
 * to it, and polls consult it to decide whether to alert.
 */
#include "features/chat/ChatConversationProvider.h"

#include "core/api/ApiException.h"
#include "core/storage/AppPreferences.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/utils/Ticker.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

ChatConversationProvider::ChatConversationProvider(qint64 conversationId, ApiClient* api,
                                                   AppPreferences* preferences, QObject* parent)
    : QObject(parent), conversationId_(conversationId), api_(api), preferences_(preferences)
{
    // A null repository_ is what the network methods test before doing anything.
    if (api_)
        repository_ = std::make_unique<ChatRepository>(*api_);
}

ChatConversationProvider::~ChatConversationProvider() = default;

void ChatConversationProvider::start(std::optional<QString> ownUserId)
{
    // stopped_ is never cleared, so a provider that was stopped cannot be started again.
    if (started_ || stopped_)
        return;
    started_ = true;
    if (ownUserId && ownUserId->isEmpty())
        ownUserId.reset();
    messages_.setOwnUserId(std::move(ownUserId));
    // Read before the first load starts, so that apply() can already hold back an announcement
    // closed earlier.
    loadDismissed();
    startDetached(loadMessages(false), "ChatConversationProvider.loadMessages");
    ticker_ = Ticker::create();
    connect(ticker_.get(), &Ticker::tick, this, &ChatConversationProvider::poll);
    ticker_->start(pollPeriodMs);
}

void ChatConversationProvider::stop()
{
    // The flag covers loads already awaiting an answer; dropping the ticker ends the ticks.
    stopped_ = true;
    ticker_.reset();
}

void ChatConversationProvider::poll()
{
    if (pollRunning_)
        return;
    startDetached(loadMessages(true), "ChatConversationProvider.poll");
}

QCoro::Task<void> ChatConversationProvider::loadMessages(bool isPoll)
{
    if (!repository_ || stopped_)
        co_return;
    if (isPoll)
        pollRunning_ = true;
    // Numbers the request at its start, not at its answer. If the first load has ticket 1 and a
    // poll ticket 2, and the poll answers first, shownLoad_ becomes 2 and the late answer 1 is
    // dropped because 1 < 2.
    const quint64 ticket = ++issuedLoads_;
    QPointer<ChatConversationProvider> self(this);
    std::optional<ChatConversationPage> page;
    bool failed = false;
    try {
        page = co_await repository_->fetchMessages(conversationId_);
    } catch (const std::exception& e) {
        // Loads never report failures: the next poll tries again.
        failed = true;
        qDebug().noquote() << "ChatConversationProvider.loadMessages failed:" << e.what();
    }
    // self comes first, since stopped_ may be read only while the object lives.
    if (!self || stopped_)
        co_return;
    // Cleared before the failure branch returns, or one failed poll would block all later ones.
    if (isPoll)
        pollRunning_ = false;
    if (failed) {
        // A failed first load ends the spinner at once. A failed poll leaves it as it is.
        if (!isPoll && loading_) {
            loading_ = false;
            Q_EMIT changed();
        }
        co_return;
    }
    // An answer without "success" changes nothing, not even the spinner of the first load.
    if (!page || ticket < shownLoad_)
        co_return;
    shownLoad_ = ticket;
    apply(*page, isPoll);
}

void ChatConversationProvider::apply(const ChatConversationPage& page, bool isPoll)
{
    std::optional<ChatAnnouncementModel> announcement;
    // An announcement without an id cannot be matched with the closed ones, so it shows again with
    // the next load that brings it.
    if (page.announcement) {
        announcement = ChatAnnouncementModel::fromJson(*page.announcement);
        if (announcement->id && dismissedIds_.contains(*announcement->id))
            announcement.reset();
    }

    std::optional<QString> alert;
    // Must run before the page's ids are added below, or the newest message would always count as
    // seen. Only the last message is tested, so three new ones in a single poll give one alert,
    // for the newest. A message without an id or a sender gives none.
    if (isPoll && hasSeenList_ && !page.messages.empty()) {
        const ChatMessageModel& newest = page.messages.back();
        if (!newest.id.isEmpty() && !seenIds_.contains(newest.id) && newest.senderId && !newest.isOwn(ownUserId()))
            alert = newest.message.value_or(QStringLiteral("New message received"));
    }
    hasSeenList_ = true;
    for (const ChatMessageModel& m : page.messages)
        if (!m.id.isEmpty())
            seenIds_.insert(m.id);

    // The page ends with its newest message while the list model starts with it: a, b, c becomes
    // c, b, a.
    std::vector<ChatMessageModel> newestFirst(page.messages.rbegin(), page.messages.rend());
    messages_.replace(std::move(newestFirst));
    announcement_ = std::move(announcement);
    suggestions_ = page.suggestions;
    loading_ = false;
    Q_EMIT changed();
    // Emitted after changed(), when the list already holds the message.
    if (alert)
        Q_EMIT newMessageFromOthers(*alert);
}

void ChatConversationProvider::setAttachment(ChatAttachment attachment)
{
    attachment_ = std::move(attachment);
    Q_EMIT changed();
}

void ChatConversationProvider::clearAttachment()
{
    if (!attachment_)
        return;
    attachment_.reset();
    Q_EMIT changed();
}

QCoro::Task<ChatConversationProvider::SendOutcome> ChatConversationProvider::send(QString text)
{
    const QString trimmed = text.trimmed();
    if ((trimmed.isEmpty() && !attachment_) || sending_ || !repository_)
        co_return SendOutcome::skipped;
    // Set before the first await, so a second call made meanwhile is skipped.
    sending_ = true;
    suggestions_.clear();
    Q_EMIT changed();

    // The user may choose another file during the upload, so the send works on its own copy.
    // QByteArray copies share one buffer until one is modified, which lets the test after the send
    // compare buffer addresses: the same attachment still has the same address, and a newly chosen
    // one is kept.
    const std::optional<ChatAttachment> sent = attachment_;
    QPointer<ChatConversationProvider> self(this);
    std::optional<ChatMessageModel> stored;
    std::optional<QString> failure;
    try {
        if (sent)
            stored = co_await repository_->sendAttachment(conversationId_, trimmed, sent->bytes, sent->uploadName());
        else
            stored = co_await repository_->sendText(conversationId_, trimmed);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    // The object is gone, so the outcome is reported without touching members or emitting signals.
    if (!self)
        co_return failure ? SendOutcome::failed : SendOutcome::sent;
    sending_ = false;
    if (failure) {
        Q_EMIT changed();
        Q_EMIT notice(QStringLiteral("Failed to send message: ") + *failure, true);
        co_return SendOutcome::failed;
    }
    // The attachment goes only when it is still the one that was sent.
    if (sent && attachment_ && attachment_->bytes.constData() == sent->bytes.constData())
        attachment_.reset();
    if (stored) {
        // Marks the message as seen, so that a poll returning it does not take it for new. This
        // must precede the move below, which empties the model.
        if (!stored->id.isEmpty())
            seenIds_.insert(stored->id);
        messages_.prepend(std::move(*stored));
    }
    Q_EMIT changed();
    co_return SendOutcome::sent;
}

QCoro::Task<std::optional<QString>> ChatConversationProvider::polish(QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || polishing_ || !repository_)
        co_return std::nullopt;
    polishing_ = true;
    Q_EMIT changed();
    QPointer<ChatConversationProvider> self(this);
    std::optional<QString> corrected;
    try {
        corrected = co_await repository_->polish(trimmed);
    } catch (const std::exception& e) {
        qDebug().noquote() << "ChatConversationProvider.polish failed:" << e.what();
    }
    // With the provider gone, a corrected text is dropped too.
    if (!self)
        co_return std::nullopt;
    // Reset on success and failure alike, so polishing can be tried again.
    polishing_ = false;
    Q_EMIT changed();
    if (corrected)
        Q_EMIT notice(QStringLiteral("Polished with AI \u2728"), false);
    co_return corrected;
}

QCoro::Task<void> ChatConversationProvider::toggleReaction(QString messageId, QString emoji)
{
    if (!repository_)
        co_return;
    QPointer<ChatConversationProvider> self(this);
    bool confirmed = false;
    try {
        confirmed = co_await repository_->toggleReaction(messageId, emoji);
    } catch (const std::exception& e) {
        qDebug().noquote() << "ChatConversationProvider.toggleReaction failed:" << e.what();
    }
    // Reloads as a non-poll, so messages that arrive this way are recorded as seen without an
    // alert.
    if (self && confirmed)
        co_await loadMessages(false);
}

QCoro::Task<void> ChatConversationProvider::dismissAnnouncement()
{
    if (!announcement_)
        co_return;
    // Copied before the reset destroys the announcement that holds it.
    const std::optional<qint64> id = announcement_->id;
    announcement_.reset();
    // Added before any await, so a load answering meanwhile cannot bring the card back.
    if (id)
        dismissedIds_.insert(*id);
    Q_EMIT changed();
    if (!id)
        co_return;
    rememberDismissed(*id);
    if (!repository_)
        co_return;
    // Comes last and may fail without undoing the dismissal here. No member is used after the
    // await, so no QPointer is needed.
    try {
        co_await repository_->dismissAnnouncement(*id);
    } catch (const std::exception& e) {
        qDebug().noquote() << "ChatConversationProvider.dismissAnnouncement failed:" << e.what();
    }
}

namespace {

// The stored list, or none when it cannot be read (absent counts as an empty list).
std::optional<QStringList> readDismissed(AppPreferences& preferences)
{
    const std::optional<QString> stored =
        preferences.readText(QString::fromLatin1(ChatConversationProvider::dismissedKey), "readDismissedPromotions");
    QStringList texts;
    if (!stored)
        return texts;
    const std::optional<json::Value> parsed = json::tryParse(stored->toUtf8());
    // None differs from an empty list on purpose: rememberDismissed() writes onto an empty list
    // but leaves an unreadable one alone.
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    for (const json::Value& v : parsed->get_array())
        if (const std::optional<QString> text = json::textOf(v))
            texts << *text;
    return texts;
}

} // namespace

void ChatConversationProvider::loadDismissed()
{
    if (!preferences_)
        return;
    const std::optional<QStringList> texts = readDismissed(*preferences_);
    if (!texts)
        return;
    // Texts that are not whole numbers are skipped here, yet they stay in the stored list when it
    // is next extended.
    for (const QString& text : *texts)
        if (const std::optional<qint64> id = ChatAnnouncementModel::parseId(text))
            dismissedIds_.insert(*id);
}

void ChatConversationProvider::rememberDismissed(qint64 id)
{
    if (!preferences_)
        return;
    // A list that cannot be read is left as it is: the id still holds for this screen.
    std::optional<QStringList> texts = readDismissed(*preferences_);
    if (!texts || texts->contains(QString::number(id)))
        return;
    // Extends the freshly read list instead of writing dismissedIds_, because other conversations
    // share the key and a QSet keeps no order. With "5" and "9" stored, closing 12 writes "5",
    // "9", "12".
    texts->append(QString::number(id));
    json::Array list;
    for (const QString& text : *texts)
        list.emplace_back(json::str(text));
    preferences_->writeText(QString::fromLatin1(dismissedKey), json::writeString(list), "saveDismissedPromotions");
}
