/*
 * Builds the JSON answers that the demo routes share, and reads the body and store of a request.
 * The failure answers carry "success": false with a message, while ok() puts "success": true
 * before the caller's keys.
 */
#include "test-server/DemoReplies.h"

#include "test-server/RecordedRequest.h"

namespace testserver {

ServerReply failure(const QString& message, int status)
{
    return ServerReply::json(json::Object{{"success", false}, {"message", json::str(message)}}, status);
}

ServerReply unauthenticated() { return failure(QStringLiteral("Unauthenticated."), 401); }

ServerReply invalidField(const char* field, const QString& message)
{
    return ServerReply::json(json::Object{{"success", false},
                                          {"message", json::str(message)},
                                          {"errors", json::Object{{field, json::Array{json::str(message)}}}}},
                             422);
}

ServerReply ok(json::Object body, int status)
{
    json::Object out{{"success", true}};
    // Assigning to an existing key replaces its value in place, so a "success" in `body` overrides
    // the true above. `body` is the function's own copy, so its values can be moved out.
    for (auto& kv : body)
        out[kv.key()] = std::move(kv.value());
    return ServerReply::json(out, status);
}

json::Object bodyOf(const RecordedRequest& request)
{
    const json::Value body = request.jsonBody();
    return body.is_object() ? body.get_object() : json::Object{};
}

std::optional<int> storeOf(const RecordedRequest& request)
{
    bool ok = false;
    const int id = request.header("X-Store-Id").toInt(&ok);
    // An absent header fails the conversion like any other text that is no number, while "0" still
    // counts as store 0.
    return ok ? std::optional<int>(id) : std::nullopt;
}

} // namespace testserver
