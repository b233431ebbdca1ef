// SPDX-License-Identifier: MIT
#include "controls/dbgrid.h"
#include "controls/maskedit.h"
#include "controls/ovalbutton.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/tablefile.h"
#include "support/gui/appmain.h"
#include "support/tempfolder.h"
#include "support/ui/windowfixture.h"
#include "ui/bitmapfile.h"
#include "ui/settingsfile.h"
#include "ui/tcheq.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

// The main window's start-up and closing: the settings file, missing or damaged files it meets,
// the line being typed at close, and the error box.
class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts with today pinned to 5 March 2024, so every date shown can be compared with
    // "05/03/2024". The cleanup that follows clears the pin so that later code reads the real
    // clock.
    void init() { setTodayForTesting(QDate(2024, 3, 5)); }
    void cleanup() { setTodayForTesting(std::nullopt); }
    void startUp();
    void settings_data();
    void settings();
    void closingWritesTheMode_data();
    void closingWritesTheMode();
    void closingDropsTheLineBeingTyped_data();
    void closingDropsTheLineBeingTyped();
    void unwritableSettingsIsReportedAndCloses();
    void missingBackgroundIsReported();
    void damagedBackgroundIsReported();
    void damagedTableFileAtStart_data();
    void damagedTableFileAtStart();
    void missingTemplateKeepsTheMode();
    void errorBox_data();
    void errorBox();
};

void TestStartUp::startUp()
{
    // Every box the window shows lands in f.boxes as one string: a kind such as "error:" or
    // "info:", then the text. The assertions below count these strings and match their starts.
    WindowFixture f;
    TCHEQ &w = f.start();
    // On failure this prints every box joined by '|', so the report shows what start-up complained
    // about.
    QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.join('|')));
    // Unsaved new header: header panel and Gravar on, line panel off.
    QVERIFY(w.Panel2->isEnabled());
    QVERIFY(w.BT1->isEnabled());
    QVERIFY(!w.Panel3->isEnabled());
    QVERIFY(w.Table1.active());
    QVERIFY(w.Table2.active());
    QVERIFY(w.Table2.isEmpty());
    // A fresh start leaves Table1 in Insert with the first code, 000001. The new calculation is
    // being typed but has not been saved yet.
    QCOMPARE(w.Table1.state(), TableState::Insert);
    QCOMPARE(w.Table1.fieldByName(QStringLiteral("COD")).asString(), QStringLiteral("000001"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.DATABASE));
    QCOMPARE(w.DATABASE->maskedText(), QStringLiteral("05/03/2024"));
    // The masked rate input shows blanks and a decimal point, "  0.00". The total labels below
    // show a comma, "0,00", so the two kinds of controls are checked in their own formats.
    QCOMPARE(w.TAXA->maskedText(), QStringLiteral("  0.00"));
    QCOMPARE(w.lDATA->text(), QStringLiteral("05/03/2024"));
    QCOMPARE(w.lVALOR->text(), QStringLiteral("0,00"));
    QCOMPARE(w.lJUROS->text(), QStringLiteral("0,00"));
    QCOMPARE(w.lVALORACUM->text(), QStringLiteral("0,00"));
    // The data folder was seeded.
    QVERIFY(QFile::exists(QDir(f.dataFolder()).filePath(QStringLiteral("Aux_Jur1.db"))));
    // Table2's folder is compared with the cleaned data folder path plus a trailing '/'.
    QCOMPARE(w.Table2.databaseName(), QDir(f.dataFolder()).path() + QLatin1Char('/'));
}

void TestStartUp::settings_data()
{
    QTest::addColumn<QByteArray>("content"); // "<none>": no file; "<dir>": unreadable
    QTest::addColumn<bool>("simple");
    QTest::addColumn<bool>("error");
    QTest::newRow("no file") << QByteArray("<none>") << true << false;
    // Only a first line of exactly "1" chooses simple mode, with or without CR LF. "2", "1 " with
    // a blank and an empty file all give compound. A missing file gives simple, and so does an
    // unreadable one, which also shows a box.
    QTest::newRow("1") << QByteArray("1\r\n") << true << false;
    QTest::newRow("1 without line end") << QByteArray("1") << true << false;
    QTest::newRow("2") << QByteArray("2\r\n") << false << false;
    QTest::newRow("1 and a blank") << QByteArray("1 \r\n") << false << false;
    QTest::newRow("empty") << QByteArray("") << false << false;
    QTest::newRow("unreadable") << QByteArray("<dir>") << true << true;
}

void TestStartUp::settings()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, simple);
    QFETCH(bool, error);
    WindowFixture f;
    const QString path = QDir(f.workFolder()).filePath(kSettingsFileName);
    if (content == "<dir>") {
        // A folder in place of the settings file makes reading it fail.
        QVERIFY(QDir().mkpath(path)); // a folder in its place cannot be read as a file
    } else if (content != "<none>") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    TCHEQ &w = f.start();
    QCOMPARE(w.RadioButton1->isChecked(), simple);
    QCOMPARE(w.RadioButton2->isChecked(), !simple);
    // Only the unreadable case may show a box, and then exactly one.
    QCOMPARE(f.boxes.size(), error ? 1 : 0);
    if (error)
        QVERIFY(f.boxes.first().startsWith(QStringLiteral("error: File access denied")));
    // The new calculation was made either way.
    QCOMPARE(w.Table1.state(), TableState::Insert);
}

void TestStartUp::closingWritesTheMode_data()
{
    QTest::addColumn<QByteArray>("before"); // "<none>": no file
    QTest::addColumn<bool>("simple");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("simple") << QByteArray("<none>") << true << QByteArray("1\r\n");
    QTest::newRow("compound") << QByteArray("<none>") << false << QByteArray("2\r\n");
    QTest::newRow("simple over compound") << QByteArray("2\r\n") << true << QByteArray("1\r\n");
    QTest::newRow("compound over simple") << QByteArray("1\r\n") << false << QByteArray("2\r\n");
    QTest::newRow("the same again") << QByteArray("2\r\n") << false << QByteArray("2\r\n");
    // Closing rewrites the whole file. The extra "2\r\n" after the first line does not survive.
    QTest::newRow("the same line, more after it")
        << QByteArray("1\r\n2\r\n") << true << QByteArray("1\r\n");
    // A bare "1" comes back as "1\r\n", so the written line always ends in CR LF.
    QTest::newRow("the same line without CR LF") << QByteArray("1") << true << QByteArray("1\r\n");
}

void TestStartUp::closingWritesTheMode()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, simple);
    QFETCH(QByteArray, written);
    WindowFixture f;
    if (before != "<none>") {
        QFile file(QDir(f.workFolder()).filePath(kSettingsFileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    TCHEQ &w = f.start();
    (simple ? w.RadioButton1 : w.RadioButton2)->setChecked(true);
    f.closeWindow();
    QFile file(QDir(f.workFolder()).filePath(kSettingsFileName));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), written);
    // Closing also closes both tables.
    QVERIFY(!w.Table1.active());
    QVERIFY(!w.Table2.active());
}

void TestStartUp::closingDropsTheLineBeingTyped_data()
{
    // These are three ways to close: the Sair button, the window's close box and the Alt+F4 key.
    QTest::addColumn<QString>("how");
    QTest::newRow("Sair") << "Sair";
    QTest::newRow("close box") << "close box";
    QTest::newRow("Alt+F4") << "Alt+F4";
}

void TestStartUp::closingDropsTheLineBeingTyped()
{
    QFETCH(QString, how);
    WindowFixture f;
    TCHEQ &w = f.start();
    // Gravar saves the header, which disables BT1 and opens the lines for typing.
    w.BT1Click();
    QVERIFY(!w.BT1->isEnabled());
    // Leaves a line with VALOR 600 in Insert state, never posted.
    w.Table2.append();
    w.Table2.fieldByName(QStringLiteral("VALOR")).setAsFloat(600);
    QCOMPARE(w.Table2.state(), TableState::Insert);
    if (how == QLatin1String("Sair"))
        w.BitBtn3Click();
    else if (how == QLatin1String("close box"))
        w.close();
    else
        QTest::keyClick(&w, Qt::Key_F4, Qt::AltModifier);
    if (w.isVisible())
        w.close(); // no window manager offscreen: Alt+F4 is the platform's, not ours
    QVERIFY(!w.isVisible());
    QVERIFY(!w.Table2.active());
    // A fresh Table on Aux_Jur1.db in the data folder reads what actually reached the disk. Its
    // being empty shows the 600 line was dropped, not saved.
    Table lines;
    lines.setDatabaseName(f.dataFolder());
    lines.setTableName(QStringLiteral("Aux_Jur1.db"));
    lines.open();
    QVERIFY(lines.isEmpty());
    // Every way of closing still writes the settings file.
    QVERIFY(QFile::exists(QDir(f.workFolder()).filePath(kSettingsFileName)));
}

void TestStartUp::unwritableSettingsIsReportedAndCloses()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    // After a normal start, a folder takes the settings file's place so that writing it at close
    // fails.
    QVERIFY(QDir().mkpath(QDir(f.workFolder()).filePath(kSettingsFileName)));
    // Clearing the boxes shown at start-up leaves only the box from closing to be counted.
    f.boxes.clear();
    w.close();
    // The window closes even though the mode could not be saved.
    QVERIFY(!w.isVisible());
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY(f.boxes.first().startsWith(QStringLiteral("error: File access denied")));
}

void TestStartUp::missingBackgroundIsReported()
{
    WindowFixture f;
    // Deleting fundo.bmp from the work folder before start-up makes the background missing.
    QFile::remove(QDir(f.workFolder()).filePath(QStringLiteral("fundo.bmp")));
    TCHEQ &w = f.start();
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY2(f.boxes.first().startsWith(QStringLiteral("error: Cannot open file \"")),
             qPrintable(f.boxes.first()));
    // The message is a full sentence, ending in a full stop.
    QVERIFY(f.boxes.first().endsWith(QLatin1Char('.')));
    // Start-up went on: the data folder was prepared and the calculation started.
    QVERIFY(w.Table1.active());
    // The data folder was still set on Table1 after the failed background load.
    QCOMPARE(w.Table1.databaseName(), QDir(f.dataFolder()).path() + QLatin1Char('/'));
}

// A background cut short is reported as a missing one is, and the window goes on without it:
// painted as far as it goes, the rest black, it would hide the texts drawn over it.
void TestStartUp::damagedBackgroundIsReported()
{
    WindowFixture f;
    const QString path = TCHEQ::backgroundPath(f.workFolder());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Cutting the file to 4000 bytes means the picture cannot be read whole.
    QVERIFY(file.resize(4000));
    file.close();
    TCHEQ &w = f.start();
    QCOMPARE(f.boxes.size(), 1);
    // The box quotes the exact path of the background file.
    QVERIFY2(
        f.boxes.first().startsWith(QStringLiteral("error: Cannot open file \"%1\".").arg(path)),
        qPrintable(f.boxes.first()));
    // No partial picture is shown: the image control holds no pixmap.
    QVERIFY(w.Image1->pixmap().isNull());
    QVERIFY(w.Table1.active());
    QCOMPARE(w.Table1.databaseName(), QDir(f.dataFolder()).path() + QLatin1Char('/'));
}

// A damaged table file met at start-up is set aside, one message says so, and the calculation
// starts with the saved mode; it is kept at close.
void TestStartUp::damagedTableFileAtStart_data()
{
    QTest::addColumn<QString>("file");
    // True puts a folder where the file should be; false writes 3000 bytes of 'x'.
    QTest::addColumn<bool>("folder"); // a folder in its place, else garbage
    // The rows damage each kind of file: Aux_Jur1 as .db and .px, and Cal_jur1 as .DBF and .mdx.
    // The .db and .mdx are also tried as folders.
    QTest::newRow("garbage .db") << "Aux_Jur1.db" << false;
    QTest::newRow("garbage .px") << "Aux_Jur1.px" << false;
    QTest::newRow("garbage .dbf") << "Cal_jur1.DBF" << false;
    QTest::newRow("garbage .mdx") << "Cal_jur1.mdx" << false;
    QTest::newRow(".db that is a folder") << "Aux_Jur1.db" << true;
    QTest::newRow(".mdx that is a folder") << "Cal_jur1.mdx" << true;
}

void TestStartUp::damagedTableFileAtStart()
{
    QFETCH(QString, file);
    QFETCH(bool, folder);
    WindowFixture f;
    const QString settings = QDir(f.workFolder()).filePath(kSettingsFileName);
    {
        QFile mode(settings);
        QVERIFY(mode.open(QIODevice::WriteOnly));
        // Compound mode is saved so the test can check the mode survives the damaged file.
        mode.write("2\r\n");
    }
    const QString damaged = QDir(f.dataFolder()).filePath(file);
    // With a folder row this makes the damaged path itself a folder. Otherwise it only makes the
    // data folder, so the garbage file can be written into it.
    QVERIFY(QDir().mkpath(folder ? damaged : f.dataFolder()));
    if (!folder) {
        QFile garbage(damaged);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(3000, 'x'));
    }

    TCHEQ &w = f.start();
    QCOMPARE(f.boxes.size(), 1);
    // The single box is information, not an error, and it names the damaged file.
    QVERIFY2(f.boxes.first().startsWith(QStringLiteral("info: O arquivo \"%1\"").arg(file)),
             qPrintable(f.boxes.first()));
    // The set-aside copy is named after the file plus ".danificado-" and a suffix. AllEntries lets
    // a folder match too, and exactly one entry must exist.
    const QStringList aside = QDir(f.dataFolder())
                                  .entryList({file + QStringLiteral(".danificado-*")},
                                             QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(aside.size(), 1);
    const QString kept = QDir(f.dataFolder()).filePath(aside.first());
    if (folder) {
        QVERIFY(QFileInfo(kept).isDir());
    } else {
        QFile original(kept);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The damaged bytes are moved aside unchanged, all 3000 'x'.
        QCOMPARE(original.readAll(), QByteArray(3000, 'x'));
    }
    QVERIFY(w.RadioButton2->isChecked());
    QCOMPARE(w.Table1.state(), TableState::Insert);
    // Saving the header works after the repair and shows no further box.
    w.BT1Click();
    QVERIFY(!w.BT1->isEnabled());
    QVERIFY(w.Panel3->isEnabled());
    QCOMPARE(f.boxes.size(), 1);
    f.closeWindow();
    QFile mode(settings);
    QVERIFY(mode.open(QIODevice::ReadOnly));
    // Closing writes back the same compound mode, "2\r\n".
    QCOMPARE(mode.readAll(), QByteArray("2\r\n"));
}

// Without the template of a table there is no calculation: the start says which template is
// missing, Gravar and the grid say that no calculation is open, and the saved mode is applied
// and kept.
void TestStartUp::missingTemplateKeepsTheMode()
{
    WindowFixture f;
    const QString settings = QDir(f.workFolder()).filePath(kSettingsFileName);
    {
        QFile mode(settings);
        QVERIFY(mode.open(QIODevice::WriteOnly));
        mode.write("2\r\n");
    }
    // Deletes the Cal_jur1.DBF template from the work folder, using the path ResolveFileName gives
    // for it.
    QVERIFY(QFile::remove(ResolveFileName(f.workFolder(), QStringLiteral("Cal_jur1.DBF"))));

    TCHEQ &w = f.start();
    QCOMPARE(f.boxes.size(), 1);
    // The single box names the missing template.
    QVERIFY2(f.boxes.first().startsWith(QStringLiteral(
                 "error: O cálculo não pode começar: falta o modelo \"Cal_jur1.DBF\"")),
             qPrintable(f.boxes.first()));
    QVERIFY(w.RadioButton2->isChecked());
    const QString noCalculation = QStringLiteral("Não há cálculo aberto: reinicie o programa.");
    // Gravar must throw EngineError with the no-calculation message. QFAIL runs only if nothing
    // was thrown.
    try {
        w.BT1Click();
        QFAIL("Gravar without a calculation");
    } catch (const EngineError &e) {
        QCOMPARE(e.message(), noCalculation);
    }
    try {
        // QChar(13) is a carriage return, the character an Enter key press delivers to the grid.
        QChar enter(13);
        w.DBGrid1KeyPress(enter);
        QFAIL("Enter in the grid without a calculation");
    } catch (const EngineError &e) {
        QCOMPARE(e.message(), noCalculation);
    }
    f.closeWindow();
    QFile mode(settings);
    QVERIFY(mode.open(QIODevice::ReadOnly));
    QCOMPARE(mode.readAll(), QByteArray("2\r\n"));
}

void TestStartUp::errorBox_data()
{
    // "abort" throws ::Abort instead of an Error with the text.
    QTest::addColumn<QString>("thrown"); // "abort" for the silent refusal
    QTest::addColumn<QStringList>("shown");
    // For example, "Algo falhou" is shown as "error: Algo falhou." with a full stop added.
    // "Falhou." and "Falhou!" are shown unchanged. An abort shows no box.
    QTest::newRow("full stop added") << "Algo falhou" << QStringList{"error: Algo falhou."};
    QTest::newRow("ends with a full stop") << "Falhou." << QStringList{"error: Falhou."};
    QTest::newRow("ends below the full stop") << "Falhou!" << QStringList{"error: Falhou!"};
    QTest::newRow("abort is silent") << "abort" << QStringList{};
}

void TestStartUp::errorBox()
{
    QFETCH(QString, thrown);
    QFETCH(QStringList, shown);
    WindowFixture f;
    TCHEQ &w = f.start();
    f.boxes.clear();
    // A handler that throws, reached through the event loop.
    w.BitBtn1->onClick = [thrown](TOvalButton *) {
        if (thrown == QLatin1String("abort"))
            throw ::Abort();
        throw Error(thrown);
    };
    // Clicking the centre of BitBtn1 runs its onClick through normal mouse handling.
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton, {}, w.BitBtn1->rect().center());
    QCOMPARE(f.boxes, shown);
    // The event loop goes on: the next click is handled again.
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton, {}, w.BitBtn1->rect().center());
    // A second click doubles the count, 2 for an Error and 0 for an abort, which shows the loop
    // kept handling clicks.
    QCOMPARE(f.boxes.size(), shown.size() * 2);
}

CHEQUES_APP_TEST_MAIN(TestStartUp)
#include "tst_startup.moc"
