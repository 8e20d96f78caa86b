#include "core/sdui/SduiAction.h"

#include <QHash>

const json::Value* SduiAction::rawType(const json::Object& action)
{
    return json::find(action, {"type", "action_type"});
}

std::optional<QString> SduiAction::canonicalType(const json::Value* value)
{
    if (!value || value->is_null())
        return std::nullopt;
    static const QHash<QString, QString> aliases{
        {QStringLiteral("navigate_to"), QStringLiteral("navigate")},
        {QStringLiteral("submit_form"), QStringLiteral("form_submit")},
        {QStringLiteral("open_bottom_sheet"), QStringLiteral("open_remote_sheet")},
        {QStringLiteral("show_bottom_sheet"), QStringLiteral("open_remote_sheet")},
        {QStringLiteral("show_quotation_sheet"), QStringLiteral("open_quotation_modal")},
        {QStringLiteral("reload_component"), QStringLiteral("refresh_sheet")},
    };
    const QString type = json::textForm(*value).toLower().trimmed();
    return aliases.value(type, type);
}

std::optional<QString> SduiAction::text(const json::Object& action, const json::Keys& keys)
{
    const json::Value* value = json::find(action, keys);
    if (!value)
        return std::nullopt;
    return json::textForm(*value);
}

QString SduiAction::textOr(const json::Object& action, const json::Keys& keys, const QString& fallback)
{
    return text(action, keys).value_or(fallback);
}

bool SduiAction::flag(const json::Object& action, std::string_view key)
{
    const json::Value* value = json::find(action, key);
    return value && value->is_bool() && value->get_bool();
}
