/*
 * Holds at most one payload for the whole process until it is taken.
 */
#include "features/pos/RxCartHandoff.h"

RxCartHandoff& RxCartHandoff::instance()
{
    static RxCartHandoff slot;
    return slot;
}

json::Object RxCartHandoff::payloadFor(const json::Value* payload, const QString& kind)
{
    const json::Object* given = json::asObject(payload);
    json::Object out = given ? *given : json::Object{};
    out["_handoff_kind"] = json::str(kind);
    return out;
}

std::optional<json::Object> RxCartHandoff::take()
{
    std::optional<json::Object> out = std::move(pending_);
    // A moved-from optional still counts as holding a value; without this reset pending() would
    // keep reporting one.
    pending_.reset();
    return out;
}
