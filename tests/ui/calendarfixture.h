// SPDX-License-Identifier: MIT
#pragma once

// What the business-day calendar tests share: small file helpers, a calculation started in the
// window, and the test hooks put back after each test.

#include "controls/maskedit.h"
#include "core/clock.h"
#include "core/table.h"
#include "support/ui/windowfixture.h"
#include "ui/tcheq.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QPair>
#include <QTest>

inline void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

inline QString field(Table &t, const char *name)
{
    return t.fieldByName(QLatin1String(name)).asString();
}

// The clock and the window's menu and dialog runners back as they were.
inline void cleanupCalendarTest()
{
    setTodayForTesting(std::nullopt);
    TCHEQ::setMenuRunnerForTesting({});
    TCHEQ::setCalendarDialogRunnerForTesting({});
}

inline void addLine(TCHEQ &w, double value, const QDate &date)
{
    WindowFixture::addLine(w, value, date);
}

// Base date 10/03/2025, rate 3, stored by Gravar; then the lines (value, date).
inline void startCalculation(TCHEQ &w, const QList<QPair<double, QDate>> &lines)
{
    w.DATABASE->setMaskedText(QStringLiteral("10/03/2025"));
    w.TAXA->setMaskedText(QStringLiteral("  3.00"));
    w.BT1Click();
    for (const auto &[value, date] : lines)
        addLine(w, value, date);
}
