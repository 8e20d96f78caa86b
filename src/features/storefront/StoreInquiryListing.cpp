/*
 * Turns one server answer into the inquiries and their counts, or into nothing when the answer was
 * not successful.
 */
#include "features/storefront/StoreInquiryListing.h"

#include "core/api/ApiAnswer.h"

std::optional<StoreInquiryListing> StoreInquiryListing::fromAnswer(const json::Object& answer)
{
    if (!ApiAnswer::succeeded(answer))
        return std::nullopt;
    const json::Object data = json::readObject(answer, "data");
    StoreInquiryListing listing;
    for (const json::Value& value : json::readArray(data, "inquiries")) {
        if (const json::Object* inquiry = value.if_object())
            listing.inquiries.push_back(StoreInquiryRecord::fromJson(*inquiry));
    }
    listing.unreadCount = json::readInt(data, "unread_count");
    // Read after the loop because the fallback counts the inquiries kept: five elements with one
    // skipped give 4.
    listing.totalCount = json::readInt(data, "total_count", qint64(listing.inquiries.size()));
    return listing;
}
