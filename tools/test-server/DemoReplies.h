#pragma once
#include "core/json/Json.h"
#include "test-server/ServerReply.h"

#include <QString>

#include <optional>

namespace testserver {

struct RecordedRequest;

// The answers every area of the demo tenant gives in the same words, and what the routes read from any
// request.

// {"success": false, "message": message} with the status.
ServerReply failure(const QString& message, int status);
// 401 {"success": false, "message": "Unauthenticated."}
ServerReply unauthenticated();
// 422 with the message, and under "errors" the message again for the one field it is about.
ServerReply invalidField(const char* field, const QString& message);
// {"success": true} followed by the keys of `body` in their order (a "success" of `body` stays first).
ServerReply ok(json::Object body, int status = 200);

// The request's JSON body when it is an object, else an empty object.
json::Object bodyOf(const RecordedRequest& request);
// The store the "X-Store-Id" header names; none when the header is absent or no number.
std::optional<int> storeOf(const RecordedRequest& request);

} // namespace testserver
