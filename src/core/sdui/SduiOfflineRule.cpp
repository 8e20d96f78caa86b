/*
 * Settles what becomes of a server-driven write that failed: the failure goes back to the caller,
 * the write is refused, or it is queued. queueOfflineOrNull() makes these checks in a fixed order
 * and uses the other two functions on the way, one to match the endpoint against a word list and
 * one to derive the entity recorded with the change. The outcome travels as plain text, so the
 * wording of the messages matters to callers.
 */
#include "core/sdui/SduiOfflineRule.h"

#include "core/services/sync/OfflineWriteable.h"
#include "core/services/sync/SyncEngine.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/StorageException.h"

#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <algorithm>

// isSavedOffline() looks for the leading words "Saved offline", so a new wording must keep them or
// a queued write would be shown as an error.
const QString SduiOfflineRule::savedOfflineMessage = QStringLiteral("Saved offline — will sync when you reconnect.");
const QString SduiOfflineRule::needsConnectionMessage = QStringLiteral("This action needs an internet connection.");

bool SduiOfflineRule::needsConnection(const QString& endpoint)
{
    static const QStringList words{
        QStringLiteral("checkout"), QStringLiteral("payment-gateway"), QStringLiteral("gateway"),
        QStringLiteral("subscription"), QStringLiteral("billing"), QStringLiteral("export"),
        QStringLiteral("download"), QStringLiteral("pdf"), QStringLiteral("print"),
        QStringLiteral("device"), QStringLiteral("session"), QStringLiteral("revoke"),
        QStringLiteral("kitchen"), QStringLiteral("kds"), QStringLiteral("report"),
    };
    const QString lower = endpoint.toLower();
    // The words match as substrings, so "device" also catches "/devices/4". A new word must be in
    // lower case, because the endpoint is lowered first.
    return std::any_of(words.begin(), words.end(), [&lower](const QString& word) { return lower.contains(word); });
}

QString SduiOfflineRule::entityName(const QString& endpoint)
{
    const QUrl url(endpoint, QUrl::StrictMode);
    if (!url.isValid())
        return QStringLiteral("sdui");
    const QStringList segments = url.path().split(u'/');
    for (auto it = segments.crbegin(); it != segments.crend(); ++it) {
        // Slashes at either end leave empty segments: "/orders/12/mark-paid/" skips its empty tail
        // and gives "mark_paid".
        if (it->isEmpty())
            continue;
        bool integer = false;
        it->toLongLong(&integer);
        if (integer)
            continue;
        QString entity = *it;
        return entity.replace(u'-', u'_');
    }
    return QStringLiteral("sdui");
}

QCoro::Task<std::optional<QString>> SduiOfflineRule::queueOfflineOrNull(QString endpoint, std::optional<ApiException> error,
                                                                        QString method, json::Object body)
{
    // This test comes first, so a failure that does not qualify for the offline path goes back
    // unchanged, even for a checkout endpoint.
    if (!error || !OfflineWriteable::takesOfflinePath(*error))
        co_return std::nullopt;
    if (needsConnection(endpoint))
        co_return needsConnectionMessage;
    if (!SyncEngine::active())
        co_return std::nullopt;

    // Each call makes a new UUID, so two failed writes to one endpoint carry different ids.
    OfflineWriteable::Change change(endpoint, entityName(endpoint), QUuid::createUuid().toString(QUuid::WithoutBraces),
                                    QStringLiteral("mutation"), std::move(body));
    change.method = method.toUpper();
    std::optional<QString> failure;
    try {
        // No cache change: only the queued write, on the running engine.
        co_await OfflineWriteable::applyOffline(AppDatabase::instance(), std::move(change));
    } catch (const std::exception& e) {
        failure = StorageException::reasonShown(e);
    }
    if (failure)
        co_return QStringLiteral("The change could not be saved offline: ") + *failure;
    co_return savedOfflineMessage;
}
