#pragma once
#include "core/json/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One published catalog link: what customers open, how many products it holds and until when it works.
struct PublishedCatalogModel {
    // Empty when the server sent none: such a link cannot be revoked from here.
    QString id;
    QString title;
    qint64 productCount = 0;
    std::optional<QDateTime> expiresAt;
    bool isExpired = false;
    QString url;

    // The id and scalars in their text form; a missing or unreadable value gives the default.
    static PublishedCatalogModel fromJson(const json::Value& value);

    // "Expired", "No expiry", or "Expires " and the local calendar date of the expiry (YYYY-MM-DD).
    QString expiryText() const;
    // "<count> products · <expiry text>"
    QString detailLine() const;
    QString displayText() const { return title; }
};
