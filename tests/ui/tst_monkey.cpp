// SPDX-License-Identifier: MIT
// A seeded monkey on the main window: a stream of keys and clicks drawn from one seed (digits,
// whole dates and amounts typed key by key, letters, comma, point, Enter, Tab, Escape, F2,
// arrows, Page Up/Down, Insert, Delete,
// Ctrl+Delete, Alt+R, Alt+P with its preview opened and closed, clicks on the interest-mode
// buttons, the navigator and the grid), every message box answered at random through the sink.
// Every few hundred events and at the end it checks what a clerk must be able to trust:
// - no exception got past the handlers' own guards to the application object's last net;
// - the three totals under the grid are, to the cent as shown, the sums recomputed from the
//   stored lines in the current interest mode, read from the files with a second engine, within
//   the rounding of double arithmetic (which grows with the largest figure a total has held);
// - no total and no grid cell shows a figure that is not finite;
// - both tables open in a fresh engine, and every stored line has a date and a value.
// When a letter reaches Sair and closes the window, the program is started again on the same
// files. A failure names the seed and the event; the same seed and event count replay it exactly.
//
//   CHEQUES_MONKEY_SEED=<n>    runs that seed alone        (default: seeds 1 to 5)
//   CHEQUES_MONKEY_SEEDS=<n>   runs seeds 1 to n
//   CHEQUES_MONKEY_EVENTS=<n>  events per seed             (default: 4000)
//   CHEQUES_MONKEY_CHECK_EVERY=<n>  checks every n events   (default: 500)
#include "keyentryfixture.h"

#include "controls/dbgrid.h"
#include "controls/dbnavigator.h"
#include "controls/maskedit.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/table.h"
#include "report/previewwindow.h"
#include "shell/application.h"
#include "support/gui/appmain.h"
#include "support/ui/storedtotals.h"
#include "support/ui/windowfixture.h"
#include "ui/tcheq.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <random>

namespace
{

constexpr int kCheckEvery = 500;
// CHEQUES_MONKEY_CHECK_EVERY=1 checks after every event, to find the first that goes wrong.
int checkEvery()
{
    const int given = qEnvironmentVariableIntValue("CHEQUES_MONKEY_CHECK_EVERY");
    return given > 0 ? given : kCheckEvery;
}
int s_previews = 0;        // previews opened in the whole run
constexpr int kTrail = 12; // events shown with a failure

// One kind of event and how often it comes, out of the sum of all weights.
struct EventKind {
    const char *name;
    int weight;
};
enum Event {
    Digit,
    DateTyped,
    ValueTyped,
    Letter,
    Comma,
    Point,
    Enter,
    Tab,
    BackTab,
    Escape,
    F2,
    Arrow,
    Page,
    Insert,
    Delete,
    CtrlDelete,
    AltR,
    AltP,
    ModeClick,
    NavigatorClick,
    GridClick,
};
const EventKind kEvents[] = {
    {"digit", 150},        {"a date typed", 40}, {"a value typed", 70},
    {"letter", 30},        {"comma", 40},        {"point", 25},
    {"Enter", 160},        {"Tab", 35},          {"Shift+Tab", 10},
    {"Escape", 35},        {"F2", 20},           {"arrow", 100},
    {"Page Up/Down", 15},  {"Insert", 15},       {"Delete", 15},
    {"Ctrl+Delete", 15},   {"Alt+R", 3},         {"Alt+P", 5},
    {"interest mode", 20}, {"navigator", 30},    {"grid cell", 30},
};

bool finiteText(const QString &text)
{
    const QString t = text.toLower();
    return !t.contains(QLatin1String("nan")) && !t.contains(QLatin1String("inf")) &&
           !t.contains(QChar(0x221E));
}

class Monkey
{
public:
    Monkey(quint64 seed, WindowFixture &f) : m_seed(seed), m_random(seed), m_f(f), m_w(&f.start())
    {
        int total = 0;
        for (const EventKind &k : kEvents)
            total += k.weight;
        m_totalWeight = total;
    }

    // What the run went through, for the log.
    QString summary() const
    {
        return QStringLiteral("seed %1: %2 events, %3 message boxes, %4 checks, %8 lines stored, "
                              "at most %5 at once, %6 previews, %7 starts again")
            .arg(m_seed)
            .arg(m_event - 1)
            .arg(m_boxes)
            .arg(m_checks)
            .arg(m_mostLines)
            .arg(m_previews)
            .arg(m_starts)
            .arg(m_stored);
    }
    int m_previews = 0;
    QString boxKinds() const
    {
        QStringList out;
        for (auto it = m_boxKinds.cbegin(); it != m_boxKinds.cend(); ++it)
            out << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
        return out.join(QStringLiteral(" | "));
    }

    // Runs `count` events; returns the first fault found, empty when none.
    QString run(int count)
    {
        const int netBefore = Application::exceptionsAtLastNet();
        for (m_event = 1; m_event <= count; ++m_event) {
            step();
            for (const QLabel *total : {m_w->lVALOR, m_w->lJUROS, m_w->lVALORACUM})
                m_held = std::max(m_held, std::fabs(ShownFigure(total->text())));
            if (m_w->Table2.active()) {
                const int lines = m_w->Table2.recordCount();
                m_stored += std::max(0, lines - m_lines);
                m_lines = lines;
                m_mostLines = std::max(m_mostLines, lines);
            }
            if (!m_w->isVisible()) {
                // Sair closed the window: what it left is checked, and the program starts again
                // on the same files.
                const QString fault = check(netBefore);
                if (!fault.isEmpty())
                    return fault;
                m_w = &m_f.start();
                ++m_starts;
                continue;
            }
            if (m_event % m_checkEvery == 0 || m_event == count) {
                const QString fault = check(netBefore);
                if (!fault.isEmpty())
                    return fault;
                m_boxes += int(m_f.boxes.size());
                for (const QString &box : m_f.boxes)
                    ++m_boxKinds[box.left(40)];
                m_f.boxes.clear();
            }
        }
        return {};
    }

private:
    int below(int n) { return int(m_random() % quint64(n)); }

    QWidget *target() const
    {
        QWidget *focus = QApplication::focusWidget();
        return focus && focus->window() == m_w ? focus : m_w;
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(target(), k, modifiers);
    }

    void character(char c) { QTest::keyClick(target(), c); }

    void click(QWidget *widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); }

    Event draw()
    {
        int pick = below(m_totalWeight);
        for (int i = 0; i < int(std::size(kEvents)); ++i) {
            pick -= kEvents[i].weight;
            if (pick < 0)
                return Event(i);
        }
        return Digit;
    }

    // Four times in five the event a clerk would give the control that has the focus: a date in a
    // date, a rate in the rate, an amount in the grid's value, Enter to go on; otherwise any.
    Event likely()
    {
        if (below(5) == 0)
            return draw();
        const QWidget *focus = QApplication::focusWidget();
        const QWidget *date = m_w->DATABASE, *rate = m_w->TAXA, *reminder = m_w->LEMBRETE,
                      *save = m_w->BT1;
        if (focus == date || focus == rate || focus == reminder)
            return below(3) ? (focus == date ? DateTyped : ValueTyped) : Enter;
        if (focus == save)
            return Enter;
        if (focus && (focus == m_w->DBGrid1 || m_w->DBGrid1->isAncestorOf(focus))) {
            if (m_w->Table2.state() == TableState::Browse)
                return below(3) ? Enter : Arrow;
            if (below(2))
                return Enter;
            return m_w->DBGrid1->selectedIndex() == 1 ? DateTyped : ValueTyped;
        }
        return draw();
    }

    void step()
    {
        // A window left inactive (a preview closed, a box answered) is clicked back into use,
        // as a user does before typing on.
        if (!QApplication::focusWidget() || QApplication::activeWindow() != m_w) {
            m_w->activateWindow();
            QApplication::setActiveWindow(m_w);
        }
        const Event event = likely();
        m_f.confirmAnswer = below(2) == 0;
        QString told = QLatin1String(kEvents[event].name);
        switch (event) {
        case Digit: {
            const char c = char('0' + below(10));
            told = QString(QLatin1Char(c));
            character(c);
            break;
        }
        case DateTyped: {
            // A date as a clerk types it, day month year, now and then one that is no date.
            const QDate date = QDate(2024, 1, 1).addDays(below(500));
            told = below(10) ? date.toString(QStringLiteral("ddMMyyyy"))
                             : QStringLiteral("%1").arg(below(100000000), 8, 10, QLatin1Char('0'));
            for (QChar c : told)
                character(c.toLatin1());
            break;
        }
        case ValueTyped: {
            // An amount: up to six digits, now and then with a comma and cents.
            told = QString::number(1 + below(below(2) ? 999999 : 9999));
            if (below(3) == 0)
                told += QLatin1Char(',') + QString::number(below(100));
            for (QChar c : told)
                character(c.toLatin1());
            break;
        }
        case Letter: {
            const char c = char('a' + below(26));
            told = QString(QLatin1Char(c));
            character(c);
            break;
        }
        case Comma:
            character(',');
            break;
        case Point:
            character('.');
            break;
        case Enter:
            key(Qt::Key_Return);
            break;
        case Tab:
            key(Qt::Key_Tab);
            break;
        case BackTab:
            key(Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case Escape:
            key(Qt::Key_Escape);
            break;
        case F2:
            key(Qt::Key_F2);
            break;
        case Arrow: {
            static const Qt::Key arrows[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
            key(arrows[below(4)]);
            break;
        }
        case Page:
            key(below(2) ? Qt::Key_PageUp : Qt::Key_PageDown);
            break;
        case Insert:
            key(Qt::Key_Insert);
            break;
        case Delete:
            key(Qt::Key_Delete);
            break;
        case CtrlDelete:
            key(Qt::Key_Delete, Qt::ControlModifier);
            break;
        case AltR:
            key(Qt::Key_R, Qt::AltModifier);
            break;
        case AltP:
            key(Qt::Key_P, Qt::AltModifier);
            m_previews = s_previews;
            break;
        case ModeClick: {
            QRadioButton *mode = below(2) ? m_w->RadioButton1 : m_w->RadioButton2;
            told = mode->objectName();
            click(mode, mode->rect().center());
            break;
        }
        case NavigatorClick: {
            const auto button = DBNavigator::Button(below(DBNavigator::kButtonCount));
            told = QStringLiteral("navigator %1").arg(int(button));
            click(m_w->DBNavigator1, m_w->DBNavigator1->buttonRect(button).center());
            break;
        }
        case GridClick: {
            QAbstractItemModel *model = m_w->DBGrid1->model();
            const int rows = model->rowCount(), columns = model->columnCount();
            if (rows == 0 || columns == 0) {
                click(m_w->DBGrid1->viewport(), QPoint(10, 10));
                break;
            }
            const QModelIndex index = model->index(below(rows), below(columns));
            told = QStringLiteral("grid cell %1,%2").arg(index.row()).arg(index.column());
            const QRect cell = m_w->DBGrid1->visualRect(index);
            if (cell.isValid())
                click(m_w->DBGrid1->viewport(), cell.center());
            break;
        }
        }
        m_trail.append(QStringLiteral("%1:%2").arg(m_event).arg(told));
        if (m_trail.size() > kTrail)
            m_trail.removeFirst();
    }

    QString check(int netBefore)
    {
        QStringList faults;
        const int net = Application::exceptionsAtLastNet() - netBefore;
        if (net != 0)
            faults << QStringLiteral("%1 exceptions reached the application's last net").arg(net);
        const QStringList shown = {m_w->lVALOR->text(), m_w->lJUROS->text(),
                                   m_w->lVALORACUM->text()};
        for (const QString &text : shown)
            if (!finiteText(text))
                faults << QStringLiteral("a total shows %1").arg(text);
        const QAbstractItemModel *model = m_w->DBGrid1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QString text = model->index(row, column).data().toString();
                if (!finiteText(text))
                    faults << QStringLiteral("grid cell %1,%2 shows %3")
                                  .arg(row)
                                  .arg(column)
                                  .arg(text);
            }
        try {
            const StoredTotals stored =
                TotalsFromFiles(m_f.dataFolder(), m_w->RadioButton1->isChecked());
            faults += stored.faults;
            ++m_checks;
            const QStringList recomputed = {stored.value, stored.interest, stored.net};
            const long double exact[] = {stored.exactValue, stored.exactInterest, stored.exactNet};
            bool same = true;
            for (int i = 0; i < 3; ++i)
                same = same && SameToTheCent(shown[i], exact[i], m_held);
            if (!same)
                faults << QStringLiteral("the totals show %1 but the %2 stored lines give %3 (%4)")
                              .arg(shown.join(QLatin1Char(' ')))
                              .arg(stored.lines)
                              .arg(recomputed.join(QLatin1Char(' ')),
                                   m_w->RadioButton1->isChecked() ? QStringLiteral("simple")
                                                                  : QStringLiteral("compound"));
        } catch (const Error &e) {
            faults << QStringLiteral("the tables do not open: ") + e.message();
        }
        if (faults.isEmpty())
            return {};
        static const char *const states[] = {"closed", "browsing", "inserting", "editing"};
        const QWidget *focus = QApplication::focusWidget();
        const QString where = QStringLiteral("header %1, lines %2, focus on %3")
                                  .arg(QLatin1String(states[int(m_w->Table1.state())]),
                                       QLatin1String(states[int(m_w->Table2.state())]),
                                       focus ? focus->objectName() : QStringLiteral("nothing"));
        return QStringLiteral("seed %1, event %2: %3\n  %4\n  last events: %5\n  boxes: %6\n"
                              "  replay: CHEQUES_MONKEY_SEED=%1 CHEQUES_MONKEY_EVENTS=%2")
            .arg(m_seed)
            .arg(m_event)
            .arg(faults.join(QStringLiteral("; ")), where, m_trail.join(QLatin1Char(' ')),
                 m_f.boxes.join(QStringLiteral(" | ")));
    }

    quint64 m_seed;
    std::mt19937_64 m_random;
    WindowFixture &m_f;
    TCHEQ *m_w;
    int m_totalWeight = 0;
    long double m_held = 0; // the largest figure a total has shown
    const int m_checkEvery = checkEvery();
    QMap<QString, int> m_boxKinds;
    int m_boxes = 0, m_checks = 0, m_mostLines = 0, m_starts = 0, m_lines = 0, m_stored = 0;
    int m_event = 0;
    QStringList m_trail;
};

} // namespace

class TestMonkey : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void run_data();
    void run();
    void modeSwitchWithALineThatCannotBeStored();
};

void TestMonkey::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    setTodayForTesting(QDate(2024, 3, 5));
    // A preview the monkey opens is closed as soon as it waits, its dialogs all cancelled.
    PreviewWindow::setOpenedHookForTesting([](PreviewWindow &preview) {
        PreviewDialogs dialogs;
        dialogs.print = [](QPrinter &, int, QWidget *) { return false; };
        dialogs.pageSetup = [](QPrinter &, QWidget *) { return false; };
        dialogs.saveFileName = [](QWidget *, QString *) { return QString(); };
        dialogs.openFileName = [](QWidget *) { return QString(); };
        preview.setDialogs(dialogs);
        ++s_previews;
        QPointer<PreviewWindow> shown(&preview);
        QTimer::singleShot(0, &preview, [shown] {
            if (shown)
                shown->close();
        });
    });
}

void TestMonkey::cleanupTestCase()
{
    PreviewWindow::setOpenedHookForTesting({});
    setTodayForTesting(std::nullopt);
    QLocale::setDefault(QLocale::c());
}

void TestMonkey::run_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("events");
    const QByteArray events = qgetenv("CHEQUES_MONKEY_EVENTS");
    const int count = events.isEmpty() ? 4000 : events.toInt();
    const QByteArray one = qgetenv("CHEQUES_MONKEY_SEED");
    if (!one.isEmpty()) {
        QTest::addRow("seed %s", one.constData()) << one.toULongLong() << count;
        return;
    }
    const QByteArray seeds = qgetenv("CHEQUES_MONKEY_SEEDS");
    const int last = seeds.isEmpty() ? 5 : seeds.toInt();
    for (int seed = 1; seed <= last; ++seed)
        QTest::addRow("seed %d", seed) << quint64(seed) << count;
}

void TestMonkey::run()
{
    QFETCH(quint64, seed);
    QFETCH(int, events);
    WindowFixture f;
    Monkey monkey(seed, f);
    const QString fault = monkey.run(events);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    qInfo("%s", qPrintable(monkey.summary()));
    qInfo("%s", qPrintable(monkey.boxKinds()));
}

// Found by the monkey: a mode switch while the line being typed cannot be stored (a date with no
// value) dropped its failure and left the totals in the other mode. The line stays as typed and
// the totals follow the mode.
void TestMonkey::modeSwitchWithALineThatCannotBeStored()
{
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    press(Qt::Key_Return);
    typeLine(QStringLiteral("600"), QStringLiteral("15052024")); // stored; the next line starts
    press(Qt::Key_Return);                                       // no value: on to the date
    type(QStringLiteral("20052024"));
    QCOMPARE(w.Table2.state(), TableState::Insert);
    QTest::mouseClick(w.RadioButton2, Qt::LeftButton, {}, w.RadioButton2->rect().center());
    QVERIFY(w.RadioButton2->isChecked());
    QCOMPARE(w.Table2.state(), TableState::Insert);
    QCOMPARE(w.Table2.fieldByName(QStringLiteral("DATA")).asString(), QStringLiteral("20/05/2024"));
    const StoredTotals stored = TotalsFromFiles(f.dataFolder(), false);
    QCOMPARE(stored.lines, 1);
    QCOMPARE(QStringList({w.lVALOR->text(), w.lJUROS->text(), w.lVALORACUM->text()}),
             QStringList({stored.value, stored.interest, stored.net}));
    QVERIFY(stored.interest != TotalsFromFiles(f.dataFolder(), true).interest);
}

CHEQUES_APP_TEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
