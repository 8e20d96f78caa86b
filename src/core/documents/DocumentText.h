#pragma once
#include <QString>

#include <utility>

// How printed documents write numbers.
class DocumentText {
public:
    // The symbol followed by the amount with exactly two decimals and no grouping ("$" and 12.5: "$12.50").
    static QString money(const QString& symbol, double amount);
    // Without decimals when whole, else with two (3 gives "3", 1.5 gives "1.50").
    static QString quantity(double value);
    // The shortest text that reads back as the same number, ".0" added to a whole one (18 gives "18.0").
    static QString rate(double percent);
    // The CGST and SGST halves of an Indian tax, to the cent, adding up to the tax: the first is half the tax
    // rounded, the second what the first leaves (two rounded halves of an odd cent count would print one
    // cent more than the tax).
    static std::pair<double, double> gstHalves(double tax);
};
