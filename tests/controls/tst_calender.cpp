// SPDX-License-Identifier: MIT
#include "controls/calender.h"
#include "core/clock.h"
#include "shell/messages.h"
#include "support/gui/boxsink.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace
{

// Tests the date picker dialog against a pinned today of 15/05/2024: its window frame, its
// embedded calendar control, the keys that move the date, the ways it closes with a result, and
// that each opening starts from the current day. init pins today and sets up a message sink that
// lets the picker show modally; cleanup clears both, so every test begins alike. openPicker shows
// a picker without a modal loop so a test can inspect it. pickWith runs the real modal Pick and
// drives it from a zero-delay timer that fires inside the modal loop, ending any picker left open
// so a stuck step cannot hang the run.
const QDate kToday(2024, 5, 15);

// Parses day/month/year text; a text that is no real date gives an invalid QDate, which no picker
// date would ever match.
QDate dmy(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy"));
}

// Presses the keys of a list such as "Shift+Right, PgDown" one after the other on the widget that
// has the focus, the way the user's keyboard would reach the picker.
void pressKeys(const QString &keys)
{
    // Empty pieces between commas are skipped, and each piece must parse to exactly one key chord,
    // else the test fails with that piece as its message.
    for (const QString &name : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QKeySequence sequence(name.trimmed());
        QVERIFY2(sequence.count() == 1, qPrintable(name));
        // Focus is looked up for each key, so after a key such as Tab moves the focus, the next
        // key goes to the new widget; the "Tab, Right" row relies on this.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, sequence[0].key(), sequence[0].keyboardModifiers());
    }
}

// The calendar's table of days; the row and column indexes used with it include the day-name row
// and the week-number column.
QTableView *dayGrid(TCalender *picker)
{
    return picker->MonthCalendar1()->findChild<QTableView *>();
}

// The centre of the grid cell at (row, column); row 0 holds the day names, column 0 the week
// numbers.
QPoint cellCentre(TCalender *picker, int row, int column)
{
    QTableView *grid = dayGrid(picker);
    return grid->visualRect(grid->model()->index(row, column)).center();
}

// The cell showing `day` of the month on show (the days of the months around it are outside
// the range 15..20 on every page).
QPoint dayCentre(TCalender *picker, int day)
{
    QAbstractItemModel *model = dayGrid(picker)->model();
    // Starts at 1 to skip the day-name row and the week-number column, since week numbers in May,
    // such as 19, could match the day looked for. Returns a null point when no cell shows the day.
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 1; column < model->columnCount(); ++column) {
            if (model->index(row, column).data().toString() == QString::number(day))
                return cellCentre(picker, row, column);
        }
    }
    return {};
}

// A double click as the mouse makes it: the first click selects, the second press brings the
// double click.
void doubleClick(QWidget *widget, QPoint point)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
}

QWidget *titleBand(TCalender *picker)
{
    // Found by the object name that the calendar widget gives its navigation bar; null when there
    // is no such child.
    return picker->MonthCalendar1()->findChild<QWidget *>(
        QStringLiteral("qt_calendar_navigationbar"));
}

// A point of the title band that no button covers.
QPoint bareTitlePoint(TCalender *picker)
{
    QWidget *band = titleBand(picker);
    // Scans leftward from the middle, at half height, for the first point with no child widget;
    // returns a null point when every x down to 1 is covered.
    const int y = band->height() / 2;
    for (int x = band->width() / 2; x > 0; --x) {
        if (!band->childAt(x, y))
            return {x, y};
    }
    return {};
}

} // namespace

class TestCalender : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void calendarControl();
    void keys_data();
    void keys();
    void autoRepeatActsOncePerKeyDown();
    void escapeLeavesItOpen();
    void closes_data();
    void closes();
    void comingBackToThePickerKeepsItsDate();
    void eachOpeningStartsFromToday();

private:
    std::unique_ptr<TCalender> openPicker(QWidget *owner = nullptr);
    // Runs TCalender::Pick with `owner` while `drive` works the picker from inside the modal
    // showing; a picker that `drive` leaves open is ended so the test never hangs.
    QDate pickWith(QWidget *owner, const std::function<void(TCalender *)> &drive);

    std::optional<BoxSink> m_sink;
    bool m_leftOpen = false;
};

void TestCalender::init()
{
    m_leftOpen = false;
    m_sink.emplace();
    m_sink->allowModal("TCalender"); // the picker under test, shown modally by Pick
    // Pins the day that the picker takes as today, so date expectations hold on any run day.
    setTodayForTesting(kToday);
}

void TestCalender::cleanup()
{
    m_sink.reset();
    // Clears the pinned day after the sink is gone.
    setTodayForTesting(std::nullopt);
}

std::unique_ptr<TCalender> TestCalender::openPicker(QWidget *owner)
{
    auto picker = std::make_unique<TCalender>(owner);
    picker->show();
    // Only warns and returns the picker anyway, letting the test go on to its own checks.
    if (!QTest::qWaitForWindowActive(picker.get()))
        qWarning("the picker did not become active");
    return picker;
}

QDate TestCalender::pickWith(QWidget *owner, const std::function<void(TCalender *)> &drive)
{
    // A zero timer fires only once an event loop runs, which here is Pick's modal loop, so the
    // picker already exists as the active modal widget. The timer is tied to owner and is dropped
    // if owner goes first.
    QTimer::singleShot(0, owner, [this, drive] {
        auto *picker = qobject_cast<TCalender *>(QApplication::activeModalWidget());
        if (!picker)
            return;
        if (QTest::qWaitForWindowActive(picker))
            drive(picker);
        // Recorded before the helper ends the picker, so a test can tell a picker that its own
        // steps closed from one the helper had to reject.
        m_leftOpen = picker->isVisible();
        // Rejecting ends Pick's modal loop, so the call below returns.
        if (m_leftOpen)
            picker->done(QDialog::Rejected);
    });
    // Blocks until the picker finishes; the timer above runs in the meantime.
    return TCalender::Pick(owner);
}

void TestCalender::window()
{
    QWidget owner;
    owner.setGeometry(0, 0, 1000, 700);
    owner.show();
    auto picker = openPicker(&owner);

    QCOMPARE(picker->windowTitle(), QStringLiteral("           Calendário"));
    QCOMPARE(picker->parentWidget(), &owner);
    // The frame offers a close button and a system menu, no minimise, maximise or help button, and
    // a fixed size on Windows.
    const Qt::WindowFlags flags = picker->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

    // Not centred over the owner: the outer corner stands where it was put.
    QCOMPARE(picker->frameGeometry().topLeft(), QPoint(337, 194));
    // Minimum and maximum both equal the size, so the picker cannot be resized.
    QCOMPARE(picker->size(), QSize(247, 181));
    QCOMPARE(picker->minimumSize(), QSize(247, 181));
    QCOMPARE(picker->maximumSize(), QSize(247, 181));

    // The icon needs a 32x32 form with ink at pixel (16,20), so a blank or fully transparent icon
    // fails.
    const QIcon icon = picker->windowIcon();
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    const QImage image = icon.pixmap(32, 32).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(image.pixelColor(16, 20).alpha() > 0);

    // The face must resolve to one of these families; which one depends on the fonts installed on
    // the machine.
    QCOMPARE(picker->font().pixelSize(), 10);
    const QString face = QFontInfo(picker->font()).family();
    QVERIFY2(QStringList({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"}).contains(face),
             qPrintable(face));
}

void TestCalender::calendarControl()
{
    auto picker = openPicker();
    QCalendarWidget *calendar = picker->MonthCalendar1();

    QCOMPARE(calendar->objectName(), QStringLiteral("MonthCalendar1"));
    QCOMPARE(calendar->parentWidget(), picker.get());
    QCOMPARE(picker->findChildren<QCalendarWidget *>().size(), 1);
    // The control sits at negative offsets and overhangs the picker on every side; the checks
    // below confirm that the parts that matter stay visible.
    QCOMPARE(calendar->geometry(), QRect(-3, -21, 253, 222));
    QCOMPARE(calendar->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    QCOMPARE(calendar->selectionMode(), QCalendarWidget::SingleSelection);
    QCOMPARE(calendar->font().pixelSize(), 15);

    // The focus may be on the calendar itself or on one of its children, such as the day grid, so
    // either passes.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY(calendar == focus || calendar->isAncestorOf(focus));

    // Though the control reaches past every edge, its title band and its last week are in view.
    QWidget *band = titleBand(picker.get());
    QVERIFY(band);
    // The band's top-left corner, mapped into picker coordinates, must lie inside the picker.
    const QRect bandInPicker(band->mapTo(picker.get(), QPoint(0, 0)), band->size());
    QVERIFY2(picker->rect().contains(bandInPicker.topLeft()), "title band hidden");
    QTableView *grid = dayGrid(picker.get());
    const QRect lastCell = grid->visualRect(
        grid->model()->index(grid->model()->rowCount() - 1, grid->model()->columnCount() - 1));
    // The bottom-right corner of the last day cell, mapped from the grid's viewport, must fall
    // inside the picker.
    const QPoint lastCorner = grid->viewport()->mapTo(picker.get(), lastCell.bottomRight());
    QVERIFY2(picker->rect().contains(lastCorner), "last week hidden");

    const QPoint bare = bareTitlePoint(picker.get());
    QVERIFY(!bare.isNull());
    const QImage shot = picker->grab().toImage();
    // The bare part of the title band must be painted in this colour; the line above fails first
    // if no bare point was found.
    QCOMPARE(shot.pixelColor(band->mapTo(picker.get(), bare)), QColor(0, 128, 128));
}

void TestCalender::keys_data()
{
    // Each row gives the pinned today, the keys pressed, the date the picker must then show, and
    // the exact texts of the error boxes raised, in order.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<QStringList>("boxes");

    const QStringList none;
    const QDate mid = kToday;
    // Arrow keys move one day sideways or one week up and down, and Shift, Ctrl or Alt changes
    // nothing; 15/05 with Up gives 08/05.
    QTest::newRow("Left") << mid << "Left" << dmy("14/05/2024") << none;
    QTest::newRow("Shift+Left") << mid << "Shift+Left" << dmy("14/05/2024") << none;
    QTest::newRow("Ctrl+Left") << mid << "Ctrl+Left" << dmy("14/05/2024") << none;
    QTest::newRow("Right") << mid << "Right" << dmy("16/05/2024") << none;
    QTest::newRow("Shift+Right") << mid << "Shift+Right" << dmy("16/05/2024") << none;
    QTest::newRow("Ctrl+Right") << mid << "Ctrl+Right" << dmy("16/05/2024") << none;
    QTest::newRow("Alt+Right") << mid << "Alt+Right" << dmy("16/05/2024") << none;
    QTest::newRow("Up") << mid << "Up" << dmy("08/05/2024") << none;
    QTest::newRow("Shift+Up") << mid << "Shift+Up" << dmy("08/05/2024") << none;
    QTest::newRow("Ctrl+Up") << mid << "Ctrl+Up" << dmy("08/05/2024") << none;
    QTest::newRow("Down") << mid << "Down" << dmy("22/05/2024") << none;
    QTest::newRow("Shift+Down") << mid << "Shift+Down" << dmy("22/05/2024") << none;
    QTest::newRow("Ctrl+Down") << mid << "Ctrl+Down" << dmy("22/05/2024") << none;
    QTest::newRow("Left into February of a leap year")
        << dmy("01/03/2024") << "Left" << dmy("29/02/2024") << none;
    QTest::newRow("Down into the next year")
        << dmy("28/12/2023") << "Down" << dmy("04/01/2024") << none;
    QTest::newRow("Up into the previous year")
        << dmy("03/01/2024") << "Up" << dmy("27/12/2023") << none;
    // From 15/05: Right 16, Right 17, Down 24, Left 23, Up 16, Up 09/05.
    QTest::newRow("arrows in a row")
        << mid << "Right, Right, Down, Left, Up, Up" << dmy("09/05/2024") << none;

    // Page keys move one month and keep the day number, crossing year ends; from 31/01/2024, PgUp
    // gives 31/12/2023.
    QTest::newRow("PgUp") << mid << "PgUp" << dmy("15/04/2024") << none;
    QTest::newRow("Shift+PgUp") << mid << "Shift+PgUp" << dmy("15/04/2024") << none;
    QTest::newRow("Ctrl+PgUp") << mid << "Ctrl+PgUp" << dmy("15/04/2024") << none;
    QTest::newRow("PgDown") << mid << "PgDown" << dmy("15/06/2024") << none;
    QTest::newRow("Shift+PgDown") << mid << "Shift+PgDown" << dmy("15/06/2024") << none;
    QTest::newRow("Ctrl+PgDown") << mid << "Ctrl+PgDown" << dmy("15/06/2024") << none;
    QTest::newRow("PgUp in January") << dmy("31/01/2024") << "PgUp" << dmy("31/12/2023") << none;
    QTest::newRow("PgDown in December")
        << dmy("31/12/2023") << "PgDown" << dmy("31/01/2024") << none;
    QTest::newRow("PgDown onto 29 February of a leap year")
        << dmy("29/01/2024") << "PgDown" << dmy("29/02/2024") << none;
    QTest::newRow("PgDown across the year")
        << dmy("15/11/2023") << "PgDown, PgDown, PgDown" << dmy("15/02/2024") << none;
    QTest::newRow("PgUp across the year")
        << dmy("10/02/2024") << "PgUp, PgUp" << dmy("10/12/2023") << none;

    // When the same day does not exist in the target month, the date stays put and one error box
    // names the impossible date; 31/03 plus a month would be 31/04.
    QTest::newRow("PgDown from 31 March")
        << dmy("31/03/2024") << "PgDown" << dmy("31/03/2024")
        << QStringList{"error: '31/04/2024' is not a valid date."};
    QTest::newRow("PgDown from 29 January 2023")
        << dmy("29/01/2023") << "PgDown" << dmy("29/01/2023")
        << QStringList{"error: '29/02/2023' is not a valid date."};
    QTest::newRow("PgDown from 31 January 2024")
        << dmy("31/01/2024") << "PgDown" << dmy("31/01/2024")
        << QStringList{"error: '31/02/2024' is not a valid date."};
    QTest::newRow("Shift+PgUp from 31 May")
        << dmy("31/05/2024") << "Shift+PgUp" << dmy("31/05/2024")
        << QStringList{"error: '31/04/2024' is not a valid date."};
    QTest::newRow("PgUp from 30 March 2023")
        << dmy("30/03/2023") << "PgUp" << dmy("30/03/2023")
        << QStringList{"error: '30/02/2023' is not a valid date."};
    // From 31/01/2024, PgDown fails twice with the same box, Right gives 01/02, and PgDown then
    // reaches 01/03/2024.
    QTest::newRow("the picker goes on after a failed step")
        << dmy("31/01/2024") << "PgDown, PgDown, Right, PgDown" << dmy("01/03/2024")
        << QStringList{"error: '31/02/2024' is not a valid date.",
                       "error: '31/02/2024' is not a valid date."};

    // Keys outside the picker's table: the calendar's own month ends, nothing for the rest.
    QTest::newRow("Home") << mid << "Home" << dmy("01/05/2024") << none;
    QTest::newRow("End") << mid << "End" << dmy("31/05/2024") << none;
    // Escape changes nothing and leaves the picker open; closing is tested apart.
    QTest::newRow("Escape") << mid << "Escape" << mid << none;
    // Digit keys do not move the date.
    QTest::newRow("digits") << mid << "1, 2" << mid << none;
    // Right after Tab still moves the date one day, whichever child then holds the focus.
    QTest::newRow("Tab then Right") << mid << "Tab, Right" << dmy("16/05/2024") << none;
}

void TestCalender::keys()
{
    QFETCH(QDate, today);
    QFETCH(QString, keys);
    QFETCH(QDate, shown);
    QFETCH(QStringList, boxes);

    setTodayForTesting(today);
    auto picker = openPicker();
    QCOMPARE(picker->Date(), today);
    // Any key that closed the dialog would show up as a finished count above zero.
    QSignalSpy finished(picker.get(), &QDialog::finished);

    pressKeys(keys);

    // The month and year on show must follow the date, so the page turns along with it.
    QCOMPARE(picker->Date(), shown);
    QCOMPARE(picker->MonthCalendar1()->monthShown(), shown.month());
    QCOMPARE(picker->MonthCalendar1()->yearShown(), shown.year());
    QCOMPARE(m_sink->boxes, boxes);
    QVERIFY(picker->isVisible());
    QCOMPARE(finished.count(), 0);
}

void TestCalender::autoRepeatActsOncePerKeyDown()
{
    auto picker = openPicker();
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    for (int i = 0; i < 3; ++i) {
        // The first press is a real key down and the next two are marked as auto-repeat; each acts
        // once, so 15/05 moves three days to 18/05.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(focus, &press);
    }
    // The release must not move the date again.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(focus, &release);
    QCOMPARE(picker->Date(), dmy("18/05/2024"));

    // A press marked as repeat with no fresh key down before it still moves a month, from 18/05 to
    // 18/06.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(focus, &repeat);
    QCOMPARE(picker->Date(), dmy("18/06/2024"));
}

void TestCalender::escapeLeavesItOpen()
{
    auto picker = openPicker();
    QSignalSpy finished(picker.get(), &QDialog::finished);
    // Escape, twice and with Shift, neither closes the picker nor changes the date; only the Right
    // before it moves 15/05 to 16/05.
    pressKeys(QStringLiteral("Right, Escape, Escape, Shift+Escape"));
    QVERIFY(picker->isVisible());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(picker->Date(), dmy("16/05/2024"));
    QVERIFY(m_sink->boxes.isEmpty());

    // Also from inside the modal showing.
    QWidget owner;
    owner.show();
    // Inside the modal loop Escape also leaves the picker open, so the helper has to reject it,
    // and Pick then gives the untouched today.
    const QDate picked = pickWith(&owner, [](TCalender *) { pressKeys(QStringLiteral("Escape")); });
    QVERIFY(m_leftOpen);
    QCOMPARE(picked, kToday);
}

void TestCalender::closes_data()
{
    // way is either a key chord handed to pressKeys or one of the named mouse and close actions
    // that closes handles.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QDate>("picked");

    // Each way first moves to 16/05 with Right.
    const QDate moved = dmy("16/05/2024");
    QTest::newRow("Enter") << "Return" << moved;
    QTest::newRow("keypad Enter") << "Enter" << moved;
    QTest::newRow("Shift+Enter") << "Shift+Return" << moved;
    QTest::newRow("close box") << "close" << moved;
    // Double-clicking a day picks that day, 19/05, rather than the 16/05 reached by Right.
    QTest::newRow("double click on a day") << "day" << dmy("19/05/2024");
    QTest::newRow("double click on the current day") << "current day" << moved;
    // Double clicks on a week number, a day name or the title band still close the picker and keep
    // 16/05.
    QTest::newRow("double click on a week number") << "week number" << moved;
    QTest::newRow("double click on a day name") << "day name" << moved;
    QTest::newRow("double click on the title band") << "title" << moved;
}

void TestCalender::closes()
{
    QFETCH(QString, way);
    QFETCH(QDate, picked);

    QWidget owner;
    owner.show();
    int finished = 0;
    bool modalOnOwner = false;
    // All of this runs inside the modal loop through pickWith; finished and modalOnOwner are
    // captured by reference and read after Pick returns.
    const QDate result = pickWith(&owner, [&](TCalender *picker) {
        modalOnOwner = picker->parentWidget() == &owner && picker->isModal();
        // Counts finished signals, so a picker that finished twice would show 2; the connection
        // goes away with the picker.
        connect(picker, &QDialog::finished, picker, [&finished] { ++finished; });
        pressKeys(QStringLiteral("Right"));
        QWidget *grid = dayGrid(picker)->viewport();
        // Row 3, column 0 of the grid is a week number, and row 0, column 4 is a day name; the day
        // grid's viewport takes these clicks, while the title band takes its own.
        if (way == QLatin1String("close"))
            picker->close();
        else if (way == QLatin1String("day"))
            doubleClick(grid, dayCentre(picker, 19));
        else if (way == QLatin1String("current day"))
            doubleClick(grid, dayCentre(picker, 16));
        else if (way == QLatin1String("week number"))
            doubleClick(grid, cellCentre(picker, 3, 0));
        else if (way == QLatin1String("day name"))
            doubleClick(grid, cellCentre(picker, 0, 4));
        else if (way == QLatin1String("title"))
            doubleClick(titleBand(picker), bareTitlePoint(picker));
        else
            pressKeys(way);
    });

    // The helper found the picker already hidden, so the way under test did close it.
    QVERIFY2(!m_leftOpen, "the picker stayed open");
    QVERIFY(modalOnOwner);
    QCOMPARE(finished, 1);
    QCOMPARE(result, picked);
    // No TCalender is left among the owner's children once Pick returns.
    QVERIFY(owner.findChildren<TCalender *>().isEmpty());
    QVERIFY(m_sink->boxes.isEmpty());
}

void TestCalender::comingBackToThePickerKeepsItsDate()
{
    // The error box of a failed month step takes the activation and gives it back.
    setTodayForTesting(dmy("30/01/2024"));
    // Each error box is imitated by a real window that takes the activation, so the picker loses
    // it and gets it back as it would with a real box; a window that fails to activate is recorded
    // in the sink.
    m_sink->onBox = [this](Messages::Kind, const QString &) {
        // The window is destroyed as the handler returns, so the activation has to come back to
        // the picker.
        QWidget box;
        box.show();
        box.activateWindow();
        if (!QTest::qWaitForWindowActive(&box))
            m_sink->boxes << QStringLiteral("the box did not become active");
    };
    auto picker = openPicker();
    // From 30/01, Right gives 31/01, and PgDown then fails on 31/02/2024 and raises the box.
    pressKeys(QStringLiteral("Right, PgDown"));
    picker->activateWindow(); // what the platform does when the box goes
    QVERIFY(QTest::qWaitForWindowActive(picker.get()));
    QCOMPARE(m_sink->texts(), QStringList{"'31/02/2024' is not a valid date."});
    QCOMPARE(picker->Date(), dmy("31/01/2024"));

    // The same after a visit to another window.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    picker->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(picker.get()));
    QCOMPARE(picker->Date(), dmy("31/01/2024"));
}

void TestCalender::eachOpeningStartsFromToday()
{
    QWidget owner;
    owner.show();
    // 15/05 with PgUp gives 15/04, Down gives 22/04, and Return picks it.
    QCOMPARE(pickWith(&owner, [](TCalender *) { pressKeys(QStringLiteral("PgUp, Down, Return")); }),
             dmy("22/04/2024"));
    // The next opening starts again from today, not from the 22/04 picked before.
    QCOMPARE(pickWith(&owner, [](TCalender *) { pressKeys(QStringLiteral("Return")); }), kToday);

    setTodayForTesting(dmy("01/08/2024"));
    QCOMPARE(pickWith(&owner, [](TCalender *) { pressKeys(QStringLiteral("Return")); }),
             dmy("01/08/2024"));

    // A picker built earlier still shows the day of its opening.
    TCalender early(&owner);
    // Today changes after construction but before showing, and the date must follow the showing.
    setTodayForTesting(dmy("02/09/2024"));
    early.show();
    QVERIFY(QTest::qWaitForWindowActive(&early));
    QCOMPARE(early.Date(), dmy("02/09/2024"));
    // The last pickWith ended with Return, so its picker was not left open.
    QVERIFY(!m_leftOpen);
}

QTEST_MAIN(TestCalender)
#include "tst_calender.moc"
