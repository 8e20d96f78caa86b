/*
 * Turns typed or stored phone text into "+" and digits, or into a dial code with separate local
 * digits. Both conversions trim first, let a leading "+" decide the path, and pass what remains
 * through phoneDigits, which drops spaces, brackets and non-ASCII digits. An assumed dial code is
 * used where the text brings none.
 */
#include "core/utils/PhoneNumber.h"

#include "core/config/CountryDialCodes.h"

namespace {

// The digits a number must have beyond its dial code before we believe it already carries that code.
constexpr qsizetype minimumLocalDigits = 7;

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString withDialPlus(const QString& dialCode)
{
    QString code = dialCode.trimmed();
    if (!code.startsWith(QLatin1Char('+')))
        code.prepend(QLatin1Char('+'));
    return code;
}

QString phoneDigits(const QString& text)
{
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text) {
        if (isAsciiDigit(c))
            digits.append(c);
    }
    return digits;
}

QString stripLeadingZerosKeepOne(const QString& digits)
{
    qsizetype start = 0;
    while (digits.size() - start > 1 && digits.at(start) == QLatin1Char('0'))
        ++start;
    return digits.mid(start);
}

QString normalizePhoneNumber(const QString& input, const QString& defaultDialCode)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return {};
    const QString dialCode = withDialPlus(defaultDialCode);
    // Rewritten before the "+" test; later, the zero stripping would eat the "00" and the number
    // would pass for a local one.
    if (text.startsWith(QLatin1String("00")))
        text = QLatin1Char('+') + text.mid(2);
    if (text.startsWith(QLatin1Char('+'))) {
        const QString digits = phoneDigits(text.mid(1));
        return digits.isEmpty() ? QString() : QLatin1Char('+') + digits;
    }
    QString digits = phoneDigits(text);
    if (digits.isEmpty())
        return {};
    digits = stripLeadingZerosKeepOne(digits);
    const QString bareCode = dialCode.mid(1);
    // With "+44" as default, "01234567" becomes "+441234567". "4412345" has only 5 digits after
    // 44, so it counts as local and becomes "+444412345".
    if (digits.startsWith(bareCode) && digits.size() >= bareCode.size() + minimumLocalDigits)
        return QLatin1Char('+') + digits;
    return dialCode + digits;
}

PhoneNumberParts splitPhoneNumber(const QString& stored, const QString& startingDialCode)
{
    PhoneNumberParts parts{startingDialCode, {}};
    QString text = stored.trimmed();
    if (text.isEmpty())
        return parts;
    if (text.startsWith(QLatin1Char('+'))) {
        const QString code = longestDialCodePrefix(text, knownDialCodes());
        if (!code.isEmpty()) {
            parts.dialCode = code;
            text = text.mid(code.size());
        } else {
            // With no matching code, only the sign goes: the digits all stay in the local number
            // beside the starting code.
            text = text.mid(1);
        }
    }
    parts.localNumber = stripLeadingZerosKeepOne(phoneDigits(text));
    return parts;
}
