#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Reads the ISO 8601 texts the server and the offline files carry: a date ("2025-03-05") or a date and
// time ("2025-03-05T10:30", "2025-03-05 10:30:15.250", basic forms without separators too), with an
// optional zone ("Z", "+05:30", "-0800", "+05"). A text with a zone gives that instant in UTC; a text
// without one is a local time. Anything else, and values off the calendar or the clock, give none.
class IsoDateTime {
public:
    static std::optional<QDateTime> parse(const QString& text);
};
