#pragma once
#include "core/models/CustomerModel.h"
#include "core/models/LedgerEntryModel.h"

#include <vector>

// One customer with the rows of their ledger.
struct CustomerLedger {
    CustomerModel customer;
    std::vector<LedgerEntryModel> entries;
};
