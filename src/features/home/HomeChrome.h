#pragma once
// What the home shell's app bar shows from the server: the unread notification count and the action the
// bell runs. Loading is best effort: a failed request or an answer of the wrong shape leaves the previous
// values; several loads may run at once and the last answer to arrive wins.

#include "core/json/Json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class ApiClient;

class HomeChrome : public QObject {
    Q_OBJECT
public:
    static constexpr const char* unreadCountPath = "/api/v1/tenant/notifications/unread-count";
    static constexpr const char* dashboardViewPath = "/api/tenant/views/dashboard";
    static constexpr const char* feedPath = "/api/v1/tenant/notifications/feed";

    explicit HomeChrome(QObject* parent = nullptr);

    int unreadCount() const { return unreadCount_; }
    const json::Object& bellAction() const { return bellAction_; }
    // The action the bell runs until the dashboard view names another.
    static json::Object defaultBellAction();
    // "" for 0 and below, the number up to 99, "99+" above.
    static QString badgeText(int count);

    // Never fails.
    QCoro::Task<void> load(ApiClient* api);

Q_SIGNALS:
    void changed();

private:
    int unreadCount_ = 0;
    json::Object bellAction_;
};
