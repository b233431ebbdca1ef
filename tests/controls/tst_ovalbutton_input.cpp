// SPDX-License-Identifier: MIT
#include "controls/ovalbutton.h"
#include "support/gui/pendingevents.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

using Setter = std::function<void(TOvalButton &)>;
// Registers the setter type so a std::function can sit in a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Setter)

namespace
{

// A button that counts its paints.
class CountingButton : public TOvalButton
{
public:
    using TOvalButton::TOvalButton;
    // Raised once per paintEvent; setterRepaints compares it before and after a setter.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Counts first, then hands over to the base, so drawing is unchanged.
        ++paints;
        TOvalButton::paintEvent(event);
    }
};

// The one-letter names used in log lines; the scripts read them back through mouseButtonOf.
QString mouseButtonName(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return QStringLiteral("L");
    case Qt::RightButton:
        return QStringLiteral("R");
    case Qt::MiddleButton:
        return QStringLiteral("M");
    default:
        return QStringLiteral("?");
    }
}

Qt::MouseButton mouseButtonOf(const QString &name)
{
    if (name == QLatin1String("R"))
        return Qt::RightButton;
    if (name == QLatin1String("M"))
        return Qt::MiddleButton;
    // Anything other than "R" or "M", including "L", is taken as the left button.
    return Qt::LeftButton;
}

// The line holds Down, the bevel state as an integer, and MouseInside. The rows read Sunken as -1,
// Raised as 1 and NoBevel as 0, which agrees with downAndFlatSetters, where setDown(true) gives
// Sunken and the rows show "state 1 -1".
QString stateText(const TOvalButton &b)
{
    return QStringLiteral("state %1 %2 %3")
        .arg(int(b.down()))
        .arg(int(b.bevelState()))
        .arg(int(b.mouseInside()));
}

// A window 300 x 200 with one 100 x 50 button at (100, 75) that logs its events.
struct Fixture {
    QWidget host;
    // Owned by host, which deletes it.
    CountingButton *button = nullptr;
    QStringList log;

    // Flags are words matched as substrings, so they combine, as in "toggle flat down". They are
    // applied in a fixed order: group, flat, transparent, down, enabled.
    explicit Fixture(const QString &flags = {})
    {
        host.resize(300, 200);
        button = new CountingButton(&host);
        button->move(100, 75);
        button->setCaption(QStringLiteral("Oval"));
        TOvalButton *b = button;
        // Logs Down and the bevel at the moment of the click. The rows use this to show that the
        // click comes while the button still looks pressed.
        b->onClick = [this](TOvalButton *sender) {
            log << QStringLiteral("click %1 %2").arg(int(sender->down())).arg(sender->bevelState());
        };
        b->onDblClick = [this](TOvalButton *) { log << QStringLiteral("dbl"); };
        // Coordinates are in the button's own space; " dbl" marks the press of a double click.
        b->onMouseDown = [this](TOvalButton *, Qt::MouseButton mb,
                                const TOvalButton::ShiftState &shift, int x, int y) {
            log << QStringLiteral("down %1 %2,%3%4")
                       .arg(mouseButtonName(mb))
                       .arg(x)
                       .arg(y)
                       .arg(shift.doubleClick ? QStringLiteral(" dbl") : QString());
        };
        b->onMouseUp = [this](TOvalButton *, Qt::MouseButton mb, const TOvalButton::ShiftState &,
                              int x, int y) {
            log << QStringLiteral("up %1 %2,%3").arg(mouseButtonName(mb)).arg(x).arg(y);
        };
        b->onMouseMove = [this](TOvalButton *, const TOvalButton::ShiftState &, int x, int y) {
            log << QStringLiteral("move %1,%2").arg(x).arg(y);
        };
        b->onMouseEnter = [this](TOvalButton *) { log << QStringLiteral("enter"); };
        b->onMouseExit = [this](TOvalButton *) { log << QStringLiteral("exit"); };

        // A group index of 1 gives the latching behaviour that the rows call toggle.
        if (flags.contains(QLatin1String("toggle")))
            button->setGroupIndex(1);
        if (flags.contains(QLatin1String("flat")))
            button->setFlat(true);
        if (flags.contains(QLatin1String("transparent")))
            button->setTransparent(true);
        if (flags.contains(QLatin1String("down")))
            button->setDown(true);
        if (flags.contains(QLatin1String("disabled")))
            button->setEnabled(false);
    }

    bool show()
    {
        host.show();
        if (!QTest::qWaitForWindowExposed(&host))
            return false;
        // (10,10) lies above and to the left of the button at (100,75). Every script therefore
        // starts from outside the button, and its first move over the button logs "enter".
        QTest::mouseMove(host.windowHandle(), QPoint(10, 10));
        QCoreApplication::processEvents();
        // Showing and the opening move may have logged events; clearing the log leaves only those
        // from the script.
        log.clear();
        return true;
    }

    // host is the top-level window, so window coordinates are the button's own plus its position;
    // for example, (50,25) becomes (150,100), the button's centre.
    QPoint inWindow(QPoint at) const { return at + button->pos(); }

    void sendDirect(QEvent::Type type, Qt::MouseButton mb, QPoint at)
    {
        // The set is static, so it carries over every call and every Fixture in the run. Each
        // press adds its button, each release removes it, and each event reports the set as its
        // held buttons.
        static Qt::MouseButtons held;
        if (type == QEvent::MouseButtonPress)
            held |= mb;
        else if (type == QEvent::MouseButtonRelease)
            held &= ~mb;
        // A move event carries NoButton as its own button but still reports the held set. The
        // global position comes from mapping the button point to the screen.
        QMouseEvent event(type, QPointF(at), QPointF(button->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : mb, held, Qt::NoModifier);
        // Goes straight to the button, past the window's hover tracking, so no enter is logged.
        // The "press before any move" row depends on this.
        QApplication::sendEvent(button, &event);
    }

    // Runs "m x,y" (move), "p B x,y" (press), "r B x,y" (release), "d B x,y" (double click)
    // through the window, as the platform delivers them; "P", "M", "R" send the same straight
    // to the button; "s" logs the button's state. Coordinates are the button's.
    void run(const QString &script)
    {
        QWindow *window = host.windowHandle();
        // Steps are separated by ';' and empty steps are skipped, so a trailing ';' is harmless.
        const QStringList steps = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &rawStep : steps) {
            const QStringList parts = rawStep.trimmed().split(QLatin1Char(' '));
            const QString op = parts.at(0);
            if (op == QLatin1String("s")) {
                log << stateText(*button);
                continue;
            }
            // The last word is always "x,y"; "s" returns before this point because it has no
            // coordinates.
            const QStringList xy = parts.last().split(QLatin1Char(','));
            const QPoint at(xy.at(0).toInt(), xy.at(1).toInt());
            // Only steps with three words name a button; "m" and "M" get NoButton.
            const Qt::MouseButton mb = parts.size() > 2 ? mouseButtonOf(parts.at(1)) : Qt::NoButton;
            if (op == QLatin1String("m"))
                QTest::mouseMove(window, inWindow(at));
            else if (op == QLatin1String("p"))
                QTest::mousePress(window, mb, {}, inWindow(at));
            else if (op == QLatin1String("r"))
                QTest::mouseRelease(window, mb, {}, inWindow(at));
            else if (op == QLatin1String("d"))
                QTest::mouseDClick(window, mb, {}, inWindow(at));
            else if (op == QLatin1String("M"))
                sendDirect(QEvent::MouseMove, Qt::NoButton, at);
            else if (op == QLatin1String("P"))
                sendDirect(QEvent::MouseButtonPress, mb, at);
            else if (op == QLatin1String("R"))
                sendDirect(QEvent::MouseButtonRelease, mb, at);
            else
                qFatal("unknown step %s", qPrintable(rawStep));
        }
    }
};

} // namespace

class TestOvalButtonInput : public QObject
{
    Q_OBJECT
private slots:
    void mouseSequences_data();
    void mouseSequences();
    void twoTogglesOfOneGroupBothDown();
    void isInOval_data();
    void isInOval();
    void mnemonic_data();
    void mnemonic();
    void accelerator_data();
    void accelerator();
    void setterRepaints_data();
    void setterRepaints();
    void colorChangesShadesAtOnce();
    void glyphSetsTransparentColor();
    void downAndFlatSetters();
};

void TestOvalButtonInput::mouseSequences_data()
{
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("finalState"); // Down, BevelState, MouseInside

    // The click comes between mouse-down and mouse-up, while the button still looks pressed.
    QTest::newRow("press and release inside")
        << ""
        << "m 50,25; p L 50,25; r L 50,25"
        << QStringList{"enter", "move 50,25", "down L 50,25", "click 1 -1", "up L 50,25"}
        << "state 0 1 1";
    // The click rule uses the rectangle, the pressed look the oval.
    QTest::newRow("corner outside the oval")
        << ""
        << "m 3,3; p L 3,3; r L 3,3" << QStringList{"enter", "click 0 1"} << "state 0 1 0";
    // Leaving the button pops it up and clears MouseInside. The release outside gives no click and
    // no up, and the exit is logged only at the release.
    QTest::newRow("drag out, release outside")
        << ""
        << "m 50,25; p L 50,25; m 150,25; s; r L 150,25"
        << QStringList{"enter", "move 50,25", "down L 50,25", "state 0 1 0", "exit"}
        << "state 0 1 0";
    // Coming back over the oval with the button still held sinks it again, and the release then
    // clicks as usual.
    QTest::newRow("drag out and back in")
        << ""
        << "m 50,25; p L 50,25; m 150,25; s; m 50,25; s; r L 50,25"
        << QStringList{"enter",      "move 50,25",   "down L 50,25", "state 0 1 0",
                       "move 50,25", "state 1 -1 1", "click 1 -1",   "up L 50,25"}
        << "state 0 1 1";
    // The release at the corner is inside the rectangle, so the click fires, already popped up. No
    // up is logged.
    QTest::newRow("drag out to the corner, release there")
        << ""
        << "m 50,25; p L 50,25; m 3,3; r L 3,3"
        << QStringList{"enter", "move 50,25", "down L 50,25", "click 0 1"} << "state 0 1 0";
    // Without a move over the button first, the drag-out rule does not apply.
    QTest::newRow("press before any move, drag out")
        << ""
        << "P L 50,25; M 150,25; R L 150,25" << QStringList{"down L 50,25"} << "state 1 -1 0";
    // The right button sinks the button and logs down and up, but never clicks.
    QTest::newRow("right button") << ""
                                  << "m 50,25; p R 50,25; s; r R 50,25"
                                  << QStringList{"enter", "move 50,25", "down R 50,25",
                                                 "state 1 -1 1", "up R 50,25"}
                                  << "state 0 1 1";
    // The middle button logs down and up too, without a click.
    QTest::newRow("middle button")
        << ""
        << "m 50,25; p M 50,25; r M 50,25"
        << QStringList{"enter", "move 50,25", "down M 50,25", "up M 50,25"} << "state 0 1 1";
    // The first click leaves the button down and sunken; the second click, also logged, lets it
    // go.
    QTest::newRow("toggle latches, then lets go")
        << "toggle"
        << "m 50,25; p L 50,25; r L 50,25; s; p L 50,25; r L 50,25"
        << QStringList{"enter",        "move 50,25",   "down L 50,25", "click 1 -1", "up L 50,25",
                       "state 1 -1 1", "down L 50,25", "click 1 -1",   "up L 50,25"}
        << "state 0 1 1";
    // Moves while the button is held neither pop nor re-sink it, and the toggle stays down even
    // after the pointer is away from the oval.
    QTest::newRow("toggle: moves while held change nothing")
        << "toggle"
        << "m 50,25; p L 50,25; m 150,25; s; m 50,25; s; r L 50,25"
        << QStringList{"enter",        "move 50,25", "down L 50,25", "state 1 -1 0",
                       "state 1 -1 0", "click 1 -1", "up L 50,25"}
        << "state 1 -1 0";
    // A release outside the oval, still inside the rectangle, clicks and leaves the toggle down,
    // as the next row does for one that started down.
    QTest::newRow("toggle up, released outside the oval")
        << "toggle"
        << "m 50,25; p L 50,25; m 3,3; r L 3,3"
        << QStringList{"enter", "move 50,25", "down L 50,25", "click 1 -1"} << "state 1 -1 0";
    QTest::newRow("toggle down, released outside the oval")
        << "toggle down"
        << "m 50,25; p L 50,25; m 3,3; r L 3,3"
        << QStringList{"enter", "move 50,25", "down L 50,25", "click 1 -1"} << "state 1 -1 0";
    // With a toggle, the right button latches it down, still without a click.
    QTest::newRow("toggle with the right button")
        << "toggle"
        << "m 50,25; p R 50,25; r R 50,25"
        << QStringList{"enter", "move 50,25", "down R 50,25", "up R 50,25"} << "state 1 -1 1";
    // A flat toggle that is let go shows no bevel even with the pointer inside.
    QTest::newRow("flat toggle lets go without rings")
        << "toggle flat down"
        << "m 50,25; p L 50,25; r L 50,25"
        << QStringList{"enter", "move 50,25", "down L 50,25", "click 1 -1", "up L 50,25"}
        << "state 0 0 1";
    // Only the first press clicks. The second press logs "dbl" and then a down flagged as a double
    // click, with no second click.
    QTest::newRow("double click")
        << ""
        << "m 50,25; d L 50,25"
        << QStringList{"enter",      "move 50,25", "down L 50,25",     "click 1 -1",
                       "up L 50,25", "dbl",        "down L 50,25 dbl", "up L 50,25"}
        << "state 0 1 1";
    // Outside the oval, only the click from the rectangle rule appears.
    QTest::newRow("double click outside the oval")
        << ""
        << "m 3,3; d L 3,3" << QStringList{"enter", "click 0 1"} << "state 0 1 0";
    // When disabled, enter and exit are still logged, but presses and moves are not, and
    // MouseInside stays 0 throughout.
    QTest::newRow("disabled") << "disabled"
                              << "m 50,25; p L 50,25; s; r L 50,25; m -20,25"
                              << QStringList{"enter", "state 0 1 0", "exit"} << "state 0 1 0";
    // A flat button is raised only while over the oval. The corner at (3,3) is still inside the
    // widget, so no exit is logged, but the bevel drops to 0, and going back over the oval logs a
    // move without a new enter.
    QTest::newRow("flat hover") << "flat"
                                << "m -20,25; s; m 50,25; s; m 3,3; s; m 50,25; m -20,25; s"
                                << QStringList{"state 0 0 0", "enter",       "move 50,25",
                                               "state 0 1 1", "state 0 0 0", "move 50,25",
                                               "exit",        "state 0 0 0"}
                                << "state 0 0 0";
    // After the release, the flat button stays raised while over the oval and loses its bevel only
    // at the corner.
    QTest::newRow("flat press keeps the rings until the oval is left")
        << "flat"
        << "m 50,25; p L 50,25; s; r L 50,25; s; m 60,25; s; m 3,3; s"
        << QStringList{"enter",      "move 50,25",  "down L 50,25", "state 1 -1 1", "click 1 -1",
                       "up L 50,25", "state 0 1 1", "move 60,25",   "state 0 1 1",  "state 0 0 0"}
        << "state 0 0 0";
    // Transparent changes nothing in the event sequence or the states.
    QTest::newRow("transparent press and release")
        << "transparent"
        << "m 50,25; p L 50,25; s; r L 50,25"
        << QStringList{"enter",        "move 50,25", "down L 50,25",
                       "state 1 -1 1", "click 1 -1", "up L 50,25"}
        << "state 0 1 1";
}

void TestOvalButtonInput::mouseSequences()
{
    QFETCH(QString, flags);
    QFETCH(QString, script);
    QFETCH(QStringList, events);
    QFETCH(QString, finalState);

    Fixture f(flags);
    QVERIFY(f.show());
    f.run(script);
    // Flushes anything the last step queued before the log is compared.
    QCoreApplication::processEvents();
    QCOMPARE(f.log, events);
    QCOMPARE(stateText(*f.button), finalState);
    // No row leaves the button holding a mouse button, including rows that send events straight to
    // the button.
    QVERIFY(!f.button->buttonHeld());
}

void TestOvalButtonInput::twoTogglesOfOneGroupBothDown()
{
    Fixture f(QStringLiteral("toggle"));
    // A second toggle in the same group, placed below the first; it is owned by host.
    auto *second = new TOvalButton(&f.host);
    second->setGeometry(100, 140, 100, 50);
    second->setGroupIndex(1);
    QVERIFY(f.show());
    QWindow *window = f.host.windowHandle();
    // These are the two centres: (100,75) plus half of 100 x 50 gives (150,100), and (100,140)
    // gives (150,165).
    for (const QPoint at : {QPoint(150, 100), QPoint(150, 165)}) {
        QTest::mouseMove(window, at);
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
    }
    // Sharing a group index does not let the second click release the first button.
    QVERIFY(f.button->down());
    QVERIFY(second->down());
    QCOMPARE(second->bevelState(), TOvalButton::Sunken);
}

// The points assume a default size of 100 x 50, as in the Fixture, which sets no size either. For
// example, (8,5) lies outside an ellipse filling that box, because (42/50)² + (20/25)² ≈ 1.35 > 1.
// The right and bottom edges at 100 and 50 count as outside.
void TestOvalButtonInput::isInOval_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("centre") << QPoint(50, 25) << true;
    QTest::newRow("left end") << QPoint(1, 25) << true;
    QTest::newRow("top") << QPoint(50, 1) << true;
    QTest::newRow("upper-left corner") << QPoint(0, 0) << false;
    QTest::newRow("near the corner") << QPoint(8, 5) << false;
    QTest::newRow("lower-right corner") << QPoint(97, 47) << false;
    QTest::newRow("right edge excluded") << QPoint(100, 25) << false;
    QTest::newRow("bottom edge excluded") << QPoint(50, 50) << false;
    QTest::newRow("outside") << QPoint(-1, 25) << false;
}

void TestOvalButtonInput::isInOval()
{
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    TOvalButton button;
    QCOMPARE(button.isInOval(point), inside);
}

void TestOvalButtonInput::mnemonic_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("mnemonic");
    QTest::newRow("first letter") << "&Sair"
                                  << "S";
    QTest::newRow("inside") << "Im&primir"
                            << "p";
    // Only the last single '&' counts, '&&' stands for a literal ampersand, and a '&' with nothing
    // after it names nothing.
    QTest::newRow("the last of several") << "&A&B"
                                         << "B";
    QTest::newRow("doubled ampersand") << "A&&B"
                                       << "";
    QTest::newRow("doubled, then single") << "&&&x"
                                          << "x";
    QTest::newRow("trailing ampersand") << "x&"
                                        << "";
    QTest::newRow("none") << "Sair"
                          << "";
    QTest::newRow("digit") << "Opção &1"
                           << "1";
}

void TestOvalButtonInput::mnemonic()
{
    QFETCH(QString, caption);
    QFETCH(QString, mnemonic);
    const QChar c = TOvalButton::mnemonicOf(caption);
    // A null QChar means there is no mnemonic, and it is compared as an empty string.
    QCOMPARE(c.isNull() ? QString() : QString(c), mnemonic);
}

void TestOvalButtonInput::accelerator_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("focus"); // edit, readonly, radio or none
    QTest::addColumn<char>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<QString>("buttonState"); // enabled, disabled or hidden
    QTest::addColumn<int>("clicks");

    // Alt with the mnemonic works in any focus and in either case. A plain letter works only while
    // no line edit has the focus, read-only or not.
    QTest::newRow("Alt+S over an edit") << "&Sair"
                                        << "edit" << 'S' << true << "enabled" << 1;
    QTest::newRow("Alt+s over an edit") << "&Sair"
                                        << "edit" << 's' << true << "enabled" << 1;
    QTest::newRow("Alt+S over a radio") << "&Sair"
                                        << "radio" << 'S' << true << "enabled" << 1;
    QTest::newRow("plain s over a radio") << "&Sair"
                                          << "radio" << 's' << false << "enabled" << 1;
    QTest::newRow("plain S over a radio") << "&Sair"
                                          << "radio" << 'S' << false << "enabled" << 1;
    QTest::newRow("plain s, nothing focused") << "&Sair"
                                              << "none" << 's' << false << "enabled" << 1;
    QTest::newRow("plain s over an edit") << "&Sair"
                                          << "edit" << 's' << false << "enabled" << 0;
    QTest::newRow("plain s over a read-only edit") << "&Sair"
                                                   << "readonly" << 's' << false << "enabled" << 0;
    // The rows after this one cover a wrong letter, a disabled or hidden button, and each mnemonic
    // rule from mnemonic_data. Every one of them must fail to click.
    QTest::newRow("another letter") << "&Sair"
                                    << "radio" << 'x' << true << "enabled" << 0;
    QTest::newRow("disabled, Alt") << "&Sair"
                                   << "radio" << 'S' << true << "disabled" << 0;
    QTest::newRow("disabled, plain") << "&Sair"
                                     << "radio" << 's' << false << "disabled" << 0;
    QTest::newRow("hidden") << "&Sair"
                            << "radio" << 'S' << true << "hidden" << 0;
    QTest::newRow("mnemonic inside") << "Im&primir"
                                     << "edit" << 'P' << true << "enabled" << 1;
    QTest::newRow("not the first letter") << "Im&primir"
                                          << "radio" << 'I' << true << "enabled" << 0;
    QTest::newRow("last mnemonic counts") << "&A&B"
                                          << "radio" << 'B' << true << "enabled" << 1;
    QTest::newRow("earlier mnemonic does not") << "&A&B"
                                               << "radio" << 'A' << true << "enabled" << 0;
    QTest::newRow("doubled ampersand") << "A&&B"
                                       << "radio" << 'B' << true << "enabled" << 0;
    QTest::newRow("digit") << "Op &1"
                           << "radio" << '1' << true << "enabled" << 1;
}

void TestOvalButtonInput::accelerator()
{
    QFETCH(QString, caption);
    QFETCH(QString, focus);
    QFETCH(char, key);
    QFETCH(bool, alt);
    QFETCH(QString, buttonState);
    QFETCH(int, clicks);

    QWidget host;
    host.resize(300, 200);
    auto *edit = new QLineEdit(&host);
    edit->setGeometry(10, 10, 100, 24);
    // The same edit serves both the "edit" and the "readonly" rows.
    edit->setReadOnly(focus == QLatin1String("readonly"));
    auto *radio = new QRadioButton(QStringLiteral("Juros"), &host);
    radio->setGeometry(10, 40, 100, 24);
    auto *button = new TOvalButton(&host);
    button->move(100, 100);
    button->setCaption(caption);
    int clicked = 0;
    button->onClick = [&](TOvalButton *) { ++clicked; };
    button->setEnabled(buttonState != QLatin1String("disabled"));
    button->setVisible(buttonState != QLatin1String("hidden"));

    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Key clicks to the window reach the focus widget only once the window is active.
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    if (focus == QLatin1String("radio"))
        radio->setFocus();
    else if (focus == QLatin1String("none"))
        host.setFocus();
    else
        edit->setFocus();
    QCoreApplication::processEvents();

    // Sent to the window, so the key goes through Qt's shortcut and focus handling as typed keys
    // do.
    QTest::keyClick(host.windowHandle(), key, alt ? Qt::AltModifier : Qt::NoModifier);
    QCoreApplication::processEvents();
    QCOMPARE(clicked, clicks);
    // A plain letter that did not click was typed into the edit.
    if (focus == QLatin1String("edit") && !alt)
        QCOMPARE(edit->text(), QString(QChar::fromLatin1(key))); // the edit kept its letter
    // An Alt click left nothing in the edit.
    if (focus == QLatin1String("edit") && alt && clicks > 0)
        QCOMPARE(edit->text(), QString());
}

void TestOvalButtonInput::setterRepaints_data()
{
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<bool>("repaints");

    // Each glyph setter gets its own copy of this 4 x 4 image.
    const QImage glyph(4, 4, QImage::Format_RGB32);
    // Each "same" row passes a value the button already has, either its own default or the
    // Fixture's caption "Oval", and must not repaint; each "other" row must repaint.
    QTest::newRow("BevelWidth, same")
        << Setter([](TOvalButton &b) { b.setBevelWidth(0); }) << false;
    QTest::newRow("BevelWidth, other")
        << Setter([](TOvalButton &b) { b.setBevelWidth(3); }) << true;
    QTest::newRow("Color, same") << Setter([](TOvalButton &b) { b.setColor(b.color()); }) << false;
    QTest::newRow("Color, other") << Setter([](TOvalButton &b) { b.setColor(Qt::red); }) << true;
    QTest::newRow("Down, same") << Setter([](TOvalButton &b) { b.setDown(false); }) << false;
    QTest::newRow("Down, other") << Setter([](TOvalButton &b) { b.setDown(true); }) << true;
    QTest::newRow("Flat, same") << Setter([](TOvalButton &b) { b.setFlat(false); }) << false;
    QTest::newRow("Flat, other") << Setter([](TOvalButton &b) { b.setFlat(true); }) << true;
    // Passing the button's own font object does not repaint, but an equal copy of it does.
    QTest::newRow("Font, its own object")
        << Setter([](TOvalButton &b) { b.setCaptionFont(b.captionFont()); }) << false;
    QTest::newRow("Font, another object") << Setter([](TOvalButton &b) {
        const QFont copy = b.captionFont();
        b.setCaptionFont(copy);
    }) << true;
    QTest::newRow("Glyph") << Setter([glyph](TOvalButton &b) { b.setGlyph(glyph); }) << true;
    // The group index changes behaviour only, so it never repaints.
    QTest::newRow("GroupIndex") << Setter([](TOvalButton &b) { b.setGroupIndex(2); }) << false;
    QTest::newRow("Layout, same") << Setter([](TOvalButton &b) {
        b.setButtonLayout(blGlyphBottom);
    }) << false;
    QTest::newRow("Layout, other")
        << Setter([](TOvalButton &b) { b.setButtonLayout(blGlyphTop); }) << true;
    QTest::newRow("Margin, same") << Setter([](TOvalButton &b) { b.setMargin(0); }) << false;
    QTest::newRow("Margin, other") << Setter([](TOvalButton &b) { b.setMargin(2); }) << true;
    QTest::newRow("NumGlyphs, same") << Setter([](TOvalButton &b) { b.setNumGlyphs(0); }) << false;
    QTest::newRow("NumGlyphs, other") << Setter([](TOvalButton &b) { b.setNumGlyphs(2); }) << true;
    QTest::newRow("Spacing, same") << Setter([](TOvalButton &b) { b.setSpacing(4); }) << false;
    QTest::newRow("Spacing, other") << Setter([](TOvalButton &b) { b.setSpacing(6); }) << true;
    QTest::newRow("Transparent, same")
        << Setter([](TOvalButton &b) { b.setTransparent(false); }) << false;
    QTest::newRow("Transparent, other")
        << Setter([](TOvalButton &b) { b.setTransparent(true); }) << true;
    QTest::newRow("TransparentColor, same")
        << Setter([](TOvalButton &b) { b.setTransparentColor(Qt::black); }) << false;
    QTest::newRow("TransparentColor, other")
        << Setter([](TOvalButton &b) { b.setTransparentColor(Qt::white); }) << true;
    QTest::newRow("Caption, same")
        << Setter([](TOvalButton &b) { b.setCaption(QStringLiteral("Oval")); }) << false;
    QTest::newRow("Caption, other")
        << Setter([](TOvalButton &b) { b.setCaption(QStringLiteral("&Sair")); }) << true;
    QTest::newRow("Enabled") << Setter([](TOvalButton &b) { b.setEnabled(false); }) << true;
}

void TestOvalButtonInput::setterRepaints()
{
    QFETCH(Setter, setter);
    QFETCH(bool, repaints);
    Fixture f;
    QVERIFY(f.show());
    QVERIFY(ProcessPendingEvents()); // the first showing painted
    // Counts paints from here, after the first showing has settled.
    const int before = f.button->paints;
    setter(*f.button);
    QVERIFY(ProcessPendingEvents()); // a repaint it asked for has been made
    if (repaints)
        QVERIFY(f.button->paints > before);
    else
        QCOMPARE(f.button->paints, before);
}

void TestOvalButtonInput::colorChangesShadesAtOnce()
{
    // Default-built and never shown; only the derived colours are read.
    TOvalButton button;
    button.setColor(QColor(255, 0, 0));
    // The expected values fit highlight = each channel moved halfway to 255, rounded down, and
    // shadow = 60% of each channel, rounded down. For 192 that gives 192 + 31 = 223 and 115.
    QCOMPARE(button.highlightColor(), QColor(255, 127, 127));
    QCOMPARE(button.shadowColor(), QColor(153, 0, 0));
    button.setColor(QColor(192, 192, 192));
    QCOMPARE(button.highlightColor(), QColor(223, 223, 223));
    QCOMPARE(button.shadowColor(), QColor(115, 115, 115));
}

void TestOvalButtonInput::glyphSetsTransparentColor()
{
    // A 25 x 25 glyph whose bottom-left pixel, (0,24), differs from the rest.
    QImage glyph(25, 25, QImage::Format_RGB32);
    glyph.fill(QColor(10, 20, 30));
    glyph.setPixelColor(0, 24, QColor(247, 244, 242));
    TOvalButton button;
    button.setTransparentColor(Qt::green);
    // Setting a glyph takes its transparent colour from that bottom-left pixel, overriding the
    // green set before.
    button.setGlyph(glyph);
    QCOMPARE(button.transparentColor(), QColor(247, 244, 242));
    button.setTransparentColor(Qt::green); // set after the glyph, it stays
    QCOMPARE(button.transparentColor(), QColor(0, 255, 0));
    // Each new glyph takes the pixel again.
    button.setGlyph(glyph);
    QCOMPARE(button.transparentColor(), QColor(247, 244, 242));
    // The glyph is a copy: changing the caller's image afterwards changes nothing.
    glyph.fill(Qt::white);
    QCOMPARE(button.glyph().pixelColor(5, 5), QColor(10, 20, 30));
}

void TestOvalButtonInput::downAndFlatSetters()
{
    TOvalButton button;
    button.setDown(true);
    QCOMPARE(button.bevelState(), TOvalButton::Sunken);
    button.setFlat(true); // follows Flat alone: no longer looks pressed, still down
    QCOMPARE(button.bevelState(), TOvalButton::NoBevel);
    QVERIFY(button.down());
    button.setFlat(false);
    // Clearing Flat shows Raised even though the button is still down.
    QCOMPARE(button.bevelState(), TOvalButton::Raised);
    QVERIFY(button.down());
    button.setFlat(true);
    button.setDown(false);
    QCOMPARE(button.bevelState(), TOvalButton::NoBevel);
    button.setFlat(false);
    button.setDown(true);
    button.setDown(false);
    // Pressing and releasing through the setters ends Raised.
    QCOMPARE(button.bevelState(), TOvalButton::Raised);

    // Out-of-range values are limited as the checks show: a bevel of 25 becomes 10, and 9 glyphs
    // become 4.
    button.setBevelWidth(25);
    QCOMPARE(button.bevelWidth(), 10);
    button.setNumGlyphs(9);
    QCOMPARE(button.numGlyphs(), 4);
}

QTEST_MAIN(TestOvalButtonInput)
#include "tst_ovalbutton_input.moc"
