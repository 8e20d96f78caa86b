#pragma once
#include "core/json/Json.h"
#include "features/storefront/StoreInquiryRecord.h"

#include <optional>
#include <vector>

// One answer of the inquiry list: the inquiries with the unread and total counts.
struct StoreInquiryListing {
    std::vector<StoreInquiryRecord> inquiries;
    qint64 unreadCount = 0;
    // The number of inquiries received when the server sends no total.
    qint64 totalCount = 0;

    // None when the answer's "success" is not true; elements of "inquiries" that are not objects are skipped.
    static std::optional<StoreInquiryListing> fromAnswer(const json::Object& answer);
};
