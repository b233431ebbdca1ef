// SPDX-License-Identifier: MIT
#include "controls/dbgrid.h"
#include "controls/maskedit.h"
#include "controls/ovalbutton.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/tablefile.h"
#include "support/gui/appmain.h"
#include "support/gui/screenshot.h"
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

// The main window: its layout, frame and grid columns, how its captions and text are drawn,
// and the maker's address.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Every test sees the same fixed today, so anything the window takes from the clock is the
    // same on each run; cleanup removes the pin so later tests get the real clock.
    void init() { setTodayForTesting(QDate(2024, 3, 5)); }
    void cleanup() { setTodayForTesting(std::nullopt); }
    void layout_data();
    void layout();
    void gridColumns_data();
    void gridColumns();
    void frame();
    void screenshot();
    void textIsNotKerned();
    void captionsShowWhole_data();
    void captionsShowWhole();
    void gravarGlyphShowsTheFace_data();
    void gravarGlyphShowsTheFace();
    void makerAddress();
};

// Each row names one child widget by its object name and gives the rectangle, font, tooltip and
// optionally the text colour it must have as soon as the window is constructed.
void TestMainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // empty size: sized to its text
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QColor>("color"); // invalid: not checked

    const QString sans = QStringLiteral("Liberation Sans");
    const QString serif = QStringLiteral("Liberation Serif");
    // A default-constructed QColor is invalid, so rows that pass it skip the colour comparison in
    // layout().
    const QColor none;
    // geometry() is in the parent's coordinates, so Image1 starts one pixel above and left of its
    // parent's corner and is checked exactly as given.
    QTest::newRow("Image1") << "Image1" << QRect(-1, -1, 517, 531) << sans << 11 << true << ""
                            << none;
    QTest::newRow("Label6") << "Label6" << QRect(22, 43, 32, 16) << sans << 13 << false << ""
                            << none;
    QTest::newRow("lDATA") << "lDATA" << QRect(60, 43, 72, 16) << sans << 11 << true << "" << none;
    QTest::newRow("BitBtn3") << "BitBtn3" << QRect(441, 498, 62, 25) << sans << 13 << false << ""
                             << none;
    QTest::newRow("BitBtn2") << "BitBtn2" << QRect(10, 498, 85, 25) << sans << 13 << false << ""
                             << none;
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(335, 498, 91, 25) << sans << 13 << false << ""
                             << none;
    QTest::newRow("Image2") << "Image2" << QRect(363, 0, 151, 59) << sans << 11 << true << ""
                            << none;
    QTest::newRow("Label1") << "Label1" << QRect(370, 55, 139, 13) << sans << 11 << false << ""
                            << QColor(0, 0, 255);
    QTest::newRow("Panel2") << "Panel2" << QRect(0, 69, 514, 68) << sans << 11 << true << ""
                            << none;
    QTest::newRow("Panel3") << "Panel3" << QRect(0, 137, 514, 353) << sans << 11 << true << ""
                            << none;
    // Label7 has an empty size, so layout() compares only its top-left corner and leaves its width
    // to follow its text.
    QTest::newRow("Label7") << "Label7" << QRect(3, 10, 0, 0) << sans << 13 << false << "" << none;
    QTest::newRow("DATABASE") << "DATABASE" << QRect(82, 7, 82, 24) << sans << 13 << true << ""
                              << none;
    QTest::newRow("SpeedButton2") << "SpeedButton2" << QRect(164, 8, 24, 23) << sans << 11 << true
                                  << "" << none;
    QTest::newRow("RadioButton1") << "RadioButton1" << QRect(207, 5, 90, 17) << sans << 11 << false
                                  << "" << none;
    QTest::newRow("RadioButton2") << "RadioButton2" << QRect(207, 20, 104, 17) << sans << 11
                                  << false << "" << none;
    QTest::newRow("Label8") << "Label8" << QRect(335, 10, 0, 0) << sans << 13 << false << ""
                            << none;
    QTest::newRow("TAXA") << "TAXA" << QRect(409, 7, 55, 24) << sans << 15 << true
                          << "Digite a taxa do cálculo" << none;
    QTest::newRow("Label9") << "Label9" << QRect(466, 10, 0, 0) << sans << 11 << true << ""
                            << QColor(0, 0, 128);
    QTest::newRow("Label5") << "Label5" << QRect(3, 40, 0, 0) << sans << 13 << false << "" << none;
    QTest::newRow("LEMBRETE") << "LEMBRETE" << QRect(82, 37, 343, 24) << sans << 11 << true
                              << "Digite algo para que se lembre do que se trata" << none;
    QTest::newRow("BT1") << "BT1" << QRect(427, 35, 82, 29) << sans << 13 << false << "" << none;
    QTest::newRow("DBGrid1") << "DBGrid1" << QRect(26, 6, 454, 287) << sans << 13 << false
                             << "Digite <Ctrl+Deltete> para Apagar" << none;
    QTest::newRow("Shape1") << "Shape1" << QRect(27, 295, 119, 25) << sans << 11 << true << ""
                            << none;
    QTest::newRow("Shape2") << "Shape2" << QRect(225, 295, 119, 25) << sans << 11 << true << ""
                            << none;
    QTest::newRow("Shape4") << "Shape4" << QRect(343, 295, 119, 25) << sans << 11 << true << ""
                            << none;
    // The three totals use the serif face at 16 pixels and each carries its own text colour, so
    // these rows also check the WindowText role.
    QTest::newRow("lVALOR") << "lVALOR" << QRect(31, 297, 113, 19) << serif << 16 << true << ""
                            << QColor(0, 0, 0);
    QTest::newRow("lJUROS") << "lJUROS" << QRect(230, 297, 113, 19) << serif << 16 << true << ""
                            << QColor(0, 64, 64);
    QTest::newRow("lVALORACUM") << "lVALORACUM" << QRect(346, 297, 113, 19) << serif << 16 << true
                                << "" << QColor(0, 0, 128);
    QTest::newRow("DBNavigator1") << "DBNavigator1" << QRect(27, 322, 216, 28) << sans << 11 << true
                                  << "" << none;
}

// A fresh window is built for each row, so no row depends on what another left behind.
void TestMainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QString, hint);
    QFETCH(QColor, color);

    TCHEQ window; // as created: hidden, nothing started
    QWidget *w = window.findChild<QWidget *>(name);
    QVERIFY(w);
    // A row with no width pins only the position; any other row must match the whole rectangle.
    if (geometry.width() > 0)
        QCOMPARE(w->geometry(), geometry);
    else
        QCOMPARE(w->pos(), geometry.topLeft());
    // Oval buttons draw their caption with captionFont() rather than the widget font, so that is
    // the font compared for them.
    const TOvalButton *oval = qobject_cast<TOvalButton *>(w);
    const QFont font = oval ? oval->captionFont() : w->font();
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(w->toolTip(), hint);
    // WindowText is the palette role a label's text is drawn in; only rows with a valid colour are
    // checked.
    if (color.isValid())
        QCOMPARE(w->palette().color(QPalette::WindowText), color);
}

void TestMainWindow::gridColumns_data()
{
    // Each row describes the grid column at one position: its bound field, title, width, whether
    // it is read-only, and how its title is drawn.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("titleFamily");
    QTest::addColumn<int>("titlePixelSize");
    QTest::addColumn<bool>("titleBold");
    QTest::addColumn<QColor>("titleColor"); // invalid: the default
    const QString sans = QStringLiteral("Liberation Sans"),
                  serif = QStringLiteral("Liberation Serif");
    // Only Valor sets a title colour; the other rows pass an invalid QColor and expect the header
    // model to return no foreground at all.
    QTest::newRow("Valor") << 0 << "VALOR"
                           << "Valor" << 87 << false << sans << 11 << true << QColor(128, 0, 0);
    QTest::newRow("Data") << 1 << "DATA"
                          << "Data" << 81 << false << sans << 11 << true << QColor();
    QTest::newRow("Dias") << 2 << "DIAS"
                          << "Dias" << 47 << true << sans << 11 << true << QColor();
    // Juros alone titles in the serif face at 15 pixels, where the others use the 11-pixel sans.
    QTest::newRow("Juros") << 3 << "JUROS"
                           << "Juros" << 93 << true << serif << 15 << true << QColor();
    QTest::newRow("Vlr.Apurado") << 4 << "VALORDESC"
                                 << "Vlr.Apurado" << 101 << true << sans << 11 << true << QColor();
}

void TestMainWindow::gridColumns()
{
    QFETCH(int, index);
    QFETCH(QString, field);
    QFETCH(QString, title);
    QFETCH(int, width);
    QFETCH(bool, readOnly);
    QFETCH(QString, titleFamily);
    QFETCH(int, titlePixelSize);
    QFETCH(bool, titleBold);
    QFETCH(QColor, titleColor);

    TCHEQ window;
    // Field name and read-only flag come from the grid's column list, while width comes from the
    // view, so both must agree on the column's position.
    const DBGridColumn &column = window.DBGrid1->columns().at(index);
    QCOMPARE(column.fieldName, field);
    QCOMPARE(column.readOnly, readOnly);
    QCOMPARE(window.DBGrid1->columnWidth(index), width);
    // What the titles row shows, as the grid's model gives it.
    const QAbstractItemModel *model = window.DBGrid1->model();
    QCOMPARE(model->headerData(index, Qt::Horizontal).toString(), title);
    const QFont font = model->headerData(index, Qt::Horizontal, Qt::FontRole).value<QFont>();
    QCOMPARE(font.family(), titleFamily);
    QCOMPARE(font.pixelSize(), titlePixelSize);
    QCOMPARE(font.bold(), titleBold);
    const QVariant color = model->headerData(index, Qt::Horizontal, Qt::ForegroundRole);
    // Comparing validity first also fails a column that should have the default colour but gets a
    // ForegroundRole brush anyway.
    QCOMPARE(color.isValid(), titleColor.isValid());
    if (titleColor.isValid())
        QCOMPARE(color.value<QBrush>().color(), titleColor);
}

// Checks the window as constructed, before the fixture starts it: frame, enabled states, texts,
// command buttons and tab order.
void TestMainWindow::frame()
{
    TCHEQ window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Programa para Cálculo de Juros"));
    // The same 514 by 528 is what the screenshot test expects of the grabbed image.
    QCOMPARE(window.size(), QSize(514, 528));
    // Equal minimum and maximum sizes make the window fixed-size; with the minimize and maximize
    // hints off, only the close button is requested.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    // A window that is only constructed, not started through the fixture, stays hidden.
    QVERIFY(!window.isVisible());
    // Enabled states at creation.
    QVERIFY(!window.Panel2->isEnabled());
    QVERIFY(!window.Panel3->isEnabled());
    // isEnabledTo(Panel2) looks only at BT1 and its ancestors below Panel2, so this holds apart
    // from Panel2 itself being disabled.
    QVERIFY(!window.BT1->isEnabledTo(window.Panel2));
    QVERIFY(window.RadioButton1->isChecked());
    QVERIFY(!window.Table1.active());
    QVERIFY(!window.Table2.active());
    // Texts.
    QCOMPARE(window.Label7->text(), QStringLiteral("Data Base:"));
    QCOMPARE(window.Label8->text(), QStringLiteral("Taxa Juros:"));
    QCOMPARE(window.Label9->text(), QStringLiteral("% a.m."));
    QCOMPARE(window.Label5->text(), QStringLiteral("Observação:"));
    QCOMPARE(window.Label6->text(), QStringLiteral("Hoje:"));
    // The ampersand marks the mnemonic letter rather than being drawn; captionsShowWhole strips it
    // before measuring.
    QCOMPARE(window.BT1->text(), QStringLiteral("&Gravar"));
    QCOMPARE(window.RadioButton1->text(), QStringLiteral("Juros Simples"));
    QCOMPARE(window.RadioButton2->text(), QStringLiteral("Juros Compostos"));
    QCOMPARE(window.lVALOR->text(), QStringLiteral("0.00"));
    // The masked edits start with a blank in every editable position and only the literal
    // separators showing.
    QCOMPARE(window.DATABASE->maskedText(), QStringLiteral("  /  /    "));
    QCOMPARE(window.TAXA->maskedText(), QStringLiteral("   .  "));
    QCOMPARE(window.SpeedButton2->focusPolicy(), Qt::NoFocus);
    QCOMPARE(window.LEMBRETE->maxLength(), 40);
    // The command row: oval buttons whose transparent colour is each glyph's bottom-left pixel.
    QCOMPARE(window.BitBtn3->transparentColor(), QColor(247, 244, 242));
    QCOMPARE(window.BitBtn2->transparentColor(), QColor(254, 254, 254));
    QCOMPARE(window.BitBtn1->transparentColor(), QColor(255, 255, 255));
    // The remaining properties are the same for all three command buttons.
    for (TOvalButton *b : {window.BitBtn1, window.BitBtn2, window.BitBtn3}) {
        QCOMPARE(b->bevelWidth(), 0);
        QVERIFY(b->transparent());
        QCOMPARE(b->buttonLayout(), blGlyphLeft);
        QCOMPARE(b->numGlyphs(), 1);
        QCOMPARE(b->spacing(), 4);
        // NoFocus keeps these buttons out of the tab walk below.
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }
    // Tab order: header panel, then the line panel.
    QCOMPARE(window.DATABASE->nextInFocusChain()->objectName().isEmpty(), false);
    // The walk starts at DATABASE and records a name, then skips every widget that takes no focus,
    // has no name or whose parent is neither Panel2 nor Panel3.
    QWidget *w = window.DATABASE;
    QStringList order;
    // Eight is the length of the expected list; because the focus chain is a loop, a chain with
    // fewer matching widgets repeats names and fails the comparison rather than stopping short.
    for (int i = 0; i < 8; ++i) {
        order << w->objectName();
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty() || !w->parentWidget() ||
               (w->parentWidget() != window.Panel2 && w->parentWidget() != window.Panel3))
            w = w->nextInFocusChain();
    }
    QCOMPARE(order, (QStringList{"DATABASE", "TAXA", "LEMBRETE", "BT1", "RadioButton1",
                                 "RadioButton2", "DBGrid1", "DBNavigator1"}));
}

void TestMainWindow::screenshot()
{
    // start() gives a running window, unlike the bare TCHEQ in the tests above, so grab() renders
    // it as a user would see it.
    WindowFixture f;
    TCHEQ &w = f.start();
    const QImage shot = w.grab().toImage();
    QCOMPARE(shot.size(), QSize(514, 528));
    // A false result from KeepScreenshot, meaning the image was not kept under that name, fails
    // the test.
    QVERIFY(KeepScreenshot(shot, QStringLiteral("mainwindow.png")));
}

// Every text of the window is drawn as Windows draws it, each character at its own advance:
// no pair of letters is kerned closer together.
void TestMainWindow::textIsNotKerned()
{
    TCHEQ window;
    // The window's own font is checked along with every descendant widget's font and every grid
    // title's font.
    QList<QFont> fonts{window.font()};
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        const TOvalButton *oval = qobject_cast<const TOvalButton *>(w);
        // As in layout(), oval buttons are measured with the font their caption is drawn in.
        fonts << (oval ? oval->captionFont() : w->font());
    }
    const QAbstractItemModel *titles = window.DBGrid1->model();
    for (int column = 0; column < titles->columnCount(); ++column)
        fonts << titles->headerData(column, Qt::Horizontal, Qt::FontRole).value<QFont>();

    // The sample sets side by side letter pairs such as AV, To, LT and Wa; any kerning makes the
    // whole-string advance shorter than the sum of single-character advances.
    const QString text = QStringLiteral("AVATAR To Te Yo LT Wa P. Juros Valor");
    for (const QFont &font : std::as_const(fonts)) {
        const QFontMetricsF metrics(font);
        qreal apart = 0;
        // Each character is measured alone, with no neighbour to kern against.
        for (const QChar c : text)
            apart += metrics.horizontalAdvance(c);
        // qFuzzyCompare absorbs the rounding of the floating-point metrics but not a kerning gap;
        // the message names the failing font.
        QVERIFY2(qFuzzyCompare(metrics.horizontalAdvance(text), apart),
                 qPrintable(font.toString()));
    }
}

// The captions the layout gives a fixed size show whole in the faces that stand in for the
// Windows ones, which are wider: nothing is cut off at the right.
void TestMainWindow::captionsShowWhole_data()
{
    QTest::addColumn<QString>("name");
    // One row per widget, named after it.
    for (const char *name : {"Label1", "RadioButton1", "RadioButton2", "BT1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestMainWindow::captionsShowWhole()
{
    QFETCH(QString, name);
    WindowFixture f;
    // The window is started so that layout and style are in place before anything is measured.
    QWidget *w = f.start().findChild<QWidget *>(name);
    QVERIFY(w);
    QString text;
    QRect room;
    if (const auto *label = qobject_cast<QLabel *>(w)) {
        text = label->text();
        // contentsRect leaves out the label's margins and frame, leaving the width its text can
        // actually use.
        room = label->contentsRect();
    } else if (const auto *button = qobject_cast<QAbstractButton *>(w)) {
        // The text is measured without the mnemonic ampersand, which is not drawn, while the style
        // option keeps the original text as the style would receive it.
        text = button->text().remove(QLatin1Char('&'));
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const bool radio = qobject_cast<const QRadioButton *>(button);
        // The style reports the contents area for the control's kind, the part left after the
        // radio indicator or inside the push button's frame.
        room = button->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents
                                                     : QStyle::SE_PushButtonContents,
                                               &option, button);
        if (!radio) // the glyph and its gap come before the caption
            room.setWidth(room.width() - option.iconSize.width() - 4);
    }
    // An empty caption would pass the width check trivially, so it fails here first.
    QVERIFY(!text.isEmpty());
    // The widget's own fontMetrics uses the font the caption is drawn in; the message gives the
    // text, the width it needs and the width it has.
    QVERIFY2(w->fontMetrics().horizontalAdvance(text) <= room.width(),
             qPrintable(QStringLiteral("%1 needs %2 pixels, has %3")
                            .arg(text)
                            .arg(w->fontMetrics().horizontalAdvance(text))
                            .arg(room.width())));
}

// Gravar's glyph leaves out its bottom-left colour: around the blue circle the button's own face
// shows, whatever state the face is drawn in, and the disabled look greys the circle.
void TestMainWindow::gravarGlyphShowsTheFace_data()
{
    QTest::addColumn<QString>("state");
    for (const char *state : {"at rest", "hovered", "pressed", "disabled"})
        QTest::newRow(state) << QString::fromLatin1(state);
}

void TestMainWindow::gravarGlyphShowsTheFace()
{
    QFETCH(QString, state);
    WindowFixture f;
    // BT1 must start enabled, or the disabled row would not differ from the others.
    QPushButton *button = f.start().BT1;
    QVERIFY(button->isEnabled());
    const QIcon glyph = button->icon();
    const QSize size = button->iconSize();
    // faceWith installs the icon and grabs the button as an opaque RGB32 image, so pixel colours
    // compare without alpha; the icon it sets stays on the button afterwards.
    auto faceWith = [&](const QIcon &icon) {
        button->setIcon(icon);
        return button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // filled makes an icon of the glyph's size painted in one colour.
    auto filled = [&](const QColor &color) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        return QIcon(QPixmap::fromImage(image));
    };
    // Where the glyph goes: the pixels an opaque magenta glyph of its size takes.
    const QImage marked = faceWith(filled(Qt::magenta));
    QRect place;
    // The union of all magenta pixels is the bounding box of the drawn glyph; a scaled or offset
    // glyph makes the size check below fail.
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x)
            if (marked.pixelColor(x, y) == QColor(Qt::magenta))
                place |= QRect(x, y, 1, 1);
    // The glyph must be drawn at its own size for the corner checks to land on its corners.
    QCOMPARE(place.size(), size);

    // The state is set only after the place is found, so the place comes from the plain face;
    // hover is simulated with the under-mouse attribute, without moving a real pointer.
    if (state == QLatin1String("hovered"))
        button->setAttribute(Qt::WA_UnderMouse, true);
    else if (state == QLatin1String("pressed"))
        button->setDown(true);
    else if (state == QLatin1String("disabled"))
        button->setEnabled(false);
    // A fully transparent icon shows the bare face in the current state, which is what the real
    // glyph's corners must match.
    const QImage face = faceWith(filled(Qt::transparent));
    // The real glyph is set last, so the button ends with its own icon again.
    const QImage shown = faceWith(glyph);
    // The corners lie outside the circle, where the glyph carries the colour it leaves out, so all
    // four must show the face.
    const QPoint corners[] = {place.bottomLeft(), place.topLeft(), place.topRight(),
                              place.bottomRight()};
    for (const QPoint &corner : corners)
        QVERIFY2(
            shown.pixelColor(corner) == face.pixelColor(corner),
            qPrintable(QStringLiteral("at %1,%2: %3 on a face of %4")
                           .arg(corner.x())
                           .arg(corner.y())
                           .arg(shown.pixelColor(corner).name(), face.pixelColor(corner).name())));
    // Inside the circle, left of the check mark.
    const QColor circle = shown.pixelColor(place.topLeft() + QPoint(5, 12));
    // A greyed circle has red and blue within 24 of each other; in every other state blue must
    // exceed red by more than 80.
    if (state == QLatin1String("disabled"))
        QVERIFY2(qAbs(circle.red() - circle.blue()) < 24, qPrintable(circle.name()));
    else
        QVERIFY2(circle.blue() > circle.red() + 80, qPrintable(circle.name()));
}

void TestMainWindow::makerAddress()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    // Boxes raised while starting are cleared, so the count covers only the two clicks.
    f.boxes.clear();
    QTest::mouseClick(w.Label1, Qt::LeftButton);
    QTest::mouseClick(w.Image2, Qt::LeftButton);
    // Each click raises exactly one box, and both boxes carry the same text.
    QCOMPARE(f.boxes.size(), 2);
    QVERIFY(f.boxes[0].startsWith(QStringLiteral("open: http")));
    QCOMPARE(f.boxes[0], f.boxes[1]);
    // mid(6) drops the six characters of "open: ", so the label must show exactly the address that
    // is opened.
    QCOMPARE(w.Label1->text(), f.boxes[0].mid(6));
}

CHEQUES_APP_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
