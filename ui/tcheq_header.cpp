// SPDX-License-Identifier: MIT
// The main window's header entry, its commands and the grid's keys.
#include "ui/tcheq.h"

#include "controls/calender.h"
#include "controls/dbgrid.h"
#include "controls/maskedit.h"
#include "controls/ovalbutton.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/texts.h"
#include "shell/application.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace
{

// Test hook standing in for TCalender::Pick.
std::function<QDate(QWidget *)> g_datePicker;

// Positions at or past the end of text count as blank, so a short text reads as blank there, and a
// count of 0 is always blank; e.g. isBlank("5  .  ", 1, 2) is true.
bool isBlank(const QString &text, int from, int count)
{
    for (int i = from; i < from + count && i < text.size(); ++i)
        if (text[i] != QLatin1Char(' '))
            return false;
    return true;
}

} // namespace

void TCHEQ::setDatePickerForTesting(std::function<QDate(QWidget *owner)> picker)
{
    g_datePicker = std::move(picker);
}

void TCHEQ::connectHandlers()
{
    // Every handler is reached through the guard, which shows what it throws in the error box.
    DATABASE->setAutoSelect(false); // its entry handler selects instead
    DATABASE->setKeyPressHandler([this](QChar &key) { DATABASEKeyPress(key); });
    TAXA->setKeyPressHandler([this](QChar &key) { TAXAKeyPress(key); });
    connectGuarded(DATABASE, &MaskEdit::entered, this, &TCHEQ::DATABASEEnter);
    connectGuarded(DATABASE, &MaskEdit::exited, this, &TCHEQ::DATABASEExit);
    connectGuarded(TAXA, &MaskEdit::exited, this, &TCHEQ::TAXAExit);
    connectGuarded(DATABASE, &MaskEdit::maskedTextChanged, this, &TCHEQ::DATABASEChange);
    // Changes to TAXA and LEMBRETE reuse DATABASEChange, so any header edit cancels the grid's
    // pending line and reenables Gravar in the same way.
    connectGuarded(TAXA, &MaskEdit::maskedTextChanged, this, &TCHEQ::DATABASEChange);
    connectGuarded(LEMBRETE, &QLineEdit::textChanged, this, &TCHEQ::DATABASEChange);
    // These three widgets send their events to eventFilter, which hands them to filterEvent.
    for (QWidget *w : {static_cast<QWidget *>(LEMBRETE), static_cast<QWidget *>(Label1),
                       static_cast<QWidget *>(Image2)})
        w->installEventFilter(this);

    connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TCHEQ::SpeedButton2Click);
    connectGuarded(BT1, &QPushButton::clicked, this, &TCHEQ::BT1Click);
    // toggled fires on the button turned off as well as on the one turned on, so acting only on
    // true runs ModeSwitch once per change.
    connectGuarded(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton1Click();
    });
    connectGuarded(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton2Click();
    });
    // The oval buttons expose a callback rather than a Qt signal, so they are wired by assignment.
    BitBtn1->onClick = [this](TOvalButton *) { BitBtn1Click(); };
    BitBtn2->onClick = [this](TOvalButton *) { BitBtn2Click(); };
    BitBtn3->onClick = [this](TOvalButton *) { BitBtn3Click(); };

    DBGrid1->onKeyDown = [this](int &key, Qt::KeyboardModifiers modifiers) {
        DBGrid1KeyDown(key, modifiers);
    };
    DBGrid1->onKeyPress = [this](QChar &key) { DBGrid1KeyPress(key); };
}

bool TCHEQ::eventFilter(QObject *watched, QEvent *event)
{
    // If filterEvent throws, runGuarded reports the error and handled keeps true, so the event is
    // not passed on.
    bool handled = true; // a handler that throws has used the event up
    Application::runGuarded([&] { handled = filterEvent(watched, event); });
    // Events filterEvent did not use go on to the base class.
    return handled || QWidget::eventFilter(watched, event);
}

// The events the window takes from its controls: Enter and capitals in LEMBRETE, clicks on the
// maker's address. Returns whether the event was used up.
bool TCHEQ::filterEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == LEMBRETE) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Character 13 is the carriage return that all the key handlers treat as Enter.
                QChar enter(13);
                LEMBRETEKeyPress(enter);
                return true;
            }
            // Letters become capitals as they are typed.
            const QString text = key->text();
            // A text that changes under toUpper holds a lowercase letter; Ctrl and Alt
            // combinations are let through so the edit's own shortcuts still work.
            if (!text.isEmpty() && text != text.toUpper() &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                LEMBRETE->insert(text.toUpper());
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (watched == Label1)
                Label1Click();
            else if (watched == Image2)
                Image2Click();
        }
        break;
    default:
        break;
    }
    return false;
}

// --- header inputs ---------------------------------------------------------------------------

void TCHEQ::ResetHeaderFields()
{
    // The date label and DATABASE both take today's date; the three total labels are reset to the
    // text "0,00" rather than recomputed.
    lDATA->setText(ShortDateText(Today()));
    LEMBRETE->setText(QString());
    DATABASE->setMaskedText(ShortDateText(Today()));
    TAXA->setMaskedText(QStringLiteral("0.00"));
    DATABASE->setFocus();
    lVALOR->setText(QStringLiteral("0,00"));
    lVALORACUM->setText(QStringLiteral("0,00"));
    lJUROS->setText(QStringLiteral("0,00"));
}

void TCHEQ::DATABASEEnter()
{
    DATABASE->selectAll();
}

// Enter moves focus to TAXA and is zeroed so that the edit itself does not act on it.
void TCHEQ::DATABASEKeyPress(QChar &key)
{
    if (key.unicode() == 13) {
        TAXA->setFocus();
        key = QChar(0);
    }
}

void TCHEQ::DATABASEExit()
{
    // The typed date is reformatted through StrToDate and ShortDateText; if the result fails
    // ValidateDateText, focus is sent back to DATABASE.
    const QDate date = StrToDate(DATABASE->maskedText());
    QString text = ShortDateText(date);
    DATABASE->setMaskedText(text);
    if (!ValidateDateText(text))
        DATABASE->setFocus();
    DATABASE->setMaskedText(text);
}

void TCHEQ::SpeedButton2Click()
{
    // The picked date replaces DATABASE's text and DATABASE takes focus, which triggers
    // DATABASEChange through maskedTextChanged.
    const QDate picked = g_datePicker ? g_datePicker(this) : TCalender::Pick(this);
    DATABASE->setMaskedText(ShortDateText(picked));
    DATABASE->setFocus();
}

void TCHEQ::TAXAKeyPress(QChar &key)
{
    // A comma is turned into a dot, so both decimal separators lead to the handling below.
    if (key == QLatin1Char(','))
        key = QLatin1Char('.');
    if (key.unicode() == 13) {
        LEMBRETE->setFocus();
        key = QChar(0);
        return;
    }
    // Typing the decimal point right-justifies the integer part within the mask's first three
    // places, where index 3 is the point: "5  .  " becomes "  5.  ", "12 .  " becomes " 12.  " and
    // an all-blank part becomes "  0.  ". A full three-digit part is left as it is.
    if (key == QLatin1Char('.')) {
        const QString t = TAXA->maskedText();
        QString right;
        if (isBlank(t, 0, 3))
            right = QStringLiteral("  0") + t.mid(3);
        else if (isBlank(t, 1, 1))
            right = QStringLiteral("  ") + t.mid(0, 1) + t.mid(3);
        else if (isBlank(t, 2, 1))
            right = QStringLiteral(" ") + t.mid(0, 2) + t.mid(3);
        if (!right.isEmpty()) {
            const int caret = TAXA->cursorPosition();
            TAXA->setMaskedText(right);
            // The caret is held at or before the decimal point.
            TAXA->setCursorPosition(std::min(caret, 3));
        }
    }
}

// Fills the blanks on leaving TAXA: an empty integer part becomes "  0", and blank decimal places
// at positions 4 and 5 become zeros, so "  5.3 " becomes "  5.30"; the integer part then goes
// through RightJustifyDigits.
void TCHEQ::TAXAExit()
{
    QString t = TAXA->maskedText();
    if (isBlank(t, 0, 3))
        t = QStringLiteral("  0") + t.mid(3);
    if (isBlank(t, 4, 1))
        t = t.left(4) + QLatin1Char('0') + t.mid(5);
    if (isBlank(t, 5, 1))
        t = t.left(5) + QLatin1Char('0');
    t = RightJustifyDigits(t.left(3)) + t.mid(3);
    TAXA->setMaskedText(t);
}

void TCHEQ::LEMBRETEKeyPress(QChar &key)
{
    if (key.unicode() == 13 && BT1->isEnabled())
        BT1->setFocus();
}

// Connected to all three header inputs.
void TCHEQ::DATABASEChange()
{
    // A header change drops the line being typed and makes the header unsaved again.
    if (Table2.state() != TableState::Browse)
        Table2.cancel();
    if (!headerPending())
        BT1->setEnabled(true);
}

// Table1 is put into edit mode only when it is browsing; an insert or edit already under way is
// reused.
void TCHEQ::StoreHeaderFields()
{
    if (Table1.state() == TableState::Browse)
        Table1.edit();
    Table1.fieldByName(QStringLiteral("LEMBRETE")).setAsString(LEMBRETE->text());
    Table1.fieldByName(QStringLiteral("DATABASE"))
        .setAsDate(DayNumber(StrToDate(DATABASE->maskedText())));
    double rate = 0;
    const QString rateText = TAXA->maskedText();
    // A rate that does not parse throws after LEMBRETE and DATABASE have already been set, and
    // Table1 is left in edit mode.
    if (!ParseDecimal(rateText, &rate))
        throw ConvertError(
            QStringLiteral("'%1' is not a valid floating point value").arg(rateText));
    Table1.fieldByName(QStringLiteral("JUROS")).setAsFloat(rate);
    // The header's VALOR is zeroed here; BT1Click calls Store.RecomputeTotals right after posting.
    Table1.fieldByName(QStringLiteral("VALOR")).setAsFloat(0);
}

// The steps run in order: RequireCalculation, then the header fields, post, totals, and only then
// unlocking the grid panel and disabling Gravar. A throw at any step leaves the panel and Gravar
// as they were.
void TCHEQ::BT1Click()
{
    Store.RequireCalculation();
    StoreHeaderFields();
    Table1.post();
    Store.RecomputeTotals();
    Panel3->setEnabled(true);
    BT1->setEnabled(false);
    DBGrid1->setFocus();
}

void TCHEQ::BitBtn1Click()
{
    Store.StartNewCalculation();
}

// Both radio buttons call ModeSwitch; the toggled wiring calls it only for the button turned on.
void TCHEQ::RadioButton1Click()
{
    Store.ModeSwitch();
}

void TCHEQ::RadioButton2Click()
{
    Store.ModeSwitch();
}

// --- the grid's keys -------------------------------------------------------------------------

void TCHEQ::DBGrid1KeyDown(int &key, Qt::KeyboardModifiers)
{
    // F2 runs the Enter rules.
    if (key == Qt::Key_F2)
        key = Qt::Key_Return;
}

// In an edited or inserted line, Enter moves from column 0 to column 1; in column 1 it posts the
// line and, if that line was an insert, appends the next one. While browsing, Enter starts editing
// the current line.
void TCHEQ::DBGrid1KeyPress(QChar &key)
{
    if (key.unicode() != 13)
        return;
    Store.RequireCalculation();
    const TableState state = Table2.state();
    if (state == TableState::Insert || state == TableState::Edit) {
        const int column = DBGrid1->selectedIndex();
        if (column == 0) {
            DBGrid1->setSelectedIndex(1);
        } else if (column == 1) {
            // The insert state is read before post, because post leaves the insert state.
            const bool inserting = state == TableState::Insert;
            Table2.post();
            if (inserting)
                Table2.append();
        }
    } else if (state == TableState::Browse) {
        Table2.edit();
    }
}
