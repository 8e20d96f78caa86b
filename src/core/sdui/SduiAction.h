#pragma once
// Reading an action map: the JSON object that describes one server-driven action ("type" or "action_type"
// plus its endpoint, route, method, payload and follow-up keys). A key whose value is null counts as
// absent, so "a, else b" takes the first key whose value is not null; values used as text are taken in
// their text form (12 becomes "12"); emptiness is tested on that text untrimmed.

#include "core/json/Json.h"

#include <QSet>
#include <QString>
#include <QStringList>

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

    // ---- queries ----
    // One "name=value" entry of a query, both encoded as a submitted web form encodes them (a space
    // becomes "+").
    static QString formEncodedPair(const QString& name, const QString& value);
    // A text encoded as a URI component: letters, digits and - _ . ! ~ * ' ( ) stay, every other character
    // is written as the percent-escaped bytes of its UTF-8 form (a space is "%20", never "+").
    static QString uriComponent(const QString& text);
    // The search bar's reload path: `base` with "search=" and the encoded text after "?", or after "&"
    // when `base` already holds a "?"; an empty text ends the path in "search=".
    static QString searchPath(const QString& base, const QString& text);
    // A form value whose name marks a password, PIN, one-time code or secret ("pin", "new_password",
    // "userPin", "otp_code"): such values never go into an address, where logs and history would keep them.
    static bool isSecretFieldName(const QString& name);
    // A secret form value: one whose name marks it so, or one of the fields the page masks (`masked`).
    static bool isSecretField(const QString& name, const QSet<QString>& masked);
    // The address with the entries appended after "?", or after "&" when it already holds a "?";
    // unchanged without entries.
    static QString withQuery(const QString& address, const QStringList& entries);
    // The "filter_view" address: the action's "endpoint" with a query of the form values named by its
    // "fields" (when that is a list; else every form value, in the map's order). Values that are null,
    // lists, objects or blank are left out, and so are secrets (isSecretField); the others go trimmed.
    static QString filteredAddress(const json::Object& action, const json::Object& formValues,
                                   const QSet<QString>& masked = {});

    // ---- answers ----
    // The record of a post-sale request: an answer whose "post_sale_sheet" is an object with "action"
    // exactly "show_post_sale_sheet" and an object under "data"; none otherwise.
    static std::optional<json::Object> postSaleData(const json::Object& answer);
    // The tab directive of an answer ("next_action"), else of the action: an object whose "type",
    // upper-cased and trimmed, is "ADVANCE_TAB"; none otherwise.
    static std::optional<json::Object> tabDirective(const json::Object& answer, const json::Object& action);
    // The directive's "target_index" as a whole number (the fraction dropped toward zero); none when it is
    // absent or not a number.
    static std::optional<int> tabTargetIndex(const json::Object& directive);
};
