// SPDX-License-Identifier: MIT
#include "core/errors.h"
#include "shell/application.h"
#include "support/gui/appmain.h"
#include "support/gui/boxsink.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

namespace
{

using Thrower = std::function<void()>;

// A receiver with handlers of every shape a connection may name.
class Receiver : public QObject
{
public:
    // Each int passed to takeValue is appended in order, so a test can check both which calls
    // arrived and the argument each one carried.
    QList<int> values;
    // Counts calls to takeNothing, whether they come from a spin box's valueChanged(int) or from
    // an action's triggered(bool).
    int bare = 0;
    void takeValue(int value) { values << value; }
    void takeNothing() { ++bare; }
    // Throws from a member function, so the guard is also exercised on connections that name a
    // member rather than a lambda.
    void fail() { throw Error(QStringLiteral("Falhou no membro")); }
};

} // namespace

// Registers the std::function type as a metatype, which QTest needs before a data column can hold
// it and QFETCH can read it back.
Q_DECLARE_METATYPE(Thrower)

// The one guard between Qt and the handlers: what a handler throws from a signal or a timer is
// shown in the error box by the guard, Qt's delivery goes on, and nothing reaches the
// application object's last net.
class TestGuard : public QObject
{
    Q_OBJECT
private slots:
    void clickThrowsIntoTheErrorBox_data();
    void clickThrowsIntoTheErrorBox();
    void typingGoesOnPastAThrowingHandler();
    void handlersTakeTheLeadingArguments();
    void memberHandlerThrows();
    void connectionEndsWithTheReceiver();
    void timerCallIsGuarded();
    void modalWindowFailsTheTest();
};

// Each row pairs a thrower with the boxes the sink should record: Error and ConvertError show
// their text with a full stop added, Abort shows nothing, a std::exception shows its what() text,
// and any other thrown value shows one fixed message.
void TestGuard::clickThrowsIntoTheErrorBox_data()
{
    QTest::addColumn<Thrower>("thrower");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("Error") << Thrower([] { throw Error(QStringLiteral("Falhou")); })
                           << QStringList{"error: Falhou."};
    QTest::newRow("ConvertError") << Thrower([] {
        throw ConvertError(QStringLiteral("'x' is not a valid date"));
    }) << QStringList{"error: 'x' is not a valid date."};
    QTest::newRow("Abort is silent") << Thrower([] { throw Abort(); }) << QStringList();
    QTest::newRow("std::exception") << Thrower([] { throw std::runtime_error("sem memória"); })
                                    << QStringList{"error: sem memória."};
    QTest::newRow("anything else")
        << Thrower([] { throw 42; }) << QStringList{"error: Erro inesperado."};
}

void TestGuard::clickThrowsIntoTheErrorBox()
{
    QFETCH(Thrower, thrower);
    QFETCH(QStringList, boxes);
    BoxSink sink;
    // A snapshot rather than zero, so that only exceptions reaching the application's last net
    // during this test count.
    const int atStart = Application::exceptionsAtLastNet();
    QPushButton button(QStringLiteral("Gravar"));
    int after = 0;
    connectGuarded(&button, &QPushButton::clicked, &button, thrower);
    // Qt calls a signal's connections in the order they were made, so this one runs after the
    // throwing handler and shows whether delivery went on past it.
    connect(&button, &QPushButton::clicked, &button, [&] { ++after; });
    button.show();
    // The click is only delivered once the window is actually on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(sink.boxes, boxes);
    QCOMPARE(after, 1); // the signal went on to the next connection
    // The press and release both completed, so the throw did not leave the button stuck down.
    QVERIFY(!button.isDown());
    QCOMPARE(Application::exceptionsAtLastNet(), atStart);
}

// Each typed character changes the text and fires the throwing handler: "1,5" yields three boxes,
// one per prefix, and the throws do not undo the typing.
void TestGuard::typingGoesOnPastAThrowingHandler()
{
    BoxSink sink;
    const int atStart = Application::exceptionsAtLastNet();
    QLineEdit edit;
    connectGuarded(&edit, &QLineEdit::textChanged, &edit, [](const QString &text) {
        throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    });
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));

    // The comma is typed as plain text into a QLineEdit, so the text reads "1,5" whatever the
    // locale.
    QTest::keyClicks(&edit, QStringLiteral("1,5"));
    QCOMPARE(edit.text(), QStringLiteral("1,5"));
    QCOMPARE(sink.boxes, (QStringList{"error: '1' is not a valid floating point value.",
                                      "error: '1,' is not a valid floating point value.",
                                      "error: '1,5' is not a valid floating point value."}));
    QCOMPARE(Application::exceptionsAtLastNet(), atStart);
}

void TestGuard::handlersTakeTheLeadingArguments()
{
    BoxSink sink;
    QSpinBox box;
    Receiver receiver;
    // valueChanged carries one int: takeValue receives it, while takeNothing and the lambda below
    // take none of its arguments.
    connectGuarded(&box, &QSpinBox::valueChanged, &receiver, &Receiver::takeValue);
    connectGuarded(&box, &QSpinBox::valueChanged, &receiver, &Receiver::takeNothing);
    int lambdaCalls = 0;
    connectGuarded(&box, &QSpinBox::valueChanged, &receiver, [&] { ++lambdaCalls; });
    // Both values differ from the spin box's starting value of 0, so each call emits valueChanged
    // once and every handler runs twice.
    box.setValue(7);
    box.setValue(9);
    QCOMPARE(receiver.values, (QList<int>{7, 9}));
    QCOMPARE(receiver.bare, 2);
    QCOMPARE(lambdaCalls, 2);

    // A checkable action's triggered(bool) reaches a handler that takes nothing.
    QAction action;
    // Being checkable makes triggered carry checked as true; the handler still takes no argument.
    action.setCheckable(true);
    connectGuarded(&action, &QAction::triggered, &receiver, &Receiver::takeNothing);
    action.trigger();
    QCOMPARE(receiver.bare, 3);
    // No handler threw, so the sink recorded no box.
    QVERIFY(sink.boxes.isEmpty());
}

void TestGuard::memberHandlerThrows()
{
    BoxSink sink;
    const int atStart = Application::exceptionsAtLastNet();
    QAction action;
    Receiver receiver;
    connectGuarded(&action, &QAction::triggered, &receiver, &Receiver::fail);
    action.trigger();
    QCOMPARE(sink.boxes, QStringList{"error: Falhou no membro."});
    QCOMPARE(Application::exceptionsAtLastNet(), atStart);
}

void TestGuard::connectionEndsWithTheReceiver()
{
    // The receiver is the connection's context: once it is destroyed, Qt drops the connection,
    // although the lambda never touches the receiver.
    QAction action;
    auto receiver = std::make_unique<Receiver>();
    int calls = 0;
    connectGuarded(&action, &QAction::triggered, receiver.get(), [&] { ++calls; });
    action.trigger();
    // Destroying the receiver here leaves the second trigger with no connection to call, so calls
    // stays at 1.
    receiver.reset();
    action.trigger();
    QCOMPARE(calls, 1);
}

void TestGuard::timerCallIsGuarded()
{
    BoxSink sink;
    const int atStart = Application::exceptionsAtLastNet();
    bool ran = false;
    // A zero delay still runs from the event loop, not inside singleShot; QTRY_VERIFY spins the
    // loop until ran is set or it times out.
    QTimer::singleShot(0, this, guardedCall([&] {
                           ran = true;
                           throw Error(QStringLiteral("Tarde demais"));
                       }));
    QTRY_VERIFY(ran);
    QCOMPARE(sink.boxes, QStringList{"error: Tarde demais."});
    QCOMPARE(Application::exceptionsAtLastNet(), atStart);
}

// The tests' fixture itself: a real modal box that opens while it lives fails the test and is
// closed, so the test goes on instead of waiting on it.
void TestGuard::modalWindowFailsTheTest()
{
    BoxSink sink;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Cheques"), QStringLiteral("Real"),
                    QMessageBox::Ok);
    // Marks the failure the fixture raises as expected, and Continue lets the checks below run.
    QEXPECT_FAIL("", "the fixture fails a test that opens a real modal box", Continue);
    // exec runs the box's own modal loop; the watcher's queued reject runs inside that loop and
    // ends it.
    box.exec(); // returns: the fixture closed the box
    QVERIFY(!box.isVisible());
    // The record is the class name, the window title and the box text in quotes.
    QCOMPARE(sink.unexpectedWindows(), QStringList{"QMessageBox: Cheques \"Real\""});
}

// Runs under the program's Application, so an exception that gets past the guard is counted by
// Application::exceptionsAtLastNet.
CHEQUES_APP_TEST_MAIN(TestGuard)
#include "tst_guard.moc"
