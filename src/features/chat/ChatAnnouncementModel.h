#pragma once
// The platform's announcement that a conversation load may bring ("active_promotion").

#include "core/json/Json.h"

#include <QString>

#include <optional>

struct ChatAnnouncementModel {
    // None when the record has no usable id: such a card can be closed but not remembered.
    std::optional<qint64> id;
    QString title;
    QString message;
    std::optional<QString> bannerImageUrl;
    std::optional<QString> pdfUrl;
    std::optional<QString> ctaUrl;
    QString ctaLabel;

    static ChatAnnouncementModel fromJson(const json::Object& object);

    // An announcement id: a JSON integer as it is, else its text as a whole number; none otherwise.
    static std::optional<qint64> idOf(const json::Value* value);
    // A stored or sent id text as a whole number.
    static std::optional<qint64> parseId(const QString& text);

    bool operator==(const ChatAnnouncementModel&) const = default;
};
