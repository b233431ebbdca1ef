// SPDX-License-Identifier: MIT
#pragma once

#include "shell/messages.h"

#include <QStringList>
#include <functional>
#include <memory>

// The one stand-in for the program's message boxes in the tests, for as long as it lives:
//  - every box goes into `boxes` as "error: text", "info: text" or "confirm: text", and a
//    confirmation answers `confirmAnswer`;
//  - a real modal window that opens meanwhile (a box that went past the sink, a stock dialog)
//    fails the running test and is closed, so that the test never waits on it;
//  - an exception that got past the handlers' guard to Application::notify fails the test.
class BoxSink
{
public:
    BoxSink();
    ~BoxSink();
    BoxSink(const BoxSink &) = delete;
    BoxSink &operator=(const BoxSink &) = delete;

    QStringList boxes;
    bool confirmAnswer = true;
    // Called for every box as it comes, after it was written down (a test that acts while a
    // box would be up).
    std::function<void(Messages::Kind kind, const QString &text)> onBox;

    // The texts of the boxes without their kind.
    QStringList texts() const;
    // A modal window of this class (or a subclass) is one the test opens and drives itself.
    void allowModal(const char *className);
    // Modal windows closed because they opened unexpectedly, as "Class: title".
    const QStringList &unexpectedWindows() const;

private:
    class Watcher;
    std::unique_ptr<Watcher> m_watcher;
    int m_lastNetAtStart = 0;
};
