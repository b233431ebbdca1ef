// SPDX-License-Identifier: MIT
#include "shell/application.h"
#include "shell/messages.h"
#include "support/gui/appmain.h"
#include "support/gui/boxsink.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// The program's message boxes: the application title, the error box's text rule, its caption,
// icon and buttons, and Qt's own box buttons in Portuguese.
class TestMessages : public QObject
{
    Q_OBJECT
private slots:
    void titleFromProgramPath_data();
    void titleFromProgramPath();
    void titleOfThisProgram();
    void errorTextFullStop_data();
    void errorTextFullStop();
    void boxesGoToTheSink();
    void boxLooks_data();
    void boxLooks();
    void stockButtonsInPortuguese();
};

void TestMessages::titleFromProgramPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // An all lower-case name is kept as it stands.
    QTest::newRow("lower case") << "/usr/bin/cheques"
                                << "cheques";
    // An all upper-case name becomes capitalised: first letter upper case, the rest lower case.
    QTest::newRow("upper case") << "/usr/bin/CHEQUES"
                                << "Cheques";
    QTest::newRow("extension") << "/opt/Cheques/CHEQUES.EXE"
                               << "Cheques";
    // Only the text before the first dot is kept, and mixed case is capitalised too:
    // "ChEqUeS.v2.bin" gives "ChEqUeS", then "Cheques".
    QTest::newRow("cut at the first dot") << "/opt/cheques/ChEqUeS.v2.bin"
                                          << "Cheques";
    // The dots in the folder are ignored: only the last path component is used, so "JUROS" gives
    // "Juros".
    QTest::newRow("the folder plays no part") << "/Pasta.Com.Pontos/JUROS"
                                              << "Juros";
    QTest::newRow("no folder") << "SIMULA"
                               << "Simula";
    QTest::newRow("accented") << "/usr/bin/ÇALCULO"
                              << "Çalculo";
    QTest::newRow("one letter") << "/usr/bin/X"
                                << "X";
    // The first dot is the first character here, so nothing is left before it and the title is
    // empty.
    QTest::newRow("name starting with a dot") << "/usr/bin/.cheques"
                                              << "";
}

void TestMessages::titleFromProgramPath()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(Messages::TitleFromProgramPath(path), title);
}

void TestMessages::titleOfThisProgram()
{
    // The title comes from this test binary's own path, whose name is all lower case and so
    // unchanged.
    QCOMPARE(Messages::ApplicationTitle(), QStringLiteral("tst_messages"));
}

void TestMessages::errorTextFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // A full stop follows a last character that sorts after '.' (U+002E).
    QTest::newRow("letter") << "Falhou"
                            << "Falhou.";
    QTest::newRow("digit") << "Erro 42"
                           << "Erro 42.";
    QTest::newRow("accented letter") << "Não há dados para impressão"
                                     << "Não há dados para impressão.";
    // '.' does not sort after itself, so a message already ending in a full stop never gets a
    // second one.
    QTest::newRow("full stop") << "Grave o cabeçário primeiro."
                               << "Grave o cabeçário primeiro.";
    QTest::newRow("comma") << "a, b,"
                           << "a, b,";
    QTest::newRow("closing parenthesis") << "Valor inválido (campo VALOR)"
                                         << "Valor inválido (campo VALOR)";
    // '-' is U+002D, just below '.', so no full stop is added.
    QTest::newRow("hyphen, just before the full stop") << "abc-"
                                                       << "abc-";
    // '/' is U+002F, the first character after '.', so it is the lowest one that gets a full stop.
    QTest::newRow("slash, just after the full stop") << "abc/"
                                                     << "abc/.";
    QTest::newRow("exclamation mark") << "Atenção!"
                                      << "Atenção!";
    // '?' is U+003F, above '.', so "Apagar?" becomes "Apagar?.", whereas '!' is U+0021 and is left
    // alone.
    QTest::newRow("question mark") << "Apagar?"
                                   << "Apagar?.";
    QTest::newRow("quote") << "Cannot open file \"x\""
                           << "Cannot open file \"x\"";
    QTest::newRow("apostrophe") << "'x'"
                                << "'x'";
    QTest::newRow("colon") << "Erro:"
                           << "Erro:.";
    QTest::newRow("trailing blank") << "Erro "
                                    << "Erro ";
    // With no last character there is nothing to compare, and the empty text comes back unchanged.
    QTest::newRow("empty") << ""
                           << "";
}

// Checks the rule both directly and through ShowError, which hands the sink the text with the full
// stop already added, under the "error: " prefix.
void TestMessages::errorTextFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(Messages::ErrorText(message), shown);
    BoxSink sink;
    Messages::ShowError(message);
    QCOMPARE(sink.boxes, QStringList{QStringLiteral("error: ") + shown});
}

// Every call records one entry with its kind's prefix, and Confirm returns whatever the sink's
// confirmAnswer is set to at the time of the call.
void TestMessages::boxesGoToTheSink()
{
    BoxSink sink;
    Messages::ShowMessage(QStringLiteral("Grave o cabeçário primeiro"));
    sink.confirmAnswer = false;
    QVERIFY(!Messages::Confirm(QStringLiteral("Delete record?")));
    sink.confirmAnswer = true;
    QVERIFY(Messages::Confirm(QStringLiteral("Delete record?")));
    // Only the error box adds a full stop.
    QCOMPARE(sink.boxes, (QStringList{"info: Grave o cabeçário primeiro", "confirm: Delete record?",
                                      "confirm: Delete record?"}));
}

void TestMessages::boxLooks_data()
{
    // Per kind, the icon, the buttons and the default button the box must have; NoButton means no
    // default button is checked.
    QTest::addColumn<Messages::Kind>("kind");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
    QTest::newRow("error") << Messages::Kind::Error << QMessageBox::Critical
                           << QMessageBox::StandardButtons(QMessageBox::Ok)
                           << QMessageBox::NoButton;
    QTest::newRow("information") << Messages::Kind::Information << QMessageBox::NoIcon
                                 << QMessageBox::StandardButtons(QMessageBox::Ok)
                                 << QMessageBox::NoButton;
    QTest::newRow("confirmation") << Messages::Kind::Confirmation << QMessageBox::Question
                                  << (QMessageBox::Ok | QMessageBox::Cancel) << QMessageBox::Ok;
}

void TestMessages::boxLooks()
{
    QFETCH(Messages::Kind, kind);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QMessageBox::StandardButton, defaultButton);
    // The box is built but never shown, so its properties can be read without opening a modal
    // window.
    const auto box = Messages::MakeBox(kind, QStringLiteral("Texto."));
    QCOMPARE(box->windowTitle(), Messages::ApplicationTitle());
    QCOMPARE(box->icon(), icon);
    QCOMPARE(box->standardButtons(), buttons);
    QCOMPARE(box->text(), QStringLiteral("Texto."));
    if (defaultButton != QMessageBox::NoButton)
        QCOMPARE(qobject_cast<QAbstractButton *>(box->defaultButton()), box->button(defaultButton));
}

// The start-up loads Qt's translations, so that the buttons of Qt's own boxes and dialogs read
// in Portuguese.
void TestMessages::stockButtonsInPortuguese()
{
    // The program's own Application object exists only because the test runs under
    // CHEQUES_APP_TEST_MAIN.
    auto *app = qobject_cast<Application *>(qApp);
    QVERIFY(app);
    const auto before = Messages::MakeBox(Messages::Kind::Confirmation, QStringLiteral("?"));
    // The test main does not load the translations, so before the call below the button still
    // reads in English.
    QCOMPARE(before->button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));

    // The call reports false when the Portuguese Qt translation file cannot be loaded; the message
    // names the package that provides it.
    QVERIFY2(app->loadStockTranslations(), "qtbase_pt_BR.qm (qt6-translations-l10n) is needed");
    const auto after = Messages::MakeBox(Messages::Kind::Confirmation, QStringLiteral("?"));
    QCOMPARE(after->button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));
    // The loaded translations also cover strings outside QMessageBox, such as the platform theme's
    // Yes and No and the file dialog's Open.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Sim"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Não"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Abrir"));
}

CHEQUES_APP_TEST_MAIN(TestMessages)
#include "tst_messages.moc"
