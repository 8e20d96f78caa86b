#pragma once
#include "core/models/VendorBillModel.h"

#include <vector>

// The bill list with the totals the server computed over all bills.
struct PayablesSummary {
    double totalPayable = 0.0;
    double overduePayable = 0.0;
    std::vector<VendorBillModel> bills;
};
