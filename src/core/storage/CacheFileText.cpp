/*
 * Finds where a JSON value ends by following only strings and nesting, so a large value is stepped
 * over without being built. Brackets and braces share one depth count, so a mismatched pair goes
 * unnoticed here.
 */
#include "core/storage/CacheFileText.h"

std::size_t CacheFileText::skipValue(std::string_view text, std::size_t at)
{
    return skipValue(text, at, {});
}

std::size_t CacheFileText::skipValue(std::string_view text, std::size_t at, const std::function<void(std::size_t)>& passed)
{
    constexpr std::size_t kTellEvery = std::size_t(8) << 20;
    // Without a callback the mark is npos, which i never reaches, so the empty function is never
    // called.
    std::size_t tellAt = passed ? at + kTellEvery : std::string_view::npos;
    const std::size_t size = text.size();
    const char* data = text.data();
    // After an opening quote: the position after the closing one.
    const auto skipString = [&](std::size_t from) -> std::size_t {
        for (;;) {
            const void* quote = from < size ? std::memchr(data + from, '"', size - from) : nullptr;
            if (!quote)
                return std::string_view::npos;
            const std::size_t q = std::size_t(static_cast<const char*>(quote) - data);
            // An odd run of backslashes escapes the quote: after one the search goes on, after two
            // the string ends.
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
        // A scalar cut off by the end of the text gives size, not npos.
        std::size_t end = at;
        while (end < size && !std::strchr(",}] \t\r\n", data[end]))
            ++end;
        return end;
    }
    std::size_t depth = 0;
    for (std::size_t i = at; i < size; ++i) {
        if (i >= tellAt) {
            passed(i);
            tellAt = i + kTellEvery;
        }
        switch (data[i]) {
        case '"':
            i = skipString(i + 1);
            if (i == std::string_view::npos)
                return i;
            // i is already past the closing quote; the loop's ++i would otherwise skip the
            // character there, perhaps a closing brace.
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
