#pragma once
// The one slot through which a server page hands a prescription or a repair ticket to the next counter
// sale: an action stores the payload (a later one replaces a payload still waiting) and the counter-sale
// screen takes it once, when it builds its cart. One slot for the whole application.

#include "core/json/Json.h"

#include <QString>

#include <optional>

class RxCartHandoff {
public:
    static RxCartHandoff& instance();

    // The payload the counter sale receives for an action's "payload" (an empty object when that is not an
    // object) and a kind ("rx" or "repair"), written to "_handoff_kind" over any value there.
    static json::Object payloadFor(const json::Value* payload, const QString& kind);

    void store(json::Object payload) { pending_ = std::move(payload); }
    // The waiting payload, if any; the slot is empty afterwards.
    std::optional<json::Object> take();
    const std::optional<json::Object>& pending() const { return pending_; }

private:
    RxCartHandoff() = default;
    std::optional<json::Object> pending_;
};
