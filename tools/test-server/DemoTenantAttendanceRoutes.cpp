/*
 * Serves the staff clock-in and clock-out requests by matching a PIN against a fixed table of
 * names. Both actions share one handler, which differs only in the time field it fills and the
 * status it returns. Its checks run in a set order, and the first that fails decides the answer.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QDateTime>

namespace testserver {

// Built on the first call and shared afterwards, so the returned reference stays valid until the
// program ends.
const QHash<QString, QString>& DemoTenant::staffPins()
{
    static const QHash<QString, QString> pins{
        {QStringLiteral("1234"), QStringLiteral("Demo Owner")},
        {QStringLiteral("2580"), QStringLiteral("Sam Rivera")},
    };
    return pins;
}

void DemoTenant::installAttendanceRoutes(MerkaTestServer& server)
{
    // A clock-in records a new attendance entry (201); a clock-out completes the open one (200). A PIN the
    // demo staff does not hold is refused with 422.
    for (const char* action : {"clock-in", "clock-out"}) {
        // Compares the text, not the pointers. The handler copies the result, so each route keeps
        // its own action.
        const bool clockIn = std::string_view(action) == "clock-in";
        server.route("POST", QStringLiteral("/api/v1/tenant/hrm/attendance/") + QLatin1String(action),
                     [this, clockIn](RecordedRequest& request) {
            // Comes before the sign-in check, so a set status answers every request with HTML. The
            // page text stays the same whatever the status.
            if (attendanceHtmlStatus_) {
                return ServerReply::html("<!DOCTYPE html><html><head><title>Bad Gateway</title></head>"
                                         "<body><h1>502 Bad Gateway</h1></body></html>",
                                         *attendanceHtmlStatus_);
            }
            if (!isSignedIn(request))
                return failure(QStringLiteral("Unauthenticated."), 401);
            const json::Value body = request.jsonBody();
            // A body that isn't an object leaves both fields null and ends in the store_id
            // message.
            const json::Object* fields = body.if_object();
            const json::Value* pin = fields ? fields->if_contains("pin") : nullptr;
            const json::Value* store = fields ? fields->if_contains("store_id") : nullptr;
            if (!store || !store->is_int64())
                return failure(QStringLiteral("The store_id field is required."), 422);
            // The PIN must be a JSON string; a number is refused just like an unknown PIN, since
            // both leave the name empty.
            const QString staff =
                pin && pin->is_string() ? staffPins().value(json::toQString(pin->get_string())) : QString();
            if (staff.isEmpty())
                return failure(QStringLiteral("Bad PIN"), 422);
            json::Object entry{
                {"employee", json::str(staff)},
                {"store_id", *store},
                {clockIn ? "clock_in_at" : "clock_out_at",
                 json::str(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))},
            };
            return ServerReply::json(json::Object{{"success", true}, {"data", std::move(entry)}},
                                     clockIn ? 201 : 200);
        });
    }
}

} // namespace testserver
