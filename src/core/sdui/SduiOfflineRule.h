#pragma once
// What a server-driven write does when its request fails: a failure without an answer, or with a server
// error (500 and above), is queued in the changes outbox for the sync engine, unless its endpoint names an
// operation that needs a connection (checkout, payments, exports, printing, sessions, the kitchen, reports),
// which is refused. The caller tells the two messages apart with isSavedOffline(): saved offline counts as
// success, the refusal is shown as an error.

#include "core/api/ApiException.h"
#include "core/json/Json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class SduiOfflineRule {
public:
    static const QString savedOfflineMessage;
    static const QString needsConnectionMessage;

    static bool isSavedOffline(const QString& message) { return message.startsWith(QLatin1String("Saved offline")); }

    // The endpoint, in lower case, names an operation that needs a connection (anywhere in its text, the
    // query included).
    static bool needsConnection(const QString& endpoint);

    // The outbox entity of an endpoint: its last path segment that is neither empty nor an integer, with
    // "-" read as "_" ("/api/v1/tenant/loyalty-tiers/7" gives "loyalty_tiers"); "sdui" when there is none.
    static QString entityName(const QString& endpoint);

    // The rule for one failed request. `error` is the failure when it was an ApiException (none for any
    // other failure). Answers the message for the user, or none when the caller shows the failure itself.
    // The change is queued before this answers; when queuing fails the answer says so (not "Saved offline").
    static QCoro::Task<std::optional<QString>> queueOfflineOrNull(QString endpoint, std::optional<ApiException> error,
                                                                  QString method, json::Object body);
};
