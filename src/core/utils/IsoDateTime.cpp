/*
 * Parses date and time texts with one pattern, then checks the captured numbers against the
 * calendar and clock, which the pattern cannot do. The zone decides the result: Z is taken as UTC,
 * an offset is converted to UTC, and no zone means local time. A failed check at any step gives
 * none.
 */
#include "core/utils/IsoDateTime.h"

#include <QRegularExpression>

std::optional<QDateTime> IsoDateTime::parse(const QString& text)
{
    // Groups 1 to 3 are the date, 4 to 7 the time down to its fraction, 8 the Z, and 9 to 11 the
    // offset's sign, hours and minutes.
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-?(\\d\\d)-?(\\d\\d)"                      // date
        "(?:[Tt ](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?" // time
        "(?: ?([Zz])| ?([+-])(\\d\\d)(?::?(\\d\\d))?)?)?$"));  // zone, only after a time
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;

    // A date alone keeps this midnight and, having no zone, becomes local midnight.
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        int ms = 0;
        // The fraction is padded or cut to three digits: .5 reads as 500 ms and .2509 as 250 ms.
        if (m.hasCaptured(7)) {
            // Only milliseconds are kept; finer digits are dropped, not rounded into the next second.
            const QString frac = (m.captured(7) + QStringLiteral("00")).left(3);
            ms = frac.toInt();
        }
        time = QTime(m.captured(4).toInt(), m.hasCaptured(5) ? m.captured(5).toInt() : 0,
                     m.hasCaptured(6) ? m.captured(6).toInt() : 0, ms);
        if (!time.isValid())
            return std::nullopt;
    }

    if (m.hasCaptured(8)) {
        return QDateTime(date, time, Qt::UTC);
    }
    if (m.hasCaptured(9)) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.hasCaptured(11) ? m.captured(11).toInt() : 0;
        if (minutes > 59)
            return std::nullopt;
        const int offset = (hours * 3600 + minutes * 60) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
        // The offset is how far the written time runs ahead of UTC, so it is subtracted:
        // 10:30+05:30 has an offset of 19800 seconds and gives 05:00 UTC.
        return QDateTime(date, time, Qt::UTC).addSecs(-offset);
    }
    const QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid())
        return std::nullopt;
    return local;
}
