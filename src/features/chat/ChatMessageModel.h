#pragma once
// One message of a staff conversation as the server sends it. Lenient: keys that are absent or of another
// kind take their defaults; the record itself is kept so that two loads can be compared as they arrived.

#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <vector>

struct ChatMessageModel {
    enum class AttachmentKind { none, image, pdf, file };

    struct Reaction {
        QString emoji;
        QString count;
        bool operator==(const Reaction&) const = default;
    };

    // "id" as text; empty when the record has none.
    QString id;
    std::optional<QString> senderId;
    QString senderType;
    // "sender"."name"; empty when absent.
    QString senderName;
    std::optional<QString> message;
    std::optional<QString> createdAt;
    std::optional<QString> attachmentUrl;
    QString attachmentType;
    std::optional<QString> attachmentName;
    std::vector<Reaction> reactions;
    json::Object record;

    static ChatMessageModel fromJson(const json::Value& value);

    // Whether `ownUserId` sent it: a message without a sender is nobody's own, and without an own id no
    // message is.
    bool isOwn(const std::optional<QString>& ownUserId) const;
    // A message of the platform's support staff.
    bool isPlatformSupport() const { return senderType == QLatin1String("super_admin"); }
    // "image" by its type alone; then "pdf" by its type or an address ending in ".pdf"; else any other file.
    AttachmentKind attachmentKind() const;
    // Hours and minutes of "created_at" on the computer's clock ("09:05"); empty when it does not parse.
    QString timeText() const;

    // The emoji shown for a reaction entry without one.
    static QString defaultReactionEmoji();

    bool operator==(const ChatMessageModel& other) const { return record == other.record; }
};
