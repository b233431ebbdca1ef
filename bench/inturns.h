// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <vector>

// The median of a set of times: one slow run (a cache, the allocator, the disk) is no trend.
template <typename T> double Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return double(values[values.size() / 2]);
}

// Our code and its peer timed in turns: each run of ours is paired with the peer's run that
// follows it, and the two share whatever the machine is doing then. The ratio is the median of
// the pairs' ratios; the machine's slow and fast stretches, which move both runs of a pair
// alike, cancel in each pair instead of shifting either median.
struct InTurns {
    std::vector<double> ours, peer, ratios;

    void add(double oursTime, double peerTime)
    {
        ours.push_back(oursTime);
        peer.push_back(peerTime);
        ratios.push_back(oursTime / peerTime);
    }
    double ratio() const { return Median(ratios); }
};
