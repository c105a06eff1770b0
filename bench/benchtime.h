// Timing for benchmarks that measure two things in turn within every
// iteration and report their medians and ratio.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace bq::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace bq::bench
