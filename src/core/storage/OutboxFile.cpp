/*
 * Applies the shared row rules of an outbox: a damaged or refused row stays in the array as a
 * rejected one instead of being dropped. Screening has to come before the other operations,
 * because they call get_object() on each element unchecked and rely on stray elements having been
 * turned into rows. Edits then run from take() through a change of the matching rows to finish(),
 * while the tally only reads through load(). What makes a row valid, and which fields its checksum
 * covers, is left to the derived class.
 */
#include "core/storage/OutboxFile.h"

#include "core/storage/OutboxMutation.h"
#include "core/storage/StoreDirectory.h"

#include <QCryptographicHash>
#include <QUuid>

#include <algorithm>
#include <limits>

const QString OutboxFile::kUnreadable = QStringLiteral("unreadable: ");

OutboxFile::OutboxFile(StoreDirectory& directory, QString fileName)
    : JsonFile(directory, std::move(fileName), Top::Array)
{
}

// The fields are hashed as an array, so their order counts: the same values in another order give
// another checksum. The 16 bytes kept become 32 hexadecimal characters.
std::string OutboxFile::checksumOf(const json::Array& fields)
{
    const std::string text = json::write(fields);
    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())),
                                                       QCryptographicHash::Sha256);
    return digest.left(16).toHex().toStdString();
}

// A missing key and a stored null come out alike, so a checksum cannot tell them apart.
json::Value OutboxFile::fieldOf(const json::Object& row, std::string_view key)
{
    const json::Value* v = row.if_contains(key);
    return v ? *v : json::Value(nullptr);
}

// The view points into the row's own text: copy it before the row is changed or goes away.
std::string_view OutboxFile::textField(const json::Object& row, std::string_view key)
{
    const json::Value* v = row.if_contains(key);
    return v && v->is_string() ? std::string_view(v->get_string()) : std::string_view();
}

bool OutboxFile::idIn(const json::Object& row, const QSet<QString>& ids)
{
    const json::Value* id = row.if_contains("id");
    if (!id)
        return false;
    const std::optional<QString> text = json::textOf(*id);
    return text && ids.contains(*text);
}

// A payload that is not an object reads as the shared empty one. That names no company, so
// OutboxScope::owns accepts it for any scope that has a company.
const json::Object& OutboxFile::payloadOf(const json::Object& row)
{
    static const json::Object none;
    const json::Object* payload = json::asObject(row.if_contains("payload"));
    return payload ? *payload : none;
}

bool OutboxFile::ownedBy(const json::Object& row, const std::optional<OutboxScope>& owner)
{
    return !owner || owner->owns(payloadOf(row));
}

// A missing or unusable count is taken as 0, so the result is then 1.
qint64 OutboxFile::oneMoreAttempt(const json::Object& row)
{
    const json::Value* v = row.if_contains("attempt_count");
    const qint64 attempts = v ? json::integerOf(*v).value_or(0) : 0;
    return attempts < std::numeric_limits<qint64>::max() ? attempts + 1 : attempts;
}

void OutboxFile::setAside(json::Object& row, const QString& reason, bool countAttempt) const
{
    // Asked before the edits below: the status is under the checksum, so afterwards a sound row
    // would look damaged and would not be stamped again.
    const bool held = checksumHolds(row);
    if (countAttempt)
        row["attempt_count"] = oneMoreAttempt(row);
    row["last_error"] = json::str(reason);
    row["status"] = json::str(OutboxMutation::statusRejected);
    if (held)
        stamp(row);
}

// The pointers lead into `rows` and hold only while that array is neither resized nor destroyed.
// Rows without a text time compare as "" and come first; equal times keep their file order.
std::vector<const json::Object*> OutboxFile::sortedByCreatedAt(const json::Array& rows)
{
    std::vector<const json::Object*> sorted;
    sorted.reserve(rows.size());
    for (const json::Value& v : rows)
        sorted.push_back(&v.get_object());
    std::stable_sort(sorted.begin(), sorted.end(), [](const json::Object* a, const json::Object* b) {
        return textField(*a, "created_at") < textField(*b, "created_at");
    });
    return sorted;
}

std::vector<json::Object*> OutboxFile::sortedByCreatedAt(json::Array& rows)
{
    std::vector<json::Object*> sorted;
    sorted.reserve(rows.size());
    for (json::Value& v : rows)
        sorted.push_back(&v.get_object());
    std::stable_sort(sorted.begin(), sorted.end(), [](const json::Object* a, const json::Object* b) {
        return textField(*a, "created_at") < textField(*b, "created_at");
    });
    return sorted;
}

bool OutboxFile::screen(json::Value& value, bool damaged)
{
    // A fresh file after damage holds nothing to screen.
    return !damaged && screenRows(value.get_array());
}

bool OutboxFile::screenRows(json::Array& rows)
{
    const json::Value nowText = json::str(directory().nowText());
    bool changed = false;
    // The prefix put on here is what tallyRejected looks for to show the row to every owner.
    const auto setRowAside = [&](json::Object& row, const QString& problem) {
        setAside(row, kUnreadable + problem, false);
        changed = true;
        directory().countDamage();
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        json::Value& element = rows[i];
        if (!element.is_object()) {
            // Not a row at all: it becomes a rejected row of its own that keeps its text, in its place.
            json::Object row;
            row["id"] = json::str(QStringLiteral("unreadable-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
            // The payload becomes a text, not an object. A bare 7 as the third element is kept as
            // "7", with a message that names element 3.
            row["payload"] = json::Value(boost::json::string_view(json::write(element)));
            row["created_at"] = nowText;
            addUnreadableFields(row);
            row["attempt_count"] = 0;
            // The element is replaced only after its text was taken above; from here on the row is
            // reached through the element, as `row` has been moved from.
            element = std::move(row);
            setRowAside(element.get_object(), QStringLiteral("element %1 of %2 is not a row").arg(i + 1).arg(name()));
            continue;
        }
        json::Object& row = element.get_object();
        const RowCheck check = checkRow(row);
        if (check.mended) {
            changed = true;
            directory().countDamage();
        }
        // A row that was only stamped again makes the file count as changed, but not as damaged.
        changed = changed || check.restamped;
        if (check.problem)
            setRowAside(row, *check.problem);
    }
    return changed;
}

void OutboxFile::changeRows(const QStringList& ids, const std::function<void(json::Object& row)>& change)
{
    directory().ensure();
    if (ids.isEmpty())
        return;
    // Repeated ids fall together in the set, and ids that match no row are passed over.
    const QSet<QString> marked(ids.begin(), ids.end());
    json::Value rows = take();
    bool matched = false;
    for (json::Value& value : rows.get_array()) {
        json::Object& row = value.get_object();
        if (idIn(row, marked)) {
            change(row);
            matched = true;
        }
    }
    // A file is rewritten only when it changes: every write is one more the disk may refuse.
    finish(std::move(rows), matched);
}

void OutboxFile::reject(const QStringList& ids, const QString& error)
{
    changeRows(ids, [this, &error](json::Object& row) { setAside(row, error, true); });
}

void OutboxFile::tallyRejected(const std::optional<OutboxScope>& owner, RejectedItems& into, std::string& firstAt)
{
    for (const json::Value& value : load().get_array()) {
        const json::Object& row = value.get_object();
        if (!rejected(row))
            continue;
        // An unreadable row may not say whose it is: everyone sees it.
        const bool unreadable = textField(row, "last_error").substr(0, 10) == "unreadable";
        if (!unreadable && !ownedBy(row, owner))
            continue;
        const std::string at(textField(row, "created_at"));
        // The count is tested first because `firstAt` starts without a meaningful time: no text
        // sorts before "", so an empty one would never be replaced. On equal times the message
        // found earlier stays.
        if (into.count == 0 || at < firstAt) {
            firstAt = at;
            into.firstMessage = json::readOptString(row, "last_error");
        }
        ++into.count;
    }
}
