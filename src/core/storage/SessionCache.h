#pragma once
#include "core/models/CompanyModel.h"
#include "core/models/UserModel.h"

#include <QCoroTask>
#include <QDateTime>

#include <optional>

class AppPreferences;

// The last signed-in session, kept so that a later start can continue offline.
struct CachedSession {
    std::optional<UserModel> user;
    CompanyModel company;
    QDateTime savedAt; // local time

    // "user" only when it is an object; "company" from an empty object when missing; "saved_at" now when it
    // is missing or not a date-time. Throws json::TypeError when "company" is present but not an object.
    static CachedSession fromJson(const json::Value& value);
    // Keys in the order "user", "company", "saved_at"; "user" is null without a user.
    json::Object toJson() const;
};

// Keeps the cached session under "merka_pos.session_cache.v1". One per process (start-up builds it). Never
// throws: failures are logged as "SessionCache.<method> error: <error>".
class SessionCache {
public:
    static constexpr const char* key = "merka_pos.session_cache.v1";

    explicit SessionCache(AppPreferences& preferences);

    QCoro::Task<std::optional<CachedSession>> load();
    QCoro::Task<void> save(CompanyModel company, std::optional<UserModel> user);
    QCoro::Task<void> clear();

private:
    AppPreferences& preferences_;
    std::optional<CachedSession> held_;
};
