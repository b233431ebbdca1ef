// SPDX-License-Identifier: MIT
#pragma once

// Halves [lo, hi], over which `f` changes sign (`atLo` is f(lo)), until `closeEnough(lo, hi)`,
// until the middle can no longer be told from an end, or for 200 steps at the most. A middle
// where `f` is exactly 0 is returned at once; otherwise the middle of the last interval.
template <typename Real, typename Function, typename CloseEnough>
Real Bisect(Function f, Real lo, Real hi, Real atLo, CloseEnough closeEnough)
{
    for (int step = 0; step < 200 && !closeEnough(lo, hi); ++step) {
        const Real mid = (lo + hi) / 2;
        if (mid <= lo || mid >= hi)
            break;
        const Real atMid = f(mid);
        if (atMid == 0)
            return mid;
        if ((atMid < 0) == (atLo < 0)) {
            lo = mid;
            atLo = atMid;
        } else {
            hi = mid;
        }
    }
    return (lo + hi) / 2;
}
