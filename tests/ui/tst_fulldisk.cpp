// SPDX-License-Identifier: MIT
// The window on a full disk: a line that cannot be stored is reported, stays open with what was
// typed, and the totals under the grid stay those of the stored lines; once there is room again
// the same key stores it.
#include "keyentryfixture.h"

#include "controls/dbgrid.h"
#include "core/clock.h"
#include "core/table.h"
#include "support/faultydisk.h"
#include "support/gui/appmain.h"
#include "support/ui/storedtotals.h"
#include "support/ui/windowfixture.h"
#include "ui/tcheq.h"

#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTest>

namespace
{

QStringList shownTotals(const TCHEQ &w)
{
    return {w.lVALOR->text(), w.lJUROS->text(), w.lVALORACUM->text()};
}

QStringList storedTotals(const WindowFixture &f, const TCHEQ &w)
{
    const StoredTotals t = TotalsFromFiles(f.dataFolder(), w.RadioButton1->isChecked());
    return {t.value, t.interest, t.net};
}

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void init() { setTodayForTesting(QDate(2024, 3, 5)); }
    void cleanup() { setTodayForTesting(std::nullopt); }

    void lineThatCannotBeStoredStaysOpen_data();
    void lineThatCannotBeStoredStaysOpen();
    void lineThatCannotBeDeletedStays();
};

void TestFullDisk::lineThatCannotBeStoredStaysOpen_data()
{
    QTest::addColumn<bool>("edit");
    // Every write of a post is failed in turn by the engine's own fault tests; here the disk
    // is full from the line's first write.
    QTest::newRow("new line") << false;
    QTest::newRow("edited line") << true;
}

void TestFullDisk::lineThatCannotBeStoredStaysOpen()
{
    QFETCH(bool, edit);
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    press(Qt::Key_Return);
    typeLine(QStringLiteral("600"), QStringLiteral("15042024"));
    typeLine(QStringLiteral("1000"), QStringLiteral("13042024"));
    if (edit) {
        press(Qt::Key_Escape);
        press(Qt::Key_Up);
        press(Qt::Key_Return); // edits the first line
        QCOMPARE(w.Table2.state(), TableState::Edit);
    }
    type(QStringLiteral("250,5"));
    press(Qt::Key_Return);
    type(QStringLiteral("01052024"));
    QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.join('|')));
    const QStringList before = shownTotals(w);
    QCOMPARE(before, storedTotals(f, w));
    const TableState state = w.Table2.state();

    FaultyDisk disk;
    disk.arm(FaultyDisk::Fault::NoSpace);
    press(Qt::Key_Return); // stores the line
    QVERIFY(disk.tripped());
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY2(f.boxes.first().startsWith(QLatin1String("error: ")) &&
                 f.boxes.first().contains(QLatin1String("No space left on device")),
             qPrintable(f.boxes.first()));
    QCOMPARE(w.Table2.state(), state);
    QCOMPARE(w.Table2.fieldByName(QStringLiteral("VALOR")).asFloat(), 250.5);
    QCOMPARE(w.Table2.fieldByName(QStringLiteral("DATA")).asString(), QStringLiteral("01/05/2024"));
    QCOMPARE(shownTotals(w), before);
    QCOMPARE(storedTotals(f, w), before);

    // Room again: the same key stores the line.
    disk.disarm();
    f.boxes.clear();
    press(Qt::Key_Return);
    QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.join('|')));
    QCOMPARE(w.Table2.recordCount(), 2 + (edit ? 0 : 1));
    QVERIFY(shownTotals(w) != before);
    QCOMPARE(shownTotals(w), storedTotals(f, w));
}

void TestFullDisk::lineThatCannotBeDeletedStays()
{
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    press(Qt::Key_Return);
    typeLine(QStringLiteral("600"), QStringLiteral("15042024"));
    typeLine(QStringLiteral("1000"), QStringLiteral("13042024"));
    typeLine(QStringLiteral("100"), QStringLiteral("16042024"));
    press(Qt::Key_Escape);
    press(Qt::Key_Up);
    const QStringList before = shownTotals(w);
    QCOMPARE(before, storedTotals(f, w));

    FaultyDisk disk;
    disk.arm(FaultyDisk::Fault::NoSpace, 1);
    press(Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(disk.tripped());
    QCOMPARE(f.boxes.size(), 2); // the question, then the error
    QVERIFY2(f.boxes.last().startsWith(QLatin1String("error: ")) &&
                 f.boxes.last().contains(QLatin1String("No space left on device")),
             qPrintable(f.boxes.last()));
    QCOMPARE(w.Table2.recordCount(), 3);
    QCOMPARE(shownTotals(w), before);
    QCOMPARE(storedTotals(f, w), before);

    disk.disarm();
    f.boxes.clear();
    press(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(w.Table2.recordCount(), 2);
    QCOMPARE(shownTotals(w), storedTotals(f, w));
}

CHEQUES_APP_TEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
