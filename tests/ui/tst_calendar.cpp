// SPDX-License-Identifier: MIT
#include "calendarfixture.h"

#include "controls/dbgrid.h"
#include "controls/dbnavigator.h"
#include "controls/maskedit.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/table.h"
#include "support/gui/appmain.h"
#include "support/gui/screenshot.h"
#include "support/tempfolder.h"
#include "ui/calendardialog.h"
#include "ui/settingsfile.h"
#include "ui/tcheq.h"
#include "ui/timp.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// The business-day calendar in the window: cheques.ini and feriados.txt at start and close, the
// switch and the date shift, the state label and the report.
class TestCalendar : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts use Brazilian formatting, with a comma for decimals, a dot for thousands
    // and dd/MM/yyyy dates, so the default locale is set to match before any test runs;
    // cleanupTestCase puts the C locale back.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    // Each test starts from this fixed date, and every expected day count is measured from it:
    // 17/04/2025 is 21 days to the end of March plus 17, giving 38, and 17/01/2025 is 14 + 28 + 10
    // = 52 days before it.
    void init() { setTodayForTesting(QDate(2025, 3, 10)); } // a Monday
    void cleanup() { cleanupCalendarTest(); }

    void readSettings_data();
    void readSettings();
    void writeSettings_data();
    void writeSettings();
    void offByDefault();
    void startWithOptions_data();
    void startWithOptions();
    void unreadableModeStillReadsTheCalendar();
    void unwritableOptionsAreReportedAtClose();
    void toggleRecomputesLikeTheModeSwitch();
    void dateShiftThroughTheWindow();
    void unreadableHolidaysFileIsReported();
    void reportFollowsTheCalendar();
    void labelShowsWhole();
};

void TestCalendar::readSettings_data()
{
    // The content column holds the text of cheques.ini; its markers select a missing file or a
    // folder in its place.
    QTest::addColumn<QByteArray>("content"); // "<none>": no file; "<dir>": a folder in its place
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("floatDays");
    QTest::addColumn<QStringList>("problems"); // texts each problem contains, in order

    QTest::newRow("no file") << QByteArray("<none>") << false << 0 << QStringList();
    QTest::newRow("good") << QByteArray("[Calendario]\r\nFeriadosBancarios=true\r\n"
                                        "DiasCompensacao=1\r\n")
                          << true << 1 << QStringList();
    // Key names and values pass with surrounding blanks and in capitals, and 9 is an accepted
    // float.
    QTest::newRow("capitals and blanks")
        << QByteArray("[Calendario]\nFeriadosBancarios = TRUE\nDiasCompensacao = 9\n") << true << 9
        << QStringList();
    // A key outside [Calendario] is ignored, so the defaults (off, 0) remain.
    QTest::newRow("other sections only")
        << QByteArray("[Outra]\nFeriadosBancarios=true\n") << false << 0 << QStringList();
    QTest::newRow("one key") << QByteArray("[Calendario]\nDiasCompensacao=2\n") << false << 2
                             << QStringList();
    // Each rejected value falls back to its default and yields one problem that quotes the key and
    // the raw text. 12 is out of range while 9 (above) is in.
    QTest::newRow("bad values")
        << QByteArray("[Calendario]\nFeriadosBancarios=talvez\nDiasCompensacao=12\n") << false << 0
        << QStringList{"FeriadosBancarios = 'talvez'", "DiasCompensacao = '12'"};
    // A bad float does not discard a good holiday switch in the same section.
    QTest::newRow("bad float, good holidays")
        << QByteArray("[Calendario]\nFeriadosBancarios=true\nDiasCompensacao=1.5\n") << true << 0
        << QStringList{"DiasCompensacao = '1.5'"};
    QTest::newRow("negative float") << QByteArray("[Calendario]\nDiasCompensacao=-1\n") << false
                                    << 0 << QStringList{"DiasCompensacao = '-1'"};
    QTest::newRow("a list") << QByteArray("[Calendario]\nFeriadosBancarios=true, false\n") << false
                            << 0 << QStringList{"FeriadosBancarios = 'true, false'"};
    QTest::newRow("unreadable") << QByteArray("<dir>") << false << 0
                                << QStringList{"cheques.ini não pôde ser lido"};
}

void TestCalendar::readSettings()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, on);
    QFETCH(int, floatDays);
    QFETCH(QStringList, problems);
    TempFolder folder;
    const QString path = folder.file(kOptionsFileName);
    // A folder at the file's path makes opening it fail. This exercises the unreadable branch,
    // which must still return the defaults.
    if (content == "<dir>")
        QVERIFY(QDir().mkpath(path));
    else if (content != "<none>")
        writeFile(path, content);
    QStringList found;
    const CalendarSettings settings = ReadCalendarSettings(path, &found);
    QCOMPARE(settings.bankHolidays, on);
    QCOMPARE(settings.floatDays, floatDays);
    // The sizes are compared first, so the loop below indexes found only within range. The
    // problems are matched by position and substring.
    QCOMPARE(found.size(), problems.size());
    for (int i = 0; i < problems.size(); ++i)
        QVERIFY2(found[i].contains(problems[i]), qPrintable(found[i]));
}

// The cases cover these outcomes. Defaults with no file create nothing. A new file gets
// DiasCompensacao before FeriadosBancarios. Unchanged values keep the bytes, user comment
// included. [Calendario] is moved to the front while other sections follow after a blank line. A
// rejected value is overwritten by the value in use.
void TestCalendar::writeSettings_data()
{
    QTest::addColumn<QByteArray>("before"); // "<none>": no file
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("floatDays");
    QTest::addColumn<QByteArray>("after"); // "<none>": no file; "<same>": untouched

    QTest::newRow("defaults make no file")
        << QByteArray("<none>") << false << 0 << QByteArray("<none>");
    QTest::newRow("a new file") << QByteArray("<none>") << true << 1
                                << QByteArray("[Calendario]\nDiasCompensacao=1\n"
                                              "FeriadosBancarios=true\n");
    QTest::newRow("the same values leave the file alone")
        << QByteArray("; mine\n[Calendario]\nFeriadosBancarios=true\nDiasCompensacao=3\n") << true
        << 3 << QByteArray("<same>");
    QTest::newRow("other sections kept")
        << QByteArray("[Outra]\nChave=valor\n\n[Calendario]\nFeriadosBancarios=true\n") << false
        << 0
        << QByteArray("[Calendario]\nDiasCompensacao=0\nFeriadosBancarios=false\n\n"
                      "[Outra]\nChave=valor\n");
    QTest::newRow("a bad value replaced by the one used")
        << QByteArray("[Calendario]\nFeriadosBancarios=talvez\nDiasCompensacao=0\n") << false << 0
        << QByteArray("[Calendario]\nDiasCompensacao=0\nFeriadosBancarios=false\n");
}

void TestCalendar::writeSettings()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, on);
    QFETCH(int, floatDays);
    QFETCH(QByteArray, after);
    TempFolder folder;
    const QString path = folder.file(kOptionsFileName);
    if (before != "<none>")
        writeFile(path, before);
    WriteCalendarSettings(path, {on, floatDays});
    QByteArray written = readFile(path);
    // The untouched case compares raw bytes, line endings included, because the file must not be
    // rewritten at all.
    if (after == "<same>") {
        QCOMPARE(written, before);
        return;
    }
    // Elsewhere the line endings are normalized, so the expected text can use \n whatever the
    // writer emits; replace changes written in place.
    QCOMPARE(written.replace("\r\n", "\n"), after);
    // Round trip: whatever was written must read back to the same settings with no problems.
    if (after != "<none>") {
        QStringList problems;
        QCOMPARE(ReadCalendarSettings(path, &problems), (CalendarSettings{on, floatDays}));
        QVERIFY(problems.isEmpty());
    }
}

// With no options the window and its files are as they always were: no label, nothing
// checked, no message even with a feriados.txt full of bad lines, no cheques.ini at close.
void TestCalendar::offByDefault()
{
    WindowFixture f;
    // The bad lines would produce a message if feriados.txt were read, so an empty boxes list
    // proves the file is skipped while the calendar is off.
    writeFile(QDir(f.workFolder()).filePath(kLocalHolidaysFileName), "not a date\n31/02\n");
    TCHEQ &w = f.start();
    QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.join('|')));
    QVERIFY(w.lCALENDARIO->isHidden());
    QVERIFY(!w.Store.calendar().active());
    QCOMPARE(w.menuActions().size(), 6); // the borderô's four commands and the calendar's two
    QVERIFY(!w.findChild<QAction *>(QStringLiteral("FeriadosAction"))->isChecked());
    startCalculation(w, {{600, QDate(2025, 4, 17)}, {700, QDate(2025, 4, 19)}});
    // The plain day counts: the Saturday moved to Monday 21/04, a holiday the program ignores.
    w.Table2.first();
    QCOMPARE(field(w.Table2, "DIAS"), QStringLiteral("38"));
    w.Table2.next();
    QCOMPARE(field(w.Table2, "DATA"), QStringLiteral("21/04/2025"));
    QCOMPARE(field(w.Table2, "DIAS"), QStringLiteral("42"));
    f.closeWindow();
    QCOMPARE(readFile(QDir(f.workFolder()).filePath(kOptionsFileName)), QByteArray("<none>"));
    // The settings file holds the interest mode: 1 for RadioButton1, the default here, and 2 for
    // RadioButton2, as the tests below write and read.
    QCOMPARE(readFile(QDir(f.workFolder()).filePath(kSettingsFileName)), QByteArray("1\r\n"));
    QVERIFY(f.boxes.isEmpty());
}

void TestCalendar::startWithOptions_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("feriados"); // "<none>": no file
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("floatDays");
    QTest::addColumn<QString>("label");     // empty: hidden
    QTest::addColumn<QStringList>("shown"); // what the one message contains; empty: no message
    // Worked values: with float 1 and no local holiday, Friday 17/01 clears on Monday 20/01,
    // giving -49. With 20/01 a local holiday it clears on Tuesday 21/01, giving -48. With float 0
    // the Friday itself counts, giving -52.
    QTest::addColumn<QString>("cleared");   // the day count of 600 dated Friday 17/01/2025

    const QByteArray on1 = "[Calendario]\nFeriadosBancarios=true\nDiasCompensacao=1\n";
    QTest::newRow("holidays and float, no local file")
        << on1 << QByteArray("<none>") << true << 1
        << "Dias úteis: feriados bancários · compensação 1 dia" << QStringList() << "-49";
    QTest::newRow("holidays and float, a good local file")
        << on1 << QByteArray("# Rio\r\n20/01 # São Sebastião\r\n") << true << 1
        << "Dias úteis: feriados bancários · compensação 1 dia" << QStringList() << "-48";
    // Bad lines are named by line number and quoted text. The good 20/01 line is still used, so
    // the count matches the previous row.
    QTest::newRow("bad lines reported, the good ones used")
        << on1 << QByteArray("# Rio\n31/02\n20/01 # São Sebastião\nfesta\n") << true << 1
        << "Dias úteis: feriados bancários · compensação 1 dia"
        << QStringList{"feriados.txt", "linha 2: '31/02'", "linha 4: 'festa'"} << "-48";
    // The local 20/01 is not a holiday while the holidays are off: Monday 20 and Tuesday 21.
    QTest::newRow("float only") << QByteArray("[Calendario]\nDiasCompensacao=2\n")
                                << QByteArray("20/01\n") << false << 2
                                << "Dias úteis: compensação 2 dias" << QStringList() << "-48";
    // FeriadosBancarios=sim is rejected, so the holidays stay off and feriados.txt is not read.
    // That is why its bad 31/02 line goes unreported and only the ini problem appears.
    QTest::newRow("bad values and bad lines in one message")
        << QByteArray("[Calendario]\nFeriadosBancarios=sim\nDiasCompensacao=1\n")
        << QByteArray("31/02\n") << false << 1 << "Dias úteis: compensação 1 dia"
        << QStringList{"FeriadosBancarios = 'sim'"} << "-49";
    // The ini problem and the feriados.txt problem arrive in the same single message. The float
    // falls back to 0, so the Friday date stands at -52.
    QTest::newRow("bad float, holidays on, bad line")
        << QByteArray("[Calendario]\nFeriadosBancarios=true\nDiasCompensacao=x\n")
        << QByteArray("31/02\n") << true << 0 << "Dias úteis: feriados bancários"
        << QStringList{"DiasCompensacao = 'x'", "linha 1: '31/02'"} << "-52";
}

void TestCalendar::startWithOptions()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, feriados);
    QFETCH(bool, on);
    QFETCH(int, floatDays);
    QFETCH(QString, label);
    QFETCH(QStringList, shown);
    QFETCH(QString, cleared);
    WindowFixture f;
    writeFile(QDir(f.workFolder()).filePath(kOptionsFileName), ini);
    // Mode 2 is written so the test can check that the interest mode is still restored when
    // calendar options are present.
    writeFile(QDir(f.workFolder()).filePath(kSettingsFileName), "2\r\n");
    if (feriados != "<none>")
        writeFile(QDir(f.workFolder()).filePath(kLocalHolidaysFileName), feriados);
    TCHEQ &w = f.start();

    // All start-up problems are gathered into at most one box, shown at the "info: " level.
    QCOMPARE(f.boxes.size(), shown.isEmpty() ? 0 : 1);
    for (const QString &text : shown)
        QVERIFY2(f.boxes.first().startsWith(QStringLiteral("info: ")) &&
                     f.boxes.first().contains(text),
                 qPrintable(f.boxes.first()));
    // Nothing else lost: the interest mode and the new calculation.
    QVERIFY(w.RadioButton2->isChecked());
    QCOMPARE(w.Table1.state(), TableState::Insert);
    QCOMPARE(w.Store.calendar().bankHolidays(), on);
    QCOMPARE(w.Store.calendar().floatDays(), floatDays);
    QCOMPARE(w.findChild<QAction *>(QStringLiteral("FeriadosAction"))->isChecked(), on);
    // The label is hidden exactly when no text is expected; the text comparison then checks it is
    // empty.
    QCOMPARE(w.lCALENDARIO->isHidden(), label.isEmpty());
    QCOMPARE(w.lCALENDARIO->text(), label);

    // Friday 17/01/2025 before the base date 10/03/2025 (-52 days), cleared after the float.
    startCalculation(w, {{600, QDate(2025, 1, 17)}});
    QCOMPARE(field(w.Table2, "DIAS"), cleared);
}

void TestCalendar::unreadableModeStillReadsTheCalendar()
{
    WindowFixture f;
    // A folder in place of the settings file makes reading the interest mode fail. cheques.ini
    // must still be read and applied despite that error.
    QVERIFY(QDir().mkpath(QDir(f.workFolder()).filePath(kSettingsFileName)));
    writeFile(QDir(f.workFolder()).filePath(kOptionsFileName),
              "[Calendario]\nFeriadosBancarios=true\n");
    TCHEQ &w = f.start();
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY(f.boxes.first().startsWith(QStringLiteral("error: File access denied")));
    QVERIFY(w.Store.calendar().bankHolidays());
    QVERIFY(!w.lCALENDARIO->isHidden());
}

// cheques.ini that cannot be written is said so at close; the interest mode is written anyway
// and the window closes.
void TestCalendar::unwritableOptionsAreReportedAtClose()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    // F9 turns the holidays on, so the close has a non-default setting to write. Defaults would
    // write no file and reach no error.
    QTest::keyClick(&w, Qt::Key_F9);
    // The folder is created after start, so reading succeeded and only the write at close fails.
    QVERIFY(QDir().mkpath(QDir(f.workFolder()).filePath(kOptionsFileName)));
    w.RadioButton2->setChecked(true);
    f.closeWindow();
    QVERIFY(!w.isVisible());
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY2(f.boxes.first().startsWith(QStringLiteral("error: Não foi possível gravar")),
             qPrintable(f.boxes.first()));
    QCOMPARE(readFile(QDir(f.workFolder()).filePath(kSettingsFileName)), QByteArray("2\r\n"));
}

// F9 with lines present: every line and the totals recomputed as the mode switch does, in
// both modes; the stored dates stay.
void TestCalendar::toggleRecomputesLikeTheModeSwitch()
{
    WindowFixture f;
    writeFile(QDir(f.workFolder()).filePath(kOptionsFileName), "[Calendario]\nDiasCompensacao=1\n");
    TCHEQ &w = f.start();
    // 17/04 clears Friday 18/04 (39 days) while the holidays are off, Tuesday 22/04 (43 days)
    // while they are on; 24/04 clears Friday 25/04 (46 days) either way.
    startCalculation(w, {{600, QDate(2025, 4, 17)}, {1000, QDate(2025, 4, 24)}});
    // The simple-mode totals are each value times its days at 0,1% a day: 600×39 + 1000×46 = 69
    // 400 thousandths, which is 69,40. With 43 days the total is 71,80. The net is 1.600,00 less
    // the interest.
    struct Expected {
        bool on;
        bool simple;
        QString days;
        QString interest; // the total under the grid
        QString net;
    };
    const Expected steps[] = {
        {false, true, QStringLiteral("39"), QStringLiteral("69,40"), QStringLiteral("1.530,60")},
        {true, true, QStringLiteral("43"), QStringLiteral("71,80"), QStringLiteral("1.528,20")},
        {true, false, QStringLiteral("43"), QStringLiteral("72,51"), QStringLiteral("1.527,49")},
        {false, false, QStringLiteral("39"), QStringLiteral("70,04"), QStringLiteral("1.529,96")},
        {false, true, QStringLiteral("39"), QStringLiteral("69,40"), QStringLiteral("1.530,60")},
    };
    for (const Expected &step : steps) {
        // F9 is pressed only when the switch differs from the step, and each press must update
        // both the checked action and the label.
        if (w.Store.calendar().bankHolidays() != step.on) {
            QTest::keyClick(&w, Qt::Key_F9);
            QCOMPARE(w.findChild<QAction *>(QStringLiteral("FeriadosAction"))->isChecked(),
                     step.on);
            QCOMPARE(w.lCALENDARIO->text().contains(QStringLiteral("feriados")), step.on);
        }
        // click() goes through the radio button as a user would, so the window's mode-switch path
        // runs. The last step returns to the first state and must give identical figures.
        if (w.RadioButton1->isChecked() != step.simple)
            (step.simple ? w.RadioButton1 : w.RadioButton2)->click();
        QCOMPARE(w.lJUROS->text(), step.interest);
        QCOMPARE(w.lVALORACUM->text(), step.net);
        QCOMPARE(w.lVALOR->text(), QStringLiteral("1.600,00"));
        w.Table2.first();
        QCOMPARE(field(w.Table2, "DATA"), QStringLiteral("17/04/2025"));
        QCOMPARE(field(w.Table2, "DIAS"), step.days);
        w.Table2.next();
        QCOMPARE(field(w.Table2, "DIAS"), QStringLiteral("46"));
        // The sums the window keeps are those a fresh pass over the lines gives.
        const double interest = w.Store.SumJUROS;
        w.Store.RecomputeTotals();
        QCOMPARE(w.Store.SumJUROS, interest);
    }
    QVERIFY(f.boxes.isEmpty());
}

// Typed with the holidays on, Christmas is stored as the 26th; a line stored before keeps its
// date until it is stored again.
void TestCalendar::dateShiftThroughTheWindow()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    // The line is typed while the holidays are off, so Christmas is stored as typed.
    startCalculation(w, {{600, QDate(2025, 12, 25)}});
    QCOMPARE(field(w.Table2, "DATA"), QStringLiteral("25/12/2025"));
    QTest::keyClick(&w, Qt::Key_F9);
    QVERIFY(w.Store.calendar().bankHolidays());
    w.Table2.first();
    // Turning the holidays on recomputes but leaves the stored date of an existing line as it was.
    QCOMPARE(field(w.Table2, "DATA"), QStringLiteral("25/12/2025"));
    addLine(w, 700, QDate(2025, 12, 25));
    QCOMPARE(field(w.Table2, "DATA"), QStringLiteral("26/12/2025"));
    w.Table2.first();
    // Editing and posting the line unchanged stores it again, and only that applies the shift to
    // 26/12.
    w.Table2.edit();
    w.Table2.post();
    QCOMPARE(field(w.Table2, "DATA"), QStringLiteral("26/12/2025"));
}

void TestCalendar::unreadableHolidaysFileIsReported()
{
    WindowFixture f;
    QVERIFY(QDir().mkpath(QDir(f.workFolder()).filePath(kLocalHolidaysFileName)));
    TCHEQ &w = f.start();
    QVERIFY(f.boxes.isEmpty()); // the holidays are off: the file is not read
    int dialogs = 0;
    // The runner counts dialog openings. Shift+F9 must not open the dialog when feriados.txt
    // cannot be read and must report an error instead.
    TCHEQ::setCalendarDialogRunnerForTesting([&](CalendarDialog &) { return ++dialogs; });
    QTest::keyClick(w.DATABASE, Qt::Key_F9, Qt::ShiftModifier);
    QCOMPARE(dialogs, 0);
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY2(f.boxes.first().startsWith(QStringLiteral("error: Não foi possível ler")),
             qPrintable(f.boxes.first()));
    // F9 turns the holidays on without the local ones and says why.
    QTest::keyClick(w.DATABASE, Qt::Key_F9);
    QVERIFY(w.Store.calendar().bankHolidays());
    QCOMPARE(f.boxes.size(), 2);
    // The second report is only "info": the holidays are still turned on, without the local file.
    QVERIFY(f.boxes.last().startsWith(QStringLiteral("info: Não foi possível ler")));
}

// The report calculates its lines by the window's calendar and says so at its foot; with the
// calendar off its foot is as it was.
void TestCalendar::reportFollowsTheCalendar()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    startCalculation(w, {{600, QDate(2025, 4, 17)}});
    // Each call builds a fresh TIMP form over the data folder, so it reads the window's current
    // lines; value(0) takes the first page.
    const auto generate = [&w] {
        TIMP form(w);
        form.Table2.setDatabaseName(DataFolder());
        form.Table2.open();
        return form.QuickRep1.generate().pages.value(0);
    };
    LaidOutPage page = generate();
    // With the calendar off the report shows the plain 38 days and has no calendar label at its
    // foot.
    QCOMPARE(page.textsOf("QRDBText2"), QStringList{"38"});
    QVERIFY(!page.findText("QRLabel13"));

    TCHEQ::setCalendarDialogRunnerForTesting([](CalendarDialog &d) {
        d.floatSpin->setValue(1);
        return int(QDialog::Accepted);
    });
    // Shift+F9 applies float 1 through the accepted dialog, then F9 turns the holidays on.
    // Thursday 17/04 passes holiday Friday 18/04 and Monday 21/04 (Tiradentes) and clears on
    // Tuesday 22/04, 43 days out.
    QTest::keyClick(&w, Qt::Key_F9, Qt::ShiftModifier);
    QTest::keyClick(&w, Qt::Key_F9);
    page = generate();
    QCOMPARE(page.textsOf("QRDBText2"), QStringList{"43"});
    // 600 × 43 × 0,001 gives 25,80, the interest for the recomputed line.
    QCOMPARE(page.textsOf("QRDBText4"), QStringList{"25,80"});
    QCOMPARE(page.textsOf("QRLabel13"),
             QStringList{"Dias úteis: feriados bancários · compensação 1 dia"});
    w.Table2.first();
    QCOMPARE(field(w.Table2, "DIAS"), QStringLiteral("43"));
}

// The longest words the label can say fit its room right of the navigator, on the window's
// background, over the locked line panel too.
void TestCalendar::labelShowsWhole()
{
    WindowFixture f;
    // A float of 9 is the largest accepted value in the read cases and takes the plural "dias",
    // which gives the longest label text.
    writeFile(QDir(f.workFolder()).filePath(kOptionsFileName),
              "[Calendario]\nFeriadosBancarios=true\nDiasCompensacao=9\n");
    TCHEQ &w = f.start();
    QLabel *label = w.lCALENDARIO;
    QCOMPARE(label->text(), QStringLiteral("Dias úteis: feriados bancários · compensação 9 dias"));
    QVERIFY(label->isVisible());
    QVERIFY(!w.Panel3->isEnabled());
    // heightForWidth at the current width not exceeding the height means the wrapped text fits
    // without clipping.
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
             qPrintable(QString::number(label->heightForWidth(label->width()))));
    const QRect navigator = w.DBNavigator1->geometry();
    QVERIFY(label->geometry().left() > navigator.right());
    QVERIFY(label->geometry().right() < w.Panel3->contentsRect().right());
    // Panel3 is disabled at this point. Requiring the label's disabled text colour to equal its
    // active one keeps the label from being greyed out.
    QCOMPARE(label->palette().color(QPalette::Disabled, QPalette::WindowText),
             label->palette().color(QPalette::Active, QPalette::WindowText));
    QVERIFY(KeepScreenshot(w.grab().toImage(), QStringLiteral("mainwindow-calendar.png")));
}

CHEQUES_APP_TEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
