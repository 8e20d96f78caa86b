#pragma once
// The one JSON layer of the client. Boost.JSON holds the values (objects keep their insertion order and
// integers stay distinct from doubles); this header adds parsing with a clear error, the lenient readers
// every record uses, an order-keeping erase and the byte-stable writer.
//
// Parse and write share one depth limit, so whatever the writer puts in a file the parser reads back, and
// numbers are read exactly: write, parse and write again gives the same bytes for every finite double.

#include <boost/json.hpp>

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace json {

using Value = boost::json::value;
using Object = boost::json::object;
using Array = boost::json::array;

class ParseError : public std::runtime_error {
public:
    explicit ParseError(const std::string& what) : std::runtime_error(what) {}
};

// A text whose value, once built, would take more room than its reader allows (see StreamParser).
class SizeError : public ParseError {
public:
    explicit SizeError(const std::string& what) : ParseError(what) {}
};

// The deepest nesting of arrays and objects the layer reads or writes: a scalar is 0 deep, [] is 1, [[]]
// is 2. Far above any document of the platform (the stored files included, which put a row two levels
// down), and low enough that nothing deeper can run the stack out.
constexpr int maxDepth = 64;

// A value nested deeper than maxDepth, refused by the writer and by the checks of the offline store.
class DepthError : public std::runtime_error {
public:
    explicit DepthError(const std::string& what) : std::runtime_error(what) {}
};

// How deep the value nests (see maxDepth); counting stops a level past `limit`, so a hostile value costs
// no more than the levels it is allowed.
int depthOf(const Value& value, int limit = maxDepth);
// The same for an object or an array taken as it is, without making a value of it (a copy of every member).
int depthOf(const Object& object, int limit = maxDepth);
int depthOf(const Array& array, int limit = maxDepth);
// Throws DepthError when the value, placed `enclosing` levels down in a document, would take that
// document past maxDepth. `what` names the value in the message.
void checkDepth(const Value& value, int enclosing = 0, std::string_view what = "the value");
void checkDepth(const Object& object, int enclosing = 0, std::string_view what = "the value");
void checkDepth(const Array& array, int enclosing = 0, std::string_view what = "the value");

// ---- parsing and writing -------------------------------------------------------------------------------

// Parses a whole JSON text. Throws ParseError ("Invalid JSON: <reason> at offset <n>") on malformed input
// and on nesting past maxDepth. A leading UTF-8 byte-order mark is skipped. Each number becomes the double
// nearest to its text (integers that fit stay integers).
Value parse(std::string_view text);
Value parse(const QByteArray& bytes);
Value parse(const QString& text);
// Like parse, but gives none instead of throwing.
std::optional<Value> tryParse(std::string_view text);
std::optional<Value> tryParse(const QByteArray& bytes);

// Parses one JSON text that arrives in pieces (an answer read as it comes off the network), with parse()'s
// numbers, depth limit and byte-order mark rule, so the text itself need never be held whole. `budget`
// bounds the room the value takes once built (counted as it grows, about as Boost lays it out): past it
// the parse stops with SizeError, so a hostile text cannot make a tree many times its own size.
class StreamParser {
public:
    explicit StreamParser(std::size_t budget = std::size_t(-1));
    ~StreamParser();
    StreamParser(const StreamParser&) = delete;
    StreamParser& operator=(const StreamParser&) = delete;

    // Takes the next piece. Throws ParseError as soon as the text can no longer be JSON (anything but
    // white space after the value included), SizeError past the budget.
    void write(std::string_view piece);
    // The value, once the whole text is in. Throws ParseError for a text that ended early, or was empty.
    Value finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Reads values one after another where they lie in a larger text (a file read member by member), with
// parse()'s numbers and depth limit; `enclosing` is how many levels down the values sit in their document.
class ValueReader {
public:
    explicit ValueReader(int enclosing = 0);
    ~ValueReader();
    ValueReader(const ValueReader&) = delete;
    ValueReader& operator=(const ValueReader&) = delete;

    // Parses the value `text` starts with, into `storage`; `used` is how much of `text` it took (with any
    // space after it). Throws ParseError, with offsets counted from `offset`.
    Value read(std::string_view text, std::size_t& used, boost::json::storage_ptr storage = {}, std::size_t offset = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Compact text in the key order the value holds. Integers are written as integers; doubles in their shortest
// round-trip form with ".0" on whole values (150.0, 0.1, 1e+21, 1e-7). What JSON cannot carry becomes what it
// can: a non-finite double null, a byte that starts no UTF-8 character U+FFFD. Too deep throws DepthError.
std::string write(const Value& value);
// The same text appended to `out`, so a caller that writes large values again and again can keep one
// buffer and its capacity.
void writeTo(std::string& out, const Value& value);
// The same for an object or an array taken as it is: a value made of one to write it would copy every
// member first (a catalog sync writes 300k rows).
void writeTo(std::string& out, const Object& object);
void writeTo(std::string& out, const Array& array);
// A text written as a JSON string, escaped as the writer escapes every string.
void writeStringTo(std::string& out, std::string_view text);
// The same for a QString: what writing str(text) gives, without a string value made of it first.
void writeStringTo(std::string& out, const QString& text);
// One double as the writer prints it.
void writeDoubleTo(std::string& out, double value);
QByteArray writeBytes(const Value& value);
QString writeString(const Value& value);
// The text form of one double as the writer prints it (also used where a number becomes text).
std::string formatDouble(double value);

// ---- strings -------------------------------------------------------------------------------------------

QString toQString(boost::json::string_view s);
boost::json::string toJsonString(const QString& s);
inline Value str(const QString& s) { return Value(toJsonString(s)); }

// ---- keys and lookups ----------------------------------------------------------------------------------

// One key, or a list of synonyms tried in order.
// Taken as a parameter only: a list refers to the braced keys of the call, which last as long as the call.
// Every record read goes through here, 20 keys a row for 100k products, so it allocates nothing.
class Keys {
public:
    Keys(const char* key) : one_(key) {}
    Keys(std::string_view key) : one_(key) {}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winit-list-lifetime" // on purpose: see above
#endif
    Keys(std::initializer_list<std::string_view> keys) : many_(keys.begin()), size_(keys.size()) {}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    std::span<const std::string_view> list() const
    {
        return many_ ? std::span<const std::string_view>(many_, size_) : std::span<const std::string_view>(&one_, 1);
    }

private:
    std::string_view one_;
    const std::string_view* many_ = nullptr;
    std::size_t size_ = 0;
};

// The value under the first of the keys that is present and not null, or nullptr.
const Value* find(const Object& object, const Keys& keys);
// True when the key is present (even when null).
bool has(const Object& object, std::string_view key);

// The object held by a value, or nullptr.
const Object* asObject(const Value& value);
const Object* asObject(const Value* value);
const Array* asArray(const Value* value);

// A top-level "data" object is unwrapped; anything else is returned as it is.
const Value& unwrapData(const Value& value);

// Removes a key and keeps the order of the others (Boost's erase moves the last key into the hole).
// Returns true when the key was there.
bool eraseKey(Object& object, std::string_view key);

// ---- lenient readers -----------------------------------------------------------------------------------
// Missing keys and nulls give the default; numbers sent as text are parsed; keys a record does not know are
// never looked at. A value of a kind that cannot be read gives the default.

// Text form of a scalar: strings unchanged, integers in decimal, doubles as the writer prints them,
// booleans "true"/"false". Objects, arrays and null give none.
std::optional<QString> textOf(const Value& value);
std::optional<double> numberOf(const Value& value);      // numbers, and texts that hold a number
// Integers, doubles truncated toward zero, numeric texts; none for anything beyond the 64-bit range
// (1e300, "9e99", an unsigned above it).
std::optional<qint64> integerOf(const Value& value);
// integerOf, within the range of int (ids and counts the client keeps as int).
std::optional<int> intOf(const Value& value);
// A double truncated toward zero, or none when it is not finite or beyond the 64-bit range: the one way a
// number that arrived as a double becomes an integer.
std::optional<qint64> wholeOf(double value);
std::optional<bool> boolOf(const Value& value);          // booleans, 0/1, "true"/"false"/"1"/"0"/"yes"/"no"

QString readString(const Object& object, const Keys& keys, const QString& fallback = {});
std::optional<QString> readOptString(const Object& object, const Keys& keys);
double readDouble(const Object& object, const Keys& keys, double fallback = 0.0);
std::optional<double> readOptDouble(const Object& object, const Keys& keys);
qint64 readInt(const Object& object, const Keys& keys, qint64 fallback = 0);
std::optional<qint64> readOptInt(const Object& object, const Keys& keys);
bool readBool(const Object& object, const Keys& keys, bool fallback = false);
std::optional<bool> readOptBool(const Object& object, const Keys& keys);
// The object or array under a key; an empty one when missing or of another kind.
Object readObject(const Object& object, const Keys& keys);
Array readArray(const Object& object, const Keys& keys);
// A list of texts: each element's text form; non-scalar elements are skipped.
std::vector<QString> readStringList(const Object& object, const Keys& keys);

// ---- strict readers ------------------------------------------------------------------------------------
// For records that accept each typed field only in its own JSON type: missing or null gives the default,
// a value of another type throws TypeError naming the key.

class TypeError : public std::runtime_error {
public:
    explicit TypeError(const std::string& what) : std::runtime_error(what) {}
};

QString strictString(const Object& object, std::string_view key, const QString& fallback = {});
std::optional<QString> strictOptString(const Object& object, std::string_view key);
double strictDouble(const Object& object, std::string_view key, double fallback = 0.0);   // int or double
std::optional<double> strictOptDouble(const Object& object, std::string_view key);
qint64 strictInt(const Object& object, std::string_view key, qint64 fallback = 0);        // integers only
std::optional<qint64> strictOptInt(const Object& object, std::string_view key);
bool strictBool(const Object& object, std::string_view key, bool fallback = false);
std::optional<bool> strictOptBool(const Object& object, std::string_view key);

// Whole numbers of strict records: any JSON number, a decimal one truncated toward zero (30.9 gives 30).
// Missing or null gives the default; a value of another type, or beyond the 64-bit range, throws TypeError.
qint64 strictWhole(const Object& object, std::string_view key, qint64 fallback = 0);
std::optional<qint64> strictOptWhole(const Object& object, std::string_view key);

// The text form of any value, for fields that take whatever arrives as text (ids above all): strings
// unchanged, numbers and booleans as textOf gives them, null as "null", arrays and objects as compact JSON.
QString textForm(const Value& value);
// The text form of any value: scalars as textOf gives them, objects and arrays as compact JSON text; null gives none.
std::optional<QString> anyTextOf(const Value& value);

} // namespace json
