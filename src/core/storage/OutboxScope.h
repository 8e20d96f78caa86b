#pragma once
// Whose a queued sale or change is: the company and user signed in when it was queued, and the store that
// was selected. They travel in the queued record beside "_store_id" as "_company_id" and "_user_id"; the
// store id is sent to the server with the record, the company and user never are.

#include "core/json/Json.h"

#include <QString>

#include <optional>

struct OutboxScope {
    static constexpr std::string_view companyKey = "_company_id";
    static constexpr std::string_view userKey = "_user_id";
    static constexpr std::string_view storeKey = "_store_id";

    std::optional<QString> companyId;
    std::optional<QString> userId;
    std::optional<int> storeId;

    // The scope a client is in now (anything with `companyId`, `userId` and `storeId`, the API client above all).
    template <typename Client>
    static OutboxScope of(const Client& client)
    {
        return OutboxScope{client.companyId, client.userId, client.storeId};
    }

    bool operator==(const OutboxScope&) const = default;

    // Records the scope in a queued record: "_store_id", "_company_id" and "_user_id", each when known.
    void stamp(json::Object& record) const;

    // The store a queued record was queued for: the integer value of its "_store_id" (a decimal is
    // truncated), none when it has none.
    static std::optional<int> storeOf(const json::Object& record);

    // True when this session sends the record: it was queued under this company and user, or before records
    // carried a company at all. Nothing belongs to a client without a company.
    bool owns(const json::Object& record) const;
    // Owned, and queued for this scope's store.
    bool covers(const json::Object& record) const;

    // The record as the server gets it: without the company and user.
    static json::Object forServer(json::Object record);
};
