#include "core/storage/AppDatabase.h"

#include "core/storage/CacheBatch.h"
#include "core/storage/FileBytes.h"
#include "core/storage/RowTexts.h"
#include "core/storage/StorageException.h"
#include "core/utils/Detached.h"
#include "core/utils/OffThread.h"
#include "core/utils/IsoDateTime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>
#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>
#include <unordered_set>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif


namespace {

constexpr qint64 kPruneAfterSeconds = 3 * 24 * 60 * 60;

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

bool isBlank(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
}

std::optional<std::string> rowKey(const json::Object& row) { return RowTexts::keyOf(row); }

// Rows sit two levels down in cache_items.json (the file's object, then the bucket's): a row deeper than the
// rest of the limit would make a file that cannot be read back.
void checkRowDepths(const QString& bucket, const json::Array& rows)
{
    const std::string what = "A row of \"" + bucket.toStdString() + "\"";
    for (const json::Value& row : rows)
        json::checkDepth(row, 2, what);
}

// The text under a key, or "" when it is missing or not text. Times are compared as these texts.
std::string_view textField(const json::Object& row, std::string_view key)
{
    const json::Value* v = row.if_contains(key);
    return v && v->is_string() ? std::string_view(v->get_string()) : std::string_view();
}

bool idIn(const json::Object& row, const QSet<QString>& ids)
{
    const json::Value* id = row.if_contains("id");
    if (!id)
        return false;
    const std::optional<QString> text = json::textOf(*id);
    return text && ids.contains(*text);
}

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

constexpr std::string_view kChecksum = "checksum";

// The checksum of a sales row as it would be with `isSynced`: the first 16 bytes of the SHA-256 of
// [id, created_at, is_synced, payload] in compact JSON, in hexadecimal. It covers what the server gets and
// whether it got it; the attempt count and the last error change without it.
std::string saleChecksum(const json::Object& row, const json::Value& isSynced)
{
    const auto field = [&row](std::string_view key) {
        const json::Value* v = row.if_contains(key);
        return v ? *v : json::Value(nullptr);
    };
    const std::string text = json::write(json::Array{field("id"), field("created_at"), isSynced, field("payload")});
    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())),
                                                       QCryptographicHash::Sha256);
    return digest.left(16).toHex().toStdString();
}

void stampChecksum(json::Object& row)
{
    const json::Value* isSynced = row.if_contains("is_synced");
    row[kChecksum] = json::Value(boost::json::string_view(saleChecksum(row, isSynced ? *isSynced : json::Value(nullptr))));
}

// How a sales row stands against its checksum.
enum class SaleCheck {
    Whole,   // it matches, or the row has none (written by an older client)
    Mended,  // only "is_synced" had changed (one flipped bit can turn 0 into 1): it is what it was again
    Changed, // something the checksum covers changed: the row may not be sent as it stands
};

SaleCheck checkSale(json::Object& row)
{
    const json::Value* sum = row.if_contains(kChecksum);
    if (!sum)
        return SaleCheck::Whole;
    if (!sum->is_string())
        return SaleCheck::Changed;
    const std::string expected(sum->get_string());
    const json::Value* isSynced = row.if_contains("is_synced");
    if (saleChecksum(row, isSynced ? *isSynced : json::Value(nullptr)) == expected)
        return SaleCheck::Whole;
    for (const int mark : {0, 1}) {
        if (saleChecksum(row, json::Value(mark)) != expected)
            continue;
        // An older client that knows no checksum marks a sale synced without taking it again; it also gives
        // the row a "synced_at" time, which no flipped bit of a queued row's null makes. Sending such a sale
        // again would record it twice.
        const json::Value* syncedAt = row.if_contains("synced_at");
        if (mark == 0 && syncMarkOf(row) == SyncMark::Synced && syncedAt && syncedAt->is_string()) {
            stampChecksum(row);
            return SaleCheck::Mended;
        }
        row["is_synced"] = mark;
        return SaleCheck::Mended;
    }
    return SaleCheck::Changed;
}

std::vector<const json::Object*> sortedByCreatedAt(const json::Array& rows)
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

qint64 attemptsOf(const json::Object& row)
{
    const json::Value* v = row.if_contains("attempt_count");
    return v ? json::integerOf(*v).value_or(0) : 0;
}

// The count after one more failed attempt; the largest count stays where it is.
qint64 oneMoreAttempt(const json::Object& row)
{
    const qint64 attempts = attemptsOf(row);
    return attempts < std::numeric_limits<qint64>::max() ? attempts + 1 : attempts;
}

const std::string_view kStatus = "status";
const QString kUnreadable = QStringLiteral("unreadable: ");

bool saleRejected(const json::Object& row) { return textField(row, kStatus) == "rejected"; }

// A sale still to send: unsynced and not rejected.
bool saleWaits(const json::Object& row) { return saleUnsynced(row) && !saleRejected(row); }

const json::Object& payloadOf(const json::Object& row)
{
    static const json::Object none;
    const json::Object* payload = json::asObject(row.if_contains("payload"));
    return payload ? *payload : none;
}

// An owner sees its own items; none stands for every owner.
bool ownedBy(const json::Object& row, const std::optional<OutboxScope>& owner)
{
    return !owner || owner->owns(payloadOf(row));
}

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
    if (!IsoDateTime::parse(json::toQString(textField(row, "created_at"))))
        return QStringLiteral("queued sale %1 has no readable \"created_at\"").arg(saleId);
    const json::Value* attempts = row.if_contains("attempt_count");
    if (attempts && !attempts->is_null() && !attempts->is_int64() && !attempts->is_uint64())
        return QStringLiteral("queued sale %1 has a non-integer \"attempt_count\"").arg(saleId);
    const json::Value* lastError = row.if_contains("last_error");
    if (lastError && !lastError->is_null() && !lastError->is_string())
        return QStringLiteral("queued sale %1 has a non-text \"last_error\"").arg(saleId);
    return std::nullopt;
}

// Sets a row aside: rejected, with the reason; it stays in the file.
void setAside(json::Object& row, const QString& reason, bool countAttempt)
{
    if (countAttempt)
        row["attempt_count"] = oneMoreAttempt(row);
    row["last_error"] = json::str(reason);
    row[kStatus] = json::str(OutboxMutation::statusRejected);
}

std::vector<json::Object*> sortedByCreatedAt(json::Array& rows)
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

bool sameRecord(const json::Object& a, const json::Object& b)
{
    return textField(a, "entity") == textField(b, "entity") && textField(a, "external_id") == textField(b, "external_id");
}

// Stock adjustments and customer payments are separate events, never one record's changes.
bool isEvent(const json::Object& row)
{
    const std::string_view entity = textField(row, "entity");
    return entity == "adjustment" || entity == "payment";
}

// Equal values that also encode to the same bytes: keys in the same order, numbers of the same kind.
bool sameInOrder(const json::Value& a, const json::Value& b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case boost::json::kind::object: {
        const json::Object& x = a.get_object();
        const json::Object& y = b.get_object();
        if (x.size() != y.size())
            return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            if (i->key() != j->key() || !sameInOrder(i->value(), j->value()))
                return false;
        }
        return true;
    }
    case boost::json::kind::array: {
        const json::Array& x = a.get_array();
        const json::Array& y = b.get_array();
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!sameInOrder(x[i], y[i]))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

std::filesystem::path nativePath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

// Whether anything stands under the name, a dangling link included.
bool entryExists(const QString& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(nativePath(path), error).type() != std::filesystem::file_type::not_found
        && !error;
}

// What stands where a store file belongs.
enum class Entry { Missing, File, Stray };

Entry entryAt(const QString& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(nativePath(path), error); // through a link, to what it names
    if (status.type() == fs::file_type::regular)
        return Entry::File;
    if (status.type() == fs::file_type::not_found) {
        // Nothing there, or a link to nothing: a write through that link would fail for good.
        const fs::file_status own = fs::symlink_status(nativePath(path), error);
        return own.type() == fs::file_type::symlink ? Entry::Stray : Entry::Missing;
    }
    // A directory, a pipe that would block the read, a device: none of them can hold the file.
    return Entry::Stray;
}

struct FileTimes {
    qint64 size;
    std::filesystem::file_time_type modified;
};

std::optional<FileTimes> fileTimes(const QString& path)
{
    const std::filesystem::path native(path.toStdU16String());
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(native, error);
    if (error)
        return std::nullopt;
    const auto size = std::filesystem::file_size(native, error);
    if (error)
        return std::nullopt;
    return FileTimes{qint64(size), modified};
}

// Tells a file that changed from the one this store kept; nobody chooses these bytes to collide, so speed
// matters more than strength: four independent lanes of eight bytes each keep the multiplier busy. Fed in
// pieces of any size, it gives what it gives for the whole.
class ContentHash {
public:
    void add(const char* p, std::size_t n)
    {
        m_size += n;
        if (m_carried > 0) {
            const std::size_t take = std::min(n, sizeof m_carry - m_carried);
            std::memcpy(m_carry + m_carried, p, take);
            m_carried += take;
            p += take;
            n -= take;
            if (m_carried < sizeof m_carry)
                return;
            block(m_carry);
            m_carried = 0;
        }
        for (; n >= sizeof m_carry; p += sizeof m_carry, n -= sizeof m_carry)
            block(p);
        std::memcpy(m_carry, p, n);
        m_carried = n;
    }

    std::size_t finish() const
    {
        std::uint64_t h = mix(m_lanes[0] ^ std::rotl(m_lanes[1], 17), m_lanes[2] ^ std::rotl(m_lanes[3], 41));
        for (std::size_t at = 0; at < m_carried; at += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, m_carry + at, std::min<std::size_t>(m_carried - at, 8));
            h = mix(h, w);
        }
        return std::size_t(mix(h, m_size));
    }

private:
    static constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ULL;
    static constexpr std::uint64_t k2 = 0xC2B2AE3D27D4EB4FULL;
    static std::uint64_t mix(std::uint64_t h, std::uint64_t w) { return std::rotl((h ^ w) * k1, 29) * k2; }

    void block(const char* p)
    {
        for (std::uint64_t& lane : m_lanes) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            lane = mix(lane, w);
            p += 8;
        }
    }

    std::uint64_t m_lanes[4] = {k1, k2, k1 ^ k2, ~k1};
    char m_carry[32] = {};
    std::size_t m_carried = 0;
    std::uint64_t m_size = 0;
};

std::size_t hashOf(std::string_view bytes)
{
    ContentHash hash;
    hash.add(bytes.data(), bytes.size());
    return hash.finish();
}

// Two writes within one tick of the file system's clock can leave the same time behind, so a time is
// trusted only once it is older than the coarsest tick in use. A time with a fraction of a second comes
// from a file system with a fine clock (ticks of a few milliseconds); whole seconds may mean two-second
// ticks.
bool settled(std::filesystem::file_time_type modified)
{
    using namespace std::chrono;
    const auto sinceEpoch = modified.time_since_epoch();
    const bool wholeSeconds = duration_cast<nanoseconds>(sinceEpoch - duration_cast<seconds>(sinceEpoch)).count() == 0;
    const auto margin = wholeSeconds ? duration_cast<std::filesystem::file_time_type::duration>(seconds(3))
                                     : duration_cast<std::filesystem::file_time_type::duration>(milliseconds(200));
    return modified + margin < std::filesystem::file_time_type::clock::now();
}

// Gives a file being written a modification time a few seconds in the past, to the nanosecond: a later
// write, by this store or anyone else, sets the time to "now", so an unchanged time shows that the file is
// still the one written here. Gives the time set, or none where it cannot be set exactly (the file then
// goes through the checks of a file written by someone else).
std::optional<std::filesystem::file_time_type> backdate(QFileDevice& file)
{
#ifdef Q_OS_UNIX
    using namespace std::chrono;
    const std::filesystem::file_time_type when = std::filesystem::file_time_type::clock::now() - seconds(4);
    const auto since = duration_cast<nanoseconds>(file_clock::to_sys(when).time_since_epoch()).count();
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // the access time stays
    times[1].tv_sec = time_t(since / 1'000'000'000);
    times[1].tv_nsec = long(since % 1'000'000'000);
    if (since < 0 || file.handle() < 0 || ::futimens(file.handle(), times) != 0)
        return std::nullopt;
    return when;
#else
    Q_UNUSED(file);
    return std::nullopt;
#endif
}

QString fileNameOf(int file)
{
    static const char* const names[] = {"cache_items.json", "sync_meta.json", "outbox_sync.json",
                                        "outbox_mutations.json"};
    return QString::fromLatin1(names[file]);
}

// Where the JSON value starting at `at` ends, following only strings and nesting (a scalar ends at the next
// delimiter); npos when the text ends first.
std::size_t skipJsonValue(std::string_view text, std::size_t at)
{
    const std::size_t size = text.size();
    const char* data = text.data();
    // After an opening quote: the position after the closing one.
    const auto skipString = [&](std::size_t from) -> std::size_t {
        for (;;) {
            const void* quote = from < size ? std::memchr(data + from, '"', size - from) : nullptr;
            if (!quote)
                return std::string_view::npos;
            const std::size_t q = std::size_t(static_cast<const char*>(quote) - data);
            std::size_t slashes = 0;
            while (q - slashes > from && data[q - slashes - 1] == '\\')
                ++slashes;
            if (slashes % 2 == 0)
                return q + 1;
            from = q + 1;
        }
    };
    if (at >= size)
        return std::string_view::npos;
    const char first = data[at];
    if (first == '"')
        return skipString(at + 1);
    if (first != '{' && first != '[') {
        std::size_t end = at;
        while (end < size && !std::strchr(",}] \t\r\n", data[end]))
            ++end;
        return end;
    }
    std::size_t depth = 0;
    for (std::size_t i = at; i < size; ++i) {
        switch (data[i]) {
        case '"':
            i = skipString(i + 1);
            if (i == std::string_view::npos)
                return i;
            --i;
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            if (--depth == 0)
                return i + 1;
            break;
        default:
            break;
        }
    }
    return std::string_view::npos;
}

// cache_items.json read member by member: {"bucket": {"row key": row, ...}, ...}. Only the structure
// around the members is read here; every value goes through the JSON parser, which finds its end, or is
// stepped over (skip) for a reader that decodes it later.
class FileText {
public:
    explicit FileText(std::string_view text, std::size_t offset = 0)
        : m_text(text)
        , m_offset(offset)
    {
        // Editors on Windows put a byte-order mark in front of UTF-8 text; it is no part of the document.
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
            m_at = 3;
    }

    std::size_t position() const { return m_at; }
    // Where the last value read ends (after its last character, before any space that follows).
    std::size_t valueEnd() const { return m_valueEnd; }
    // Where the object opened last starts (its "{").
    std::size_t objectStart() const { return m_objectStart; }
    // Where the last key read starts (its opening quote).
    std::size_t keyStart() const { return m_keyStart; }

    // Opens an object when one starts here.
    bool opensObject()
    {
        skipSpace();
        if (m_at >= m_text.size() || m_text[m_at] != '{')
            return false;
        m_objectStart = m_at++;
        m_first.push_back(true);
        return true;
    }

    // The next member's key in the object opened last, with the position at its value; none at the
    // object's end, which closes it.
    std::optional<std::string> nextKey()
    {
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == '}') {
            ++m_at;
            m_first.pop_back();
            return std::nullopt;
        }
        if (!m_first.back())
            expect(',', "expected comma");
        m_first.back() = false;
        return memberKey();
    }

    // Parses the value that starts here, into `storage`.
    json::Value parse(json::ValueReader& reader, boost::json::storage_ptr storage = {})
    {
        std::size_t used = 0;
        // Constructed from the read, never assigned: an assignment copies a value out of its storage.
        json::Value value = [&] {
            try {
                return reader.read(m_text.substr(m_at), used, std::move(storage), m_offset + m_at);
            } catch (const json::ParseError& e) {
                throw json::ParseError(std::string("cache_items.json: ") + e.what());
            }
        }();
        m_at += used;
        m_valueEnd = m_at;
        while (m_valueEnd > 0 && isSpace(m_text[m_valueEnd - 1]))
            --m_valueEnd;
        return value;
    }

    // For a reader that walks the members of an object on its own (see RowScan).
    void seek(std::size_t at) { m_at = at; }
    bool atObjectEnd()
    {
        skipSpace();
        return m_at < m_text.size() && m_text[m_at] == '}';
    }
    // At a member: its key, with the position at its value.
    std::string memberKey()
    {
        skipSpace();
        std::string key = readKey();
        skipSpace();
        expect(':', "expected colon");
        skipSpace();
        return key;
    }
    // After a member's value: true past the comma before the next member, false past the object's end.
    bool nextMember()
    {
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == ',') {
            ++m_at;
            skipSpace();
            return true;
        }
        expect('}', "expected comma");
        return false;
    }

    // Steps over the value that starts here without decoding it: only strings and nesting are followed, so
    // whoever needs the value decodes it later and finds any fault then. False when the text ends first.
    bool skip()
    {
        const std::size_t end = skipJsonValue(m_text, m_at);
        if (end == std::string_view::npos)
            return false;
        m_at = m_valueEnd = end;
        skipSpace();
        return true;
    }

    // The object opened last was walked to its end by someone else (see RowScan): it is closed.
    void closeObject() { m_first.pop_back(); }

    // Nothing but space may follow the outermost object.
    void finish()
    {
        skipSpace();
        if (m_at != m_text.size())
            fail(boost::system::error_code(boost::json::error::extra_data).message(), m_at);
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipSpace()
    {
        while (m_at < m_text.size() && isSpace(m_text[m_at]))
            ++m_at;
    }

    void expect(char c, const char* what)
    {
        if (m_at >= m_text.size() || m_text[m_at] != c)
            fail(what, m_at);
        ++m_at;
    }

    std::string readKey()
    {
        if (m_at >= m_text.size() || m_text[m_at] != '"')
            fail("expected quotes", m_at);
        const std::size_t open = m_at;
        m_keyStart = open;
        bool plain = true;
        std::size_t at = open + 1;
        for (; at < m_text.size() && m_text[at] != '"'; ++at) {
            const auto c = static_cast<unsigned char>(m_text[at]);
            if (c == '\\') {
                plain = false;
                ++at;
            } else if (c < 0x20 || c >= 0x80) {
                plain = false;
            }
        }
        if (at >= m_text.size())
            fail("incomplete JSON", at);
        m_at = at + 1;
        if (plain)
            return std::string(m_text.substr(open + 1, at - open - 1));
        // Escapes and non-ASCII text: the parser checks and decodes them.
        const json::Value key = json::parse(m_text.substr(open, m_at - open));
        return std::string(key.get_string());
    }

    [[noreturn]] void fail(const std::string& reason, std::size_t at) const
    {
        throw json::ParseError("cache_items.json: Invalid JSON: " + reason + " at offset " + std::to_string(m_offset + at));
    }

    std::string_view m_text;
    std::size_t m_offset = 0; // of the text in the file, for messages
    std::size_t m_at = 0;
    std::size_t m_valueEnd = 0;
    std::size_t m_objectStart = 0;
    std::size_t m_keyStart = 0;
    std::vector<bool> m_first; // per open object: no member read yet
};

// The rows of one bucket found in a stretch of the file: their keys and where their values start and end.
// A bucket of 100k rows is cut into stretches that are walked at once, each from a guessed start of a row;
// a stretch counts only once the one before it ended exactly where it began, which makes the guess a row's
// start (a text value that looks like a row's end misleads only the stretch that starts there).
struct RowScan {
    std::size_t from = 0;           // where the stretch begins: a key's opening quote, or after the "{"
    std::size_t stop = 0;           // the first row start at or after `until`, or past the bucket's "}"
    bool closed = false;            // the bucket ended in it
    bool failed = false;            // not a row where one must be (the file, or the guess, is wrong)
    std::vector<std::string> keys;
    std::vector<std::size_t> keyStarts;
    std::vector<std::size_t> starts;
    std::vector<std::size_t> ends;

    void walk(std::string_view bytes, std::size_t until, bool atOpen)
    {
        FileText text(bytes);
        text.seek(from);
        try {
            if (atOpen && text.atObjectEnd()) {
                text.nextMember();
                closed = true;
                stop = text.position();
                return;
            }
            for (;;) {
                if (text.position() >= until) {
                    stop = text.position();
                    return;
                }
                std::string key = text.memberKey();
                const std::size_t start = text.position();
                if (!text.skip()) {
                    failed = true;
                    return;
                }
                keys.push_back(std::move(key));
                keyStarts.push_back(text.keyStart());
                starts.push_back(start);
                ends.push_back(text.valueEnd());
                if (!text.nextMember()) {
                    closed = true;
                    stop = text.position();
                    return;
                }
            }
        } catch (const json::ParseError&) {
            failed = true;
        }
    }
};

// The rows of the bucket whose "{" ends at `open`, walked in stretches on several threads. Gives the stretches
// in order, the last closing the bucket; none when the bucket is not whole rows.
std::vector<RowScan> scanRowsAt(std::string_view bytes, std::size_t open)
{
    constexpr std::size_t kSmallestStretch = 1 << 20;
    const std::size_t pieces = OffThread::piecesFor(bytes.size() - open, kSmallestStretch);
    std::vector<RowScan> scans(1);
    scans[0].from = open;
    // Each guess: after a "}" and a comma, the opening quote of what may be the next row's key.
    for (std::size_t piece = 1; piece < pieces; ++piece) {
        const std::size_t cut = open + (bytes.size() - open) * piece / pieces;
        const std::size_t at = bytes.find("},\"", std::max(cut, scans.back().from + 1));
        if (at == std::string_view::npos)
            break;
        scans.emplace_back().from = at + 2;
    }
    OffThread::forEachChunk(scans.size(), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            scans[i].walk(bytes, i + 1 < scans.size() ? scans[i + 1].from : std::string_view::npos, i == 0);
    });
    std::vector<RowScan> kept;
    for (std::size_t i = 0; i < scans.size(); ++i) {
        RowScan& scan = scans[i];
        if (scan.failed)
            return {}; // it started where a row starts: the file is not whole rows there
        const bool closed = scan.closed;
        const bool joins = !closed && i + 1 < scans.size() && scan.stop == scans[i + 1].from;
        if (closed || joins) {
            kept.push_back(std::move(scan));
            if (closed)
                break;
            continue;
        }
        // The next stretch began inside a value: this one goes on alone to the bucket's end.
        RowScan rest;
        rest.from = scan.stop;
        kept.push_back(std::move(scan));
        rest.walk(bytes, std::string_view::npos, false);
        if (rest.failed)
            return {};
        kept.push_back(std::move(rest));
        break;
    }
    if (kept.empty() || !kept.back().closed)
        return {};
    return kept;
}

// Decodes values where they lie in a text: buckets one level down in the file, rows two. A row read for a
// reader lives in a small arena that the next row reuses: no allocation per row and no tree left to free.
class RowParser {
public:
    json::Value bucketAt(FileText& text) { return text.parse(m_buckets); }
    json::Value rowValueAt(FileText& text) { return text.parse(m_rows); }

    // Valid until the next row is read.
    const json::Value& rowAt(FileText& text)
    {
        m_row.reset();
        m_arena.reset();
        m_arena.emplace(m_buffer, sizeof m_buffer);
        // Constructed, not assigned: an assignment would copy the row out of the arena into the heap.
        return m_row.emplace(text.parse(m_rows, boost::json::storage_ptr(&*m_arena)));
    }

private:
    json::ValueReader m_buckets{1};
    json::ValueReader m_rows{2};
    unsigned char m_buffer[16 * 1024];
    std::optional<boost::json::monotonic_resource> m_arena;
    std::optional<json::Value> m_row;
};

// The journal's rows of a bucket by key, for a pass over the bucket's rows: a row's key is read from the text
// only when its hash is one of theirs.
class PendingKeys {
public:
    static constexpr std::size_t npos = std::size_t(-1);

    explicit PendingKeys(const std::vector<std::pair<std::string, json::Value>>& rows)
    {
        m_at.reserve(rows.size());
        for (std::size_t k = 0; k < rows.size(); ++k) {
            m_hashes.insert(RowIndex::hashOf(rows[k].first));
            m_at.emplace(rows[k].first, k);
        }
    }

    // The place among the rows of the key of row `i` of `index` (read from `text`); npos when none has it.
    std::size_t find(const RowIndex& index, std::size_t i, std::string_view text)
    {
        if (m_at.empty() || !m_hashes.count(index.hash(i)))
            return npos;
        const auto at = m_at.find(index.key(i, text, m_scratch));
        return at == m_at.end() ? npos : at->second;
    }

private:
    std::unordered_set<std::uint32_t> m_hashes;
    std::unordered_map<std::string_view, std::size_t> m_at;
    std::string m_scratch;
};

} // namespace

AppDatabase::AppDatabase(const QString& directory)
    : m_directory(directory)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    if (m_directory.isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (!base.isEmpty())
            m_directory = base + QStringLiteral("/merka_pos_offline");
    }
}

AppDatabase::~AppDatabase()
{
    // A fold in flight reads the kept rows: it ends before they go. So does a write of the cache file.
    finishFoldQuietly();
    if (const std::shared_ptr<CacheFlight> flight = m_cacheFlight) {
        std::unique_lock lock(flight->mutex);
        flight->ended.wait(lock, [&flight] { return flight->done; });
    }
    closeJournal();
    closeCacheJournal();
    // The one store of the run outlives the application object; its timers have no event loop left to leave.
    if (m_foldTimer && !QCoreApplication::instance())
        (void)m_foldTimer.release();
    if (m_cacheFoldTimer && !QCoreApplication::instance())
        (void)m_cacheFoldTimer.release();
}

AppDatabase& AppDatabase::instance()
{
    static AppDatabase store;
    return store;
}

void AppDatabase::setClock(Clock clock) { m_clock = std::move(clock); }

QDateTime AppDatabase::now() const { return m_clock(); }

QString AppDatabase::localTimeText(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    // A local date-time has no offset in its ISO form, which is exactly the stored shape.
    return time.toLocalTime().toString(Qt::ISODateWithMs);
}

// ---- files -------------------------------------------------------------------------------------------------

const QString& AppDatabase::ensureDirectory()
{
    if (!m_directoryReady) {
        if (m_directory.isEmpty())
            throw StorageException(QStringLiteral("No application data directory is available"), {});
        if (!QDir().mkpath(m_directory))
            throw StorageException(QStringLiteral("Cannot create the directory %1").arg(m_directory), m_directory);
        m_directoryReady = true;
        removeStaleTemporaryFiles();
    }
    return m_directory;
}

void AppDatabase::removeStaleTemporaryFiles()
{
    // QSaveFile names its temporary file after the target with six letters or digits appended. A write
    // takes far less than this, and this store dates what it writes a few seconds back (see backdate):
    // anything older belongs to a write that will never finish.
    constexpr auto kStale = std::chrono::minutes(1);
    static const QRegularExpression temporary(
        QStringLiteral("^(cache_items|sync_meta|outbox_sync|outbox_mutations)\\.json\\.[A-Za-z0-9]{6}$"));
    const auto cutoff = std::filesystem::file_time_type::clock::now() - kStale;
    const QDir directory(m_directory);
    for (const QString& name : directory.entryList(QDir::Files | QDir::Hidden)) {
        if (!temporary.match(name).hasMatch())
            continue;
        const QString path = directory.filePath(name);
        std::error_code error;
        const auto modified = std::filesystem::last_write_time(nativePath(path), error);
        // Whatever cannot be removed now is tried again at the next start; it disturbs nothing meanwhile.
        if (!error && modified < cutoff)
            std::filesystem::remove(nativePath(path), error);
    }
}

QString AppDatabase::pathOf(File file) const
{
    return m_directory + QLatin1Char('/') + fileNameOf(int(file));
}

std::optional<FileBytes> AppDatabase::refreshBytes(File file)
{
    ensureDirectory();
    Slot& slot = slotOf(file);
    const QString path = pathOf(file);

    switch (entryAt(path)) {
    case Entry::Missing:
        slot.cached = false;
        return FileBytes();
    case Entry::Stray:
        // Something that is no file stands in the file's place (a directory, a dangling link): it is moved
        // aside like a damaged file, and the store goes on as if the file were missing.
        setDamagedFileAside(file);
        slot.cached = false;
        slot.stamp = Stamp{};
        return FileBytes();
    case Entry::File:
        break;
    }
    auto opened = std::make_unique<QFile>(path);
    QFile& in = *opened;
    // Taken before the read: a write that lands while the file is read leaves a newer time behind, which
    // the next step sees.
    const std::optional<FileTimes> times = fileTimes(path);
    const bool sameMetadata = slot.cached && times && times->size == slot.stamp.size
        && times->modified == slot.stamp.modified;
    if (sameMetadata && slot.stamp.settled)
        return std::nullopt;

    if (!in.open(QIODevice::ReadOnly))
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    if (sameMetadata) {
        // Most likely still the file this store wrote a moment ago: hashed piece by piece, it costs no copy
        // of a large file in memory.
        constexpr qint64 piece = 1 << 20;
        m_readBuffer.resize(std::size_t(piece));
        ContentHash content;
        qint64 got = 0;
        while ((got = in.read(m_readBuffer.data(), piece)) > 0)
            content.add(m_readBuffer.data(), std::size_t(got));
        if (got < 0)
            throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
        if (content.finish() == slot.stamp.hash && in.pos() == slot.stamp.size) {
            slot.stamp.settled = settled(times->modified);
            return std::nullopt;
        }
        if (!in.seek(0))
            throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    }
    FileBytes bytes = FileBytes::readAll(std::move(opened));

    slot.cached = false;
    slot.encodedCurrent = false;
    slot.stamp = Stamp{};
    if (times && times->size == qint64(bytes.size())) {
        // A settled time vouches for the file on its own; only a recent one needs the content to compare.
        const bool isSettled = settled(times->modified);
        slot.stamp = Stamp{times->size, times->modified, isSettled ? 0 : hashOf(bytes.view()), isSettled};
    }
    return bytes;
}

std::optional<json::Value> AppDatabase::refresh(File file, bool* screened)
{
    const bool isOutbox = file == File::OutboxSync || file == File::OutboxMutations;
    const auto empty = [isOutbox] { return isOutbox ? json::Value(json::Array()) : json::Value(json::Object()); };
    if (file == File::OutboxSync && slotOf(file).cached) {
        // Sales queued by another instance changed the journal alone.
        const JournalStamp journal = journalStampNow();
        if (!m_journal.known || journal.size != m_journal.size || journal.modified != m_journal.modified)
            slotOf(file).cached = false;
    }
    const std::optional<FileBytes> read = refreshBytes(file);
    if (!read)
        return std::nullopt;
    const std::string_view bytes = read->view();

    json::Value value;
    bool damaged = false;
    if (isBlank(bytes)) {
        value = empty();
    } else {
        try {
            value = json::parse(std::string_view(bytes));
        } catch (const json::ParseError&) {
            damaged = true;
        }
    }
    if (!damaged)
        damaged = isOutbox ? !value.is_array() : !value.is_object();
    if (damaged) {
        // Its sales and changes may be all there is of them: kept whole for someone to look at, while a
        // fresh file lets the till go on.
        setDamagedFileAside(file);
        slotOf(file).stamp = Stamp{};
        value = empty();
    }
    // The sales queued since the last fold follow the file's rows (after a damaged file, they are the only
    // copy the till sends).
    if (file == File::OutboxSync)
        readJournal(value.get_array());
    if (damaged && !(file == File::OutboxSync && m_journalHasRows))
        return value;
    // One row that cannot be read costs that row alone: the good sales beside it are still sent.
    if (isOutbox && screenOutbox(file, value.get_array()))
        *screened = true;
    return value;
}

bool AppDatabase::screenOutbox(File file, json::Array& rows)
{
    const bool sales = file == File::OutboxSync;
    const QDateTime nowTime = now();
    const json::Value nowText = json::str(localTimeText(nowTime));
    bool changed = false;
    const auto setRowAside = [&](json::Object& row, const QString& problem) {
        setAside(row, kUnreadable + problem, false);
        changed = true;
        ++m_damageEvents;
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        json::Value& element = rows[i];
        if (!element.is_object()) {
            // Not a row at all: it becomes a rejected row of its own that keeps its text, in its place.
            json::Object row;
            row["id"] = json::str(QStringLiteral("unreadable-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
            row["payload"] = json::Value(boost::json::string_view(json::write(element)));
            row["created_at"] = nowText;
            if (sales) {
                row["is_synced"] = 0;
                row["synced_at"] = nullptr;
            }
            row["attempt_count"] = 0;
            element = std::move(row);
            setRowAside(element.get_object(),
                        QStringLiteral("element %1 of %2 is not a row").arg(i + 1).arg(fileNameOf(int(file))));
            continue;
        }
        json::Object& row = element.get_object();
        if (!sales) {
            if (!OutboxMutation::waits(OutboxMutation::statusOf(row)))
                continue;
            try {
                OutboxMutation::fromJson(row, nowTime);
            } catch (const json::TypeError& e) {
                setRowAside(row, QString::fromUtf8(e.what()));
            }
            continue;
        }
        const SaleCheck check = checkSale(row);
        if (check == SaleCheck::Mended) {
            changed = true;
            ++m_damageEvents;
        }
        if (!saleWaits(row))
            continue;
        if (check == SaleCheck::Changed) {
            const json::Value* id = row.if_contains("id");
            setRowAside(row, QStringLiteral("queued sale %1 changed on disk after it was queued")
                                 .arg(id ? json::textForm(*id) : QStringLiteral("without an id")));
        }
        else if (const std::optional<QString> problem = saleProblem(row))
            setRowAside(row, *problem);
    }
    return changed;
}

QString AppDatabase::damagedFileName(File file) const
{
    QString name = fileNameOf(int(file));
    name.chop(5); // ".json"
    const QString base = m_directory + QLatin1Char('/') + name + QStringLiteral(".damaged-")
        + now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base + QStringLiteral(".json");
    for (int n = 2; entryExists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n) + QStringLiteral(".json");
    return target;
}

QString AppDatabase::setDamagedFileAside(File file)
{
    const QString path = pathOf(file);
    const QString target = damagedFileName(file);
    // Renamed as it stands, whatever it is: a link is moved, not what it points to.
    std::error_code error;
    std::filesystem::rename(nativePath(path), nativePath(target), error);
    if (error)
        throw StorageException(QStringLiteral("%1 cannot be read and cannot be set aside: %2")
                                   .arg(fileNameOf(int(file)), QString::fromStdString(error.message())),
                               path);
    ++m_damageEvents;
    return target;
}

QStringList AppDatabase::keptDamagedFiles() const
{
    if (m_directory.isEmpty())
        return {};
    const QDir directory(m_directory);
    QStringList kept;
    // A directory or a dangling link set aside in a file's place is kept as well.
    const QDir::Filters what = QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString& name : directory.entryList({QStringLiteral("*.damaged-*.json")}, what, QDir::Name))
        kept.append(directory.filePath(name));
    return kept;
}

const json::Value& AppDatabase::load(File file)
{
    if (file == File::OutboxSync)
        finishFoldQuietly();
    Slot& slot = slotOf(file);
    bool screened = false;
    if (std::optional<json::Value> fresh = refresh(file, &screened)) {
        if (screened) { // rows were set aside: the file says so from now on
            save(file, std::move(*fresh));
        } else {
            slot.value = std::move(*fresh);
            slot.cached = true;
        }
    }
    return slot.value;
}

json::Value AppDatabase::take(File file)
{
    load(file);
    Slot& slot = slotOf(file);
    // From here until save() the kept copy is being changed, so it no longer matches the disk; a failure
    // before the write completes leaves it dropped and the next step reads the file again.
    slot.cached = false;
    return std::move(slot.value);
}

void AppDatabase::save(File file, json::Value value)
{
    if (file == File::OutboxSync)
        finishFoldQuietly();
    Slot& slot = slotOf(file);
    slot.encodedCurrent = false;
    slot.encoded.clear();
    json::writeTo(slot.encoded, value);
    stampWritten(file, {slot.encoded}, writeAtomically(pathOf(file), {slot.encoded}));
    if (file == File::OutboxSync)
        emptyJournal();
    slot.value = std::move(value);
    slot.cached = true;
    slot.encodedCurrent = true;
}

void AppDatabase::putBack(File file, json::Value value)
{
    // The file is still what the value was read from (and, after a write of ours, what `encoded` holds).
    Slot& slot = slotOf(file);
    slot.value = std::move(value);
    slot.cached = true;
}

AppDatabase::BucketList& AppDatabase::loadBuckets(const std::string* visitName, const RowVisitor* visit, bool* visited)
{
    Slot& slot = slotOf(File::CacheItems);
    // While a change's work runs beside the event loop the kept buckets are what it writes (and what it reads
    // from): readers are given them, and the file is not read under the write.
    if (m_cacheFlight)
        return slot.buckets;
    if (slot.cached) {
        // Rows upserted by another instance changed the journal alone.
        const JournalStamp journal = journalStampAt(cacheJournalPath());
        if (!m_cacheJournal.known || journal.size != m_cacheJournal.size || journal.modified != m_cacheJournal.modified)
            slot.cached = false;
    }
    const std::optional<FileBytes> bytes = refreshBytes(File::CacheItems);
    if (!bytes)
        return slot.buckets;
    ++m_cacheGeneration;
    slot.buckets.clear();
    m_cacheCompared.clear();
    std::unordered_map<std::string, BucketEntry> journal;
    readCacheJournal(journal);
    bool handedOver = false;
    bool dropped = false;
    try {
        dropped = readBuckets(bytes->view(), visitName, visit, &handedOver, journal);
        adoptBuckets(std::move(slot.buckets), journal);
        slot.cached = false; // until the damage below is dealt with
    } catch (const json::ParseError&) {
        // Not JSON, or not an object: kept whole for someone to look at, and the cache starts afresh (the
        // server gives its lists again). A reader already handed some rows must not take them for the list.
        slot.buckets.clear();
        const QString kept = setDamagedFileAside(File::CacheItems);
        slot.stamp = Stamp{};
        if (handedOver)
            throw StorageException(QStringLiteral("%1 could not be read to its end and was set aside as %2")
                                       .arg(fileNameOf(int(File::CacheItems)), kept),
                                   pathOf(File::CacheItems));
    } catch (...) {
        slot.buckets.clear();
        throw;
    }
    if (visited)
        *visited = handedOver;
    if (dropped) {
        // A row that is not an object is no row of a server list: the rest of its bucket (a catalog that
        // keeps a till selling) stays, the file as it was is kept for someone to look at, and the file is
        // written without the row so that the next start does not find it again.
        const QString path = pathOf(File::CacheItems);
        const QString kept = damagedFileName(File::CacheItems);
        if (!QFile::copy(path, kept))
            throw StorageException(QStringLiteral("%1 holds rows that cannot be read and cannot be kept as %2")
                                       .arg(fileNameOf(int(File::CacheItems)), kept),
                                   path);
        ++m_damageEvents;
        saveBuckets();
    }
    slot.cached = true;
    return slot.buckets;
}

void AppDatabase::adoptBuckets(BucketList buckets, std::unordered_map<std::string, BucketEntry>& journal)
{
    Slot& slot = slotOf(File::CacheItems);
    slot.buckets = std::move(buckets);
    for (auto& [name, rows] : journal) {
        BucketEntry* entry = slot.buckets.find(name);
        if (!entry)
            entry = &slot.buckets.add({name, std::make_shared<json::Value>(json::Object()), {}, {}});
        m_cachePendingRows += rows.pending.size();
        entry->pending = std::move(rows.pending);
        entry->pendingAt = std::move(rows.pendingAt);
    }
    slot.cached = true;
}

bool AppDatabase::scanBuckets(std::string_view bytes, const std::string& name, BucketList& into, BucketEntry& found)
{
    found = BucketEntry{name, {}, {}, {}};
    if (isBlank(bytes))
        return true;
    try {
        FileText text(bytes);
        if (!text.opensObject())
            return false;
        RowParser parser;
        while (std::optional<std::string> bucket = text.nextKey()) {
            if (into.find(*bucket))
                return false; // a bucket twice: the decode decides which one stays
            if (!text.opensObject())
                return false;
            if (*bucket != name) {
                json::Object rows;
                while (std::optional<std::string> key = text.nextKey()) {
                    json::Value row = parser.rowValueAt(text);
                    if (!row.is_object())
                        return false;
                    rows.insert_or_assign(*key, std::move(row));
                }
                into.add({*bucket, std::make_shared<json::Value>(std::move(rows)), {}, {}});
                continue;
            }
            const std::size_t begin = text.objectStart();
            std::vector<RowScan> scans = scanRowsAt(bytes, text.position());
            if (scans.empty())
                return false;
            std::size_t count = 0;
            for (const RowScan& scan : scans)
                count += scan.keys.size();
            found.index.reserve(count);
            for (RowScan& scan : scans) {
                for (std::size_t i = 0; i < scan.keys.size(); ++i)
                    found.index.add(scan.keys[i], scan.keyStarts[i] - begin, scan.starts[i] - begin, scan.ends[i] - begin);
                scan.keys = {};
            }
            text.seek(scans.back().stop);
            text.closeObject();
            if (!found.index.repeatedKeys(bytes.substr(begin)).empty())
                return false;
            found.textInFile = true;
            found.fileBegin = begin;
            found.fileEnd = text.position();
            into.add(std::move(found));
            found = BucketEntry{name, {}, {}, {}};
        }
        text.finish();
    } catch (const json::ParseError&) {
        return false;
    }
    return true;
}

bool AppDatabase::readBuckets(std::string_view bytes, const std::string* visitName, const RowVisitor* visit,
                              bool* visited, const std::unordered_map<std::string, BucketEntry>& journal)
{
    BucketList& buckets = slotOf(File::CacheItems).buckets;
    if (isBlank(bytes))
        return false;
    FileText text(bytes);
    if (!text.opensObject()) {
        // Not an object at all: decoded whole, for the same errors as the other files give.
        json::parse(std::string_view(bytes));
        throw json::ParseError("cache_items.json: not an object");
    }
    // True when rows went; the others keep their order.
    const auto dropOddRows = [](json::Object& rows) {
        if (std::all_of(rows.begin(), rows.end(), [](const auto& kv) { return kv.value().is_object(); }))
            return false;
        json::Object kept(rows.storage());
        kept.reserve(rows.size());
        for (auto& kv : rows) {
            if (kv.value().is_object())
                kept.emplace(kv.key(), std::move(kv.value()));
        }
        rows = std::move(kept);
        return true;
    };
    bool dropped = false;
    // Member by member, so that the rows of the bucket being read go straight to the reader; values are
    // decoded where they lie, each into its own tree.
    RowParser parser;
    while (std::optional<std::string> name = text.nextKey()) {
        BucketEntry* entry = buckets.find(*name);
        if (!entry)
            entry = &buckets.add({*name, {}, {}, {}});
        const bool toVisit = visit && visitName && *name == *visitName;
        if (!text.opensObject()) {
            *entry = BucketEntry{*name, std::make_shared<json::Value>(parser.bucketAt(text)), {}, {}};
            continue;
        }
        if (!toVisit) {
            json::Object rows;
            while (std::optional<std::string> key = text.nextKey())
                rows.insert_or_assign(*key, parser.rowValueAt(text));
            dropped = dropOddRows(rows) || dropped;
            *entry = BucketEntry{*name, std::make_shared<json::Value>(std::move(rows)), {}, {}};
            continue;
        }
        // The bucket being read stays in its text, which a later change splices, and is decoded only when a
        // whole tree is asked for. Its rows are decoded one at a time, each into the same small arena.
        BucketEntry fresh{*name, {}, {}, {}};
        const auto journaled = journal.find(*name);
        const BucketEntry* upserted = journaled == journal.end() ? nullptr : &journaled->second;
        std::vector<bool> upsertedSeen(upserted ? upserted->pending.size() : 0, false);
        const std::size_t begin = text.objectStart();
        // The reader sizes its records from the first row's length: growing them by doubling would leave
        // the smaller copies behind as holes in the heap, about as large as the records.
        std::size_t estimate = 0;
        bool oddRows = false;
        while (std::optional<std::string> key = text.nextKey()) {
            const std::size_t start = text.position() - begin;
            const json::Value& row = parser.rowAt(text);
            if (!row.is_object()) {
                oddRows = true;
                continue;
            }
            if (estimate == 0)
                estimate = (bytes.size() - begin) / std::max<std::size_t>(text.position() - begin, 1) + 1;
            *visited = true;
            const auto newer = upserted ? upserted->pendingAt.find(*key) : std::unordered_map<std::string, std::size_t>::const_iterator();
            if (!upserted || newer == upserted->pendingAt.end()) {
                (*visit)(row, estimate);
            } else {
                upsertedSeen[newer->second] = true;
                const json::Value& latest = upserted->pending[newer->second].second;
                if (!latest.is_null()) // null: deleted through the journal
                    (*visit)(latest, estimate);
            }
            fresh.index.add(*key, text.keyStart() - begin, start, text.valueEnd() - begin);
        }
        if (upserted) {
            // Rows the journal adds to the bucket follow its own.
            for (std::size_t k = 0; k < upserted->pending.size(); ++k) {
                if (!upsertedSeen[k] && !upserted->pending[k].second.is_null())
                    (*visit)(upserted->pending[k].second, estimate);
            }
        }
        // A key that occurs twice: found through sorted hashes, without a set of 100k nodes.
        const bool duplicates = !fresh.index.repeatedKeys(bytes.substr(begin)).empty();
        *visited = true; // an empty bucket too: it was read for the reader
        if (duplicates || oddRows) {
            // Never written by this store (a hand edit, or damage): the later row of a key wins, as in any
            // decode, and the rows that are not objects go.
            fresh.text.assign(bytes, begin, text.position() - begin);
            decode(fresh);
            fresh.clearText();
            dropped = dropOddRows(fresh.value->get_object()) || dropped;
        } else {
            fresh.textInFile = true;
            fresh.fileBegin = begin;
            fresh.fileEnd = text.position();
        }
        *entry = std::move(fresh);
    }
    text.finish();
    return dropped;
}

std::string AppDatabase::readCacheText(std::size_t begin, std::size_t length)
{
    Slot& slot = slotOf(File::CacheItems);
    try {
        return fileText(pathOf(File::CacheItems), slot.stamp, begin, length);
    } catch (const StorageException&) {
        // The kept offsets may point into a file that is no longer the one read: the next step reads it again.
        slot.cached = false;
        throw;
    }
}

bool AppDatabase::fileHoldsText(const QString& path, const Stamp& stamp, std::size_t begin, std::string_view text)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(qint64(begin)))
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    // Piece by piece: a catalog's text is not read into one more buffer of its size.
    std::vector<char> piece(std::min<std::size_t>(text.size(), std::size_t(1) << 20));
    bool same = true;
    for (std::size_t done = 0; same && done < text.size();) {
        const std::size_t length = std::min(piece.size(), text.size() - done);
        if (in.read(piece.data(), qint64(length)) != qint64(length))
            throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
        same = std::memcmp(piece.data(), text.data() + done, length) == 0;
        done += length;
    }
    // As readCacheText: bytes of another file than the one the offsets point into say nothing.
    const std::optional<FileTimes> times = fileTimes(path);
    if (!times || times->size != stamp.size || times->modified != stamp.modified)
        throw StorageException(QStringLiteral("%1 changed while it was read; try again").arg(path), path);
    return same;
}

std::string AppDatabase::fileText(const QString& path, const Stamp& stamp, std::size_t begin, std::size_t length)
{
    QFile in(path);
    std::string bytes(length, '\0');
    const bool read = in.open(QIODevice::ReadOnly) && in.seek(qint64(begin))
        && in.read(bytes.data(), qint64(length)) == qint64(length);
    if (!read)
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    const std::optional<FileTimes> times = fileTimes(path);
    if (!times || times->size != stamp.size || times->modified != stamp.modified)
        throw StorageException(QStringLiteral("%1 changed while it was read; try again").arg(path), path);
    return bytes;
}

void AppDatabase::ensureText(BucketEntry& entry)
{
    if (!entry.textInFile)
        return;
    entry.text = readCacheText(entry.fileBegin, entry.fileEnd - entry.fileBegin);
    entry.textInFile = false;
}

AppDatabase::BucketEntry* AppDatabase::BucketList::find(const std::string& name)
{
    const auto at = m_index.find(name);
    return at == m_index.end() ? nullptr : &m_entries[at->second];
}

AppDatabase::BucketEntry& AppDatabase::BucketList::add(BucketEntry entry)
{
    m_index.emplace(entry.name, m_entries.size());
    return m_entries.emplace_back(std::move(entry));
}

void AppDatabase::BucketList::clear()
{
    m_entries.clear();
    m_index.clear();
}

AppDatabase::BucketList& AppDatabase::beginBucketChange()
{
    BucketList& buckets = loadBuckets();
    m_cacheCompared.clear();
    ++m_cacheGeneration;
    slotOf(File::CacheItems).cached = false;
    return buckets;
}

json::Value AppDatabase::undecodedRow(const BucketEntry& entry, std::size_t index)
{
    const std::size_t start = entry.index.start(index);
    const std::size_t length = entry.index.end(index) - start;
    if (entry.textInFile)
        return json::parse(readCacheText(entry.fileBegin + start, length));
    return json::parse(std::string_view(entry.text).substr(start, length));
}

std::string AppDatabase::undecodedKey(const BucketEntry& entry, std::size_t index)
{
    if (!entry.textInFile)
        return entry.index.key(index, entry.text);
    // The key's text alone (up to its value), read from the file.
    const std::size_t at = entry.index.keyAt(index);
    const std::string text = readCacheText(entry.fileBegin + at, entry.index.start(index) - at);
    std::string scratch;
    return std::string(RowIndex::keyIn(text, 0, scratch));
}

std::size_t AppDatabase::undecodedFind(const BucketEntry& entry, std::string_view key)
{
    if (!entry.textInFile)
        return entry.index.find(key, entry.text);
    return entry.index.findBy(key, [&](std::size_t i) { return undecodedKey(entry, i); });
}

void AppDatabase::decode(BucketEntry& entry)
{
    if (entry.decoded())
        return;
    ensureText(entry);
    ++m_bucketDecodes;
    entry.value = std::make_shared<json::Value>(json::parse(std::string_view(entry.text)));
}

json::Value& AppDatabase::currentValue(BucketEntry& entry, bool forChange)
{
    decode(entry);
    if ((forChange || !entry.behind.empty()) && entry.value.use_count() > 1)
        entry.value = std::make_shared<json::Value>(*entry.value);
    if (entry.behind.empty())
        return *entry.value;
    // The rows upserted into the text alone, decoded from it: a handful, where the copy above is 100k.
    json::Object& rows = entry.value->get_object();
    const std::string_view text(entry.text);
    for (const auto& [key, index] : entry.behind)
        rows.insert_or_assign(key, json::parse(entry.index.value(index, text)));
    entry.behind.clear();
    return *entry.value;
}

void AppDatabase::encodeBucket(BucketEntry& entry)
{
    if (!entry.decoded())
        return; // its text is all there is of it
    entry.clearText();
    const json::Object* rows = entry.value->if_object();
    if (!rows) {
        json::writeTo(entry.text, *entry.value);
        return;
    }
    // The bytes json::write gives for the object, row by row.
    entry.index.reserve(rows->size());
    entry.text += '{';
    // Sized from the first rows once they are written: the text of 100k rows would otherwise be moved to a
    // larger buffer again and again as it grows.
    constexpr std::size_t kSample = 64;
    for (const auto& kv : *rows) {
        if (entry.index.size() == kSample)
            entry.text.reserve(entry.text.size() / kSample * rows->size() / 10 * 11);
        if (entry.text.size() > 1)
            entry.text += ',';
        const std::size_t keyAt = entry.text.size();
        json::writeTo(entry.text, json::Value(kv.key()));
        entry.text += ':';
        const std::size_t start = entry.text.size();
        json::writeTo(entry.text, kv.value());
        entry.index.add(kv.key(), keyAt, start, entry.text.size());
    }
    entry.text += '}';
}

void AppDatabase::spliceRow(BucketEntry& entry, std::size_t index, std::string_view key, const json::Value& row)
{
    std::string encoded;
    if (index == entry.index.size()) { // a new row, last in the bucket
        if (index > 0)
            encoded += ',';
        const std::size_t at = entry.text.size() - 1; // before the closing brace
        const std::size_t keyAt = at + encoded.size();
        json::writeTo(encoded, json::Value(boost::json::string_view(key.data(), key.size())));
        encoded += ':';
        const std::size_t start = at + encoded.size();
        json::writeTo(encoded, row);
        entry.index.add(key, keyAt, start, at + encoded.size());
        entry.text.insert(at, encoded);
        return;
    }
    json::writeTo(encoded, row);
    const std::size_t start = entry.index.start(index);
    const std::size_t end = entry.index.end(index);
    entry.text.replace(start, end - start, encoded);
    entry.index.setEnd(index, start + encoded.size());
    entry.index.shift(index + 1, std::ptrdiff_t(encoded.size()) - std::ptrdiff_t(end - start));
}

void AppDatabase::saveBuckets()
{
    const BucketWrite write = prepareBucketWrite();
    adoptBucketWrite(write, writeAtomically(pathOf(File::CacheItems), write.pieces));
}

AppDatabase::BucketWrite AppDatabase::prepareBucketWrite()
{
    // The same bytes json::write gives for the whole object, put together bucket by bucket; a bucket that
    // did not change since it was last encoded reuses that text.
    Slot& slot = slotOf(File::CacheItems);
    for (BucketEntry& entry : slot.buckets)
        settlePending(entry);
    for (BucketEntry& entry : slot.buckets) {
        ensureText(entry);
        if (entry.text.empty())
            encodeBucket(entry);
    }
    // Written bucket by bucket: joined, a catalog's file would stand in memory once more, as fresh pages.
    BucketWrite write;
    std::vector<std::string>& names = write.names;
    names.reserve(slot.buckets.size()); // never grown: the pieces point into the names
    std::vector<std::string_view>& pieces = write.pieces;
    pieces.reserve(slot.buckets.size() * 2 + 1);
    for (const BucketEntry& entry : slot.buckets) {
        std::string& name = names.emplace_back(names.empty() ? "{" : ",");
        json::writeTo(name, json::Value(boost::json::string_view(entry.name)));
        name += ':';
        pieces.push_back(name);
        pieces.push_back(entry.text);
    }
    pieces.push_back(slot.buckets.empty() ? std::string_view("{}") : std::string_view("}"));
    for (const std::string_view piece : pieces)
        write.size += piece.size();
    return write;
}

void AppDatabase::adoptBucketWrite(const BucketWrite& write, std::optional<std::filesystem::file_time_type> written)
{
    Slot& slot = slotOf(File::CacheItems);
    const std::vector<std::string>& names = write.names;
    stampWritten(File::CacheItems, write.pieces, written);
    emptyCacheJournal();
    slot.cached = true;
    if (slot.stamp.size < 0)
        return;
    // A large bucket known only by its text leaves it in the file just written, as after a start: a catalog
    // written back by the sale screen is not held in memory a second time beside its records.
    constexpr std::size_t kLeaveInFileFrom = 1024 * 1024;
    std::size_t offset = 0;
    std::size_t index = 0;
    for (BucketEntry& entry : slot.buckets) {
        offset += names[index++].size();
        const std::size_t length = entry.text.size();
        if (!entry.decoded() && length >= kLeaveInFileFrom) {
            entry.textInFile = true;
            entry.fileBegin = offset;
            entry.fileEnd = offset + length;
            std::string().swap(entry.text);
        }
        offset += length;
    }
}

void AppDatabase::stampWritten(File file, const std::vector<std::string_view>& pieces,
                               std::optional<std::filesystem::file_time_type> written)
{
    std::size_t size = 0;
    for (const std::string_view piece : pieces)
        size += piece.size();
    Slot& slot = slotOf(file);
    slot.stamp = Stamp{};
    const std::optional<FileTimes> times = fileTimes(pathOf(file));
    // Unknown times leave the stamp empty, so the next step reads the file. The time this store gave the
    // file vouches for it at once (see backdate). Otherwise another instance may have written between our
    // rename and this look at the file, so the times are not trusted until a later step has seen the
    // content behind them hash to what was written.
    if (!times || times->size != qint64(size))
        return;
    if (written && times->modified == *written) {
        slot.stamp = Stamp{times->size, times->modified, 0, true};
        return;
    }
    ContentHash content;
    for (const std::string_view piece : pieces)
        content.add(piece.data(), piece.size());
    slot.stamp = Stamp{times->size, times->modified, content.finish(), false};
}

qint64 AppDatabase::writeFileBytes(QIODevice& device, const std::vector<std::string_view>& pieces)
{
    qint64 total = 0;
    for (const std::string_view piece : pieces) {
        const qint64 written = device.write(piece.data(), qint64(piece.size()));
        if (written < 0)
            return -1;
        total += written;
        if (written != qint64(piece.size()))
            break;
    }
    return total;
}

std::size_t AppDatabase::rowsOnlyInText(const QString& bucket)
{
    const BucketEntry* entry = loadBuckets().find(utf8(bucket));
    return entry ? entry->behind.size() : 0;
}

std::size_t AppDatabase::bytesHeld(std::size_t (*of)(const BucketEntry&))
{
    std::size_t held = 0;
    for (const BucketEntry& entry : slotOf(File::CacheItems).buckets)
        held += of(entry);
    for (const BucketEntry& entry : m_cacheCompared)
        held += of(entry);
    return held;
}

std::size_t AppDatabase::bucketTextBytesHeld()
{
    return bytesHeld([](const BucketEntry& entry) { return entry.text.capacity(); });
}

std::size_t AppDatabase::rowIndexBytesHeld()
{
    return bytesHeld([](const BucketEntry& entry) { return entry.index.bytesHeld(); });
}

std::optional<std::filesystem::file_time_type> AppDatabase::writeAtomically(const QString& path,
                                                                           const std::vector<std::string_view>& pieces)
{
    // QSaveFile writes a temporary file beside the target and renames it over the target on commit
    // (ReplaceFile on Windows), so the target is never seen half-written.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw StorageException(QStringLiteral("Cannot write %1: %2").arg(path, out.errorString()), path);
    qint64 size = 0;
    for (const std::string_view piece : pieces)
        size += qint64(piece.size());
    const qint64 written = writeFileBytes(out, pieces);
    if (written != size) {
        const QString reason = out.errorString();
        out.cancelWriting();
        throw StorageException(QStringLiteral("Cannot write %1: %2 (%3 of %4 bytes written)")
                                   .arg(path, reason)
                                   .arg(written)
                                   .arg(size),
                               path);
    }
    // Nothing may be left in the buffer to write after the time is set (see backdate).
    const std::optional<std::filesystem::file_time_type> stamped = out.flush() ? backdate(out) : std::nullopt;
    if (!out.commit())
        throw StorageException(QStringLiteral("Cannot save %1: %2").arg(path, out.errorString()), path);
    return stamped;
}

// ---- cache buckets and sync metadata -------------------------------------------------------------------

QCoro::Task<CacheRows> AppDatabase::readCacheBucket(QString bucket)
{
    BucketEntry* entry = loadBuckets().find(utf8(bucket));
    if (entry)
        settlePending(*entry);
    // Rows that are not objects never get this far: loadBuckets drops them.
    if (!entry || !currentValue(*entry).is_object())
        co_return CacheRows();
    co_return CacheRows(entry->value);
}

QCoro::Task<> AppDatabase::readCacheRows(QString bucket, RowVisitor take)
{
    const std::string name = utf8(bucket);
    bool visited = false;
    BucketEntry* entry = loadBuckets(&name, &take, &visited).find(name);
    if (visited || !entry)
        co_return;
    if (!entry->decoded()) {
        // Read for this reader only when the text was left in the file: the bucket stays as light as it was.
        visitText(*entry, take);
        co_return;
    }
    settlePending(*entry);
    const json::Value& value = currentValue(*entry);
    const json::Object* rows = value.if_object();
    if (!rows)
        co_return;
    for (const auto& kv : *rows)
        take(kv.value(), rows->size());
}

struct AppDatabase::CacheRead::State {
    std::string name;
    bool fromFile = false; // the file was read for this: the buckets it holds are found by scan()
    bool damaged = false;
    quint64 generation = 0;
    // The copy the rows are read from: the file's bytes, the kept bucket's text or its tree.
    std::optional<FileBytes> file;
    std::string text;
    std::string_view rowsText; // within `file` or `text`
    std::shared_ptr<const json::Value> tree;
    // The journal's rows: of every bucket when the file is read, else of this one.
    std::unordered_map<std::string, BucketEntry> journal;
    std::vector<std::pair<std::string, json::Value>> pending;
    BucketList buckets; // what scan() found in the file
    // A row: where it lies in `rowsText`, or the journal's row that takes its place (or follows).
    struct Row {
        std::size_t start = 0;
        std::size_t end = 0;
        const json::Value* newer = nullptr;
    };
    std::vector<Row> rows;

    // The bucket's rows as readCacheRows gives them: the journal's rows in the place of the bucket's of the
    // same key, its other rows after them.
    // `base` is where the bucket's text starts in `rowsText`.
    void plan(const BucketEntry& entry, std::size_t base,
              const std::vector<std::pair<std::string, json::Value>>& upserted)
    {
        PendingKeys newer(upserted);
        std::vector<bool> placed(upserted.size(), false);
        const RowIndex& index = entry.index;
        const std::string_view text = rowsText.substr(std::min(base, rowsText.size()));
        rows.reserve(index.size() + upserted.size());
        for (std::size_t i = 0; i < index.size(); ++i) {
            const std::size_t k = newer.find(index, i, text);
            if (k != PendingKeys::npos) {
                placed[k] = true;
                if (!upserted[k].second.is_null()) // null: deleted through the journal
                    rows.push_back({0, 0, &upserted[k].second});
            } else {
                rows.push_back({base + index.start(i), base + index.end(i), nullptr});
            }
        }
        for (std::size_t k = 0; k < upserted.size(); ++k) {
            if (!placed[k] && !upserted[k].second.is_null())
                rows.push_back({0, 0, &upserted[k].second});
        }
    }
};

bool AppDatabase::CacheRead::scan()
{
    State& s = *m_state;
    if (!s.fromFile || s.damaged)
        return !s.damaged;
    s.file->prefetch();
    BucketEntry scratch;
    if (!scanBuckets(s.file->view(), s.name, s.buckets, scratch)) {
        s.damaged = true;
        return false;
    }
    s.rowsText = s.file->view();
    const auto journaled = s.journal.find(s.name);
    static const std::vector<std::pair<std::string, json::Value>> none;
    const std::vector<std::pair<std::string, json::Value>>& upserted =
        journaled == s.journal.end() ? none : journaled->second.pending;
    if (const BucketEntry* found = s.buckets.find(s.name))
        s.plan(*found, found->fileBegin, upserted);
    else
        s.plan(scratch, 0, upserted); // only the journal's rows
    return true;
}

void AppDatabase::CacheRead::release()
{
    State& s = *m_state;
    s.rowsText = {};
    s.text = std::string();
    if (s.file)
        s.file->unmap();
}

std::size_t AppDatabase::CacheRead::size() const
{
    if (!m_state)
        return 0;
    if (m_state->tree)
        return m_state->tree->get_object().size();
    return m_state->rows.size();
}

bool AppDatabase::CacheRead::rows(std::size_t begin, std::size_t end,
                                  const std::function<void(std::size_t, const json::Value&)>& take) const
{
    const State& s = *m_state;
    if (s.tree) {
        const json::Object& rows = s.tree->get_object();
        for (std::size_t i = begin; i < end; ++i)
            take(i, (rows.begin() + std::ptrdiff_t(i))->value());
        return true;
    }
    // Each row decoded into the same small arena, as the reader on the event loop does.
    json::ValueReader reader(2);
    unsigned char buffer[16 * 1024];
    for (std::size_t i = begin; i < end; ++i) {
        const State::Row& at = s.rows[i];
        if (at.newer) {
            take(i, *at.newer);
            continue;
        }
        boost::json::monotonic_resource arena(buffer, sizeof buffer);
        const std::string_view text = s.rowsText.substr(at.start, at.end - at.start);
        std::size_t used = 0;
        try {
            const json::Value row = reader.read(text, used, boost::json::storage_ptr(&arena));
            if (!row.is_object() || used != text.size())
                return false;
            take(i, row);
        } catch (const json::ParseError&) {
            return false;
        }
    }
    return true;
}

AppDatabase::CacheRead AppDatabase::beginCacheRead(const QString& bucket)
{
    auto state = std::make_shared<CacheRead::State>();
    state->name = utf8(bucket);
    Slot& slot = slotOf(File::CacheItems);
    if (slot.cached && !m_cacheFlight) {
        // Rows upserted by another instance changed the journal alone.
        const JournalStamp journal = journalStampAt(cacheJournalPath());
        if (!m_cacheJournal.known || journal.size != m_cacheJournal.size || journal.modified != m_cacheJournal.modified)
            slot.cached = false;
    }
    // While a change's work runs beside the event loop, from the kept buckets (see loadBuckets).
    std::optional<FileBytes> bytes = m_cacheFlight ? std::nullopt : refreshBytes(File::CacheItems);
    if (bytes) {
        // Read from the bytes beside the event loop; the kept buckets are stale until finishCacheRead.
        ++m_cacheGeneration;
        slot.buckets.clear();
        readCacheJournal(state->journal);
        state->file = std::move(*bytes);
        state->fromFile = true;
        state->generation = m_cacheGeneration;
        return CacheRead(std::move(state));
    }
    BucketEntry* entry = slot.buckets.find(state->name);
    if (!entry)
        return CacheRead(std::move(state));
    if (entry->decoded()) {
        settlePending(*entry);
        const json::Value& value = currentValue(*entry);
        if (value.is_object())
            state->tree = entry->value; // never changed while it is shared (see CacheRows)
        return CacheRead(std::move(state));
    }
    if (entry->textInFile) {
        // The file the offsets point into, mapped; one that changed since is read by readCacheRows, which
        // says so.
        const QString path = pathOf(File::CacheItems);
        auto in = std::make_unique<QFile>(path);
        const std::optional<FileTimes> times = fileTimes(path);
        if (!times || times->size != slot.stamp.size || times->modified != slot.stamp.modified
            || !in->open(QIODevice::ReadOnly)) {
            state->damaged = true;
            return CacheRead(std::move(state));
        }
        state->file = FileBytes::readAll(std::move(in));
        if (state->file->size() < entry->fileEnd) {
            state->damaged = true;
            return CacheRead(std::move(state));
        }
        state->rowsText = state->file->view();
    } else {
        state->text = entry->text;
        state->rowsText = state->text;
    }
    state->pending = entry->pending;
    state->plan(*entry, entry->textInFile ? entry->fileBegin : 0, state->pending);
    return CacheRead(std::move(state));
}

void AppDatabase::finishCacheRead(const CacheRead& read, bool damaged)
{
    CacheRead::State& s = *read.m_state;
    Slot& slot = slotOf(File::CacheItems);
    s.rows.clear();
    s.file.reset(); // its mapping is a QFile, which goes on the thread it was made on
    // Damaged rows are mended by the reader that reads the file next, as if this read had never been.
    if (!s.fromFile || s.damaged || damaged || s.generation != m_cacheGeneration || slot.cached)
        return;
    // What was found in the file becomes the kept state, as if loadBuckets had read it; the rows read stay
    // in the file.
    adoptBuckets(std::move(s.buckets), s.journal);
}

QCoro::Task<bool> AppDatabase::hasCacheRows(QString bucket)
{
    // Read as a reader of the bucket reads it, so a file read for this leaves the bucket undecoded.
    const std::string name = utf8(bucket);
    const RowVisitor count = [](const json::Value&, std::size_t) {};
    bool visited = false;
    const BucketEntry* entry = loadBuckets(&name, &count, &visited).find(name);
    if (!entry)
        co_return false;
    if (std::any_of(entry->pending.begin(), entry->pending.end(), [](const auto& p) { return !p.second.is_null(); }))
        co_return true;
    // Only deletes wait in the journal (if anything): a row they leave counts.
    const auto deleted = [entry](std::string_view key) {
        const json::Value* row = entry->pendingRow(std::string(key));
        return row && row->is_null();
    };
    if (!entry->decoded()) {
        // Its keys are unique, so a row is left when the deletes are fewer than the rows.
        const auto deletes = std::size_t(std::count_if(entry->pending.begin(), entry->pending.end(),
                                                       [](const auto& p) { return p.second.is_null(); }));
        if (entry->index.size() > deletes)
            co_return true;
        for (std::size_t i = 0; i < entry->index.size(); ++i) {
            if (!deleted(undecodedKey(*entry, i)))
                co_return true;
        }
        co_return false;
    }
    const json::Object* rows = entry->value->if_object();
    if (rows && std::any_of(rows->begin(), rows->end(), [&](const auto& kv) { return !deleted(kv.key()); }))
        co_return true;
    co_return std::any_of(entry->behind.begin(), entry->behind.end(), [&](const auto& b) { return !deleted(b.first); });
}

QCoro::Task<std::optional<json::Object>> AppDatabase::readCacheItem(QString bucket, QString id)
{
    const BucketEntry* entry = loadBuckets().find(utf8(bucket));
    if (!entry)
        co_return std::nullopt;
    if (const json::Value* upserted = entry->pendingRow(utf8(id))) {
        if (upserted->is_null()) // deleted through the journal
            co_return std::nullopt;
        co_return upserted->get_object();
    }
    if (!entry->decoded()) {
        const std::size_t at = undecodedFind(*entry, utf8(id));
        if (at == entry->index.size())
            co_return std::nullopt;
        json::Value row = undecodedRow(*entry, at);
        if (!row.is_object())
            co_return std::nullopt;
        co_return std::move(row.get_object());
    }
    // A row upserted while a reader held the bucket is read from the text, without bringing the bucket up
    // to date (which would copy it while the reader holds it).
    const std::string key = utf8(id);
    for (auto it = entry->behind.rbegin(); it != entry->behind.rend(); ++it) {
        if (it->first == key) {
            json::Value row = json::parse(entry->index.value(it->second, entry->text));
            co_return std::move(row.get_object());
        }
    }
    const json::Object* stored = entry->value->if_object();
    const json::Object* row = stored ? json::asObject(stored->if_contains(utf8(id))) : nullptr;
    if (!row)
        co_return std::nullopt;
    co_return *row;
}

QCoro::Task<> AppDatabase::replaceCacheBucket(QString bucket, json::Array rows)
{
    checkRowDepths(bucket, rows);
    auto waiting = m_cacheSteps.wait();
    co_await waiting;
    const StepQueue::Turn turn(m_cacheSteps);
    beginBucketChange();
    auto commit = commitBuckets(stageReplace(utf8(bucket), std::move(rows), nullptr, nullptr));
    co_await commit;
}

QCoro::Task<KeptRows> AppDatabase::replaceCacheBucket(QString bucket, json::Array rows, WaitingChanges waiting)
{
    checkRowDepths(bucket, rows);
    auto queued = m_cacheSteps.wait();
    co_await queued;
    const StepQueue::Turn turn(m_cacheSteps);
    const Waiting changes = waitingChanges(waiting);
    KeptRows kept;
    beginBucketChange();
    auto commit = commitBuckets(stageReplace(utf8(bucket), std::move(rows), &changes, &kept));
    co_await commit;
    co_return kept;
}

QCoro::Task<> AppDatabase::upsertCacheItems(QString bucket, json::Array rows)
{
    ensureDirectory();
    if (rows.empty())
        co_return;
    checkRowDepths(bucket, rows);
    auto waiting = m_cacheSteps.wait();
    co_await waiting;
    const StepQueue::Turn turn(m_cacheSteps);
    BucketList& buckets = beginBucketChange();
    const std::string name = utf8(bucket);
    // Rows upserted into a large file (a sale's stock, an edit made offline, a pull's changes) are appended to
    // the journal as one line instead of rewriting the file; they reach the file when it is next written, or
    // once the upserts pause. A row whose delete waits in the journal comes back last, as a new row: the
    // file is written for it.
    const qint64 fileSize = slotOf(File::CacheItems).stamp.size;
    const bool undeletes = !m_cacheJournalDeletes.empty() && std::any_of(rows.begin(), rows.end(), [&](const json::Value& row) {
        const json::Object* object = row.if_object();
        const std::optional<std::string> key = object ? rowKey(*object) : std::nullopt;
        return key && m_cacheJournalDeletes.count(journalDeleteKey(name, *key));
    });
    if (fileSize >= m_cacheJournalFrom && rows.size() <= kCacheFoldRows && !undeletes && !cacheJournalHeader().empty()) {
        std::vector<std::pair<std::string, json::Value>> keyed;
        std::string line = "{\"bucket\":";
        json::writeTo(line, json::Value(boost::json::string_view(name)));
        line += ",\"rows\":[";
        for (json::Value& row : rows) {
            const json::Object* object = row.if_object();
            std::optional<std::string> key = object ? rowKey(*object) : std::nullopt;
            if (!key)
                continue;
            if (!keyed.empty())
                line += ',';
            json::writeTo(line, row);
            keyed.emplace_back(std::move(*key), std::move(row));
        }
        line += "]}\n";
        if (keyed.empty()) {
            finishBucketChange(false);
            co_return;
        }
        appendToCacheJournal(line);
        BucketEntry* entry = buckets.find(name);
        if (!entry)
            entry = &buckets.add({name, std::make_shared<json::Value>(json::Object()), {}, {}});
        for (auto& [key, row] : keyed)
            entry->addPending(std::move(key), std::move(row));
        m_cachePendingRows += keyed.size();
        if (journaledCacheChange()) {
            beginBucketChange();
            auto fold = commitBuckets(true);
            co_await fold;
        }
        co_return;
    }
    auto commit = commitBuckets(stageUpsert(name, std::move(rows)));
    co_await commit;
}

bool AppDatabase::journaledCacheChange()
{
    slotOf(File::CacheItems).cached = true;
    // A long run of changes without a pause is folded as it goes, so the journal and the rows it keeps in
    // memory stay small.
    constexpr qint64 kFoldBytes = 8 * 1024 * 1024;
    if (m_cachePendingRows > kCacheFoldRows || m_cacheJournal.size > kFoldBytes)
        return true;
    scheduleCacheFold();
    return false;
}

QCoro::Task<> AppDatabase::foldCacheJournal()
{
    auto waiting = m_cacheSteps.wait();
    co_await waiting;
    const StepQueue::Turn turn(m_cacheSteps);
    loadBuckets();
    if (m_cacheJournalHasRows) {
        beginBucketChange();
        auto commit = commitBuckets(true);
        co_await commit;
    }
}

QCoro::Task<> AppDatabase::deleteCacheItems(QString bucket, QStringList ids)
{
    ensureDirectory();
    if (ids.isEmpty())
        co_return;
    auto waiting = m_cacheSteps.wait();
    co_await waiting;
    const StepQueue::Turn turn(m_cacheSteps);
    BucketList& buckets = beginBucketChange();
    const std::string name = utf8(bucket);
    BucketEntry* entry = buckets.find(name);
    const qint64 fileSize = slotOf(File::CacheItems).stamp.size;
    if (!entry || fileSize < m_cacheJournalFrom || std::size_t(ids.size()) > kCacheFoldRows
        || cacheJournalHeader().empty()) {
        auto commit = commitBuckets(stageRemove(name, ids));
        co_await commit;
        co_return;
    }
    // A delete from a large file is one line of the journal, as an upsert is: null rows in its place.
    std::vector<std::string> held;
    for (const QString& id : ids) {
        std::string key = utf8(id);
        if (holds(*entry, key) && std::find(held.begin(), held.end(), key) == held.end())
            held.push_back(std::move(key));
    }
    if (held.empty()) {
        finishBucketChange(false);
        co_return;
    }
    std::string line = "{\"bucket\":";
    json::writeTo(line, json::Value(boost::json::string_view(name)));
    line += ",\"delete\":[";
    for (const std::string& key : held) {
        if (line.back() != '[')
            line += ',';
        json::writeTo(line, json::Value(boost::json::string_view(key)));
    }
    line += "]}\n";
    appendToCacheJournal(line);
    for (std::string& key : held) {
        m_cacheJournalDeletes.insert(journalDeleteKey(name, key));
        entry->addPending(std::move(key), json::Value(nullptr));
    }
    m_cachePendingRows += held.size();
    if (journaledCacheChange()) {
        beginBucketChange();
        auto fold = commitBuckets(true);
        co_await fold;
    }
}

bool AppDatabase::holds(const BucketEntry& entry, const std::string& key)
{
    if (const json::Value* pending = entry.pendingRow(key))
        return !pending->is_null();
    if (!entry.decoded()) {
        // A handful of ids against the keys of a catalog: one pass over their hashes each costs less than a
        // set of 100k.
        return undecodedFind(entry, key) != entry.index.size();
    }
    const json::Object* rows = entry.value->if_object();
    if (rows && rows->contains(key))
        return true;
    return std::any_of(entry.behind.begin(), entry.behind.end(), [&key](const auto& b) { return b.first == key; });
}

QCoro::Task<std::vector<KeptRows>> AppDatabase::applyCacheBatch(CacheBatch batch)
{
    ensureDirectory();
    std::vector<KeptRows> kept(batch.m_steps.size());
    if (batch.empty())
        co_return kept;
    for (const CacheBatch::Step& step : batch.m_steps)
        checkRowDepths(step.bucket, step.rows);
    auto waiting = m_cacheSteps.wait();
    co_await waiting;
    const StepQueue::Turn turn(m_cacheSteps);
    beginBucketChange();
    bool changed = false;
    for (std::size_t i = 0; i < batch.m_steps.size(); ++i) {
        CacheBatch::Step& step = batch.m_steps[i];
        const std::string name = utf8(step.bucket);
        switch (step.kind) {
        case CacheBatch::Kind::Replace: {
            std::optional<Waiting> changes;
            if (step.waiting)
                changes = waitingChanges(*step.waiting);
            const Waiting* waiting = changes ? &*changes : nullptr;
            changed = (step.texts ? stageReplace(name, *step.texts, waiting, &kept[i])
                                  : stageReplace(name, std::move(step.rows), waiting, &kept[i]))
                || changed;
            break;
        }
        case CacheBatch::Kind::Upsert:
            changed = (!step.rows.empty() && stageUpsert(name, std::move(step.rows))) || changed;
            break;
        case CacheBatch::Kind::Remove:
            changed = (!step.ids.isEmpty() && stageRemove(name, step.ids)) || changed;
            break;
        }
    }
    auto commit = commitBuckets(changed);
    co_await commit;
    co_return kept;
}

void AppDatabase::finishBucketChange(bool changed)
{
    if (changed)
        saveBuckets();
    else
        slotOf(File::CacheItems).cached = true; // the kept buckets are still the file's
}

QCoro::Task<> AppDatabase::besideLoop(std::function<void()> work)
{
    auto flight = std::make_shared<CacheFlight>();
    m_cacheFlight = flight;
    const std::weak_ptr<int> alive = m_alive;
    auto flown = [work = std::move(work), flight] {
        // Told whatever the outcome: the store's destructor waits for it.
        struct Ended {
            CacheFlight& flight;
            ~Ended()
            {
                {
                    const std::lock_guard lock(flight.mutex);
                    flight.done = true;
                }
                flight.ended.notify_all();
            }
        } ended{*flight};
        work();
    };
    std::exception_ptr failure;
    try {
        auto task = OffThread::run(std::move(flown));
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired())
        throw StorageException(QStringLiteral("The offline store closed while it wrote its cache"), QString());
    m_cacheFlight.reset();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> AppDatabase::commitBuckets(bool changed)
{
    // Until the write below is taken in (or on failure), slot.cached stays false, as beginBucketChange left it:
    // a failed write leaves the next step to read the file as it is.
    Slot& slot = slotOf(File::CacheItems);
    std::vector<BucketEntry> compared = std::move(m_cacheCompared);
    m_cacheCompared.clear();
    if (!changed && !compared.empty()) {
        // The buckets replaced against their texts in the file: a catalog fetched again unchanged writes nothing.
        std::vector<std::pair<std::size_t, std::string_view>> against;
        for (const BucketEntry& old : compared) {
            BucketEntry* now = slot.buckets.find(old.name);
            if (now->text.empty())
                encodeBucket(*now);
            if (now->text.size() != old.fileEnd - old.fileBegin) {
                changed = true;
                break;
            }
            against.emplace_back(old.fileBegin, now->text);
        }
        if (!changed) {
            const QString path = pathOf(File::CacheItems);
            auto same = std::make_shared<bool>(false);
            std::function<void()> compare = [against = std::move(against), path, stamp = slot.stamp, same] {
                *same = std::all_of(against.begin(), against.end(), [&](const auto& text) {
                    return fileHoldsText(path, stamp, text.first, text.second);
                });
            };
            if (slot.stamp.size >= m_cacheBesideFrom) {
                auto task = besideLoop(std::move(compare));
                co_await task;
            } else {
                compare();
            }
            if (*same) {
                for (BucketEntry& old : compared)
                    slot.buckets.find(old.name)->replaceWith(std::move(old));
                slot.cached = true;
                co_return;
            }
            changed = true;
        }
    }
    if (!changed) {
        slot.cached = true; // the kept buckets are still the file's
        co_return;
    }
    if (slot.stamp.size >= m_cacheBesideFrom) {
        auto settle = settleTextsInFile();
        co_await settle;
    }
    auto write = std::make_shared<const BucketWrite>(prepareBucketWrite());
    auto written = std::make_shared<std::optional<std::filesystem::file_time_type>>();
    std::function<void()> put = [this, write, written, path = pathOf(File::CacheItems)] {
        *written = writeAtomically(path, write->pieces);
    };
    if (qint64(write->size) >= m_cacheBesideFrom) {
        auto task = besideLoop(std::move(put));
        co_await task;
    } else {
        put();
    }
    adoptBucketWrite(*write, *written);
}

QCoro::Task<> AppDatabase::settleTextsInFile()
{
    // What the work needs, copied: readers may decode or settle these buckets meanwhile (on this thread, from
    // the unchanged file), which changes their keys and rows.
    struct Job {
        std::string name;
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t pendingRows = 0;
        RowIndex index;
        std::vector<std::pair<std::string, json::Value>> rows;
        SettledText settled;
    };
    auto jobs = std::make_shared<std::vector<Job>>();
    for (const BucketEntry& entry : slotOf(File::CacheItems).buckets) {
        if (!entry.textInFile)
            continue;
        Job& job = jobs->emplace_back();
        job.name = entry.name;
        job.begin = entry.fileBegin;
        job.end = entry.fileEnd;
        job.pendingRows = entry.pending.size();
        job.index = entry.index;
        // Copied into the heap's own storage: whatever the rows were read into is not touched off this thread.
        for (const auto& [key, row] : entry.pending)
            job.rows.emplace_back(key, json::Value(row, boost::json::storage_ptr()));
    }
    if (jobs->empty())
        co_return;
    std::function<void()> work = [jobs, path = pathOf(File::CacheItems), stamp = slotOf(File::CacheItems).stamp] {
        for (Job& job : *jobs) {
            std::string text = fileText(path, stamp, job.begin, job.end - job.begin);
            if (job.rows.empty())
                job.settled = SettledText{std::move(text), std::move(job.index)};
            else
                job.settled = settleText(text, job.index, job.rows);
        }
    };
    auto task = besideLoop(std::move(work));
    co_await task;
    for (Job& job : *jobs) {
        BucketEntry* entry = slotOf(File::CacheItems).buckets.find(job.name);
        // A reader that read the bucket meanwhile left it as prepareBucketWrite takes it.
        if (!entry || !entry->textInFile || entry->fileBegin != job.begin || entry->pending.size() != job.pendingRows)
            continue;
        m_cachePendingRows -= std::min(m_cachePendingRows, entry->pending.size());
        entry->pending.clear();
        entry->pendingAt.clear();
        entry->text = std::move(job.settled.text);
        entry->index = std::move(job.settled.index);
        entry->textInFile = false;
    }
}

bool AppDatabase::putBucket(const std::string& name, json::Object rows)
{
    BucketList& buckets = slotOf(File::CacheItems).buckets;
    BucketEntry fresh{name, std::make_shared<json::Value>(std::move(rows)), {}, {}};
    BucketEntry* entry = buckets.find(name);
    if (entry)
        settlePending(*entry);
    // A sync run replaces buckets with answers that often did not change since the last run: the same rows
    // in the same order need no write (and are not even encoded).
    if (entry && sameInOrder(currentValue(*entry), *fresh.value))
        return false;
    // The new text goes into the old one's memory: a fresh buffer of tens of megabytes costs a page fault
    // per page as it fills, which on some machines costs more than the encoding.
    if (entry) {
        fresh.text = std::move(entry->text);
        fresh.clearText();
    }
    if (entry)
        *entry = std::move(fresh);
    else
        buckets.add(std::move(fresh));
    return true;
}

AppDatabase::Waiting AppDatabase::waitingChanges(const WaitingChanges& waiting)
{
    // The last change of each record decides: a waiting delete hides it, any other change keeps its row.
    const json::Array& rows = load(File::OutboxMutations).get_array();
    const std::string entity = utf8(waiting.entity);
    Waiting found;
    for (const json::Object* row : sortedByCreatedAt(rows)) {
        if (textField(*row, "entity") != entity || !OutboxMutation::waits(OutboxMutation::statusOf(*row))
            || !waiting.scope.covers(payloadOf(*row)))
            continue;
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

bool AppDatabase::stageReplace(const std::string& name, json::Array rows, const Waiting* changes, KeptRows* kept)
{
    if (!changes || (changes->kept.isEmpty() && changes->hidden.isEmpty())) {
        json::Object fresh;
        fresh.reserve(rows.size());
        for (json::Value& row : rows) {
            json::Object* object = row.if_object();
            if (!object)
                continue;
            if (std::optional<std::string> key = rowKey(*object))
                fresh.insert_or_assign(*key, std::move(*object));
        }
        return putBucket(name, std::move(fresh));
    }

    KeptRows result;
    result.hidden = changes->hidden;
    BucketEntry* entry = slotOf(File::CacheItems).buckets.find(name);
    if (entry)
        settlePending(*entry);
    const json::Object* cached = entry ? currentValue(*entry).if_object() : nullptr;
    std::unordered_set<std::string> keptIds;
    if (cached && !changes->kept.isEmpty()) {
        for (const auto& kv : *cached) {
            const std::string key(kv.key());
            if (kv.value().is_object() && changes->kept.contains(QString::fromStdString(key))) {
                keptIds.insert(key);
                result.rows.push_back(kv.value());
            }
        }
    }

    json::Object fresh;
    fresh.reserve(rows.size() + result.rows.size());
    for (json::Value& row : rows) {
        json::Object* object = row.if_object();
        if (!object)
            continue;
        std::optional<std::string> key = rowKey(*object);
        if (!key || changes->hidden.contains(QString::fromStdString(*key)))
            continue;
        if (keptIds.count(*key))
            fresh.insert_or_assign(*key, *json::asObject(cached->if_contains(*key)));
        else
            fresh.insert_or_assign(*key, std::move(*object));
    }
    for (const json::Value& row : result.rows) {
        const std::optional<std::string> key = rowKey(row.get_object());
        if (key && !fresh.contains(*key))
            fresh.emplace(*key, row);
    }
    if (kept)
        *kept = std::move(result);
    return putBucket(name, std::move(fresh));
}

bool AppDatabase::stageReplace(const std::string& name, RowTexts& rows, const Waiting* changes, KeptRows* kept)
{
    // The same bucket, and the same text, as a replace with these rows as values gives; it stays undecoded,
    // as after a row-by-row read.
    const std::size_t count = rows.size();
    // A key given twice: the later row wins, at the first one's place. Usually found already, beside the
    // event loop, by whoever made the rows.
    if (!rows.repeatedKeysFound())
        rows.findRepeatedKeys();
    const bool duplicates = !rows.repeatedKeys().empty();

    const bool waits = changes && !(changes->kept.isEmpty() && changes->hidden.isEmpty());
    KeptRows result;
    std::vector<std::string> keptIds; // the kept rows' keys, in the order of result.rows
    BucketEntry* entry = slotOf(File::CacheItems).buckets.find(name);
    if (entry)
        settlePending(*entry);
    if (waits) {
        result.hidden = changes->hidden;
        if (entry && !changes->kept.isEmpty() && !entry->decoded()) {
            // Only the kept rows are read: decoding a catalog's bucket for a handful of them would hold the
            // event loop for as long as a parse of the whole file.
            // Only rows whose key has the hash of a kept id have their key read.
            std::unordered_set<std::uint32_t> keptHashes;
            for (const QString& id : changes->kept)
                keptHashes.insert(RowIndex::hashOf(utf8(id)));
            for (std::size_t i = 0; i < entry->index.size(); ++i) {
                if (!keptHashes.count(entry->index.hash(i)))
                    continue;
                std::string key = undecodedKey(*entry, i);
                if (!changes->kept.contains(QString::fromStdString(key)))
                    continue;
                json::Value row = undecodedRow(*entry, i);
                if (row.is_object()) {
                    keptIds.push_back(std::move(key));
                    result.rows.push_back(std::move(row));
                }
            }
        } else if (entry && !changes->kept.isEmpty()) {
            if (const json::Object* cached = currentValue(*entry).if_object()) {
                for (const auto& kv : *cached) {
                    if (kv.value().is_object()
                        && changes->kept.contains(QString::fromStdString(std::string(kv.key())))) {
                        keptIds.emplace_back(kv.key());
                        result.rows.push_back(kv.value());
                    }
                }
            }
        }
    }

    BucketEntry fresh{name, nullptr, {}, {}};
    if (!waits && !duplicates) { // every row where it was added: the text is the bucket's as it stands
        fresh.text = std::move(rows.m_text);
        if (fresh.text.empty())
            fresh.text += '{';
        fresh.text += '}';
        fresh.index = std::move(rows.m_index);
        return putText(std::move(fresh));
    }
    std::vector<std::size_t> textOf(count);
    std::vector<bool> dropped(count, false);
    for (std::size_t i = 0; i < count; ++i)
        textOf[i] = i;
    for (const auto& [first, later] : rows.repeatedKeys()) {
        textOf[first] = later;
        dropped[later] = true;
    }
    fresh.index.reserve(count);
    std::size_t length = 2;
    for (std::size_t i = 0; i < count; ++i) // each row's key and value as the rows' text holds them, and a comma
        length += rows.m_index.end(i) - rows.m_index.keyAt(i) + 1;
    fresh.text.reserve(length);
    fresh.text += '{';
    const auto append = [&fresh](const std::string& key, std::string_view text) {
        if (fresh.text.size() > 1)
            fresh.text += ',';
        const std::size_t keyAt = fresh.text.size();
        json::writeTo(fresh.text, json::Value(boost::json::string_view(key)));
        fresh.text += ':';
        const std::size_t start = fresh.text.size();
        fresh.text += text;
        fresh.index.add(key, keyAt, start, fresh.text.size());
    };
    std::vector<bool> keptPlaced(keptIds.size(), false);
    std::string keptText;
    for (std::size_t i = 0; i < count; ++i) {
        if (dropped[i])
            continue;
        const std::string& key = rows.key(i);
        if (waits && !changes->hidden.isEmpty() && changes->hidden.contains(QString::fromStdString(key)))
            continue;
        const auto keptAt = std::find(keptIds.begin(), keptIds.end(), key);
        if (keptAt == keptIds.end()) {
            append(key, rows.text(textOf[i]));
            continue;
        }
        const std::size_t k = std::size_t(keptAt - keptIds.begin());
        keptPlaced[k] = true;
        keptText.clear();
        json::writeTo(keptText, result.rows[k]);
        append(key, keptText);
    }
    for (std::size_t k = 0; k < keptIds.size(); ++k) {
        if (keptPlaced[k])
            continue;
        keptText.clear();
        json::writeTo(keptText, result.rows[k]);
        append(keptIds[k], keptText);
    }
    fresh.text += '}';
    if (kept)
        *kept = std::move(result);
    return putText(std::move(fresh));
}

bool AppDatabase::putText(BucketEntry fresh)
{
    BucketEntry* entry = slotOf(File::CacheItems).buckets.find(fresh.name);
    if (!entry) {
        slotOf(File::CacheItems).buckets.add(std::move(fresh));
        return true;
    }
    settlePending(*entry);
    // Compared as text: the same rows in the same order need no write.
    if (entry->textInFile) {
        // Compared with the file's text when the change ends (beside the event loop, for a catalog), never read
        // into memory here; the bucket as it was is kept aside meanwhile, so that an unchanged one keeps its
        // text in the file. Not a change until that comparison says so.
        m_cacheCompared.push_back(std::move(*entry));
        entry->replaceWith(std::move(fresh));
        return false;
    }
    if (entry->text.empty())
        encodeBucket(*entry);
    if (entry->text == fresh.text)
        return false;
    entry->replaceWith(std::move(fresh));
    return true;
}

bool AppDatabase::stageUpsert(const std::string& name, json::Array rows)
{
    BucketList& buckets = slotOf(File::CacheItems).buckets;
    BucketEntry* found = buckets.find(name);
    if (!found)
        found = &buckets.add({name, std::make_shared<json::Value>(json::Object()), {}, {}});
    settlePending(*found);
    return upsertInto(*found, std::move(rows));
}

bool AppDatabase::upsertInto(BucketEntry& entry, json::Array rows)
{
    // A few rows (an edit made offline) are spliced into the bucket's kept text, which costs a copy of the
    // text per row; beyond that, encoding the bucket once is cheaper.
    constexpr std::size_t kSpliceLimit = 8;
    const auto spliceable = [&](std::size_t rowCount) {
        return entry.value->is_object() && !entry.text.empty() && entry.index.size() == rowCount
            && rows.size() <= kSpliceLimit;
    };

    if (!entry.decoded() && rows.size() <= kSpliceLimit) {
        // A bucket known only by its text (read row by row) takes the rows into the text, undecoded.
        ensureText(entry);
        for (json::Value& row : rows) {
            const json::Object* object = row.if_object();
            std::optional<std::string> key = object ? rowKey(*object) : std::nullopt;
            if (!key)
                continue;
            spliceRow(entry, entry.index.find(*key, entry.text), *key, row);
        }
        return true;
    }

    if (entry.value.use_count() > 1
        && spliceable(entry.behind.empty() ? entry.value->get_object().size() : entry.index.size())) {
        // A reader holds the rows, which must stay as they were read: the change goes into the text alone
        // instead of into a copy of the whole bucket.
        const json::Object& held = entry.value->get_object();
        for (json::Value& row : rows) {
            const json::Object* object = row.if_object();
            std::optional<std::string> key = object ? rowKey(*object) : std::nullopt;
            if (!key)
                continue;
            // A row already upserted since the reader took the rows is behind already, at its place.
            const auto placed = std::find_if(entry.behind.begin(), entry.behind.end(),
                                             [&](const auto& behind) { return behind.first == *key; });
            if (placed != entry.behind.end()) {
                spliceRow(entry, placed->second, *key, row);
                continue;
            }
            const auto at = held.find(*key);
            const std::size_t index = at != held.end() ? std::size_t(at - held.begin()) : entry.index.size();
            spliceRow(entry, index, *key, row);
            entry.behind.emplace_back(std::move(*key), index);
        }
        return true;
    }

    json::Value& stored = currentValue(entry, true);
    if (!stored.is_object()) {
        stored = json::Object();
        entry.clearText();
    }
    json::Object& target = stored.get_object();
    const bool splice = spliceable(target.size());
    if (!splice)
        entry.clearText();
    for (json::Value& row : rows) {
        json::Object* object = row.if_object();
        if (!object)
            continue;
        if (std::optional<std::string> key = rowKey(*object)) {
            target.insert_or_assign(*key, std::move(*object));
            if (splice) {
                const auto at = target.find(*key);
                spliceRow(entry, std::size_t(at - target.begin()), *key, at->value());
            }
        }
    }
    return true;
}

bool AppDatabase::stageRemove(const std::string& name, const QStringList& ids)
{
    BucketEntry* entry = slotOf(File::CacheItems).buckets.find(name);
    if (entry)
        settlePending(*entry);
    if (!entry || !currentValue(*entry).is_object())
        return false;
    return removeFrom(*entry, ids);
}

bool AppDatabase::removeFrom(BucketEntry& entry, const QStringList& ids)
{
    if (!currentValue(entry).is_object())
        return false;
    std::unordered_set<std::string> doomed;
    for (const QString& id : ids)
        doomed.insert(utf8(id));
    const json::Object& rows = entry.value->get_object();
    if (std::none_of(rows.begin(), rows.end(), [&](const auto& kv) { return doomed.count(std::string(kv.key())) > 0; }))
        return false;
    // Rows a reader still holds are copied; otherwise they move into the new bucket.
    const bool shared = entry.value.use_count() > 1;
    json::Object& stored = entry.value->get_object();
    json::Object kept;
    kept.reserve(stored.size());
    for (auto& kv : stored) {
        if (!doomed.count(std::string(kv.key())))
            kept.emplace(kv.key(), shared ? json::Value(kv.value()) : std::move(kv.value()));
    }
    entry.value = std::make_shared<json::Value>(std::move(kept));
    entry.clearText();
    return true;
}

QCoro::Task<std::optional<QString>> AppDatabase::getMeta(QString key)
{
    const json::Value* value = load(File::SyncMeta).get_object().if_contains(utf8(key));
    if (!value)
        co_return std::nullopt;
    co_return json::textOf(*value);
}

QCoro::Task<> AppDatabase::setMeta(QString key, QString value)
{
    json::Value root = take(File::SyncMeta);
    root.get_object()[utf8(key)] = json::str(value);
    save(File::SyncMeta, std::move(root));
    co_return;
}

// ---- sales outbox --------------------------------------------------------------------------------------

QCoro::Task<> AppDatabase::insertOutboxSale(QDateTime saleTime, QString saleId, json::Object sale)
{
    json::Object row;
    row["id"] = json::str(saleId);
    row["payload"] = std::move(sale);
    row["created_at"] = json::str(localTimeText(saleTime));
    row["is_synced"] = 0;
    row["synced_at"] = nullptr;
    row["attempt_count"] = 0;
    row["last_error"] = nullptr;
    // The file holds the row one level down.
    json::checkDepth(row["payload"], 2, "The sale");
    stampChecksum(row);

    load(File::OutboxSync);
    Slot& slot = slotOf(File::OutboxSync);
#ifdef Q_OS_UNIX
    if (slot.cached && std::max<qint64>(slot.stamp.size, 0) >= m_journalFrom) {
        std::string line;
        json::writeTo(line, row);
        line += '\n';
        appendToJournal(line);
        slot.value.get_array().push_back(std::move(row));
        slot.encodedCurrent = false;
        m_journalHasRows = true;
        scheduleFold();
        co_return;
    }
#endif
    if (!slot.cached || !slot.encodedCurrent || slot.encoded.empty() || slot.encoded.back() != ']') {
        json::Value rows = take(File::OutboxSync);
        rows.get_array().push_back(std::move(row));
        save(File::OutboxSync, std::move(rows));
        co_return;
    }
    // Sales queue up one after another while the client is offline: the file as last written gets the new
    // row appended instead of every row being encoded again.
    std::string bytes;
    bytes.reserve(slot.encoded.size() + 1024);
    bytes.append(slot.encoded, 0, slot.encoded.size() - 1);
    if (!slot.value.get_array().empty())
        bytes += ',';
    json::writeTo(bytes, row);
    bytes += ']';
    slot.cached = false;
    slot.encodedCurrent = false;
    stampWritten(File::OutboxSync, {bytes}, writeAtomically(pathOf(File::OutboxSync), {bytes}));
    slot.value.get_array().push_back(std::move(row));
    slot.encoded = std::move(bytes);
    slot.cached = true;
    slot.encodedCurrent = true;
}

QCoro::Task<std::vector<OutboxSale>> AppDatabase::pendingOutboxSales(std::optional<OutboxScope> owner)
{
    json::Value value = take(File::OutboxSync);
    json::Array& rows = value.get_array();
    json::Array waiting;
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
        if (ownedBy(row, owner))
            waiting.push_back(row);
    }
    std::vector<OutboxSale> sales;
    sales.reserve(waiting.size());
    for (const json::Object* row : sortedByCreatedAt(std::as_const(waiting)))
        sales.push_back(OutboxSale{json::toQString(row->at("id").get_string()), row->at("payload").get_object()});
    if (setRowsAside)
        save(File::OutboxSync, std::move(value));
    else
        putBack(File::OutboxSync, std::move(value));
    co_return std::move(sales);
}

QCoro::Task<> AppDatabase::markOutboxSynced(QStringList saleIds)
{
    ensureDirectory();
    if (saleIds.isEmpty())
        co_return;
    const QSet<QString> ids(saleIds.begin(), saleIds.end());
    const json::Value syncedAt = json::str(localTimeText(now()));
    json::Value rows = take(File::OutboxSync);
    for (json::Value& value : rows.get_array()) {
        json::Object& row = value.get_object();
        if (idIn(row, ids)) {
            row["is_synced"] = 1;
            row["synced_at"] = syncedAt;
            if (row.contains(kChecksum)) // rows of older clients stay as they came
                stampChecksum(row);
        }
    }
    save(File::OutboxSync, std::move(rows));
}

QCoro::Task<> AppDatabase::recordOutboxFailure(QString saleId, QString error)
{
    const QSet<QString> ids{saleId};
    json::Value rows = take(File::OutboxSync);
    for (json::Value& value : rows.get_array()) {
        json::Object& row = value.get_object();
        if (idIn(row, ids)) {
            row["attempt_count"] = oneMoreAttempt(row);
            row["last_error"] = json::str(error);
        }
    }
    save(File::OutboxSync, std::move(rows));
    co_return;
}

void AppDatabase::reject(File file, const QStringList& ids, const QString& error)
{
    ensureDirectory();
    if (ids.isEmpty())
        return;
    const QSet<QString> marked(ids.begin(), ids.end());
    json::Value rows = take(file);
    for (json::Value& value : rows.get_array()) {
        json::Object& row = value.get_object();
        if (idIn(row, marked))
            setAside(row, error, true);
    }
    save(file, std::move(rows));
}

QCoro::Task<> AppDatabase::rejectOutboxSales(QStringList saleIds, QString error)
{
    reject(File::OutboxSync, saleIds, error);
    co_return;
}

QCoro::Task<> AppDatabase::retryRejectedSales(std::optional<OutboxScope> owner)
{
    json::Value rows = take(File::OutboxSync);
    bool changed = false;
    for (json::Value& value : rows.get_array()) {
        json::Object& row = value.get_object();
        // A row that still cannot be read stays set aside: sending it again cannot help.
        if (saleRejected(row) && ownedBy(row, owner) && checkSale(row) != SaleCheck::Changed && !saleProblem(row)) {
            json::eraseKey(row, kStatus);
            changed = true;
        }
    }
    if (changed)
        save(File::OutboxSync, std::move(rows));
    else
        putBack(File::OutboxSync, std::move(rows));
    co_return;
}

QCoro::Task<int> AppDatabase::unsyncedOutboxCount(std::optional<OutboxScope> owner)
{
    const json::Array& rows = load(File::OutboxSync).get_array();
    co_return int(std::count_if(rows.begin(), rows.end(), [&](const json::Value& row) {
        return saleWaits(row.get_object()) && ownedBy(row.get_object(), owner);
    }));
}

QCoro::Task<> AppDatabase::foldSalesJournal()
{
    load(File::OutboxSync);
    if (m_journalHasRows)
        save(File::OutboxSync, take(File::OutboxSync));
    co_return;
}

// ---- the sales journal ----------------------------------------------------------------------------------

namespace {

// Makes a rename or a new file in the directory last through a power cut: the journal is emptied, or first
// written to, only once that holds.
void syncDirectoryOf(const QString& directory)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(directory);
#endif
}

#ifdef Q_OS_UNIX
// Appends `bytes` to the journal at `path` through the descriptor `fd` (opened, or opened again when someone
// removed or replaced the file), and syncs them to the disk before it returns; `fromStart` empties the
// journal first. On failure the journal is cut back to what it was, and the error is thrown.
void appendSynced(int& fd, const QString& path, const QString& directory, const std::string& bytes, bool fromStart)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat named {};
    struct stat opened {};
    const auto close = [&fd] {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    };
    // Whoever removed or replaced the journal took the open one with them: a line appended there is lost.
    if (fd >= 0
        && (::stat(native.constData(), &named) != 0 || ::fstat(fd, &opened) != 0 || named.st_ino != opened.st_ino
            || named.st_dev != opened.st_dev))
        close();
    bool created = false;
    if (fd < 0) {
        created = ::stat(native.constData(), &named) != 0;
        fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            throw StorageException(QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))), path);
    }
    const auto fail = [&](const char* what, off_t before) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        // The line never counted: it must not turn up at the next read either.
        if (::ftruncate(fd, before) != 0)
            close();
        throw StorageException(QStringLiteral("Cannot %1 %2: %3").arg(QLatin1String(what), path, reason), path);
    };
    if (fromStart && ::ftruncate(fd, 0) != 0)
        fail("empty", 0);
    if (::fstat(fd, &opened) != 0)
        throw StorageException(QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))), path);
    const off_t before = opened.st_size;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("write", before);
        done += std::size_t(n);
    }
    if (::fdatasync(fd) != 0)
        fail("sync", before);
    if (created)
        syncDirectoryOf(directory);
}
#endif

// Lets go of a journal's descriptor; the next append opens the file again.
void closeJournalFile(int& fd)
{
#ifdef Q_OS_UNIX
    if (fd >= 0)
        ::close(fd);
#endif
    fd = -1;
}

// Cuts a journal whose lines are all in its file now to nothing. It need not reach the disk: lines that come
// back after a kill are skipped when read.
void cutJournalFile(int& fd, const QString& path)
{
#ifdef Q_OS_UNIX
    if (fd >= 0 && ::ftruncate(fd, 0) != 0)
        closeJournalFile(fd);
#endif
    if (fd < 0 && QFile::exists(path))
        QFile::resize(path, 0);
}

// (Re)starts the one-shot timer that folds a journal into its file once changes pause.
void armFoldTimer(std::unique_ptr<QTimer>& timer, int delayMs, const std::function<void()>& fold)
{
    if (!QCoreApplication::instance())
        return;
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, fold);
    }
    timer->start(delayMs);
}

} // namespace

QString AppDatabase::journalPath() const { return m_directory + QStringLiteral("/outbox_sync.journal"); }

AppDatabase::JournalStamp AppDatabase::journalStampNow() const { return journalStampAt(journalPath()); }

AppDatabase::JournalStamp AppDatabase::journalStampAt(const QString& path)
{
    if (const std::optional<FileTimes> times = fileTimes(path))
        return JournalStamp{times->size, times->modified, true};
    // Missing reads as empty; anything else that cannot be looked at is unknown, so the journal is read.
    return JournalStamp{0, {}, !entryExists(path)};
}

void AppDatabase::readJournal(json::Array& rows)
{
    m_journalHasRows = false;
    m_journal = JournalStamp{};
    const QString path = journalPath();
    QFile in(path);
    if (!in.exists()) {
        m_journal = journalStampNow();
        return;
    }
    if (!in.open(QIODevice::ReadOnly))
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    const QByteArray bytes = in.readAll();
    in.close();
    std::unordered_set<std::string> inFile;
    if (!bytes.isEmpty()) {
        for (const json::Value& row : rows) {
            const json::Object* object = row.if_object();
            const json::Value* id = object ? object->if_contains("id") : nullptr;
            if (id && id->is_string())
                inFile.emplace(id->get_string());
        }
    }
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; start = end + 1, end = bytes.indexOf('\n', start)) {
        const std::string_view line(bytes.constData() + start, std::size_t(end - start));
        if (isBlank(line))
            continue;
        json::Value row;
        try {
            row = json::parse(line);
        } catch (const json::ParseError&) {
            // A whole line that is not JSON was damaged after it was written: its text is kept as an
            // element that is not a row, which the outbox sets aside.
            rows.push_back(json::Value(boost::json::string_view(line.data(), line.size())));
            m_journalHasRows = true;
            continue;
        }
        const json::Object* object = row.if_object();
        const json::Value* id = object ? object->if_contains("id") : nullptr;
        if (id && id->is_string() && inFile.count(std::string(id->get_string())))
            continue; // folded into the file by a fold that was cut short before it emptied the journal
        rows.push_back(std::move(row));
        m_journalHasRows = true;
    }
    if (start < bytes.size()) {
        // Cut short by a kill while it was written: its queueing never returned, so no sale is lost. Cut
        // off, so the next line starts on a line of its own.
        if (!QFile::resize(path, start))
            throw StorageException(QStringLiteral("Cannot cut the torn last line off %1").arg(path), path);
    }
    m_journal = journalStampNow();
    if (m_journalHasRows)
        scheduleFold();
}

void AppDatabase::appendToJournal(const std::string& line)
{
#ifdef Q_OS_UNIX
    try {
        appendSynced(m_journalFd, journalPath(), m_directory, line, false);
    } catch (...) {
        m_journal = JournalStamp{};
        throw;
    }
    m_journal = journalStampNow();
#else
    Q_UNUSED(line);
#endif
}

void AppDatabase::emptyJournal()
{
    if (m_foldTimer)
        m_foldTimer->stop();
    if (m_journal.known && m_journal.size == 0 && !m_journalHasRows)
        return;
    // The file now holds every row: once its rename is sure to last, the journal's lines are no longer needed.
    // Emptying it need not reach the disk: lines that come back are skipped, being in the file.
    syncDirectoryOf(m_directory);
    m_journalHasRows = false;
    cutJournalFile(m_journalFd, journalPath());
    m_journal = journalStampNow();
}

void AppDatabase::scheduleFold()
{
    armFoldTimer(m_foldTimer, m_foldDelayMs, [this] {
        // Every sale in the journal is already safe on the disk: a fold that fails is tried again by the next
        // change of the outbox, and costs nothing meanwhile.
        try {
            startFold();
        } catch (const std::exception& e) {
            qWarning("The queued sales could not be folded into the outbox: %s", e.what());
        }
    });
}

void AppDatabase::startFold()
{
    // One fold at a time; waiting here for the one in flight would hold the event loop it keeps free.
    if (m_fold.valid())
        return;
    load(File::OutboxSync);
    if (!m_journalHasRows)
        return;
    Slot& slot = slotOf(File::OutboxSync);
    slot.encodedCurrent = false;
    slot.encoded.clear();
    // The kept rows stay as they are until finishFold(): every step on the outbox waits for it first.
    const json::Value* rows = &slot.value;
    const QString path = pathOf(File::OutboxSync);
    QTimer* home = m_foldTimer.get();
    const quint64 number = ++m_foldsStarted;
    m_fold = std::async(std::launch::async, [this, rows, path, home, number] {
        // Whatever the outcome, the event loop takes it in as soon as it is there, so the journal is
        // emptied without waiting for the next step; unless a step took it in first.
        struct Report {
            AppDatabase* db;
            QTimer* home;
            quint64 number;
            ~Report()
            {
                QMetaObject::invokeMethod(
                    home,
                    [db = db, number = number] {
                        if (db->m_foldsStarted == number)
                            db->finishFoldQuietly();
                    },
                    Qt::QueuedConnection);
            }
        } report{this, home, number};
        FoldWrite write;
        json::writeTo(write.bytes, *rows);
        write.stamped = writeAtomically(path, {write.bytes});
        return write;
    });
}

void AppDatabase::finishFoldQuietly()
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

void AppDatabase::finishFold()
{
    if (!m_fold.valid())
        return;
    std::future<FoldWrite> fold = std::move(m_fold);
    Slot& slot = slotOf(File::OutboxSync);
    FoldWrite write;
    try {
        write = fold.get();
    } catch (...) {
        // The write is atomic: the file is as it was and the journal still holds every sale. The kept copy
        // is dropped, as after any failed write, and the next change of the outbox folds again.
        slot.cached = false;
        throw;
    }
    stampWritten(File::OutboxSync, {write.bytes}, write.stamped);
    const JournalStamp journal = journalStampNow();
    if (!m_journal.known || journal.size != m_journal.size || journal.modified != m_journal.modified) {
        // Another instance queued sales meanwhile: their lines stay, and the next step reads the journal
        // again (the lines the file now holds are skipped).
        slot.cached = false;
        return;
    }
    emptyJournal();
    slot.encoded = std::move(write.bytes);
    slot.cached = true;
    slot.encodedCurrent = true;
}

void AppDatabase::closeJournal() { closeJournalFile(m_journalFd); }

// ---- the cache journal ----------------------------------------------------------------------------------

QString AppDatabase::cacheJournalPath() const { return m_directory + QStringLiteral("/cache_items.journal"); }

std::string AppDatabase::cacheJournalHeader() const
{
#ifdef Q_OS_UNIX
    struct stat file {};
    if (::stat(QFile::encodeName(pathOf(File::CacheItems)).constData(), &file) != 0 || !S_ISREG(file.st_mode))
        return {};
    // Every rewrite of the file is a new file renamed into its place: another file number, and a time this
    // store sets to the nanosecond.
    return "{\"cache_items.json\":{\"size\":" + std::to_string(qint64(file.st_size)) + ",\"modified\":\""
        + std::to_string(qint64(file.st_mtim.tv_sec)) + "." + std::to_string(qint64(file.st_mtim.tv_nsec))
        + "\",\"file\":\"" + std::to_string(quint64(file.st_dev)) + ":" + std::to_string(quint64(file.st_ino))
        + "\"}}";
#else
    return {};
#endif
}

std::string AppDatabase::journalDeleteKey(const std::string& bucket, const std::string& key)
{
    return bucket + '\n' + key;
}

void AppDatabase::readCacheJournal(std::unordered_map<std::string, BucketEntry>& into)
{
    m_cacheJournalHasRows = false;
    m_cacheJournalDeletes.clear();
    m_cachePendingRows = 0;
    const QString path = cacheJournalPath();
    QFile in(path);
    if (!in.exists()) {
        m_cacheJournal = journalStampAt(path);
        return;
    }
    if (!in.open(QIODevice::ReadOnly))
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    const QByteArray bytes = in.readAll();
    in.close();
    const std::string header = cacheJournalHeader();
    const qsizetype headerEnd = bytes.indexOf('\n');
    if (bytes.isEmpty() || header.empty() || headerEnd < 0
        || std::string_view(bytes.constData(), std::size_t(headerEnd)) != header) {
        // Built on a file that is no longer there: a fold wrote every row into the file that replaced it
        // and was cut short before it emptied the journal (or the file was set aside as damaged).
        if (!bytes.isEmpty()) {
            closeCacheJournal();
            QFile::resize(path, 0);
        }
        m_cacheJournal = journalStampAt(path);
        return;
    }
    qsizetype start = headerEnd + 1;
    for (qsizetype end = bytes.indexOf('\n', start); end >= 0; start = end + 1, end = bytes.indexOf('\n', start)) {
        const std::string_view text(bytes.constData() + start, std::size_t(end - start));
        if (isBlank(text))
            continue;
        json::Value line;
        try {
            line = json::parse(text);
        } catch (const json::ParseError&) {
            ++m_damageEvents; // damaged after it was written: a cached row the next pull gives again
            continue;
        }
        const json::Object* object = line.if_object();
        const json::Value* bucket = object ? object->if_contains("bucket") : nullptr;
        const json::Array* rows = object ? json::asArray(object->if_contains("rows")) : nullptr;
        const json::Array* deleted = object ? json::asArray(object->if_contains("delete")) : nullptr;
        if (!bucket || !bucket->is_string() || (!rows && !deleted)) {
            ++m_damageEvents;
            continue;
        }
        const std::string name(bucket->get_string());
        BucketEntry& entry = into[name];
        entry.name = name;
        for (const json::Value& row : rows ? *rows : json::Array()) {
            const json::Object* fields = row.if_object();
            if (std::optional<std::string> key = fields ? rowKey(*fields) : std::nullopt)
                entry.addPending(std::move(*key), json::Value(*fields));
        }
        for (const json::Value& key : deleted ? *deleted : json::Array()) {
            if (!key.is_string())
                continue;
            m_cacheJournalDeletes.insert(journalDeleteKey(name, std::string(key.get_string())));
            entry.addPending(std::string(key.get_string()), json::Value(nullptr)); // null in the row's place
        }
        m_cacheJournalHasRows = true;
    }
    if (start < bytes.size()) {
        // Cut short by a kill while it was written: its upsert never returned. Cut off, so the next line
        // starts on a line of its own.
        closeCacheJournal();
        if (!QFile::resize(path, start))
            throw StorageException(QStringLiteral("Cannot cut the torn last line off %1").arg(path), path);
    }
    m_cacheJournal = journalStampAt(path);
    if (m_cacheJournalHasRows)
        scheduleCacheFold();
}

void AppDatabase::appendToCacheJournal(const std::string& line)
{
#ifdef Q_OS_UNIX
    // The first line after a fold names the file the lines build on.
    const bool fromStart = !m_cacheJournalHasRows;
    try {
        appendSynced(m_cacheJournalFd, cacheJournalPath(), m_directory,
                     fromStart ? cacheJournalHeader() + "\n" + line : line, fromStart);
    } catch (...) {
        m_cacheJournal = JournalStamp{};
        throw;
    }
    m_cacheJournalHasRows = true;
    m_cacheJournal = journalStampAt(cacheJournalPath());
#else
    Q_UNUSED(line);
#endif
}

void AppDatabase::emptyCacheJournal()
{
    if (m_cacheFoldTimer)
        m_cacheFoldTimer->stop();
    m_cachePendingRows = 0;
    m_cacheJournalDeletes.clear();
    if (m_cacheJournal.known && m_cacheJournal.size == 0 && !m_cacheJournalHasRows)
        return;
    // Lines that survive a kill here name the file this write replaced, and are dropped when read.
    syncDirectoryOf(m_directory);
    m_cacheJournalHasRows = false;
    cutJournalFile(m_cacheJournalFd, cacheJournalPath());
    m_cacheJournal = journalStampAt(cacheJournalPath());
}

void AppDatabase::scheduleCacheFold()
{
    armFoldTimer(m_cacheFoldTimer, m_cacheFoldDelayMs, [this] {
        // The journal's rows are safe on the disk: a fold that fails is tried again by the next write. A fold
        // is a change like the others: it waits for the one whose write is in flight, and writes a catalog's
        // file beside the event loop.
        startDetached(foldCacheJournal(), "folding the upserted cache rows into the cache file");
    });
}

void AppDatabase::closeCacheJournal() { closeJournalFile(m_cacheJournalFd); }

void AppDatabase::settlePending(BucketEntry& entry)
{
    if (entry.pending.empty())
        return;
    std::vector<std::pair<std::string, json::Value>> rows = std::move(entry.pending);
    entry.pending.clear();
    entry.pendingAt.clear();
    m_cachePendingRows -= std::min(m_cachePendingRows, rows.size());
    if (entry.decoded()) {
        json::Array values;
        values.reserve(rows.size());
        QStringList deleted;
        for (auto& [key, row] : rows) {
            if (row.is_null())
                deleted.push_back(QString::fromStdString(key));
            else
                values.push_back(std::move(row));
        }
        if (!values.empty())
            upsertInto(entry, std::move(values));
        if (!deleted.isEmpty())
            removeFrom(entry, deleted);
        return;
    }
    // A bucket known only by its text gets the rows in one pass over it, however many they are.
    ensureText(entry);
    SettledText settled = settleText(entry.text, entry.index, rows);
    entry.text = std::move(settled.text);
    entry.index = std::move(settled.index);
}

AppDatabase::SettledText AppDatabase::settleText(std::string_view bucketText, const RowIndex& index,
                                                 const std::vector<std::pair<std::string, json::Value>>& rows)
{
    SettledText out;
    std::string& text = out.text;
    text.reserve(bucketText.size() + rows.size() * 512);
    out.index.reserve(index.size() + rows.size());
    std::vector<bool> placed(rows.size(), false);
    text += '{';
    const auto append = [&](std::string_view key, const json::Value* row, std::string_view encoded) {
        if (text.size() > 1)
            text += ',';
        const std::size_t keyAt = text.size();
        json::writeTo(text, json::Value(boost::json::string_view(key.data(), key.size())));
        text += ':';
        const std::size_t start = text.size();
        if (row)
            json::writeTo(text, *row);
        else
            text += encoded;
        out.index.add(key, keyAt, start, text.size());
    };
    PendingKeys newer(rows);
    std::string scratch;
    for (std::size_t i = 0; i < index.size(); ++i) {
        const std::size_t k = newer.find(index, i, bucketText);
        if (k != PendingKeys::npos) {
            placed[k] = true;
            if (rows[k].second.is_null())
                continue; // deleted through the journal
            append(rows[k].first, &rows[k].second, {});
        } else {
            append(index.key(i, bucketText, scratch), nullptr, index.value(i, bucketText));
        }
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (placed[k] || rows[k].second.is_null())
            continue;
        append(rows[k].first, &rows[k].second, {});
    }
    text += '}';
    return out;
}

void AppDatabase::visitText(BucketEntry& entry, const RowVisitor& take)
{
    RowParser parser;
    const std::string fromFile = entry.textInFile ? readCacheText(entry.fileBegin, entry.fileEnd - entry.fileBegin)
                                                  : std::string();
    const std::string_view text(entry.textInFile ? fromFile : entry.text);
    const std::size_t count = entry.index.size();
    PendingKeys newer(entry.pending);
    std::vector<bool> placed(entry.pending.size(), false);
    for (std::size_t i = 0; i < count; ++i) {
        if (const std::size_t k = newer.find(entry.index, i, text); k != PendingKeys::npos) {
            placed[k] = true;
            if (!entry.pending[k].second.is_null()) // null: deleted through the journal
                take(entry.pending[k].second, count);
            continue;
        }
        FileText row(entry.index.value(i, text));
        take(parser.rowAt(row), count);
    }
    for (std::size_t k = 0; k < entry.pending.size(); ++k) {
        if (!placed[k] && !entry.pending[k].second.is_null())
            take(entry.pending[k].second, count);
    }
}

// ---- changes outbox ------------------------------------------------------------------------------------

QCoro::Task<> AppDatabase::enqueueMutation(OutboxMutation mutation)
{
    json::Object row = mutation.toJson();
    json::checkDepth(row, 1, "The change");
    json::Value value = take(File::OutboxMutations);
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
    save(File::OutboxMutations, std::move(value));
    co_return;
}

QCoro::Task<std::vector<OutboxMutation>> AppDatabase::pendingMutations(std::optional<OutboxScope> owner)
{
    json::Value value = take(File::OutboxMutations);
    const QDateTime fallbackTime = now();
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
    if (setRowsAside)
        save(File::OutboxMutations, std::move(value));
    else
        putBack(File::OutboxMutations, std::move(value));
    co_return std::move(pending);
}

QCoro::Task<> AppDatabase::markMutationsInflight(QStringList ids)
{
    ensureDirectory();
    if (ids.isEmpty())
        co_return;
    const QSet<QString> marked(ids.begin(), ids.end());
    json::Value rows = take(File::OutboxMutations);
    for (json::Value& value : rows.get_array()) {
        json::Object& row = value.get_object();
        if (idIn(row, marked))
            row["status"] = json::str(OutboxMutation::statusInflight);
    }
    save(File::OutboxMutations, std::move(rows));
}

QCoro::Task<> AppDatabase::markMutationsSynced(QStringList ids, QHash<QString, QString> serverIds)
{
    ensureDirectory();
    if (ids.isEmpty())
        co_return;
    const QSet<QString> marked(ids.begin(), ids.end());
    const json::Value syncedAt = json::str(localTimeText(now()));
    json::Value rows = take(File::OutboxMutations);
    for (json::Value& value : rows.get_array()) {
        json::Object& row = value.get_object();
        if (!idIn(row, marked))
            continue;
        row["status"] = json::str(OutboxMutation::statusSynced);
        row["synced_at"] = syncedAt;
        row["last_error"] = nullptr;
        const auto serverId = serverIds.constFind(json::readString(row, "external_id"));
        if (serverId != serverIds.constEnd())
            row["server_id"] = json::str(*serverId);
    }
    save(File::OutboxMutations, std::move(rows));
}

QCoro::Task<> AppDatabase::recordMutationFailure(QStringList ids, QString error)
{
    ensureDirectory();
    if (ids.isEmpty())
        co_return;
    const QSet<QString> marked(ids.begin(), ids.end());
    json::Value value = take(File::OutboxMutations);
    json::Array& rows = value.get_array();
    std::vector<std::size_t> failedCreates;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        json::Object& row = rows[i].get_object();
        if (!idIn(row, marked))
            continue;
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
    save(File::OutboxMutations, std::move(value));
}

QCoro::Task<> AppDatabase::rejectMutations(QStringList ids, QString error)
{
    reject(File::OutboxMutations, ids, error);
    co_return;
}

QCoro::Task<int> AppDatabase::pendingMutationCount(std::optional<OutboxScope> owner)
{
    const json::Array& rows = load(File::OutboxMutations).get_array();
    co_return int(std::count_if(rows.begin(), rows.end(), [&](const json::Value& row) {
        return OutboxMutation::waits(OutboxMutation::statusOf(row.get_object())) && ownedBy(row.get_object(), owner);
    }));
}

QCoro::Task<> AppDatabase::resetStuckMutations()
{
    json::Value rows = take(File::OutboxMutations);
    bool changed = false;
    for (json::Value& row : rows.get_array()) {
        const QString status = OutboxMutation::statusOf(row.get_object());
        if (status == OutboxMutation::statusInflight || status == OutboxMutation::statusFailed) {
            row.get_object()["status"] = json::str(OutboxMutation::statusPending);
            changed = true;
        }
    }
    if (changed)
        save(File::OutboxMutations, std::move(rows));
    else
        putBack(File::OutboxMutations, std::move(rows));
    co_return;
}

QCoro::Task<> AppDatabase::retryRejectedMutations(std::optional<OutboxScope> owner)
{
    json::Value value = take(File::OutboxMutations);
    json::Array& rows = value.get_array();
    bool changed = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        json::Object& row = rows[i].get_object();
        if (OutboxMutation::statusOf(row) != OutboxMutation::statusRejected || !ownedBy(row, owner))
            continue;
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
        changed = true;
    }
    if (changed)
        save(File::OutboxMutations, std::move(value));
    else
        putBack(File::OutboxMutations, std::move(value));
    co_return;
}

QCoro::Task<RejectedItems> AppDatabase::rejectedItems(std::optional<OutboxScope> owner)
{
    RejectedItems rejected;
    std::string firstAt;
    const auto count = [&](const json::Object& row) {
        // An unreadable row may not say whose it is: everyone sees it.
        const bool unreadable = textField(row, "last_error").substr(0, 10) == "unreadable";
        if (!unreadable && !ownedBy(row, owner))
            return;
        const std::string at(textField(row, "created_at"));
        if (rejected.count == 0 || at < firstAt) {
            firstAt = at;
            rejected.firstMessage = json::readOptString(row, "last_error");
        }
        ++rejected.count;
    };
    for (const json::Value& row : load(File::OutboxSync).get_array()) {
        if (saleRejected(row.get_object()) && saleUnsynced(row.get_object()))
            count(row.get_object());
    }
    for (const json::Value& row : load(File::OutboxMutations).get_array()) {
        if (OutboxMutation::statusOf(row.get_object()) == OutboxMutation::statusRejected)
            count(row.get_object());
    }
    co_return rejected;
}

QCoro::Task<> AppDatabase::pruneSyncedMutations()
{
    const std::string cutoff = utf8(localTimeText(now().addSecs(-kPruneAfterSeconds)));
    json::Value value = take(File::OutboxMutations);
    json::Array kept;
    for (json::Value& v : value.get_array()) {
        const json::Object& row = v.get_object();
        const json::Value* syncedAt = row.if_contains("synced_at");
        const bool expired = OutboxMutation::statusOf(row) == OutboxMutation::statusSynced && syncedAt
            && syncedAt->is_string() && std::string_view(syncedAt->get_string()) < cutoff;
        if (!expired)
            kept.push_back(std::move(v));
    }
    save(File::OutboxMutations, std::move(kept));
    co_return;
}
