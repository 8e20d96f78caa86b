#pragma once
#include <QDateTime>
#include <QString>

// How long ago a sync happened, as the sync display writes it in the current language: "just now", "5m ago",
// "3h ago", "2d ago".
class SyncTimeText {
public:
    static QString relative(const QDateTime& time, const QDateTime& now = QDateTime::currentDateTime());
};
