// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

// The cores this process may run on.
int UsableCores();

// Runs work(0) .. work(count - 1), each exactly once, on up to `threads` threads taking the next
// piece as they become free; returns when every piece is done. `work` must not throw.
void RunWorkList(int count, int threads, const std::function<void(int)> &work);
