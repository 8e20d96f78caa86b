#pragma once
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The ways a member's sales commission is counted, in the order they are offered: the key sent to the
// server and the label shown.
class CommissionTypes {
public:
    static const std::vector<std::pair<QString, QString>>& all();
    // The position of `key` in all(), -1 when it is none of them.
    static int indexOf(const QString& key);
    // A typed rate as a number: 0 for a blank field, none when the text is not a finite decimal number (a typo
    // must not quietly become a rate of 0).
    static std::optional<double> parseRate(const QString& text);
    // The message under a rate field whose text does not read as a number; none when it does.
    static std::optional<QString> rateError(const QString& text);
};
