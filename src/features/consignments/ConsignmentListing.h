#pragma once
#include "features/consignments/ConsignmentModel.h"
#include "features/consignments/ConsignmentStats.h"

#include <vector>

// One answer of the consignment list: the rows, in the server's order, and the counts of the same answer.
struct ConsignmentListing {
    std::vector<ConsignmentModel> consignments;
    ConsignmentStats stats;
};
