#pragma once
// A quantity and its unit as a line of text reads it ("-5 pcs", "12 kg"). On a right-to-left page the
// number keeps its own left-to-right order, so its sign stays in front of its digits and the unit follows
// it in the page's reading order ("قطعة -5"); a page that runs left to right gets the plain text.

#include <QString>
#include <Qt>

QString quantityText(const QString& number, const QString& unit, Qt::LayoutDirection page);
