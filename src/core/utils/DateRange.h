#pragma once
#include <QDate>

// A range of calendar days, both ends included.
struct DateRange {
    DateRange() = default;
    DateRange(QDate startDate, QDate endDate) : start(startDate), end(endDate) {}

    QDate start;
    QDate end;

    friend bool operator==(const DateRange&, const DateRange&) = default;
};
