// SPDX-License-Identifier: MIT
#pragma once

// Key and mouse events on a started main window, as a user types: what the header entry and
// line entry tests share.

#include "controls/dbgrid.h"
#include "support/ui/windowfixture.h"
#include "ui/tcheq.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

inline QWidget *focused()
{
    return QApplication::focusWidget();
}

// Types a text into whatever has the focus, one key event per character, as a user does.
inline void type(const QString &text)
{
    for (QChar c : text) {
        QWidget *target = focused();
        QVERIFY(target);
        QTest::keyClick(target, c.toLatin1());
    }
}

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *target = focused();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

// Types characters a keyboard layout may give but no Qt key names: key events that carry only
// their text.
inline void typeText(QWidget *target, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

inline QString cell(const TCHEQ &w, int row, int column)
{
    return w.DBGrid1->gridModel()->index(row, column).data().toString();
}

enum Column { VALOR, DATA, DIAS, JUROS, VALORDESC };

// Starts a window and saves a header (base 01/03/2024, rate 3.50) through the keyboard.
inline TCHEQ &startSaved(WindowFixture &f)
{
    TCHEQ &w = f.start();
    type(QStringLiteral("01032024"));
    press(Qt::Key_Return);
    type(QStringLiteral("3,5"));
    press(Qt::Key_Return);
    press(Qt::Key_Return); // empty reminder: on to Gravar
    press(Qt::Key_Return); // Gravar
    return w;
}

// Types one cheque into the grid: value, Enter, date, Enter.
inline void typeLine(const QString &value, const QString &date)
{
    type(value);
    press(Qt::Key_Return);
    type(date);
    press(Qt::Key_Return);
}
