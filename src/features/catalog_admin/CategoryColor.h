#pragma once
// The colour of a category as the server keeps it: "#" and six hexadecimal digits.

#include <QColor>
#include <QString>

#include <array>
#include <optional>

class CategoryColor {
public:
    // The eight colours the category form offers, the first being the default.
    static const std::array<QColor, 8>& palette();

    // Every "#" removed, the rest read as one hexadecimal number whose low 24 bits are red, green and blue;
    // always opaque. None for an absent or empty text, or one that is not hexadecimal. (So an 8-digit text
    // loses its alpha digits, and "abc" is the number 0xabc, not #aabbcc.)
    static std::optional<QColor> parse(const std::optional<QString>& text);
    // "#" and six lower-case hexadecimal digits.
    static QString toHex(const QColor& colour);
};
