// SPDX-License-Identifier: MIT
#include "controls/maskedit.h"
#include "core/errors.h"
#include "support/gui/boxsink.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace
{

// The date mask as the checks below read it: '/' stays at positions 2 and 5 in every text read
// back, blanks are shown as '_' but read back as spaces, and a short group is right-aligned in its
// field, so "1/1/2000" reads back as " 1/ 1/2000".
constexpr const char *kDate = "!99/99/9999;1;_";
// The rate mask as the checks read it: six characters with the point at position 3, and short
// input is right-aligned, so "0.00" reads back as "  0.00".
constexpr const char *kRate = "!##9.99;_";

// The window's own rule for a point typed into the rate: the whole part typed so far moves to
// the right before the point goes to the mask.
void alignWholePart(MaskEdit *rate)
{
    // Needs a text of at least three characters, as the six-wide rate gives; positions 0 to 2 hold
    // the whole part, and everything from position 3 on (the point and the fraction) is kept as it
    // is.
    const QString t = rate->maskedText();
    QString aligned = t;
    // The case depends on how many whole digits were typed from the left: none gives "  0", one
    // digit d gives "  d" and two give " dd"; three digits fall through unchanged. Example: "12 .
    // " has a blank at 2, so it becomes " " + "12" + ".  " = " 12.  ".
    if (t.left(3) == QLatin1String("   "))
        aligned = QStringLiteral("  0") + t.mid(3);
    else if (t.at(1) == QLatin1Char(' '))
        aligned = QStringLiteral("  ") + t.at(0) + t.mid(3);
    else if (t.at(2) == QLatin1Char(' '))
        aligned = QStringLiteral(" ") + t.left(2) + t.mid(3);
    // Written back inside the key handler, so the point the mask receives next meets the realigned
    // text.
    rate->setMaskedText(aligned);
}

// Key clicks from a script: characters are typed, braces hold a key sequence ({Shift+Left}).
QTestEventList events(const QString &script)
{
    QTestEventList list;
    // Walks the script once; each character outside braces becomes one key click with no modifier.
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script.at(i) != QLatin1Char('{')) {
            list.addKeyClicks(script.at(i));
            continue;
        }
        // Each '{' needs a closing '}'. The text between is parsed by QKeySequence, so names such
        // as Shift+Left or Ctrl+A work, and only the first key combination of the sequence is
        // used.
        const qsizetype close = script.indexOf(QLatin1Char('}'), i);
        const QKeyCombination key = QKeySequence(script.mid(i + 1, close - i - 1))[0];
        list.addKeyClick(key.key(), key.keyboardModifiers());
        // Jumps to the '}' so the loop's increment carries on just after it.
        i = close;
    }
    return list;
}

// A header panel in small: base date, rate, reminder, each with its beeps counted.
class Form
{
public:
    // All three widgets live in one vertical layout and are owned by window, so they die with the
    // Form. Showing and activating start asynchronously, so a test that needs focus or Tab order
    // must check ready() first.
    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        database = new MaskEdit(kDate, &window);
        rate = new MaskEdit(kRate, &window);
        reminder = new QLineEdit(&window);
        layout->addWidget(database);
        layout->addWidget(rate);
        layout->addWidget(reminder);
        // With auto-select off, keyboard entry leaves the date unselected.
        // autoSelectOnKeyboardEntryOnly depends on this, and paste selects by hand for the same
        // reason.
        database->setAutoSelect(false);
        // Both masked edits feed the same counter, so a test sees the sum of refusals from either
        // field.
        for (MaskEdit *edit : {database, rate})
            edit->setBeepHandler([this] { ++beeps; });
        // The handler receives the character by reference before the mask does. Changing it
        // changes what gets typed, and a null QChar swallows the key.
        rate->setKeyPressHandler([this](QChar &key) {
            // The comma is turned into a point first, so the point branch below also runs for a
            // typed comma.
            if (key == QLatin1Char(','))
                key = QLatin1Char('.');
            // Enter reaches the handler as carriage return 13. Clearing it after moving the focus
            // means the rate never sees it and emits no returnPressed.
            if (key == QChar(13)) {
                reminder->setFocus();
                key = QChar();
            } else if (key == QLatin1Char('.')) {
                // Realigns before the point reaches the mask. Example: "3" typed over a fully
                // selected rate gives "3  .  ", and the comma that follows turns it into "  3.  ".
                alignWholePart(rate);
            }
        });
        window.show();
        window.activateWindow();
    }

    // Window activation is asynchronous. This waits until the window is active, or returns false
    // if that never happens.
    bool ready() { return QTest::qWaitForWindowActive(&window); }

    QWidget window;
    MaskEdit *database = nullptr;
    MaskEdit *rate = nullptr;
    QLineEdit *reminder = nullptr;
    // Counts refusals from both masked edits; a test compares it after typing.
    int beeps = 0;
};

} // namespace

class TestMaskEdit : public QObject
{
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void showsBlanksReadsSpaces();
    void refusalsBeep();
    void changeSignalOnlyForRealChanges();
    void escapeRestoresEntryText();
    void escapeDoesNotCloseDialog();
    void paste_data();
    void paste();
    void copyGivesProgramText();
    void keyHandlerSeesEveryCharacter();
    void keyHandlerThrowsIntoTheErrorBox();
    void rateKeepsToWindowRules();
    void autoSelectOnKeyboardEntryOnly();
    void entryAndExitIgnoreWindowActivation();
    void baseClassCallsGoThroughMask();
    void mousePlacesCaret();
    void neverKeepsFocus();
    void plainInputKeepsHandlerAndSignal();
};

void TestMaskEdit::keys_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");

    struct Row {
        const char *name, *mask, *assigned, *keys, *text;
        int cursor;
    };
    constexpr const char *full = "05/03/2024";
    // Traces: in "right steps over the separator", Home puts the caret at 0 and two Rights reach 3
    // because the second skips the '/' at 2, so 7 replaces the month's first digit and the caret
    // ends at 4. In "shift selection", three Shift+Right select "05/"; typing blanks the selected
    // editable places and puts 1 at 0. In "rate sign", "0.00" is held as "  0.00", so '-' goes to
    // 0 and 5 to 1.
    static const Row rows[] = {
        {"typed date", kDate, "", "05/03/2024", full, 10},
        {"right steps over the separator", kDate, full, "{Home}{Right}{Right}7", "05/73/2024", 4},
        {"backspace leaves blanks", kDate, full, "{End}{Backspace}{Backspace}", "05/03/20  ", 8},
        {"delete leaves a blank", kDate, full, "{Home}{Delete}", " 5/03/2024", 0},
        {"shift selection cleared by typing", kDate, full,
         "{Home}{Shift+Right}{Shift+Right}{Shift+Right}1", "1 /03/2024", 1},
        {"delete clears the selection", kDate, full, "{End}{Shift+Left}{Shift+Left}{Delete}",
         "05/03/20  ", 8},
        {"select all and backspace", kDate, full, "{Ctrl+A}{Backspace}", "  /  /    ", 0},
        {"rate sign", kRate, "0.00", "{Home}-5", "-50.00", 2},
    };
    // One data row per entry, with the key script turned into clicks by events().
    for (const Row &row : rows)
        QTest::newRow(row.name) << QString(row.mask) << QString(row.assigned) << events(row.keys)
                                << QString(row.text) << row.cursor;
}

void TestMaskEdit::keys()
{
    QFETCH(QString, mask);
    QFETCH(QString, assigned);
    QFETCH(QTestEventList, events);
    QFETCH(QString, text);
    QFETCH(int, cursor);

    // A bare edit without a Form, so there is no key handler, no beep counter and no focus setup.
    MaskEdit edit(mask);
    edit.setMaskedText(assigned);
    events.simulate(&edit);
    QCOMPARE(edit.maskedText(), text);
    // Both carets must agree: the engine's caret is where the mask writes, and the line edit's
    // caret is the one shown.
    QCOMPARE(edit.engine().cursorPosition(), cursor);
    QCOMPARE(edit.cursorPosition(), cursor); // the line edit shows the engine's caret
}

void TestMaskEdit::showsBlanksReadsSpaces()
{
    MaskEdit edit(kDate);
    QTest::keyClicks(&edit, QStringLiteral("0503"));
    // The display shows the mask's '_' for the unfilled year, while every text read back has
    // spaces in the same places.
    QCOMPARE(edit.displayText(), QStringLiteral("05/03/____"));
    QCOMPARE(edit.maskedText(), QStringLiteral("05/03/    "));
    // The plain text() call and the "text" property give the same space-filled text as
    // maskedText().
    QCOMPARE(edit.text(), edit.maskedText());
    QCOMPARE(edit.property("text").toString(), edit.maskedText());

    MaskEdit rate(kRate);
    rate.setMaskedText(QStringLiteral("0.00"));
    QCOMPARE(rate.maskedText(), QStringLiteral("  0.00"));
    QCOMPARE(rate.displayText(), QStringLiteral("__0.00"));
}

void TestMaskEdit::refusalsBeep()
{
    Form form;
    // 'x' and the space are both refused, one beep each, and only '0' lands, at position 0.
    QTest::keyClicks(form.database, QStringLiteral("x 0"));
    QCOMPARE(form.beeps, 2);
    QCOMPARE(form.database->maskedText(), QStringLiteral("0 /  /    "));

    // "123.45" has no blank among its first three places, so the Form handler's realignment leaves
    // it unchanged. The mask then refuses the point because the caret at 5 is already past it.
    form.rate->setMaskedText(QStringLiteral("123.45"));
    form.rate->setCursorPosition(5);
    QTest::keyClick(form.rate, Qt::Key_Period); // the caret is already past the point
    QCOMPARE(form.beeps, 3);
    QCOMPARE(form.rate->maskedText(), QStringLiteral("123.45"));

    // Control keys the input does not know are no refusal.
    QTest::keyClick(form.database, Qt::Key_F5);
    QTest::keyClick(form.database, Qt::Key_Up);
    QCOMPARE(form.beeps, 3);
}

void TestMaskEdit::changeSignalOnlyForRealChanges()
{
    MaskEdit edit(kDate);
    // Refusals of the '/' and 'x' below go to this empty handler; only the change count is tested
    // here.
    edit.setBeepHandler([] {});
    edit.setMaskedText(QStringLiteral("05/03/2024"));
    // The spy starts after the first assignment, so only the steps below are counted.
    QSignalSpy changes(&edit, &MaskEdit::maskedTextChanged);

    // None of the steps up to the 'X' change the text. This covers assigning the same text,
    // setText with only the digits (which reads back the same), a caret move, and '0' typed over
    // '0'. Since the 9 lands at 3, the '/' moved the caret from 1 past the separator to 3, and 'X'
    // was refused.
    edit.setMaskedText(QStringLiteral("05/03/2024"));
    edit.setText(QStringLiteral("05032024"));
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, Qt::Key_0); // the same digit over itself
    QTest::keyClick(&edit, Qt::Key_Slash);
    QTest::keyClick(&edit, Qt::Key_X);
    QCOMPARE(changes.count(), 0);

    QTest::keyClick(&edit, Qt::Key_9);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("05/93/2024"));

    edit.setCursorPosition(4);
    // The first Backspace blanks position 3; the second skips the separator at 2 and blanks
    // position 1, so two signals are added.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace); // over the separator, onto the day
    QCOMPARE(changes.count(), 3);
    QCOMPARE(edit.maskedText(), QStringLiteral("0 / 3/2024"));

    // Short groups are right-aligned in their fields, so the assignment changes the text and
    // signals once.
    edit.setMaskedText(QStringLiteral("1/1/2000"));
    QCOMPARE(changes.count(), 4);
    QCOMPARE(changes.last().at(0).toString(), QStringLiteral(" 1/ 1/2000"));
}

void TestMaskEdit::escapeRestoresEntryText()
{
    Form form;
    QVERIFY(form.ready());
    form.database->setMaskedText(QStringLiteral("05/03/2024"));
    form.reminder->setFocus();
    // Focus moves to the reminder and back with a Tab reason, so the date gets a real entry, and
    // the entry text "05/03/2024" is taken at that moment.
    form.database->setFocus(Qt::TabFocusReason);
    QVERIFY(form.database->hasFocus());

    QSignalSpy changes(form.database, &MaskEdit::maskedTextChanged);
    form.database->setCursorPosition(0);
    // "17" overwrites positions 0 and 1, which gives two signals; the assignment below gives the
    // third.
    QTest::keyClicks(form.database, QStringLiteral("17"));
    form.database->setMaskedText(QStringLiteral("01/01/1999")); // as the calendar would
    QCOMPARE(changes.count(), 3);

    // Escape brings back the text from the entry, and that counts as one change.
    QTest::keyClick(form.database, Qt::Key_Escape);
    QCOMPARE(form.database->maskedText(), QStringLiteral("05/03/2024"));
    QCOMPARE(changes.count(), 4);

    // A second Escape finds the text as it was: no change.
    QTest::keyClick(form.database, Qt::Key_Escape);
    QCOMPARE(changes.count(), 4);

    // The next entry takes the text of its own moment.
    QTest::keyClick(form.database, Qt::Key_Home);
    // "2" typed at Home gives "25/03/2024". Leaving and coming back makes that the new entry text,
    // so the Escape after "3" returns to it and not to "05/03/2024".
    QTest::keyClicks(form.database, QStringLiteral("2"));
    form.reminder->setFocus(Qt::TabFocusReason);
    form.database->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form.database, QStringLiteral("3"));
    QTest::keyClick(form.database, Qt::Key_Escape);
    QCOMPARE(form.database->maskedText(), QStringLiteral("25/03/2024"));
}

void TestMaskEdit::escapeDoesNotCloseDialog()
{
    QDialog dialog;
    // Owned by the dialog, which holds only this field, so the field has the focus when Escape is
    // pressed.
    auto *edit = new MaskEdit(kRate, &dialog);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    // A typed digit gives Escape something to undo; the key must still stay in the edit and not
    // reach the dialog.
    QTest::keyClicks(edit, QStringLiteral("5"));
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(rejected.count(), 0);
    QVERIFY(dialog.isVisible());
}

void TestMaskEdit::paste_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");

    struct Row {
        const char *name, *clipboard, *text;
        int beeps;
    };
    // Separators in the clipboard are matched to the mask's own and a line end is dropped. "0x5y"
    // has two letters refused but counts only one beep for the whole paste, leaving 0 and 5 in the
    // day.
    static const Row rows[] = {
        {"digits", "05032024", "05/03/2024", 0},
        {"with separators", "05/03/2024", "05/03/2024", 0},
        {"with a line end", "05/03/2024\n", "05/03/2024", 0},
        {"as the program reads it", " 5/ 3/2024", " 5/ 3/2024", 0},
        {"letters refused, one beep", "0x5y", "05/  /    ", 1},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << QString(row.clipboard) << QString(row.text) << row.beeps;
}

void TestMaskEdit::paste()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(int, beeps);

    Form form;
    form.database->setMaskedText(QStringLiteral("01/01/1999"));
    form.database->selectAll(); // what the window's entry handler does
    QApplication::clipboard()->setText(clipboard);
    // Spies only on the paste itself, after the text has been assigned and selected.
    QSignalSpy changes(form.database, &MaskEdit::maskedTextChanged);

    // Ctrl+V replaces the whole selection with the clipboard text, filtered through the mask.
    QTest::keyClick(form.database, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form.database->maskedText(), text);
    QCOMPARE(form.beeps, beeps);
    QCOMPARE(changes.count(), 1); // one notification for the whole paste
}

void TestMaskEdit::copyGivesProgramText()
{
    MaskEdit edit(kDate);
    // Stored as " 5/ 3/2024" by the right-aligning rule.
    edit.setMaskedText(QStringLiteral("5/3/2024"));
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    // The clipboard gets the text as read back, with spaces, and not the '_' shown on screen.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral(" 5/ 3/2024"));

    // Cut blanks every editable place, leaves the separators, and puts the same space-filled text
    // on the clipboard.
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit.maskedText(), QStringLiteral("  /  /    "));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral(" 5/ 3/2024"));
}

void TestMaskEdit::keyHandlerSeesEveryCharacter()
{
    MaskEdit edit(kDate);
    QString seen;
    bool swallow = false;
    edit.setKeyPressHandler([&](QChar &key) {
        // Records every character offered, before any swallowing.
        seen += key;
        if (swallow)
            key = QChar();
    });
    QSignalSpy returns(&edit, &QLineEdit::returnPressed);

    QTest::keyClicks(&edit, QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Escape);
    QTest::keyClick(&edit, Qt::Key_Left); // no character
    // Backspace, Return and Escape reach the handler as 8, 13 and 27; Left carries no character
    // and is never offered.
    QCOMPARE(seen, QStringLiteral("12\b\r\x1b"));
    // Return passed on untouched gives exactly one returnPressed.
    QCOMPARE(returns.count(), 1);

    swallow = true;
    // Assigning an empty text blanks the date, so the swallowed digits below have to leave it
    // blank.
    edit.setMaskedText(QString());
    QTest::keyClicks(&edit, QStringLiteral("34"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.maskedText(), QStringLiteral("  /  /    "));
    // With Return swallowed as well, no further returnPressed follows.
    QCOMPARE(returns.count(), 1);

    // The handler may change the character the mask gets.
    swallow = false;
    // Replaces the earlier handler, so 'a' is offered to the mask as '7'.
    edit.setKeyPressHandler([](QChar &key) {
        if (key == QLatin1Char('a'))
            key = QLatin1Char('7');
    });
    QTest::keyClicks(&edit, QStringLiteral("a"));
    QCOMPARE(edit.maskedText(), QStringLiteral("7 /  /    "));
}

// The key handler is the owner's handler: what it throws ends that key and goes to the error
// box, never through Qt's delivery of the key; the next key is typed as usual.
void TestMaskEdit::keyHandlerThrowsIntoTheErrorBox()
{
    // Collects the messages that the error box would show during the test.
    BoxSink sink;
    MaskEdit edit(kDate);
    edit.setKeyPressHandler([](QChar &key) {
        if (key == QLatin1Char('9'))
            throw ConvertError(QStringLiteral("'9' is not a valid day"));
    });
    // '1' lands at 0, '9' throws and is dropped, and '2' is typed as usual at position 1.
    QTest::keyClicks(&edit, QStringLiteral("192"));
    // The box shows the thrown message with an "error: " prefix and a closing period.
    QCOMPARE(sink.boxes, QStringList{"error: '9' is not a valid day."});
    QCOMPARE(edit.maskedText(), QStringLiteral("12/  /    "));
}

void TestMaskEdit::rateKeepsToWindowRules()
{
    Form form;
    QVERIFY(form.ready());

    // After a reset: entered from the keyboard, 3, a comma and 5, then Enter.
    form.rate->setMaskedText(QStringLiteral("0.00"));
    QCOMPARE(form.rate->maskedText(), QStringLiteral("  0.00"));
    form.database->setFocus();
    // Tab from the date reaches the rate with a keyboard reason, so the rate selects all six
    // characters.
    QTest::keyClick(form.database, Qt::Key_Tab);
    QVERIFY(form.rate->hasFocus());
    QCOMPARE(form.rate->selectedText().size(), 6);
    // Trace: '3' replaces the selection, giving "3  .  "; the comma becomes a point and is
    // realigned to "  3.  "; the point then moves the caret to the fraction, and '5' fills
    // position 4, leaving the caret at 5.
    QTest::keyClicks(form.rate, QStringLiteral("3,5"));
    QCOMPARE(form.rate->maskedText(), QStringLiteral("  3.5 "));
    QCOMPARE(form.rate->engine().cursorPosition(), 5);
    // The handler moves the focus to the reminder and swallows Enter without a beep.
    QTest::keyClick(form.rate, Qt::Key_Return);
    QVERIFY(form.reminder->hasFocus());
    QCOMPARE(form.beeps, 0);

    // A point typed after "12": the whole part moves right, the caret goes to the hundredths.
    form.rate->setFocus(Qt::MouseFocusReason);
    form.rate->setMaskedText(QString());
    form.rate->setCursorPosition(0);
    QTest::keyClicks(form.rate, QStringLiteral("12"));
    QCOMPARE(form.rate->maskedText(), QStringLiteral("12 .  "));
    // "12 .  " has a blank at position 2, so it becomes " 12.  " and the point leaves the caret at
    // 4, the first fraction place.
    QTest::keyClicks(form.rate, QStringLiteral("."));
    QCOMPARE(form.rate->maskedText(), QStringLiteral(" 12.  "));
    QCOMPARE(form.rate->engine().cursorPosition(), 4);
    QTest::keyClicks(form.rate, QStringLiteral("75"));
    QCOMPARE(form.rate->maskedText(), QStringLiteral(" 12.75"));
    QCOMPARE(form.beeps, 0);
}

void TestMaskEdit::autoSelectOnKeyboardEntryOnly()
{
    Form form;
    QVERIFY(form.ready());
    form.database->setMaskedText(QStringLiteral("05/03/2024"));
    form.rate->setMaskedText(QStringLiteral("0.00"));

    // Base date: no selection by itself, also not the one the line edit makes on Tab.
    form.reminder->setFocus();
    // Two Shift+Tabs go back from the reminder through the rate to the date.
    QTest::keyClick(form.reminder, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(form.rate, Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(form.database->hasFocus());
    // Neither the line edit nor the engine has a selection, so the line edit's own selection on
    // Tab was not kept.
    QVERIFY(!form.database->hasSelectedText());
    QVERIFY(!form.database->engine().hasSelection());

    // Its entry handler selects instead, through the line edit's own call.
    QObject::connect(form.database, &MaskEdit::entered, form.database, &QLineEdit::selectAll);
    // A Backtab reason is keyboard entry, so entered fires and selectAll reaches the engine as a
    // 10-character selection.
    form.rate->setFocus(Qt::TabFocusReason);
    form.database->setFocus(Qt::BacktabFocusReason);
    QCOMPARE(form.database->engine().selectionEnd() - form.database->engine().selectionStart(), 10);
    // Typing over the whole selection blanks it and puts '1' at 0.
    QTest::keyClicks(form.database, QStringLiteral("1"));
    QCOMPARE(form.database->maskedText(), QStringLiteral("1 /  /    "));

    // The rate has auto-select on, so Tab into it selects 0 to 6.
    QTest::keyClick(form.database, Qt::Key_Tab);
    QVERIFY(form.rate->hasFocus());
    QCOMPARE(form.rate->engine().selectionStart(), 0);
    QCOMPARE(form.rate->engine().selectionEnd(), 6);

    // The program moving the focus counts as the keyboard; the mouse does not.
    form.reminder->setFocus();
    form.rate->setFocus();
    QCOMPARE(form.rate->engine().selectionEnd() - form.rate->engine().selectionStart(), 6);
    form.reminder->setFocus();
    // A mouse reason gives no selection.
    form.rate->setFocus(Qt::MouseFocusReason);
    QVERIFY(!form.rate->engine().hasSelection());
}

void TestMaskEdit::entryAndExitIgnoreWindowActivation()
{
    Form form;
    QVERIFY(form.ready());
    // Focus comes before the text, so the entry text taken here is the blank date.
    form.database->setFocus();
    form.database->setMaskedText(QStringLiteral("05/03/2024"));
    QSignalSpy entered(form.database, &MaskEdit::entered);
    QSignalSpy exited(form.database, &MaskEdit::exited);

    // Focus events with the active-window reason, sent straight to the field, must emit neither
    // entered nor exited.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(form.database, &out);
    QApplication::sendEvent(form.database, &in);
    QCOMPARE(entered.count(), 0);
    QCOMPARE(exited.count(), 0);

    // The text at the real entry is still the one Escape goes back to.
    form.database->setFocus(Qt::TabFocusReason);
    form.database->setCursorPosition(0);
    QTest::keyClicks(form.database, QStringLiteral("1"));
    QTest::keyClick(form.database, Qt::Key_Escape);
    QCOMPARE(form.database->maskedText(), QStringLiteral("  /  /    "));

    // Real moves away and back count exactly once each.
    form.reminder->setFocus(Qt::TabFocusReason);
    QCOMPARE(exited.count(), 1);
    form.database->setFocus(Qt::TabFocusReason);
    QCOMPARE(entered.count(), 1);
}

void TestMaskEdit::baseClassCallsGoThroughMask()
{
    MaskEdit edit(kDate);
    QSignalSpy changes(&edit, &MaskEdit::maskedTextChanged);
    // The calls below go through the QLineEdit type and must still reach the mask.
    QLineEdit *base = &edit;

    // The digits are right-aligned in their groups, shown with '_' and signalled once.
    base->setText(QStringLiteral("5/3/2024"));
    QCOMPARE(edit.maskedText(), QStringLiteral(" 5/ 3/2024"));
    QCOMPARE(edit.displayText(), QStringLiteral("_5/_3/2024"));
    QCOMPARE(changes.count(), 1);

    // Setting the property is the second change, and clear() the third.
    base->setProperty("text", QStringLiteral("06/03/2024"));
    QCOMPARE(edit.maskedText(), QStringLiteral("06/03/2024"));

    base->clear();
    QCOMPARE(edit.maskedText(), QStringLiteral("  /  /    "));
    QCOMPARE(changes.count(), 3);

    // Caret moves made on the line edit are the engine's caret.
    base->setCursorPosition(6);
    QTest::keyClicks(&edit, QStringLiteral("1999"));
    QCOMPARE(edit.maskedText(), QStringLiteral("  /  /1999"));
    // A selection of all ten places made through the base class is cleared by Delete.
    base->setSelection(0, 10);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.maskedText(), QStringLiteral("  /  /    "));
}

void TestMaskEdit::mousePlacesCaret()
{
    Form form;
    QVERIFY(form.ready());
    form.database->setMaskedText(QStringLiteral("05/03/2024"));
    MaskEdit *edit = form.database;

    // A click two pixels inside the right edge puts the caret after the last place, 10.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 2, edit->height() / 2));
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->engine().cursorPosition(), 10);

    // A click at the left edge puts the caret at 0, so '9' overwrites the first digit.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(1, edit->height() / 2));
    QCOMPARE(edit->engine().cursorPosition(), 0);
    QTest::keyClicks(edit, QStringLiteral("9"));
    QCOMPARE(edit->maskedText(), QStringLiteral("95/03/2024"));
}

void TestMaskEdit::neverKeepsFocus()
{
    Form form;
    QVERIFY(form.ready());
    form.database->setFocus();
    // A half-filled date does not hold the focus: Tab still moves on, and the partial text stays
    // as typed.
    QTest::keyClicks(form.database, QStringLiteral("05"));
    QTest::keyClick(form.database, Qt::Key_Tab);
    QVERIFY(form.rate->hasFocus());
    QCOMPARE(form.database->maskedText(), QStringLiteral("05/  /    "));
}

void TestMaskEdit::plainInputKeepsHandlerAndSignal()
{
    // Built with no mask, as plain input.
    MaskEdit edit;
    edit.setKeyPressHandler([](QChar &key) {
        if (key == QChar(13))
            key = QChar();
        else
            key = key.toUpper();
    });
    QSignalSpy changes(&edit, &MaskEdit::maskedTextChanged);
    QSignalSpy returns(&edit, &QLineEdit::returnPressed);

    // Each of the four characters changes the text once, uppercased by the handler. Return is
    // swallowed, so no returnPressed follows.
    QTest::keyClicks(&edit, QStringLiteral("ab c"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.maskedText(), QStringLiteral("AB C"));
    QCOMPARE(changes.count(), 4);
    QCOMPARE(returns.count(), 0);

    // Assigning the same text emits nothing.
    edit.setMaskedText(QStringLiteral("AB C"));
    QCOMPARE(changes.count(), 4);
    // Without a mask, Backspace removes the last character outright instead of leaving a blank.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.maskedText(), QStringLiteral("AB "));
}

QTEST_MAIN(TestMaskEdit)
#include "tst_maskedit.moc"
