/*
 * Turns an announcement's JSON into a model, with tolerant reading of ids and fallback texts for
 * the title and the button label.
 */
#include "features/chat/ChatAnnouncementModel.h"

#include <limits>

namespace {

// Makes a blank address count as none, so callers test only for presence. Other text is returned
// untrimmed.
std::optional<QString> address(const json::Object& o, const char* key)
{
    std::optional<QString> text = json::readOptString(o, key);
    if (text && text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<qint64> ChatAnnouncementModel::parseId(const QString& text)
{
    bool ok = false;
    // " 42 " gives 42; an empty text, "4.2" or a number beyond 64 bits clears ok and gives none.
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

std::optional<qint64> ChatAnnouncementModel::idOf(const json::Value* value)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_int64())
        return value->get_int64();
    // An unsigned value above 9223372036854775807 gives none, since the cast would otherwise turn
    // it into a negative id.
    if (value->is_uint64())
        return value->get_uint64() <= quint64(std::numeric_limits<qint64>::max())
                   ? std::optional<qint64>(qint64(value->get_uint64()))
                   : std::nullopt;
    if (const std::optional<QString> text = json::textOf(*value))
        return parseId(*text);
    return std::nullopt;
}

ChatAnnouncementModel ChatAnnouncementModel::fromJson(const json::Object& o)
{
    ChatAnnouncementModel a;
    a.id = idOf(o.if_contains("id"));
    a.title = json::readOptString(o, "title").value_or(QStringLiteral("Official Announcement"));
    a.message = json::readString(o, "message");
    a.bannerImageUrl = address(o, "banner_image_url");
    a.pdfUrl = address(o, "pdf_url");
    a.ctaUrl = address(o, "cta_url");
    a.ctaLabel = json::readOptString(o, "cta_label").value_or(QStringLiteral("Learn More"));
    return a;
}
