#pragma once
// Where a loyalty verification code was sent, as the server reports it, and how the dialog words it.

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

#include <optional>

struct LoyaltyOtpRoute {
    QString phoneTip;
    std::optional<QString> emailTip;
    std::optional<QString> channel;
    QStringList channels;

    // Takes what an answer of the code request says: a tip or the channel only when it is non-empty text,
    // the channel list only when it is a list. A tip or channel that is present but not text throws
    // json::TypeError (the request then counts as failed).
    void update(const json::Object& answer);

    // "WhatsApp", "SMS & Email", "WhatsApp, SMS & Email", or "WhatsApp / SMS" when nothing says.
    QString channelLabel() const;
    // "to <phone> & <e-mail>", "to <phone>", "to <e-mail>" or empty.
    QString destinationLabel() const;
    // The sentence of the dialog.
    QString sentence() const;
};
