// SPDX-License-Identifier: MIT
#pragma once

// Delivers every event posted so far, the low-priority ones included (a widget's repaint
// request is one), and returns once a marker posted after them has arrived: what update() asked
// for has then been painted. False when the marker did not arrive within five seconds.
bool ProcessPendingEvents();
