#pragma once
#include "core/api/ApiClient.h"
#include "core/json/Json.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// One inquiry of a storefront visitor, read from the server's object (kept whole in `source`). Every value
// is taken in its text form, whatever its JSON type.
struct StoreInquiryRecord {
    json::Object source;
    // Empty when the server sent none: such an inquiry has no path of its own, so it offers no status change
    // and no delete.
    QString id;
    QString name;
    QString email;
    QString phone;
    QString subject;
    QString message;
    // Lower case; "unread" when missing.
    QString status;
    QString createdAtHuman;

    static StoreInquiryRecord fromJson(const json::Object& object);
    QString displayText() const { return name + QStringLiteral(": ") + subject; }

    // The states staff set, in menu order.
    static const QStringList states;
    // The filters of the screen, left to right: "all" and the three states.
    static const QStringList filters;
    // "status" unless the filter is "all", then "search" with the trimmed text when it is not empty.
    static ApiClient::Query listQuery(const QString& filter, const QString& search);

    // Exactly "unread" (a state the client does not know is badged as unread but not marked out).
    bool isUnread() const { return status == u"unread"; }
    // "CONTACTED", "CLOSED", or "UNREAD" for every other state.
    QString badgeText() const;
    // The states the menu offers: all three but the current one.
    QStringList menuStates() const;
    // The name's first letter in capitals, "C" for an empty name.
    QString avatarLetter() const;

    // The contact links; none (an empty address) when the number or address gives nothing to open.
    QUrl telLink() const;
    QUrl whatsAppLink() const;
    // "mailto:" with the encoded address and the subject "Re: <subject>".
    QUrl mailLink() const;
    bool hasPhone() const { return !phone.isEmpty(); }
    bool hasEmail() const { return !email.isEmpty(); }
};
