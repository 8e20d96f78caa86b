#pragma once
// One information page the platform publishes (terms, privacy policy, about, ...), its content in HTML.

#include "core/json/Json.h"

#include <QString>

#include <optional>

struct AppPageModel {
    qint64 id = 0;
    QString title;
    QString slug;
    QString content;
    std::optional<QString> metaDescription;
    std::optional<QString> url;
    std::optional<QString> updatedAt;

    // "id": a JSON integer as it is, else its text form read as a whole number (0 when it is none). The
    // texts must be text or null: any other value throws json::TypeError.
    static AppPageModel fromJson(const json::Object& object);

    // "Last updated" as day-month-year with two-digit day and month ("05-03-2025"), in UTC when the text
    // carries a zone or offset and in local time otherwise; a text that is not an ISO 8601 date or
    // date-time is returned unchanged.
    static QString formatUpdatedAt(const QString& text);
};
