#pragma once
// Reading an action map: the JSON object that describes one server-driven action ("type" or "action_type"
// plus its endpoint, route, method, payload and follow-up keys). A key whose value is null counts as
// absent, so "a, else b" takes the first key whose value is not null; values used as text are taken in
// their text form (12 becomes "12"); emptiness is tested on that text untrimmed.

#include "core/json/Json.h"

#include <QString>

#include <optional>

class SduiAction {
public:
    // The action's raw type: "type", else "action_type"; null when both are absent.
    static const json::Value* rawType(const json::Object& action);

    // The canonical type of a raw type value: its text lower-cased and trimmed, with the aliases mapped
    // ("navigate_to" is "navigate", "submit_form" is "form_submit", "open_bottom_sheet" and
    // "show_bottom_sheet" are "open_remote_sheet", "show_quotation_sheet" is "open_quotation_modal",
    // "reload_component" is "refresh_sheet"); any other text unchanged; none for none.
    static std::optional<QString> canonicalType(const json::Value* value);
    static std::optional<QString> canonicalType(const json::Object& action) { return canonicalType(rawType(action)); }

    // The text form of the first of the keys whose value is not null, or none.
    static std::optional<QString> text(const json::Object& action, const json::Keys& keys);
    // The same, with the empty text for none.
    static QString textOr(const json::Object& action, const json::Keys& keys, const QString& fallback = {});
    // True only for the JSON value true.
    static bool flag(const json::Object& action, std::string_view key);
};
