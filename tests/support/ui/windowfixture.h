// SPDX-License-Identifier: MIT
#pragma once

#include "support/gui/boxsink.h"
#include "support/tempfolder.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAbstractItemModelTester;
class TCHEQ;

// A main window started in temporary folders: a working folder with the templates (written by
// the engine) and the background, and a data folder through CHEQUES_WINDIR. Every message box
// goes into `boxes` ("error: ...", "info: ...", "confirm: ...") and confirmations answer
// `confirmAnswer` (the fixture's BoxSink, which also fails the test on a real modal window);
// the maker's address opened goes in as "open: ...". The grid's model is checked all along by
// Qt's model tester.
class WindowFixture
{
public:
    WindowFixture();
    ~WindowFixture();

    // Creates the window, runs its creation handler and shows it.
    TCHEQ &start();
    TCHEQ *window() const { return m_window.get(); }
    // Closes the window the way the close box does.
    void closeWindow();

    // start(), then a calculation stored by Gravar with the base date today, rate 3 and the
    // reminder "CLIENTE", in simple or compound interest, and `lines` (value, days after today)
    // stored; the boxes shown so far are cleared.
    TCHEQ &startCalculation(const QList<QPair<double, int>> &lines, bool simple = true);
    // One line typed into the line table and stored.
    static void addLine(TCHEQ &w, double value, const QDate &date);

    QString workFolder() const { return m_work.path(); }
    QString dataFolder() const;

    BoxSink sink;
    QStringList &boxes = sink.boxes;
    bool &confirmAnswer = sink.confirmAnswer;

private:
    TempFolder m_work;
    TempFolder m_windows;
    std::unique_ptr<TCHEQ> m_window;
    std::unique_ptr<QAbstractItemModelTester> m_gridModelTester;
};
