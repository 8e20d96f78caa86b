#pragma once
#include "core/json/Json.h"

#include <QColor>
#include <QString>
#include <QUrl>

#include <optional>

// One delivery channel row of the dispatch sheet: a channel the server sends on (a "cloud" row the user
// ticks), or WhatsApp, e-mail or SMS as a link that opens the device's own app.
struct DispatchChannelItem {
    QString id;
    // Lower case: "whatsapp", "email", "sms", "webhook", "custom", or any name the server uses.
    QString channel;
    std::optional<qint64> channelId;
    QString title;
    QString subtitle;
    std::optional<QString> target;
    // A code point of the Material Icons font.
    char16_t icon = 0;
    QColor color;
    bool selected = false;
    bool available = false;
    std::optional<QString> provider;
    // False: the row is a link to a device app.
    bool apiEnabled = false;
    std::optional<QString> url;

    // A row from a channel entry, with the sheet's current recipient e-mail and phone.
    static DispatchChannelItem fromJson(const json::Object& entry, const QString& email, const QString& phone);
    // A row from a server-described component: a missing "channel" comes from an id "channel_<name>",
    // else it is "custom".
    static DispatchChannelItem fromSdui(const json::Object& component, const QString& email, const QString& phone);
    // The title of a device-link row ("Open WhatsApp App", ...), else the default title of the channel.
    static QString localTitle(const QString& channel);
    static QString defaultTitle(const QString& channel);
    // WhatsApp, e-mail and SMS: the channels every document can go out on.
    static bool isUniversal(const QString& channel);

    // Sent through the server: only such rows can be ticked and sent.
    bool isCloudChannel() const;
    // WhatsApp, e-mail or SMS as a link to the device's app.
    bool isLocalIntent() const;
    // The key the dispatch request names the row by: "custom:<id>" for a custom channel with an id.
    QString key() const;

    // The link that opens the device's app for this row. The row's own link may supply the message
    // ("text" for WhatsApp, "body" otherwise), a last-resort recipient and, for e-mail, the subject.
    // Throws std::invalid_argument ("This channel has no device intent.") for other channels.
    QUrl deviceUri(const QString& email, const QString& message, const QString& phone, const QString& subject) const;

    bool operator==(const DispatchChannelItem&) const = default;
};
