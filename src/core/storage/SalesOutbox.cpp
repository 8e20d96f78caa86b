#include "core/storage/SalesOutbox.h"

#include "core/storage/StoreDirectory.h"
#include "core/utils/IsoDateTime.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// What a sales row's "is_synced" says: 0, false, null or missing is unsynced, 1 or true synced. Anything else
// (the text "0", a 2 left by a flipped bit) says nothing a sale may be dropped for.
enum class SyncMark { Unsynced, Synced, Unreadable };

SyncMark syncMarkOf(const json::Object& row)
{
    const json::Value* v = row.if_contains("is_synced");
    if (!v || v->is_null())
        return SyncMark::Unsynced;
    if (v->is_bool())
        return v->get_bool() ? SyncMark::Synced : SyncMark::Unsynced;
    if (v->is_number()) {
        const double n = v->to_number<double>();
        if (n == 0)
            return SyncMark::Unsynced;
        if (n == 1)
            return SyncMark::Synced;
    }
    return SyncMark::Unreadable;
}

// A sales row counts as unsynced until it says plainly that it is synced.
bool saleUnsynced(const json::Object& row) { return syncMarkOf(row) != SyncMark::Synced; }

// The checksum of a sales row as it would be with `isSynced` and `status` (none for a row without one): the
// first 16 bytes of the SHA-256 of [id, created_at, is_synced, payload], with the status after them once the
// row has one, in compact JSON, in hexadecimal. It covers what the server gets, whether it got it and whether
// it refused it for good; the attempt count and the last error change without it. A row that never had a
// status has the checksum it had before the status was covered.
std::string saleChecksum(const json::Object& row, const json::Value& isSynced, const json::Value* status)
{
    json::Array fields{OutboxFile::fieldOf(row, "id"), OutboxFile::fieldOf(row, "created_at"), isSynced,
                       OutboxFile::fieldOf(row, "payload")};
    if (status)
        fields.push_back(*status);
    return OutboxFile::checksumOf(fields);
}

std::string saleChecksum(const json::Object& row)
{
    return saleChecksum(row, OutboxFile::fieldOf(row, "is_synced"), row.if_contains("status"));
}

void stampChecksum(json::Object& row)
{
    row[OutboxFile::kChecksum] = json::Value(boost::json::string_view(saleChecksum(row)));
}

bool saleChecksumHolds(const json::Object& row)
{
    const json::Value* sum = row.if_contains(OutboxFile::kChecksum);
    return sum && sum->is_string() && std::string_view(sum->get_string()) == saleChecksum(row);
}

// How a sales row stands against its checksum.
enum class SaleCheck {
    Whole,     // it matches, or the row has none (written by an older client)
    Restamped, // rejected before its checksum covered the status: stamped again, with it
    Mended,    // only "is_synced" or the status had changed (one flipped bit can turn 0 into 1, or "rejected"
               // into a status that waits): it is what it was again
    Changed,   // something the checksum covers changed: the row may not be sent as it stands
};

SaleCheck checkSale(json::Object& row)
{
    const json::Value* sum = row.if_contains(OutboxFile::kChecksum);
    if (!sum)
        return SaleCheck::Whole;
    if (!sum->is_string())
        return SaleCheck::Changed;
    const std::string expected(sum->get_string());
    const json::Value isSynced = OutboxFile::fieldOf(row, "is_synced");
    const json::Value* status = row.if_contains("status");
    if (saleChecksum(row, isSynced, status) == expected)
        return SaleCheck::Whole;
    // The only status a sales row is given is "rejected", so a row with one whose checksum leaves it out was
    // rejected before the checksum covered it (a status that reads otherwise was damaged since).
    const bool exactlyRejected = status && status->is_string() && status->get_string() == "rejected";
    const auto rejectAgain = [&row] {
        row["status"] = "rejected";
        stampChecksum(row);
    };
    if (status && saleChecksum(row, isSynced, nullptr) == expected) {
        rejectAgain();
        return exactlyRejected ? SaleCheck::Restamped : SaleCheck::Mended;
    }
    const json::Value rejected("rejected");
    for (const int mark : {0, 1}) {
        for (const json::Value* wasStatus : {static_cast<const json::Value*>(nullptr), &rejected}) {
            if (saleChecksum(row, json::Value(mark), wasStatus) != expected)
                continue;
            // An older client that knows no checksum marks a sale synced without taking it again; it also gives
            // the row a "synced_at" time, which no flipped bit of a queued row's null makes. Sending such a sale
            // again would record it twice.
            const json::Value* syncedAt = row.if_contains("synced_at");
            const bool syncedByOlder =
                mark == 0 && syncMarkOf(row) == SyncMark::Synced && syncedAt && syncedAt->is_string();
            if (!syncedByOlder)
                row["is_synced"] = mark;
            if (wasStatus || status)
                rejectAgain();
            else
                stampChecksum(row);
            return SaleCheck::Mended;
        }
    }
    return SaleCheck::Changed;
}

// What a sales row says the sale is, whatever became of it since: its id, time and record, as text.
std::string saleContents(const json::Object& row)
{
    return json::write(json::Array{OutboxFile::fieldOf(row, "id"), OutboxFile::fieldOf(row, "created_at"),
                                   OutboxFile::fieldOf(row, "payload")});
}

bool saleRejected(const json::Object& row) { return OutboxFile::textField(row, "status") == "rejected"; }

// A sale still to send: unsynced and not rejected.
bool saleWaits(const json::Object& row) { return saleUnsynced(row) && !saleRejected(row); }

// Why an unsynced sales row cannot be sent, or none when it can.
std::optional<QString> saleProblem(const json::Object& row)
{
    const json::Value* id = row.if_contains("id");
    if (!id || !id->is_string())
        return QStringLiteral("the queued sale has no text \"id\"");
    const QString saleId = json::toQString(id->get_string());
    if (syncMarkOf(row) == SyncMark::Unreadable)
        return QStringLiteral("queued sale %1 has an \"is_synced\" that is neither 0 nor 1").arg(saleId);
    const json::Value* payload = row.if_contains("payload");
    if (!payload || !payload->is_object())
        return QStringLiteral("queued sale %1 has no \"payload\" object").arg(saleId);
    if (!IsoDateTime::parse(json::toQString(OutboxFile::textField(row, "created_at"))))
        return QStringLiteral("queued sale %1 has no readable \"created_at\"").arg(saleId);
    const json::Value* attempts = row.if_contains("attempt_count");
    if (attempts && !attempts->is_null() && !attempts->is_int64() && !attempts->is_uint64())
        return QStringLiteral("queued sale %1 has a non-integer \"attempt_count\"").arg(saleId);
    const json::Value* lastError = row.if_contains("last_error");
    if (lastError && !lastError->is_null() && !lastError->is_string())
        return QStringLiteral("queued sale %1 has a non-text \"last_error\"").arg(saleId);
    return std::nullopt;
}

} // namespace

SalesOutbox::SalesOutbox(StoreDirectory& directory)
    : OutboxFile(directory, QStringLiteral("outbox_sync.json"))
    , m_journal(directory, QStringLiteral("outbox_sync.journal"), 64 * 1024, [this] {
        // Every sale in the journal is already safe on the disk: a fold that fails is tried again by the next
        // change of the outbox, and costs nothing meanwhile.
        try {
            startFold();
        } catch (const std::exception& e) {
            qWarning("The queued sales could not be folded into the outbox: %s", e.what());
        }
    })
{
}

SalesOutbox::~SalesOutbox()
{
    // A fold in flight reads the kept rows: it ends before they go.
    finishFoldQuietly();
}

// ---- the file and its journal ------------------------------------------------------------------------------

void SalesOutbox::beforeStep() { finishFoldQuietly(); }

void SalesOutbox::beforeRefresh()
{
    // Sales queued by another instance changed the journal alone.
    if (m_file.cached && m_journal.changedOnDisk())
        m_file.cached = false;
}

bool SalesOutbox::screen(json::Value& value, bool damaged)
{
    // The sales queued since the last fold follow the file's rows (after a damaged file, they are the only
    // copy the till sends).
    json::Array& rows = value.get_array();
    const bool mended = readJournal(rows);
    if (damaged && !m_journal.hasRows())
        return mended;
    return screenRows(rows) || mended;
}

void SalesOutbox::afterSave() { m_journal.empty(); }

OutboxFile::RowCheck SalesOutbox::checkRow(json::Object& row)
{
    RowCheck result;
    const SaleCheck check = checkSale(row);
    result.mended = check == SaleCheck::Mended;
    result.restamped = check == SaleCheck::Restamped;
    if (!saleWaits(row))
        return result;
    if (check == SaleCheck::Changed) {
        const json::Value* id = row.if_contains("id");
        result.problem = QStringLiteral("queued sale %1 changed on disk after it was queued")
                             .arg(id ? json::textForm(*id) : QStringLiteral("without an id"));
    } else {
        result.problem = saleProblem(row);
    }
    return result;
}

bool SalesOutbox::rejected(const json::Object& row) const { return saleRejected(row) && saleUnsynced(row); }

bool SalesOutbox::checksumHolds(const json::Object& row) const { return saleChecksumHolds(row); }

void SalesOutbox::stamp(json::Object& row) const { stampChecksum(row); }

void SalesOutbox::addUnreadableFields(json::Object& row) const
{
    row["is_synced"] = 0;
    row["synced_at"] = nullptr;
}

bool SalesOutbox::readJournal(json::Array& rows)
{
    m_journal.setHasRows(false);
    m_journal.forget();
    AppendJournal::Contents journal = m_journal.read();
    if (!journal.exists) {
        m_journal.note();
        return false;
    }
    // A last line without its line break that is a whole sale, its checksum holding, was queued.
    m_journal.settleTornLine(journal, [](std::string_view line) {
        try {
            json::Value row = json::parse(line);
            json::Object* object = row.if_object();
            const json::Value* id = object ? object->if_contains("id") : nullptr;
            return id && id->is_string() && object->contains(kChecksum) && checkSale(*object) != SaleCheck::Changed;
        } catch (const json::ParseError&) {
            return false;
        }
    });
    // The file's rows by sale (their places: the rows grow below), for the lines of sales the file holds.
    std::unordered_map<std::string, std::vector<std::size_t>> inFile;
    if (!journal.bytes.isEmpty()) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const json::Object* object = rows[i].if_object();
            const json::Value* id = object ? object->if_contains("id") : nullptr;
            if (id && id->is_string())
                inFile[std::string(id->get_string())].push_back(i);
        }
    }
    // The outbox is keyed by the sale's id: a sale is read once however often its line repeats.
    AppendJournal::Repeats repeats;
    bool mended = false;
    std::string unreadable;
    for (const std::string_view line : journal.lines) {
        if (StoreDirectory::isBlank(line))
            continue;
        json::Value row;
        try {
            row = json::parse(line);
        } catch (const json::ParseError&) {
            // A whole line that is not JSON was damaged after it was written: its bytes, which need not even be
            // text, are kept aside as they are (below), and the sales around it go on.
            unreadable.append(line).append(1, '\n');
            continue;
        }
        json::Object* object = row.if_object();
        const json::Value* id = object ? object->if_contains("id") : nullptr;
        if (id && id->is_string()) {
            const std::string saleId(id->get_string());
            const auto held = inFile.find(saleId);
            if (held != inFile.end()) {
                // Taken in by a write of the file that was cut short before it emptied the journal: the file's
                // row may have been marked since, but it is the same sale.
                const std::string sale = saleContents(*object);
                if (std::any_of(held->second.begin(), held->second.end(),
                                [&](std::size_t at) { return saleContents(rows[at].get_object()) == sale; }))
                    continue;
            }
            const AppendJournal::Repeats::Seen seen = repeats.see(saleId, line);
            if (seen == AppendJournal::Repeats::Seen::Same) {
                mended = true;
                directory().countDamage();
                continue;
            }
            if (seen == AppendJournal::Repeats::Seen::Other || held != inFile.end()) {
                // Which of the two the cashier was told of cannot be told: the first waits, this one is shown.
                const QString where = held != inFile.end() ? QStringLiteral("in the outbox file")
                                                           : QStringLiteral("in the journal");
                setAside(*object,
                         kUnreadable
                             + QStringLiteral("queued sale %1 is %2 again with other contents")
                                   .arg(json::toQString(saleId), where),
                         false);
                mended = true;
                directory().countDamage();
            }
        }
        rows.push_back(std::move(row));
        m_journal.setHasRows(true);
    }
    if (!unreadable.empty()) {
        // Kept before anything else happens to the journal; the outbox is then written at once, which empties
        // the journal, so the lines are kept once.
        directory().keepBytes(m_journal.name(), unreadable);
        mended = true;
    }
    m_journal.note();
    if (m_journal.hasRows())
        m_journal.scheduleFold();
    return mended;
}

void SalesOutbox::startFold()
{
    // One fold at a time; waiting here for the one in flight would hold the event loop it keeps free.
    if (m_fold.valid())
        return;
    load();
    if (!m_journal.hasRows())
        return;
    m_encodedCurrent = false;
    m_encoded.clear();
    // The kept rows stay as they are until finishFold(): every step on the outbox waits for it first.
    const json::Value* rows = &m_value;
    const QString path = m_file.path();
    const StoreDirectory* files = &directory();
    QTimer* home = m_journal.foldTimer();
    const quint64 number = ++m_foldsStarted;
    m_fold = std::async(std::launch::async, [this, rows, path, files, home, number] {
        // Whatever the outcome, the event loop takes it in as soon as it is there, so the journal is
        // emptied without waiting for the next step; unless a step took it in first.
        struct Report {
            SalesOutbox* outbox;
            QTimer* home;
            quint64 number;
            ~Report()
            {
                QMetaObject::invokeMethod(
                    home,
                    [outbox = outbox, number = number] {
                        if (outbox->m_foldsStarted == number)
                            outbox->finishFoldQuietly();
                    },
                    Qt::QueuedConnection);
            }
        } report{this, home, number};
        FoldWrite write;
        json::writeTo(write.bytes, *rows);
        write.stamped = files->writeAtomically(path, {std::string_view(write.bytes)});
        return write;
    });
}

void SalesOutbox::finishFoldQuietly()
{
    // Every sale in the journal is already safe on the disk: a fold that fails is tried again by the next
    // change of the outbox, and costs nothing meanwhile; the step that waited for it goes on.
    try {
        finishFold();
    } catch (const std::exception& e) {
        qWarning("The queued sales could not be folded into the outbox: %s", e.what());
    } catch (...) {
        qWarning("The queued sales could not be folded into the outbox");
    }
}

void SalesOutbox::finishFold()
{
    if (!m_fold.valid())
        return;
    std::future<FoldWrite> fold = std::move(m_fold);
    FoldWrite write;
    try {
        write = fold.get();
    } catch (...) {
        // The write is atomic: the file is as it was and the journal still holds every sale. The kept copy
        // is dropped, as after any failed write, and the next change of the outbox folds again.
        m_file.cached = false;
        throw;
    }
    m_file.stampWritten({std::string_view(write.bytes)}, write.stamped);
    if (m_journal.changedOnDisk()) {
        // Another instance queued sales meanwhile: their lines stay, and the next step reads the journal
        // again (the lines the file now holds are skipped).
        m_file.cached = false;
        return;
    }
    m_journal.empty();
    m_encoded = std::move(write.bytes);
    m_file.cached = true;
    m_encodedCurrent = true;
}

void SalesOutbox::foldJournal()
{
    load();
    if (m_journal.hasRows())
        save(take());
}

// ---- steps -------------------------------------------------------------------------------------------------

void SalesOutbox::insert(const QDateTime& saleTime, const QString& saleId, json::Object sale)
{
    json::Object row;
    row["id"] = json::str(saleId);
    row["payload"] = std::move(sale);
    row["created_at"] = json::str(StoreDirectory::localTimeText(saleTime));
    row["is_synced"] = 0;
    row["synced_at"] = nullptr;
    row["attempt_count"] = 0;
    row["last_error"] = nullptr;
    // The file holds the row one level down.
    json::checkDepth(row["payload"], 2, "The sale");
    stampChecksum(row);

    load();
    if (AppendJournal::kSyncsLines && m_file.cached && std::max<qint64>(m_file.stamp.size, 0) >= m_journal.from()) {
        std::string line;
        json::writeTo(line, row);
        line += '\n';
        m_journal.append(line);
        m_value.get_array().push_back(std::move(row));
        m_encodedCurrent = false;
        m_journal.setHasRows(true);
        m_journal.scheduleFold();
        return;
    }
    if (!m_file.cached || !m_encodedCurrent || m_encoded.empty() || m_encoded.back() != ']') {
        json::Value rows = take();
        rows.get_array().push_back(std::move(row));
        save(std::move(rows));
        return;
    }
    // Sales queue up one after another while the client is offline: the file as last written gets the new
    // row appended instead of every row being encoded again.
    std::string bytes;
    bytes.reserve(m_encoded.size() + 1024);
    bytes.append(m_encoded, 0, m_encoded.size() - 1);
    if (!m_value.get_array().empty())
        bytes += ',';
    json::writeTo(bytes, row);
    bytes += ']';
    m_file.cached = false;
    m_encodedCurrent = false;
    const FilePieces pieces{std::string_view(bytes)};
    m_file.stampWritten(pieces, directory().writeAtomically(m_file.path(), pieces));
    m_value.get_array().push_back(std::move(row));
    m_encoded = std::move(bytes);
    m_file.cached = true;
    m_encodedCurrent = true;
}

std::vector<OutboxSale> SalesOutbox::pending(const std::optional<OutboxScope>& owner)
{
    json::Value value = take();
    json::Array& rows = value.get_array();
    json::Array waiting;
    QSet<QString> taken;
    bool setRowsAside = false;
    for (json::Value& v : rows) {
        json::Object& row = v.get_object();
        if (!saleWaits(row))
            continue;
        // One row that cannot be read must not hold back every sale behind it.
        if (const std::optional<QString> problem = saleProblem(row)) {
            setAside(row, kUnreadable + *problem, false);
            setRowsAside = true;
            continue;
        }
        // A push never carries a sale twice: a second row of the id waits for someone to look at it.
        const QString id = json::toQString(row.at("id").get_string());
        if (taken.contains(id)) {
            setAside(row, kUnreadable + QStringLiteral("queued sale %1 is in the outbox twice").arg(id), false);
            directory().countDamage();
            setRowsAside = true;
            continue;
        }
        taken.insert(id);
        if (ownedBy(row, owner))
            waiting.push_back(row);
    }
    std::vector<OutboxSale> sales;
    sales.reserve(waiting.size());
    for (const json::Object* row : sortedByCreatedAt(std::as_const(waiting)))
        sales.push_back(OutboxSale{json::toQString(row->at("id").get_string()), row->at("payload").get_object()});
    finishRead(std::move(value), setRowsAside);
    return sales;
}

void SalesOutbox::markSynced(const QStringList& saleIds)
{
    const json::Value syncedAt = json::str(directory().nowText());
    changeRows(saleIds, [&syncedAt](json::Object& row) {
        // A rejected row of the same id (a repeat set aside) was not sent: it stays to be seen.
        if (saleRejected(row))
            return;
        row["is_synced"] = 1;
        row["synced_at"] = syncedAt;
        if (row.contains(kChecksum)) // rows of older clients stay as they came
            stampChecksum(row);
    });
}

void SalesOutbox::recordFailure(const QString& saleId, const QString& error)
{
    changeRows({saleId}, [&error](json::Object& row) {
        row["attempt_count"] = oneMoreAttempt(row);
        row["last_error"] = json::str(error);
    });
}

void SalesOutbox::retryRejected(const std::optional<OutboxScope>& owner)
{
    json::Value rows = take();
    QHash<QString, int> rowsOf;
    for (const json::Value& value : rows.get_array()) {
        const json::Value* id = value.get_object().if_contains("id");
        if (id && id->is_string())
            ++rowsOf[json::toQString(id->get_string())];
    }
    bool changed = false;
    for (json::Value& value : rows.get_array()) {
        json::Object& row = value.get_object();
        // A row that still cannot be read stays set aside: sending it again cannot help. Nor can a second row
        // of a sale's id.
        const json::Value* id = row.if_contains("id");
        const bool repeated = id && id->is_string() && rowsOf.value(json::toQString(id->get_string())) > 1;
        if (saleRejected(row) && ownedBy(row, owner) && checkSale(row) != SaleCheck::Changed && !saleProblem(row)
            && !repeated) {
            json::eraseKey(row, "status");
            if (row.contains(kChecksum)) // rows of older clients stay as they came
                stampChecksum(row);
            changed = true;
        }
    }
    finish(std::move(rows), changed);
}

int SalesOutbox::unsyncedCount(const std::optional<OutboxScope>& owner)
{
    // Each sale once, however many rows of its id wait.
    std::unordered_set<std::string_view> waiting;
    int unkeyed = 0;
    for (const json::Value& value : load().get_array()) {
        const json::Object& row = value.get_object();
        if (!saleWaits(row) || !ownedBy(row, owner))
            continue;
        const json::Value* id = row.if_contains("id");
        if (id && id->is_string())
            waiting.insert(std::string_view(id->get_string()));
        else
            ++unkeyed;
    }
    return int(waiting.size()) + unkeyed;
}
