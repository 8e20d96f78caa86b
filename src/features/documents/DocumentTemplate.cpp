/*
 * Converts the template between the server's JSON and the struct, tolerating missing or oddly
 * typed values when reading and writing all fields when saving.
 */
#include "features/documents/DocumentTemplate.h"

#include "core/utils/ColorHex.h"

namespace {

// The fallback serves both a key that is not found and a value for which anyTextOf() gives no
// text.
QString text(const json::Object& o, std::string_view key, const QString& fallback = {})
{
    const json::Value* v = json::find(o, key);
    return v ? json::anyTextOf(*v).value_or(fallback) : fallback;
}

// A missing key or a value of another type matches neither true nor false; the text "true" does
// not count as true.
bool isBool(const json::Object& o, std::string_view key, bool expected)
{
    const json::Value* v = o.if_contains(key);
    return v && v->is_bool() && v->get_bool() == expected;
}

} // namespace

DocumentTemplate DocumentTemplate::fromJson(const json::Object& o)
{
    DocumentTemplate t;
    t.themeColor = text(o, "theme_color", t.themeColor);
    t.logoPlacement = text(o, "logo_placement", t.logoPlacement);
    t.headerTitle = text(o, "header_title");
    t.termsConditions = text(o, "terms_conditions");
    t.footerNotes = text(o, "footer_notes");
    t.showQrCode = isBool(o, "show_qr_code", true);
    t.showTaxBreakup = isBool(o, "show_tax_breakup", true);
    // The negated test keeps the attachment on for a missing or non-boolean value, where the two
    // switches above go off.
    t.sendAsAttachment = !isBool(o, "send_as_attachment", false);
    t.messageBodyTemplate = text(o, "message_body_template");
    return t;
}

json::Object DocumentTemplate::toJson() const
{
    return json::Object{
        {"theme_color", json::str(themeColor.trimmed())},
        {"logo_placement", json::str(logoPlacement)},
        {"header_title", json::str(headerTitle.trimmed())},
        {"terms_conditions", json::str(termsConditions)},
        {"footer_notes", json::str(footerNotes)},
        {"show_qr_code", showQrCode},
        {"show_tax_breakup", showTaxBreakup},
        {"send_as_attachment", sendAsAttachment},
        {"send_text_with_link", !sendAsAttachment},
        {"message_body_template", json::str(messageBodyTemplate)},
    };
}

bool DocumentTemplate::isValidThemeColor(const QString& color)
{
    // Trimmed as in toJson(), so " #10b981 " is accepted and is saved as "#10b981".
    return isHashRgbHex(color.trimmed());
}
