#pragma once
// cache_items.json read member by member: {"bucket": {"row key": row, ...}, ...}. Only the structure
// around the members is read here; every value goes through the JSON parser, which finds its end, or is
// stepped over (skip) for a reader that decodes it later.

#include "core/json/Json.h"

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CacheFileText {
public:
    explicit CacheFileText(std::string_view text, std::size_t offset = 0)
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

    // For a reader that walks the members of an object on its own (see CacheRowScan).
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
        const std::size_t end = skipValue(m_text, m_at);
        if (end == std::string_view::npos)
            return false;
        m_at = m_valueEnd = end;
        skipSpace();
        return true;
    }

    // The object opened last was walked to its end by someone else (see CacheRowScan): it is closed.
    void closeObject() { m_first.pop_back(); }

    // Nothing but space may follow the outermost object.
    void finish()
    {
        skipSpace();
        if (m_at != m_text.size())
            fail(boost::system::error_code(boost::json::error::extra_data).message(), m_at);
    }

    // Where the JSON value starting at `at` ends, following only strings and nesting (a scalar ends at the
    // next delimiter); npos when the text ends first.
    static std::size_t skipValue(std::string_view text, std::size_t at);
    // The same, telling `passed` now and then (every few megabytes) how far it has come.
    static std::size_t skipValue(std::string_view text, std::size_t at, const std::function<void(std::size_t)>& passed);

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

