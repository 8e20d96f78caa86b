#pragma once
// Outbox items the server refused for good or that could not be read: how many, and the message of the
// oldest.

#include <QString>

#include <optional>

struct RejectedItems {
    int count = 0;
    std::optional<QString> firstMessage;
};
