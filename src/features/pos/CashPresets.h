#pragma once
// The one-tap cash amounts offered when a customer pays cash: the amount itself, then the next round notes.

#include <vector>

class CashPresets {
public:
    // One to five amounts, ascending: `amount` to the cent first, then each smallest multiple of 1, 5, 10,
    // 50, 100 and 500 that is above it (each held once). 0 or less gives the single amount 0.
    static std::vector<double> forAmount(double amount);
};
