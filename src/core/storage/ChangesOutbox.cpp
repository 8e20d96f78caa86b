#include "core/storage/ChangesOutbox.h"

#include "core/storage/StoreDirectory.h"

#include <algorithm>

namespace {

constexpr qint64 kPruneAfterSeconds = 3 * 24 * 60 * 60;

bool sameRecord(const json::Object& a, const json::Object& b)
{
    return OutboxFile::textField(a, "entity") == OutboxFile::textField(b, "entity")
        && OutboxFile::textField(a, "external_id") == OutboxFile::textField(b, "external_id");
}

// Stock adjustments and customer payments are separate events, never one record's changes.
bool isEvent(const json::Object& row)
{
    const std::string_view entity = OutboxFile::textField(row, "entity");
    return entity == "adjustment" || entity == "payment";
}

// What a change row's checksum says of its status: 1 once the server confirmed it, "rejected" once it refused
// it for good, 0 while it waits (which of "pending", "inflight" and "failed" changes without it). A row that
// was never rejected has the checksum it had before a refusal was covered.
json::Value changeState(const QString& status)
{
    if (status == OutboxMutation::statusSynced)
        return 1;
    if (status == OutboxMutation::statusRejected)
        return json::str(OutboxMutation::statusRejected);
    return 0;
}

// The checksum of a change row as it would be in `state`: it covers what the server gets (the change and
// where it goes) and what became of it; the attempt count and the last error change without it.
std::string changeChecksum(const json::Object& row, const json::Value& state)
{
    const auto field = [&row](std::string_view key) { return OutboxFile::fieldOf(row, key); };
    return OutboxFile::checksumOf(json::Array{field("id"), field("created_at"), state, field("op"), field("entity"),
                                              field("external_id"), field("endpoint"), field("method"),
                                              field("payload"), field("base_updated_at")});
}

std::string changeChecksum(const json::Object& row)
{
    return changeChecksum(row, changeState(OutboxMutation::statusOf(row)));
}

void stampChange(json::Object& row)
{
    row[OutboxFile::kChecksum] = json::Value(boost::json::string_view(changeChecksum(row)));
}

bool changeChecksumHolds(const json::Object& row)
{
    const json::Value* sum = row.if_contains(OutboxFile::kChecksum);
    return sum && sum->is_string() && std::string_view(sum->get_string()) == changeChecksum(row);
}

// How a change row stands against its checksum.
enum class ChangeCheck {
    Whole,     // it matches, or the row has none (written by an older client)
    Restamped, // rejected before its checksum covered a refusal: stamped again, with it
    Mended,    // only its status had changed (a flipped bit can turn "synced" or "rejected" into a status that
               // waits): it is what it was again
    Changed,   // something the checksum covers changed: the row may not be sent as it stands
};

ChangeCheck checkChange(json::Object& row)
{
    const json::Value* sum = row.if_contains(OutboxFile::kChecksum);
    if (!sum)
        return ChangeCheck::Whole;
    if (!sum->is_string())
        return ChangeCheck::Changed;
    const std::string expected(sum->get_string());
    const QString status = OutboxMutation::statusOf(row);
    const json::Value state = changeState(status);
    if (changeChecksum(row, state) == expected)
        return ChangeCheck::Whole;
    const json::Value waiting(0);
    if (state != waiting && changeChecksum(row, waiting) == expected) {
        // Marked synced, or rejected, by a client whose checksum did not cover it: no flipped bit turns a status
        // that waits into either. Sending it again would make the change twice, or one the server refused.
        stampChange(row);
        return status == OutboxMutation::statusRejected ? ChangeCheck::Restamped : ChangeCheck::Mended;
    }
    for (const QString& was : {OutboxMutation::statusSynced, OutboxMutation::statusRejected}) {
        if (was == status || changeChecksum(row, changeState(was)) != expected)
            continue;
        // A flipped bit turned the status into one that says otherwise.
        row["status"] = json::str(was);
        return ChangeCheck::Mended;
    }
    return ChangeCheck::Changed;
}

} // namespace

ChangesOutbox::ChangesOutbox(StoreDirectory& directory)
    : OutboxFile(directory, QStringLiteral("outbox_mutations.json"))
{
}

OutboxFile::RowCheck ChangesOutbox::checkRow(json::Object& row)
{
    RowCheck result;
    const ChangeCheck check = checkChange(row);
    result.mended = check == ChangeCheck::Mended;
    result.restamped = check == ChangeCheck::Restamped;
    if (!OutboxMutation::waits(OutboxMutation::statusOf(row)))
        return result;
    if (check == ChangeCheck::Changed) {
        const json::Value* id = row.if_contains("id");
        result.problem = QStringLiteral("queued change %1 changed on disk after it was queued")
                             .arg(id ? json::textForm(*id) : QStringLiteral("without an id"));
        return result;
    }
    try {
        OutboxMutation::fromJson(row, directory().now());
    } catch (const json::TypeError& e) {
        result.problem = QString::fromUtf8(e.what());
    }
    return result;
}

bool ChangesOutbox::rejected(const json::Object& row) const
{
    return OutboxMutation::statusOf(row) == OutboxMutation::statusRejected;
}

bool ChangesOutbox::checksumHolds(const json::Object& row) const { return changeChecksumHolds(row); }

void ChangesOutbox::stamp(json::Object& row) const { stampChange(row); }

void ChangesOutbox::enqueue(const OutboxMutation& mutation)
{
    json::Object row = mutation.toJson();
    json::checkDepth(row, 1, "The change");
    stampChange(row);
    json::Value value = take();
    json::Array& rows = value.get_array();

    // Stock adjustments and customer payments are never merged: each one is a separate event.
    const bool merges = mutation.entity != u"adjustment" && mutation.entity != u"payment";
    bool cancelsUnsentCreate = false;
    if (merges) {
        json::Array kept;
        for (json::Value& v : rows) {
            const json::Object& row = v.get_object();
            const QString status = OutboxMutation::statusOf(row);
            const bool isCreate = json::readString(row, "op") == u"create";
            // A create in flight stays with its batch, whose answer will mark it: it may land on the server,
            // so whatever comes now follows it. Rejected changes are kept for the user to see and retry.
            const bool replaced = json::readString(row, "external_id") == mutation.externalId
                && json::readString(row, "entity") == mutation.entity && OutboxMutation::waits(status)
                && !(isCreate && status == OutboxMutation::statusInflight);
            if (!replaced) {
                kept.push_back(std::move(v));
                continue;
            }
            // Only a create that never left the client (or whose send failed) cancels out with the delete.
            if (isCreate)
                cancelsUnsentCreate = true;
        }
        rows = std::move(kept);
    }
    if (!(mutation.op == u"delete" && cancelsUnsentCreate))
        rows.push_back(std::move(row));
    save(std::move(value));
}

std::vector<OutboxMutation> ChangesOutbox::pending(const std::optional<OutboxScope>& owner)
{
    json::Value value = take();
    const QDateTime fallbackTime = directory().now();
    std::vector<OutboxMutation> pending;
    bool setRowsAside = false;
    for (json::Object* row : sortedByCreatedAt(value.get_array())) {
        if (!OutboxMutation::waits(OutboxMutation::statusOf(*row)))
            continue;
        // One row that cannot be read must not hold back every change behind it.
        std::optional<OutboxMutation> change;
        try {
            change = OutboxMutation::fromJson(*row, fallbackTime);
        } catch (const json::TypeError& e) {
            setAside(*row, kUnreadable + QString::fromUtf8(e.what()), false);
            setRowsAside = true;
            continue;
        }
        if (ownedBy(*row, owner))
            pending.push_back(std::move(*change));
    }
    finishRead(std::move(value), setRowsAside);
    return pending;
}

void ChangesOutbox::markInflight(const QStringList& ids)
{
    changeRows(ids, [](json::Object& row) { row["status"] = json::str(OutboxMutation::statusInflight); });
}

void ChangesOutbox::markSynced(const QStringList& ids, const QHash<QString, QString>& serverIds)
{
    const json::Value syncedAt = json::str(directory().nowText());
    changeRows(ids, [&](json::Object& row) {
        row["status"] = json::str(OutboxMutation::statusSynced);
        row["synced_at"] = syncedAt;
        row["last_error"] = nullptr;
        const auto serverId = serverIds.constFind(json::readString(row, "external_id"));
        if (serverId != serverIds.constEnd())
            row["server_id"] = json::str(*serverId);
        if (row.contains(kChecksum)) // rows of older clients stay as they came
            stampChange(row);
    });
}

void ChangesOutbox::recordFailure(const QStringList& ids, const QString& error)
{
    directory().ensure();
    if (ids.isEmpty())
        return;
    const QSet<QString> marked(ids.begin(), ids.end());
    json::Value value = take();
    json::Array& rows = value.get_array();
    std::vector<std::size_t> failedCreates;
    bool matched = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        json::Object& row = rows[i].get_object();
        if (!idIn(row, marked))
            continue;
        matched = true;
        row["status"] = json::str(OutboxMutation::statusFailed);
        row["attempt_count"] = oneMoreAttempt(row);
        row["last_error"] = json::str(error);
        if (textField(row, "op") == "create" && !isEvent(row))
            failedCreates.push_back(i);
    }

    // A delete queued while its record's create was in flight followed the create. Now that the create
    // failed, the record never reached the server: the two cancel out, as they do when the delete is queued
    // behind a create that is still waiting.
    std::vector<bool> doomed(rows.size(), false);
    for (const std::size_t create : failedCreates) {
        const json::Object& created = rows[create].get_object();
        std::vector<std::size_t> later;
        bool deleted = false;
        for (std::size_t j = create + 1; j < rows.size(); ++j) {
            const json::Object& row = rows[j].get_object();
            const QString status = OutboxMutation::statusOf(row);
            if (!sameRecord(row, created) || !OutboxMutation::waits(status) || status == OutboxMutation::statusInflight)
                continue;
            later.push_back(j);
            deleted = deleted || textField(row, "op") == "delete";
        }
        if (!deleted)
            continue;
        doomed[create] = true;
        for (const std::size_t j : later)
            doomed[j] = true;
    }
    if (std::find(doomed.begin(), doomed.end(), true) != doomed.end()) {
        json::Array kept;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!doomed[i])
                kept.push_back(std::move(rows[i]));
        }
        rows = std::move(kept);
    }
    finish(std::move(value), matched);
}

int ChangesOutbox::pendingCount(const std::optional<OutboxScope>& owner)
{
    const json::Array& rows = load().get_array();
    return int(std::count_if(rows.begin(), rows.end(), [&](const json::Value& row) {
        return OutboxMutation::waits(OutboxMutation::statusOf(row.get_object())) && ownedBy(row.get_object(), owner);
    }));
}

void ChangesOutbox::resetStuck()
{
    json::Value rows = take();
    bool changed = false;
    for (json::Value& row : rows.get_array()) {
        const QString status = OutboxMutation::statusOf(row.get_object());
        if (status == OutboxMutation::statusInflight || status == OutboxMutation::statusFailed) {
            row.get_object()["status"] = json::str(OutboxMutation::statusPending);
            changed = true;
        }
    }
    finish(std::move(rows), changed);
}

void ChangesOutbox::retryRejected(const std::optional<OutboxScope>& owner)
{
    json::Value value = take();
    json::Array& rows = value.get_array();
    bool changed = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        json::Object& row = rows[i].get_object();
        if (OutboxMutation::statusOf(row) != OutboxMutation::statusRejected || !ownedBy(row, owner))
            continue;
        if (checkChange(row) == ChangeCheck::Changed)
            continue; // what the user queued is no longer known: sending it again cannot help
        try { // a row that still cannot be read stays set aside: sending it again cannot help
            OutboxMutation::fromJson(row);
        } catch (const json::TypeError&) {
            continue;
        }
        // An older change sent again after a later one of the same record would undo the later one.
        const bool superseded = !isEvent(row) && std::any_of(rows.begin() + std::ptrdiff_t(i) + 1, rows.end(),
                                                             [&](const json::Value& later) {
                                                                 return sameRecord(later.get_object(), row);
                                                             });
        if (superseded)
            continue;
        row["status"] = json::str(OutboxMutation::statusPending);
        if (row.contains(kChecksum)) // rows of older clients stay as they came
            stampChange(row);
        changed = true;
    }
    finish(std::move(value), changed);
}

void ChangesOutbox::pruneSynced()
{
    const std::string cutoff =
        StoreDirectory::utf8(StoreDirectory::localTimeText(directory().now().addSecs(-kPruneAfterSeconds)));
    json::Value value = take();
    json::Array kept;
    for (json::Value& v : value.get_array()) {
        const json::Object& row = v.get_object();
        const json::Value* syncedAt = row.if_contains("synced_at");
        const bool expired = OutboxMutation::statusOf(row) == OutboxMutation::statusSynced && syncedAt
            && syncedAt->is_string() && std::string_view(syncedAt->get_string()) < cutoff;
        if (!expired)
            kept.push_back(std::move(v));
    }
    // Run at every start: a prune that removed nothing leaves the file alone, whatever the disk would do to it.
    const bool pruned = kept.size() != value.get_array().size();
    finish(json::Value(std::move(kept)), pruned);
}

WaitingChanges::Records ChangesOutbox::waiting(const WaitingChanges& changes)
{
    const json::Array& rows = load().get_array();
    const std::string entity = StoreDirectory::utf8(changes.entity);
    WaitingChanges::Records found;
    for (const json::Object* row : sortedByCreatedAt(rows)) {
        if (!OutboxMutation::waits(OutboxMutation::statusOf(*row)) || !changes.scope.covers(payloadOf(*row)))
            continue;
        if (textField(*row, "entity") != entity) {
            for (const WaitingChanges::Effect& effect : changes.effects) {
                if (textField(*row, "entity") != StoreDirectory::utf8(effect.entity))
                    continue;
                const json::Object& payload = payloadOf(*row);
                const json::Value* record = payload.if_contains(effect.recordField);
                if (!record || record->is_null())
                    continue;
                found.applied[json::textForm(*record)].push_back(
                    [apply = effect.apply, payload](json::Object& cached) { apply(cached, payload); });
            }
            continue;
        }
        const json::Value* externalId = row->if_contains("external_id");
        if (!externalId || !externalId->is_string())
            continue;
        const QString id = json::toQString(externalId->get_string());
        if (textField(*row, "op") == "delete") {
            found.kept.remove(id);
            found.hidden.insert(id);
        } else {
            found.hidden.remove(id);
            found.kept.insert(id);
        }
    }
    return found;
}
