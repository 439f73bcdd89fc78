#pragma once
// Interleaved pairs for the benchmarks: A B A B ..., so that a machine that
// gets busier or quieter during the run weighs on both sides alike. Each
// pair gives one ratio A / B; the verdict is the median ratio against the
// target, and the figure is printed last.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tw::bench {

struct Ratios {
    std::vector<double> a, b, ratio; // per pair, in the order measured

    static double medianOf(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double median() const { return medianOf(ratio); }
    double min() const { return ratio.empty() ? 0 : *std::min_element(ratio.begin(), ratio.end()); }
};

// Runs pairs of measurements; a measurement answers a positive figure, or
// a negative one when it failed (the pair is then left out).
inline Ratios interleave(int pairs, const std::function<double()> &a, const std::function<double()> &b)
{
    Ratios r;
    for (int i = 0; i < pairs; ++i) {
        const double x = a();
        const double y = b();
        if (x < 0 || y <= 0)
            continue;
        r.a.push_back(x);
        r.b.push_back(y);
        r.ratio.push_back(x / y);
    }
    return r;
}

// Prints one figure's line: both sides' medians, min and median of the
// ratios, the target; answers whether the median meets it (at most target).
inline bool report(const std::string &what, const std::string &unit, const Ratios &r, double target)
{
    if (r.ratio.empty()) {
        std::printf("%s: no pair measured (target <= %.2f): MISSED\n", what.c_str(), target);
        return false;
    }
    const bool ok = r.median() <= target;
    std::printf("%s: %.2f %s vs %.2f %s, ratio min %.2f median %.2f over %zu pairs (target <= %.2f): %s\n",
                what.c_str(), Ratios::medianOf(r.a), unit.c_str(), Ratios::medianOf(r.b), unit.c_str(), r.min(),
                r.median(), r.ratio.size(), target, ok ? "ok" : "MISSED");
    return ok;
}

// A figure that is not a ratio: the median of the samples against a bound.
inline bool reportValue(const std::string &what, const std::string &unit, const std::vector<double> &samples,
                        double target)
{
    if (samples.empty()) {
        std::printf("%s: nothing measured (target < %.1f %s): MISSED\n", what.c_str(), target, unit.c_str());
        return false;
    }
    const double med = Ratios::medianOf(samples);
    const double worst = *std::max_element(samples.begin(), samples.end());
    const bool ok = med < target;
    std::printf("%s: median %.1f %s, worst %.1f %s over %zu (target < %.1f %s): %s\n", what.c_str(), med, unit.c_str(),
                worst, unit.c_str(), samples.size(), target, unit.c_str(), ok ? "ok" : "MISSED");
    return ok;
}

// A figure shown for information, with no target.
inline void reportInfo(const std::string &what, const std::string &unit, const std::vector<double> &samples)
{
    if (samples.empty()) {
        std::printf("%s: nothing measured\n", what.c_str());
        return;
    }
    std::printf("%s: median %.1f %s over %zu\n", what.c_str(), Ratios::medianOf(samples), unit.c_str(), samples.size());
}

// The exit status: non-zero when any target was missed. The figures'
// lines are the last the benchmark prints.
inline int verdict(bool ok)
{
    std::fflush(stdout);
    return ok ? 0 : 1;
}

} // namespace tw::bench
