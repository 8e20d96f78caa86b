/*
 * Builds the cash buttons by rounding the amount up to each note step, dropping repeats and
 * keeping the five smallest.
 */
#include "features/pos/CashPresets.h"

#include "core/utils/MoneyMath.h"
#include "core/utils/Rounding.h"

#include <algorithm>
#include <cmath>

std::vector<double> CashPresets::forAmount(double amount)
{
    // Negated so that NaN, which fails every comparison, also ends here.
    if (!(amount > 0.0))
        return {0.0};
    const double exact = roundHalfAwayFromZero(amount, 2);
    std::vector<double> presets{exact};
    for (const double step : {1.0, 5.0, 10.0, 50.0, 100.0, 500.0}) {
        // Cleaned first: 37.5 / 0.5-style residue must not push a whole quotient up by one step.
        const double next = std::ceil(money::clean(amount / step)) * step;
        const bool held = std::any_of(presets.begin(), presets.end(),
                                      [&](double p) { return money::same(p, next); });
        if (next > amount && !held)
            presets.push_back(next);
    }
    std::sort(presets.begin(), presets.end());
    // 37.5 yields 37.5, 38, 40, 50, 100 and 500, so 500 is cut.
    if (presets.size() > 5)
        presets.resize(5);
    return presets;
}
