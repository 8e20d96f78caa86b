/*
 * Reads the list counts from the answer's stats object; one wrongly typed count fails the whole
 * read.
 */
#include "features/consignments/ConsignmentStats.h"

ConsignmentStats ConsignmentStats::fromJson(const json::Object& stats)
{
    ConsignmentStats s;
    s.dispatched = json::strictWhole(stats, "dispatched");
    s.reconciled = json::strictWhole(stats, "reconciled");
    s.finalized = json::strictWhole(stats, "finalized");
    return s;
}
