/*
 * Builds the supported papers as plain values in points and picks one by its format text; 80 mm
 * becomes about 226.8 pt.
 */
#include "core/documents/DocumentPageFormat.h"

DocumentPageFormat DocumentPageFormat::roll80()
{
    return {QStringLiteral("80mm"), 80 * pointsPerMm, std::nullopt, 4 * pointsPerMm};
}

DocumentPageFormat DocumentPageFormat::roll58()
{
    return {QStringLiteral("58mm"), 58 * pointsPerMm, std::nullopt, 4 * pointsPerMm};
}

DocumentPageFormat DocumentPageFormat::a4()
{
    return {QStringLiteral("A4"), 210 * pointsPerMm, 297 * pointsPerMm, 20 * pointsPerMm};
}

DocumentPageFormat DocumentPageFormat::letter()
{
    return {QStringLiteral("Letter"), 612.0, 792.0, 72.0};
}

// The match is exact and case-sensitive, so "A4" gives the 80 mm roll, as an empty text does.
DocumentPageFormat DocumentPageFormat::forValue(const QString& format)
{
    if (format == u"a4")
        return a4();
    if (format == u"58mm")
        return roll58();
    return roll80();
}
