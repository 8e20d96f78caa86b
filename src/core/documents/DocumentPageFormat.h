#pragma once
#include <QString>

#include <optional>

// A paper that documents are laid out and printed on, in PDF points (1 mm = 72 / 25.4 pt). A roll has no
// fixed height: its page is as long as its content.
struct DocumentPageFormat {
    // "80mm", "58mm", "A4", "Letter"
    QString name;
    double widthPt = 0.0;
    std::optional<double> heightPt;
    // The same on every side.
    double marginPt = 0.0;

    bool isRoll() const { return !heightPt; }

    static constexpr double pointsPerMm = 72.0 / 25.4;

    static DocumentPageFormat roll80();
    static DocumentPageFormat roll58();
    static DocumentPageFormat a4();
    static DocumentPageFormat letter();
    // By a document format value: "a4" the A4 page, "58mm" the 58 mm roll, anything else the 80 mm roll.
    static DocumentPageFormat forValue(const QString& format);

    bool operator==(const DocumentPageFormat&) const = default;
};
