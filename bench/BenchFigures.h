#pragma once
// Mean, 95th percentile and maximum of a series of timings, as every benchmark here reports them.

#include <algorithm>
#include <cstddef>
#include <vector>

struct BenchFigures {
    double mean = 0;
    double p95 = 0;
    double max = 0;

    static BenchFigures of(std::vector<double> ms)
    {
        BenchFigures f;
        if (ms.empty())
            return f;
        std::sort(ms.begin(), ms.end());
        for (double v : ms)
            f.mean += v;
        f.mean /= double(ms.size());
        f.p95 = ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * 0.95))];
        f.max = ms.back();
        return f;
    }
};
