/*
 * Reads a server record into typed fields and derives from them whose message it is, what kind of
 * file it carries and its clock time. fromJson() starts from a blank model and fills it key by
 * key. The deriving methods use those fields alone, while equality looks at the kept record.
 */
#include "features/chat/ChatMessageModel.h"

#include "core/utils/IsoDateTime.h"

namespace {

// Treats an empty text as absent, because attachmentKind() asks only whether an address is present
// and would otherwise report a file for "".
std::optional<QString> nonEmptyText(const json::Object& o, const char* key)
{
    std::optional<QString> text = json::readOptString(o, key);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QString ChatMessageModel::defaultReactionEmoji() { return QStringLiteral("\U0001F44D"); }

ChatMessageModel ChatMessageModel::fromJson(const json::Value& value)
{
    ChatMessageModel m;
    const json::Object* o = value.if_object();
    // Anything but an object gives a blank model with an empty record, so two of them compare
    // equal.
    if (!o)
        return m;
    m.record = *o;
    if (const json::Value* id = o->if_contains("id"); id && !id->is_null())
        m.id = json::textForm(*id);
    if (const json::Value* sender = o->if_contains("sender_id"))
        m.senderId = json::textOf(*sender);
    m.senderType = json::readString(*o, "sender_type");
    m.senderName = json::readString(json::readObject(*o, "sender"), "name");
    m.message = json::readOptString(*o, "message");
    m.createdAt = json::readOptString(*o, "created_at");
    m.attachmentUrl = nonEmptyText(*o, "attachment_url");
    m.attachmentType = json::readString(*o, "attachment_type");
    m.attachmentName = nonEmptyText(*o, "attachment_name");
    if (const json::Array* reactions = json::asArray(o->if_contains("reactions"))) {
        for (const json::Value& entry : *reactions) {
            const json::Object* r = entry.if_object();
            if (!r)
                continue;
            Reaction reaction;
            reaction.emoji = json::readString(*r, "emoji");
            if (reaction.emoji.isEmpty())
                reaction.emoji = defaultReactionEmoji();
            // The count stays text; a missing or null one becomes "1".
            const json::Value* count = r->if_contains("count");
            reaction.count = count && !count->is_null() ? json::textForm(*count) : QStringLiteral("1");
            m.reactions.push_back(std::move(reaction));
        }
    }
    return m;
}

bool ChatMessageModel::isOwn(const std::optional<QString>& ownUserId) const
{
    return senderId && ownUserId && *senderId == *ownUserId;
}

ChatMessageModel::AttachmentKind ChatMessageModel::attachmentKind() const
{
    if (!attachmentUrl)
        return AttachmentKind::none;
    if (attachmentType == QLatin1String("image"))
        return AttachmentKind::image;
    // The whole address is tested: "BILL.PDF" is a pdf by its ending, while "bill.pdf?v=2" depends
    // on the type.
    if (attachmentType == QLatin1String("pdf") || attachmentUrl->endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return AttachmentKind::pdf;
    return AttachmentKind::file;
}

QString ChatMessageModel::timeText() const
{
    if (!createdAt)
        return {};
    const std::optional<QDateTime> at = IsoDateTime::parse(*createdAt);
    if (!at)
        return {};
    return at->toLocalTime().toString(QStringLiteral("HH:mm"));
}
