#include "core/json/Json.h"

#include "core/json/ValueBuilder.h"

#include <boost/json/basic_parser_impl.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <limits>

namespace json {

// ---- parsing -------------------------------------------------------------------------------------------

namespace {

boost::json::parse_options parseOptions(int enclosing = 0) { return ValueBuilder::options(enclosing); }

std::string reasonOf(const boost::system::error_code& ec, int enclosing = 0)
{
    return ValueBuilder::reasonOf(ec, enclosing);
}

} // namespace

Value parse(std::string_view text)
{
    const std::size_t skipped = ValueBuilder::skipByteOrderMark(text);
    boost::json::basic_parser<ValueBuilder> parser(parseOptions());
    parser.handler().st.reset();
    boost::system::error_code ec;
    const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
    if (!ec && used < text.size())
        ec = boost::json::error::extra_data;
    if (ec)
        throw ParseError("Invalid JSON: " + reasonOf(ec) + " at offset " + std::to_string(used + skipped));
    return parser.handler().st.release();
}

struct ValueReader::Impl {
    explicit Impl(int enclosing) : enclosing(enclosing), parser(parseOptions(enclosing)) {}
    int enclosing;
    boost::json::basic_parser<ValueBuilder> parser;
};

ValueReader::ValueReader(int enclosing) : m_impl(std::make_unique<Impl>(enclosing)) {}

ValueReader::~ValueReader() = default;

Value ValueReader::read(std::string_view text, std::size_t& used, boost::json::storage_ptr storage, std::size_t offset)
{
    auto& parser = m_impl->parser;
    parser.reset();
    parser.handler().st.reset(std::move(storage));
    boost::system::error_code ec;
    used = parser.write_some(false, text.data(), text.size(), ec);
    if (ec)
        throw ParseError("Invalid JSON: " + reasonOf(ec, m_impl->enclosing) + " at offset " + std::to_string(offset + used));
    return parser.handler().st.release();
}

struct StreamParser::Impl {
    PieceFeeder<ValueBuilder> feeder;
};

StreamParser::StreamParser(std::size_t budget) : m_impl(std::make_unique<Impl>())
{
    m_impl->feeder.handler().st.reset();
    m_impl->feeder.handler().setBudget(budget);
}

StreamParser::~StreamParser() = default;

void StreamParser::write(std::string_view piece) { m_impl->feeder.write(piece); }

Value StreamParser::finish()
{
    m_impl->feeder.finish();
    return m_impl->feeder.handler().st.release();
}

Value parse(const QByteArray& bytes) { return parse(std::string_view(bytes.constData(), size_t(bytes.size()))); }

Value parse(const QString& text) { return parse(text.toUtf8()); }

std::optional<Value> tryParse(std::string_view text)
{
    try {
        return parse(text);
    } catch (const ParseError&) {
        return std::nullopt;
    }
}

std::optional<Value> tryParse(const QByteArray& bytes)
{
    return tryParse(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// ---- writing -------------------------------------------------------------------------------------------
//
// The writer works in two passes over the value: the first finds how long the text will be (and refuses a
// value nested too deep before anything is written), the second writes it through a plain pointer into a
// buffer allocated once. Grown piece by piece instead, a text of megabytes is copied into ever larger
// buffers, each of them fresh memory the system must hand over page by page; that, not the formatting, was
// most of the time of writing a large file.

namespace {

// The longest text of one double: a sign, 17 digits, a point and an exponent ("-1.2345678901234567e-308"),
// or a sign, "0." with five zeros and 17 digits.
constexpr std::size_t kMaxDoubleText = 26;

// Writes one double as the platform prints it at `p`, and gives the end: shortest round-trip digits, plain
// decimals for magnitudes from 1e-6 up to 1e21, exponent form outside, and ".0" on whole values.
char* putDouble(char* p, double value)
{
    auto put = [&p](const char* text, std::size_t n) {
        std::memcpy(p, text, n);
        p += n;
    };
    if (!std::isfinite(value)) {
        put("null", 4);
        return p;
    }
    if (value == 0.0) {
        if (std::signbit(value))
            put("-0.0", 4);
        else
            put("0.0", 3);
        return p;
    }

    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* q = buf;
    if (*q == '-') {
        *p++ = '-';
        ++q;
    }
    char digits[32];
    int k = 0;
    for (; q < res.ptr && *q != 'e'; ++q) {
        if (*q != '.')
            digits[k++] = *q;
    }
    ++q; // 'e'
    const bool negativeExponent = *q == '-';
    if (*q == '-' || *q == '+')
        ++q;
    int exp10 = 0;
    for (; q < res.ptr; ++q)
        exp10 = exp10 * 10 + (*q - '0');
    if (negativeExponent)
        exp10 = -exp10;
    const int n = exp10 + 1; // value = 0.digits * 10^n

    if (k <= n && n <= 21) {
        put(digits, std::size_t(k));
        std::memset(p, '0', std::size_t(n - k));
        p += n - k;
        put(".0", 2);
    } else if (0 < n && n <= 21) {
        put(digits, std::size_t(n));
        *p++ = '.';
        put(digits + n, std::size_t(k - n));
    } else if (-6 < n && n <= 0) {
        put("0.", 2);
        std::memset(p, '0', std::size_t(-n));
        p += -n;
        put(digits, std::size_t(k));
    } else {
        *p++ = digits[0];
        if (k > 1) {
            *p++ = '.';
            put(digits + 1, std::size_t(k - 1));
        }
        const int e = n - 1;
        put(e < 0 ? "e-" : "e+", 2);
        p = std::to_chars(p, p + 8, std::abs(e)).ptr;
    }
    return p;
}

std::size_t decimalDigits(std::uint64_t v)
{
    std::size_t n = 1;
    while (v >= 10000) {
        v /= 10000;
        n += 4;
    }
    if (v >= 10)
        ++n;
    if (v >= 100)
        ++n;
    if (v >= 1000)
        ++n;
    return n;
}

std::size_t integerLength(std::int64_t v)
{
    return v < 0 ? 1 + decimalDigits(0 - std::uint64_t(v)) : decimalDigits(std::uint64_t(v));
}

// What each byte of a string adds to its length when written: 0 for a byte written as it is, 1 for a
// two-character escape (\" \\ \b \f \n \r \t), 5 for the other control characters (\u00XX). UTF-8
// sequences pass through unchanged (see utf8Sequence).
struct EscapeTable {
    unsigned char extra[256] = {};
    bool looked[256] = {}; // a byte the writer looks at on its own: one it escapes, or one above ASCII
    constexpr EscapeTable()
    {
        for (int c = 0; c < 0x20; ++c)
            extra[c] = 5;
        for (unsigned char c : {'"', '\\', '\b', '\f', '\n', '\r', '\t'})
            extra[c] = 1;
        for (int c = 0; c < 256; ++c)
            looked[c] = extra[c] != 0 || c >= 0x80;
    }
};
constexpr EscapeTable kEscapes;

// The length of the well-formed UTF-8 sequence of a character above U+007F that starts at `p`, or 0 when none
// starts there (a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, a
// sequence cut short). The parser refuses a text with any of them, so the writer never writes one: each byte
// that starts none is written as U+FFFD, and whatever the writer writes the parser reads back. Neither the
// parser's texts nor a QString's are ever such: only bytes put into a value by hand can be (a damaged line's).
std::size_t utf8Sequence(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = *p;
    const auto left = std::size_t(end - p);
    const auto tail = [p](std::size_t i) { return (p[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF)
        return left >= 2 && tail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !tail(1) || !tail(2))
            return 0;
        if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F))
            return 0; // overlong, or a surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !tail(1) || !tail(2) || !tail(3))
            return 0;
        if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] > 0x8F))
            return 0; // overlong, or past U+10FFFF
        return 4;
    }
    return 0;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

std::size_t stringLength(boost::json::string_view s)
{
    std::size_t n = s.size() + 2;
    unsigned char high = 0;
    for (const char c : s) {
        n += kEscapes.extra[static_cast<unsigned char>(c)];
        high |= static_cast<unsigned char>(c);
    }
    if (!(high & 0x80))
        return n;
    // Text beyond ASCII: each byte that starts no character is written as the three bytes of U+FFFD.
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* const end = p + s.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
        } else if (const std::size_t length = utf8Sequence(p, end)) {
            p += length;
        } else {
            n += kReplacement.size() - 1;
            ++p;
        }
    }
    return n;
}

char* putString(char* p, boost::json::string_view s)
{
    *p++ = '"';
    // Plain runs are copied in one piece; only the characters that need escaping, and the bytes above ASCII,
    // are looked at one by one.
    const char* run = s.data();
    const char* const end = s.data() + s.size();
    for (const char* q = run; q < end; ++q) {
        const unsigned char c = static_cast<unsigned char>(*q);
        if (!kEscapes.looked[c])
            continue;
        if (c >= 0x80) {
            const std::size_t length = utf8Sequence(reinterpret_cast<const unsigned char*>(q),
                                                    reinterpret_cast<const unsigned char*>(end));
            if (length) {
                q += length - 1;
                continue;
            }
            std::memcpy(p, run, std::size_t(q - run));
            p += q - run;
            run = q + 1;
            std::memcpy(p, kReplacement.data(), kReplacement.size());
            p += kReplacement.size();
            continue;
        }
        std::memcpy(p, run, std::size_t(q - run));
        p += q - run;
        run = q + 1;
        *p++ = '\\';
        switch (c) {
        case '"': *p++ = '"'; break;
        case '\\': *p++ = '\\'; break;
        case '\b': *p++ = 'b'; break;
        case '\f': *p++ = 'f'; break;
        case '\n': *p++ = 'n'; break;
        case '\r': *p++ = 'r'; break;
        case '\t': *p++ = 't'; break;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            *p++ = 'u';
            *p++ = '0';
            *p++ = '0';
            *p++ = hex[c >> 4];
            *p++ = hex[c & 0xF];
        }
        }
    }
    std::memcpy(p, run, std::size_t(end - run));
    p += end - run;
    *p++ = '"';
    return p;
}

[[noreturn]] void tooDeep(std::string_view what)
{
    throw DepthError(std::string(what) + " is nested deeper than " + std::to_string(maxDepth) + " levels");
}

std::size_t textBound(const Value& v, int depth);

std::size_t arrayBound(const Array& a, int depth)
{
    if (depth >= maxDepth)
        tooDeep("The JSON value");
    std::size_t n = 2 + (a.empty() ? 0 : a.size() - 1);
    for (const Value& e : a)
        n += textBound(e, depth + 1);
    return n;
}

std::size_t objectBound(const Object& o, int depth)
{
    if (depth >= maxDepth)
        tooDeep("The JSON value");
    std::size_t n = 2 + (o.empty() ? 0 : o.size() - 1) + o.size(); // commas and colons
    for (const auto& kv : o)
        n += stringLength(kv.key()) + textBound(kv.value(), depth + 1);
    return n;
}

// The room the text of `v` takes: exact but for doubles, which are given their longest form. `depth`: how
// many arrays and objects enclose `v`. Throws DepthError, before anything is written.
std::size_t textBound(const Value& v, int depth)
{
    switch (v.kind()) {
    case boost::json::kind::null: return 4;
    case boost::json::kind::bool_: return v.get_bool() ? 4 : 5;
    case boost::json::kind::int64: return integerLength(v.get_int64());
    case boost::json::kind::uint64: return decimalDigits(v.get_uint64());
    case boost::json::kind::double_: return kMaxDoubleText;
    case boost::json::kind::string: return stringLength(v.get_string());
    case boost::json::kind::array: return arrayBound(v.get_array(), depth);
    case boost::json::kind::object: return objectBound(v.get_object(), depth);
    }
    return 0;
}

char* putValue(char* p, const Value& v);

char* putArray(char* p, const Array& a)
{
    *p++ = '[';
    bool first = true;
    for (const Value& e : a) {
        if (!first)
            *p++ = ',';
        first = false;
        p = putValue(p, e);
    }
    *p++ = ']';
    return p;
}

char* putObject(char* p, const Object& o)
{
    *p++ = '{';
    bool first = true;
    for (const auto& kv : o) {
        if (!first)
            *p++ = ',';
        first = false;
        p = putString(p, kv.key());
        *p++ = ':';
        p = putValue(p, kv.value());
    }
    *p++ = '}';
    return p;
}

// Writes `v` at `p`, which has the room textBound() gave, and gives the end.
char* putValue(char* p, const Value& v)
{
    switch (v.kind()) {
    case boost::json::kind::null:
        std::memcpy(p, "null", 4);
        return p + 4;
    case boost::json::kind::bool_:
        if (v.get_bool()) {
            std::memcpy(p, "true", 4);
            return p + 4;
        }
        std::memcpy(p, "false", 5);
        return p + 5;
    case boost::json::kind::int64: return std::to_chars(p, p + 20, v.get_int64()).ptr;
    case boost::json::kind::uint64: return std::to_chars(p, p + 20, v.get_uint64()).ptr;
    case boost::json::kind::double_: return putDouble(p, v.get_double());
    case boost::json::kind::string: return putString(p, v.get_string());
    case boost::json::kind::array: return putArray(p, v.get_array());
    case boost::json::kind::object: return putObject(p, v.get_object());
    }
    return p;
}

int depthWithin(const Value& v, int cap);

// The depths of an array's or object's members, with the rule of depthWithin.
template <typename Members, typename ValueOf>
int membersDepthWithin(const Members& members, int cap, ValueOf valueOf)
{
    if (cap <= 1)
        return cap;
    int below = 0;
    for (const auto& m : members) {
        below = std::max(below, depthWithin(valueOf(m), cap - 1));
        if (below == cap - 1)
            break;
    }
    return below + 1;
}

int arrayDepthWithin(const Array& a, int cap)
{
    return membersDepthWithin(a, cap, [](const Value& e) -> const Value& { return e; });
}

int objectDepthWithin(const Object& o, int cap)
{
    return membersDepthWithin(o, cap, [](const boost::json::key_value_pair& kv) -> const Value& { return kv.value(); });
}

// The depth of `v`, counting stops at `cap`.
int depthWithin(const Value& v, int cap)
{
    if (const Array* a = v.if_array())
        return arrayDepthWithin(*a, cap);
    if (const Object* o = v.if_object())
        return objectDepthWithin(*o, cap);
    return 0;
}

// Throws DepthError when a value `depth` deep, placed `enclosing` levels down, takes its document past
// maxDepth; `depth` counts to a level past the room left.
template <typename DepthOf>
void checkRoom(int enclosing, std::string_view what, DepthOf depthOf)
{
    const int room = maxDepth - enclosing;
    if (room < 0 || depthOf(room) > room)
        throw DepthError(std::string(what) + " is nested deeper than the " + std::to_string(std::max(room, 0))
                         + " levels that can be stored");
}

// Appends the text of a value whose room `bound` gives and `put` writes, sized once.
template <typename Bound, typename Put>
void appendText(std::string& out, Bound bound, Put put)
{
    const std::size_t at = out.size();
    out.resize(at + bound());
    char* const end = put(out.data() + at);
    out.resize(std::size_t(end - out.data()));
}

} // namespace

std::string formatDouble(double value)
{
    char buf[kMaxDoubleText];
    return std::string(buf, putDouble(buf, value));
}

int depthOf(const Value& value, int limit) { return depthWithin(value, std::max(limit, 0) + 1); }

int depthOf(const Object& object, int limit) { return objectDepthWithin(object, std::max(limit, 0) + 1); }

int depthOf(const Array& array, int limit) { return arrayDepthWithin(array, std::max(limit, 0) + 1); }

void checkDepth(const Value& value, int enclosing, std::string_view what)
{
    checkRoom(enclosing, what, [&value](int room) { return depthOf(value, room); });
}

void checkDepth(const Object& object, int enclosing, std::string_view what)
{
    checkRoom(enclosing, what, [&object](int room) { return depthOf(object, room); });
}

void checkDepth(const Array& array, int enclosing, std::string_view what)
{
    checkRoom(enclosing, what, [&array](int room) { return depthOf(array, room); });
}

void writeTo(std::string& out, const Value& value)
{
    appendText(out, [&value] { return textBound(value, 0); }, [&value](char* p) { return putValue(p, value); });
}

void writeTo(std::string& out, const Object& object)
{
    appendText(out, [&object] { return objectBound(object, 0); }, [&object](char* p) { return putObject(p, object); });
}

void writeTo(std::string& out, const Array& array)
{
    appendText(out, [&array] { return arrayBound(array, 0); }, [&array](char* p) { return putArray(p, array); });
}

void writeStringTo(std::string& out, std::string_view text)
{
    appendText(out, [text] { return stringLength(text); }, [text](char* p) { return putString(p, text); });
}

void writeStringTo(std::string& out, const QString& text)
{
    // Most texts of a record are ASCII: narrowed into a buffer the thread keeps, as str() narrows them.
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.utf16());
    const std::size_t size = std::size_t(text.size());
    if (std::all_of(chars, chars + size, [](char16_t c) { return c < 0x80; })) {
        thread_local std::string narrow;
        narrow.resize(size);
        std::transform(chars, chars + size, narrow.data(), [](char16_t c) { return char(c); });
        writeStringTo(out, narrow);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    writeStringTo(out, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void writeDoubleTo(std::string& out, double value)
{
    char buf[kMaxDoubleText];
    out.append(buf, putDouble(buf, value));
}

std::string write(const Value& value)
{
    std::string out;
    writeTo(out, value);
    return out;
}

QByteArray writeBytes(const Value& value)
{
    QByteArray out(qsizetype(textBound(value, 0)), Qt::Uninitialized);
    char* const end = putValue(out.data(), value);
    out.truncate(qsizetype(end - out.constData()));
    return out;
}

QString writeString(const Value& value)
{
    const QByteArray bytes = writeBytes(value);
    return QString::fromUtf8(bytes);
}

// ---- strings -------------------------------------------------------------------------------------------

QString toQString(boost::json::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

boost::json::string toJsonString(const QString& s)
{
    // Most texts of a record are ASCII: copied straight across, without a UTF-8 copy made in between (a
    // catalog sync writes a million of them).
    const char16_t* text = reinterpret_cast<const char16_t*>(s.utf16());
    const std::size_t size = std::size_t(s.size());
    if (std::all_of(text, text + size, [](char16_t c) { return c < 0x80; })) {
        boost::json::string out;
        out.resize(size);
        std::transform(text, text + size, out.data(), [](char16_t c) { return char(c); });
        return out;
    }
    const QByteArray utf8 = s.toUtf8();
    return boost::json::string(boost::json::string_view(utf8.constData(), size_t(utf8.size())));
}

// ---- lookups -------------------------------------------------------------------------------------------

const Value* find(const Object& object, const Keys& keys)
{
    for (std::string_view k : keys.list()) {
        const Value* v = object.if_contains(k);
        if (v && !v->is_null())
            return v;
    }
    return nullptr;
}

bool has(const Object& object, std::string_view key) { return object.contains(key); }

const Object* asObject(const Value& value) { return value.if_object(); }

const Object* asObject(const Value* value) { return value ? value->if_object() : nullptr; }

const Array* asArray(const Value* value) { return value ? value->if_array() : nullptr; }

const Value& unwrapData(const Value& value)
{
    if (const Object* o = value.if_object()) {
        if (const Value* d = o->if_contains("data"); d && d->is_object())
            return *d;
    }
    return value;
}

bool eraseKey(Object& object, std::string_view key)
{
    if (!object.contains(key))
        return false;
    Object rebuilt(object.storage());
    rebuilt.reserve(object.size() - 1);
    for (auto& kv : object) {
        if (kv.key() != key)
            rebuilt.emplace(kv.key(), std::move(kv.value()));
    }
    object = std::move(rebuilt);
    return true;
}

// ---- lenient conversions -------------------------------------------------------------------------------

namespace {

std::optional<double> parseNumberText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok); // C locale: "." decimal point, no grouping
    if (!ok)
        return std::nullopt;
    return d;
}

} // namespace

std::optional<QString> textOf(const Value& value)
{
    switch (value.kind()) {
    case boost::json::kind::string: return toQString(value.get_string());
    case boost::json::kind::int64: return QString::number(value.get_int64());
    case boost::json::kind::uint64: return QString::number(value.get_uint64());
    case boost::json::kind::double_: return QString::fromStdString(formatDouble(value.get_double()));
    case boost::json::kind::bool_: return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return std::nullopt;
    }
}

std::optional<double> numberOf(const Value& value)
{
    switch (value.kind()) {
    case boost::json::kind::int64: return double(value.get_int64());
    case boost::json::kind::uint64: return double(value.get_uint64());
    case boost::json::kind::double_: return value.get_double();
    case boost::json::kind::string: return parseNumberText(toQString(value.get_string()));
    default: return std::nullopt;
    }
}

std::optional<qint64> wholeOf(double value)
{
    const double t = std::trunc(value);
    // 2^63 is the first double past the range; everything below it truncates safely. NaN fails both tests.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
        return std::nullopt;
    return qint64(t);
}

std::optional<qint64> integerOf(const Value& value)
{
    switch (value.kind()) {
    case boost::json::kind::int64: return value.get_int64();
    case boost::json::kind::uint64:
        if (value.get_uint64() > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value.get_uint64());
    case boost::json::kind::double_: return wholeOf(value.get_double());
    case boost::json::kind::string: {
        const QString t = toQString(value.get_string()).trimmed();
        bool ok = false;
        const qint64 i = t.toLongLong(&ok);
        if (ok)
            return i;
        const auto d = parseNumberText(t);
        return d ? wholeOf(*d) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

std::optional<int> intOf(const Value& value)
{
    const std::optional<qint64> i = integerOf(value);
    if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*i);
}

std::optional<bool> boolOf(const Value& value)
{
    switch (value.kind()) {
    case boost::json::kind::bool_: return value.get_bool();
    case boost::json::kind::int64: return value.get_int64() != 0;
    case boost::json::kind::uint64: return value.get_uint64() != 0;
    case boost::json::kind::double_: return value.get_double() != 0.0;
    case boost::json::kind::string: {
        const QString t = toQString(value.get_string()).trimmed().toLower();
        if (t == u"true" || t == u"1" || t == u"yes")
            return true;
        if (t == u"false" || t == u"0" || t == u"no")
            return false;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

QString readString(const Object& object, const Keys& keys, const QString& fallback)
{
    return readOptString(object, keys).value_or(fallback);
}

std::optional<QString> readOptString(const Object& object, const Keys& keys)
{
    const Value* v = find(object, keys);
    return v ? textOf(*v) : std::nullopt;
}

double readDouble(const Object& object, const Keys& keys, double fallback)
{
    return readOptDouble(object, keys).value_or(fallback);
}

std::optional<double> readOptDouble(const Object& object, const Keys& keys)
{
    const Value* v = find(object, keys);
    return v ? numberOf(*v) : std::nullopt;
}

qint64 readInt(const Object& object, const Keys& keys, qint64 fallback)
{
    return readOptInt(object, keys).value_or(fallback);
}

std::optional<qint64> readOptInt(const Object& object, const Keys& keys)
{
    const Value* v = find(object, keys);
    return v ? integerOf(*v) : std::nullopt;
}

bool readBool(const Object& object, const Keys& keys, bool fallback)
{
    return readOptBool(object, keys).value_or(fallback);
}

std::optional<bool> readOptBool(const Object& object, const Keys& keys)
{
    const Value* v = find(object, keys);
    return v ? boolOf(*v) : std::nullopt;
}

Object readObject(const Object& object, const Keys& keys)
{
    const Value* v = find(object, keys);
    if (v && v->is_object())
        return v->get_object();
    return {};
}

Array readArray(const Object& object, const Keys& keys)
{
    const Value* v = find(object, keys);
    if (v && v->is_array())
        return v->get_array();
    return {};
}

std::vector<QString> readStringList(const Object& object, const Keys& keys)
{
    std::vector<QString> out;
    const Value* v = find(object, keys);
    if (!v || !v->is_array())
        return out;
    for (const auto& e : v->get_array()) {
        if (auto t = textOf(e))
            out.push_back(*t);
    }
    return out;
}

// ---- strict readers ------------------------------------------------------------------------------------

namespace {

[[noreturn]] void typeError(std::string_view key, const char* expected, const Value& got)
{
    static const char* names[] = {"null", "bool", "int64", "uint64", "double", "string", "array", "object"};
    throw TypeError("JSON field \"" + std::string(key) + "\" must be " + expected + ", got " +
                    names[int(got.kind())]);
}

const Value* strictFind(const Object& object, std::string_view key)
{
    const Value* v = object.if_contains(key);
    return (v && !v->is_null()) ? v : nullptr;
}

} // namespace

std::optional<QString> strictOptString(const Object& object, std::string_view key)
{
    const Value* v = strictFind(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        typeError(key, "a string", *v);
    return toQString(v->get_string());
}

QString strictString(const Object& object, std::string_view key, const QString& fallback)
{
    return strictOptString(object, key).value_or(fallback);
}

std::optional<double> strictOptDouble(const Object& object, std::string_view key)
{
    const Value* v = strictFind(object, key);
    if (!v)
        return std::nullopt;
    if (v->is_double())
        return v->get_double();
    if (v->is_int64())
        return double(v->get_int64());
    if (v->is_uint64())
        return double(v->get_uint64());
    typeError(key, "a number", *v);
}

double strictDouble(const Object& object, std::string_view key, double fallback)
{
    return strictOptDouble(object, key).value_or(fallback);
}

std::optional<qint64> strictOptInt(const Object& object, std::string_view key)
{
    const Value* v = strictFind(object, key);
    if (!v)
        return std::nullopt;
    if (v->is_int64())
        return v->get_int64();
    if (v->is_uint64()) {
        if (v->get_uint64() > std::uint64_t(std::numeric_limits<qint64>::max()))
            typeError(key, "an integer within the 64-bit range", *v);
        return qint64(v->get_uint64());
    }
    typeError(key, "an integer", *v);
}

qint64 strictInt(const Object& object, std::string_view key, qint64 fallback)
{
    return strictOptInt(object, key).value_or(fallback);
}

std::optional<bool> strictOptBool(const Object& object, std::string_view key)
{
    const Value* v = strictFind(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_bool())
        typeError(key, "a boolean", *v);
    return v->get_bool();
}

bool strictBool(const Object& object, std::string_view key, bool fallback)
{
    return strictOptBool(object, key).value_or(fallback);
}

std::optional<qint64> strictOptWhole(const Object& object, std::string_view key)
{
    const Value* v = strictFind(object, key);
    if (!v)
        return std::nullopt;
    if (v->is_int64())
        return v->get_int64();
    if (v->is_uint64()) {
        if (v->get_uint64() > std::uint64_t(std::numeric_limits<qint64>::max()))
            typeError(key, "a number within the 64-bit range", *v);
        return qint64(v->get_uint64());
    }
    if (v->is_double()) {
        const std::optional<qint64> whole = wholeOf(v->get_double());
        if (!whole)
            typeError(key, "a number within the 64-bit range", *v);
        return *whole;
    }
    typeError(key, "a number", *v);
}

qint64 strictWhole(const Object& object, std::string_view key, qint64 fallback)
{
    return strictOptWhole(object, key).value_or(fallback);
}

std::optional<QString> anyTextOf(const Value& value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_object() || value.is_array())
        return writeString(value);
    return textOf(value);
}

QString textForm(const Value& value)
{
    return anyTextOf(value).value_or(QStringLiteral("null"));
}

} // namespace json
