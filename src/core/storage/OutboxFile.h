#pragma once
// What the two outboxes (outbox_sync.json, the sales; outbox_mutations.json, the other changes) share: rows
// in an array, each with an "id", a "created_at" local time and a "payload" that says whose it is, and the
// rule for damage inside the file. One row that cannot be read costs that row alone: it stays in the file set
// aside as rejected ("status": "rejected" after the row's own keys, a "last_error" starting with
// "unreadable"), shown to the user and never sent; an element of the file that is not a row at all becomes a
// rejected row of its own that keeps the element's text as its "payload".
//
// Where an operation takes an owner, it sees only the items that owner sends (OutboxScope::owns); none means
// every item.

#include "core/storage/JsonFile.h"
#include "core/storage/OutboxScope.h"
#include "core/storage/RejectedItems.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OutboxFile : public JsonFile {
public:
    OutboxFile(StoreDirectory& directory, QString fileName);

    // Changes the rows of these ids with `change` and writes the file; nothing for no ids.
    void changeRows(const QStringList& ids, const std::function<void(json::Object& row)>& change);
    // Sets the rows with these ids aside as rejected with `error` (one more attempt counted).
    void reject(const QStringList& ids, const QString& error);
    // Adds the owner's rejected rows to `into`; unreadable ones count for every owner. `firstAt` is the
    // "created_at" of the oldest counted so far (across both outboxes).
    void tallyRejected(const std::optional<OutboxScope>& owner, RejectedItems& into, std::string& firstAt);

    // ---- rules of outbox rows ----
    static const QString kUnreadable; // the start of the message of a row that cannot be read
    // Each row queued carries a "checksum" after its own keys: the first 16 bytes of the SHA-256 of the fields it
    // covers (what the server gets, whether it got it and whether it refused it for good, as an array) in
    // compact JSON, in hexadecimal. A row whose checksum does not match is set aside; rows written without one
    // (by older clients) are read as they are.
    static constexpr std::string_view kChecksum = "checksum";
    static std::string checksumOf(const json::Array& fields);
    // A copy of the value under a key, null when it is missing (a field of a checksum).
    static json::Value fieldOf(const json::Object& row, std::string_view key);
    // The text under a key, or "" when it is missing or not text. Times are compared as these texts.
    static std::string_view textField(const json::Object& row, std::string_view key);
    static bool idIn(const json::Object& row, const QSet<QString>& ids);
    static const json::Object& payloadOf(const json::Object& row);
    // An owner sees its own items; none stands for every owner.
    static bool ownedBy(const json::Object& row, const std::optional<OutboxScope>& owner);
    // The count after one more failed attempt; the largest count stays where it is.
    static qint64 oneMoreAttempt(const json::Object& row);
    // Sets a row aside: rejected, with the reason; it stays in the file. Its status is under its checksum: a
    // checksum that held is stamped again, one that did not is left to say so.
    void setAside(json::Object& row, const QString& reason, bool countAttempt) const;
    static std::vector<const json::Object*> sortedByCreatedAt(const json::Array& rows);
    static std::vector<json::Object*> sortedByCreatedAt(json::Array& rows);

protected:
    // How a row stands: whether a flipped bit was mended in it, whether it was stamped again in the form of
    // today's checksum, and why it cannot be sent (none when it can).
    struct RowCheck {
        bool mended = false;
        bool restamped = false;
        std::optional<QString> problem;
    };
    virtual RowCheck checkRow(json::Object& row) = 0;
    // Whether a row counts as rejected for tallyRejected.
    virtual bool rejected(const json::Object& row) const = 0;
    // Whether the row has a checksum and it matches the row as it stands; stamp() gives it one that does.
    virtual bool checksumHolds(const json::Object& row) const = 0;
    virtual void stamp(json::Object& row) const = 0;
    // The fields a row made of an element that is not a row carries after "created_at".
    virtual void addUnreadableFields(json::Object&) const {}

    bool screen(json::Value& value, bool damaged) override;
    // Sets the rows that cannot be read aside (see above). True when a row was set aside or mended.
    bool screenRows(json::Array& rows);
};
