// SPDX-License-Identifier: MIT
#include "cli/workqueue.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

// Qt may report no count or a count below one; the floor keeps the result at 1, so callers always
// get at least one thread.
int UsableCores()
{
    return std::max(1, QThread::idealThreadCount());
}

void RunWorkList(int count, int threads, const std::function<void(int)> &work)
{
    // The shared counter hands each index out exactly once: every post-increment returns a fresh
    // number, and a worker stops at the first one that reaches count.
    std::atomic<int> next{0};
    const auto worker = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    // The calling thread works too, hence the minus one. With count 3 and threads 8, the clamp
    // gives 3, so 2 extra threads start. With count 0, no thread starts and the caller's loop ends
    // at once.
    const int extra = std::clamp(threads, 1, std::max(count, 1)) - 1;
    std::vector<std::thread> pool;
    pool.reserve(size_t(extra));
    for (int t = 0; t < extra; ++t)
        pool.emplace_back(worker);
    worker(); // this thread takes its share too
    for (std::thread &thread : pool)
        thread.join();
}
