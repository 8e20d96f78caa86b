/*
 * Fetches the unread count and then the dashboard view, one after the other, and keeps the count
 * and the bell's action. Each request has its own try block, so a failure of the first still lets
 * the second run. A badge_count in the dashboard view comes later and overrides the first count.
 * changed() tells listeners to read both values again.
 */
#include "features/home/HomeChrome.h"

#include "core/api/ApiClient.h"

#include <QDebug>

#include <cmath>
#include <exception>

namespace {

// Empty for a missing value or one that is not a number, so callers can tell that from a count of
// 0.
std::optional<int> numberOf(const json::Value* value)
{
    if (!value || !value->is_number())
        return std::nullopt;
    return json::intOf(*value);
}

} // namespace

HomeChrome::HomeChrome(QObject* parent) : QObject(parent), bellAction_(defaultBellAction()) {}

json::Object HomeChrome::defaultBellAction()
{
    return json::Object{{"type", "OPEN_BOTTOM_SHEET"}, {"title", "System Alerts & Reminders"}, {"endpoint", feedPath}};
}

QString HomeChrome::badgeText(int count)
{
    if (count <= 0)
        return {};
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QCoro::Task<void> HomeChrome::load(ApiClient* api)
{
    QPointer<HomeChrome> self(this);
    // Both objects may be destroyed during a wait, so both are tested again before the second
    // request.
    QPointer<ApiClient> client(api);
    if (!client)
        co_return;
    try {
        const QString path = QString::fromLatin1(unreadCountPath);
        const json::Object answer = co_await client->requestAbsolute(path, QStringLiteral("GET"));
        if (!self)
            co_return;
        // An equal count emits nothing; the second half of load() emits without comparing.
        if (auto count = numberOf(answer.if_contains("unread_count")); count && unreadCount_ != *count) {
            unreadCount_ = *count;
            Q_EMIT changed();
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << "HomeChrome: unread count failed:" << error.what();
    }
    if (!self || !client)
        co_return;
    try {
        const QString path = QString::fromLatin1(dashboardViewPath);
        const json::Object answer = co_await client->requestAbsolute(path, QStringLiteral("GET"));
        if (!self)
            co_return;
        const json::Object* schema = answer.contains("schema") ? answer.at("schema").if_object() : nullptr;
        const json::Object* appBar = schema && schema->contains("app_bar") ? schema->at("app_bar").if_object() : nullptr;
        const json::Array* actions = appBar && appBar->contains("actions") ? appBar->at("actions").if_array() : nullptr;
        if (!actions)
            co_return;
        // The first entry of type "notification_bell" counts; later ones are not looked at.
        const json::Object* bell = nullptr;
        for (const json::Value& entry : *actions) {
            const json::Object* object = entry.if_object();
            if (object && json::readString(*object, "type") == u"notification_bell") {
                bell = object;
                break;
            }
        }
        if (!bell)
            co_return;
        // A missing or null badge_count leaves the count as it is but still lets the action
        // change.
        std::optional<int> count;
        if (const json::Value* badge = bell->if_contains("badge_count"); badge && !badge->is_null()) {
            count = numberOf(badge);
            if (!count)
                co_return; // present but not a number: the whole change is dropped
        }
        // Nothing is stored before the badge has passed its check, so a malformed badge keeps the
        // old action too.
        if (count)
            unreadCount_ = *count;
        if (const json::Value* action = bell->if_contains("action"); action && action->is_object())
            bellAction_ = action->get_object();
        Q_EMIT changed();
    } catch (const std::exception& error) {
        qDebug().noquote() << "HomeChrome: dashboard view failed:" << error.what();
    }
}
