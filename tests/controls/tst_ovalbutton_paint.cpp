// SPDX-License-Identifier: MIT
#include "controls/hls.h"
#include "controls/ovalbutton.h"
#include "controls/ovalbuttonlayout.h"
#include "support/gui/pendingevents.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <functional>

// Registering both types with the meta-type system lets them travel through QVariant, which
// QTest::addColumn and QFETCH need for the data-driven tests below.
Q_DECLARE_METATYPE(TButtonLayout)
Q_DECLARE_METATYPE(OvalButtonLayout)

namespace
{

// Everything the button leaves unpainted keeps this colour, so finding it inside the button's area
// means the parent or the pre-filled image shows through.
const QColor kBackdrop(255, 0, 255); // what lies under the button
// The bevel checks compare pixels against kHighlight and kShadow exactly, so those two must equal
// what the button derives from kFace.
const QColor kFace(192, 192, 192);   // silver: highlight 223, shadow 115
const QColor kHighlight(223, 223, 223);
const QColor kShadow(115, 115, 115);
const QColor kGlyphBlue(0, 0, 255);
const QColor kGlyphKey(255, 255, 255); // the glyphs' background colour
// disabledLooks expects this grey to appear when the button is disabled and black never to appear.
const QColor kDisabledGrey(224, 224, 224);

// Compares the red, green and blue channels only and ignores alpha, because rendered images are
// ARGB32 while the colour constants are compared as plain RGB.
bool same(QRgb pixel, const QColor &color)
{
    return (pixel & RGB_MASK) == (color.rgb() & RGB_MASK);
}

// Visits every pixel of the area, or of the whole image when the area is null, and returns the
// smallest rectangle holding all matches; a null result is how the tests assert that a colour is
// absent.
QRect boundsWhere(const QImage &image, const std::function<bool(QRgb)> &test,
                  const QRect &area = QRect())
{
    // Clipping to the image keeps pixel() in range; an area that misses the image gives an empty
    // scan, and the result stays null.
    const QRect scan = area.isNull() ? image.rect() : area & image.rect();
    // Starts null; uniting a null QRect with the first 1 x 1 hit yields that pixel, and later hits
    // only grow it.
    QRect bounds;
    for (int y = scan.top(); y <= scan.bottom(); ++y) {
        for (int x = scan.left(); x <= scan.right(); ++x) {
            if (test(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QRect boundsOf(const QImage &image, const QColor &color, const QRect &area = QRect())
{
    // Exact colour match, alpha ignored, through same().
    return boundsWhere(
        image, [&](QRgb p) { return same(p, color); }, area);
}

// A one-colour glyph, or one framed in the background colour.
QImage glyphImage(int w, int h, const QColor &fill, int frame = 0)
{
    // With frame 3 on a 20 x 20 image, the fill covers the inner 14 x 14 square at (3,3), which is
    // why several tests expect 14 x 14 blue bounds.
    QImage image(w, h, QImage::Format_RGB32);
    // Without a frame, the whole image is the fill colour and holds no kGlyphKey pixel.
    image.fill(frame > 0 ? kGlyphKey : fill);
    if (frame > 0) {
        QPainter p(&image);
        p.fillRect(QRect(frame, frame, w - 2 * frame, h - 2 * frame), fill);
    }
    return image;
}

// A strip of cells, each of its own colour.
QImage stripImage(int cell, const QList<QColor> &colors)
{
    // Cells sit side by side: cell 20 with three colours gives a 60 x 20 image, with cell i
    // starting at x = 20 i.
    QImage image(cell * int(colors.size()), cell, QImage::Format_RGB32);
    QPainter p(&image);
    for (int i = 0; i < colors.size(); ++i)
        p.fillRect(QRect(i * cell, 0, cell, cell), colors.at(i));
    return image;
}

// Liberation Serif 15 px gives "OVAL" 40 x 16 pixels; no antialiasing, so that letters have
// exact colours.
QFont captionFont()
{
    // QFont falls back to another family without error, so initTestCase checks that this family
    // was really matched before any pixel position is trusted.
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(15);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The width is the raw horizontal advance of the stored caption, ampersands included. The button
// is the paint device, so the metrics match the resolution the button draws at.
QSize captionSize(const TOvalButton &button)
{
    const QFontMetrics fm(button.captionFont(), &button);
    return {fm.horizontalAdvance(button.caption()), fm.height()};
}

// Gives every test the same face colour, font and black text, so the black pixels in a render are
// the caption's letters.
void configure(TOvalButton &button, QSize size)
{
    button.resize(size);
    button.setColor(kFace);
    button.setCaptionFont(captionFont());
    button.setFontColor(Qt::black);
}

// The button alone, over the backdrop colour.
QImage render(TOvalButton &button)
{
    // The fill happens before rendering, so any pixel the button does not paint stays kBackdrop.
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(kBackdrop);
    // Passing only DrawChildren leaves out DrawWindowBackground, so Qt does not fill the widget's
    // background first and the button's own painting is all that covers the backdrop.
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The default render flags are used here; Host paints kBackdrop over its whole rectangle anyway,
// so the grey only remains where nothing paints.
QImage renderWidget(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::gray);
    widget.render(&image);
    return image;
}

// Zero RGB with any alpha, which in these renders only the caption's letters, drawn in Qt::black,
// produce.
bool isBlack(QRgb p)
{
    return (p & RGB_MASK) == 0;
}

// A parent that paints itself in the backdrop colour and counts its paints.
class Host : public QWidget
{
public:
    // Tests read this before an event and compare it afterwards to tell whether the parent was
    // repainted.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        // Painting kBackdrop makes whatever a transparent button leaves unpainted recognisable in
        // a grab.
        QPainter(this).fillRect(rect(), kBackdrop);
    }
};

// The worked layout: a 100 x 30 button, a 20 x 20 glyph, a 40 x 16 caption (the caption font's
// size for "OVAL") and spacing 4; only layout, margin and the pressed state vary.
OvalButtonLayout workedExample(TButtonLayout layout, int margin, bool sunken)
{
    OvalButtonLayout l;
    l.button = QSize(100, 30);
    l.hasGlyph = true;
    l.glyph = QSize(20, 20);
    l.hasCaption = true;
    l.caption = QSize(40, 16);
    l.layout = layout;
    l.spacing = 4;
    l.margin = margin;
    l.sunken = sunken;
    return l;
}

} // namespace

// QTest runs these slots in declaration order and feeds each test from the _data slot of the same
// name.
class TestOvalButtonPaint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void creation();
    void layout_data();
    void layout();
    void numGlyphsZeroCentresCaption();
    void glyphWithoutCaptionIsCentred_data();
    void glyphWithoutCaptionIsCentred();
    void glyphAndCaptionPlacement_data();
    void glyphAndCaptionPlacement();
    void ampersandCountsInCaptionWidth();
    void disabledLooks_data();
    void disabledLooks();
    void bevelRings_data();
    void bevelRings();
    void opaqueButton();
    void transparentButtonShowsParent();
    void opaquePressDrawsAtOnce();
    void dragOutRedrawsRingsOnly();
    void directDrawingPaintsGlyphBackground();
    void directDrawingAfterPendingRepaint();
    void transparentPressRequestsRepaint();
};

void TestOvalButtonPaint::initTestCase()
{
    // QFontInfo reports the family actually matched, so a missing font stops the run here instead
    // of causing pixel mismatches later.
    QVERIFY2(QFontInfo(captionFont()).family() == QStringLiteral("Liberation Serif"),
             "the caption font Liberation Serif (fonts-liberation) is needed");
}

void TestOvalButtonPaint::creation()
{
    TOvalButton button;
    QCOMPARE(button.size(), QSize(100, 50));
    QCOMPARE(button.bevelWidth(), 0);
    QCOMPARE(button.color(), button.palette().color(QPalette::Button).toRgb());
    // The default shades come from ColorShades with factors 0.5 and 0.6;
    // transparentButtonShowsParent uses the same call to predict a ring colour.
    const ColorShadePair shades = ColorShades(button.color(), 0.5f, 0.6f);
    QCOMPARE(button.highlightColor(), shades.highlight);
    QCOMPARE(button.shadowColor(), shades.shadow);
    QCOMPARE(button.down(), false);
    QCOMPARE(button.downAtPress(), false);
    QCOMPARE(button.flat(), false);
    QVERIFY(button.glyph().isNull());
    QCOMPARE(button.groupIndex(), 0);
    QCOMPARE(button.buttonLayout(), blGlyphBottom);
    // The numeric values of the layout enumerators are pinned here.
    QCOMPARE(int(blGlyphBottom), 0);
    QCOMPARE(int(blGlyphLeft), 1);
    QCOMPARE(int(blGlyphRight), 2);
    QCOMPARE(int(blGlyphTop), 3);
    QCOMPARE(button.margin(), 0);
    QCOMPARE(button.numGlyphs(), 0);
    QCOMPARE(button.spacing(), 4);
    QCOMPARE(button.bevelState(), TOvalButton::Raised);
    // These values, -1, 0 and 1, are the ones the look column of bevelRings_data uses.
    QCOMPARE(int(TOvalButton::Sunken), -1);
    QCOMPARE(int(TOvalButton::NoBevel), 0);
    QCOMPARE(int(TOvalButton::Raised), 1);
    QCOMPARE(button.transparent(), false);
    QCOMPARE(button.transparentColor(), QColor(0, 0, 0));
    QCOMPARE(button.buttonHeld(), false);
    QCOMPARE(button.mouseInside(), false);
    QCOMPARE(button.caption(), QString());
    QCOMPARE(button.focusPolicy(), Qt::NoFocus);
    QVERIFY(!button.autoFillBackground());
    QVERIFY(!button.onClick && !button.onDblClick && !button.onMouseDown && !button.onMouseMove &&
            !button.onMouseUp && !button.onMouseEnter && !button.onMouseExit);
}

void TestOvalButtonPaint::layout_data()
{
    QTest::addColumn<OvalButtonLayout>("input");
    QTest::addColumn<QPoint>("glyph");
    QTest::addColumn<QPoint>("caption");

    // Side by side, the content is 20 + 4 + 40 = 64 wide, so it starts at (100 - 64) / 2 = 18; the
    // glyph's top is at (30 - 20) / 2 = 5; the caption follows at 18 + 20 + 4 = 42, with its top
    // at (30 - 16) / 2 = 7.
    QTest::newRow("left") << workedExample(blGlyphLeft, 0, false) << QPoint(18, 5) << QPoint(42, 7);
    // Pressed, the glyph moves one pixel each way, to (19,6), while the caption moves two along
    // the row and one down, to (44,8).
    QTest::newRow("left pressed") << workedExample(blGlyphLeft, 0, true) << QPoint(19, 6)
                                  << QPoint(44, 8);
    // With the glyph on the right, the caption takes the start at 18, and the glyph goes to 18 +
    // 40 + 4 = 62.
    QTest::newRow("right") << workedExample(blGlyphRight, 0, false) << QPoint(62, 5)
                           << QPoint(18, 7);
    QTest::newRow("right pressed")
        << workedExample(blGlyphRight, 0, true) << QPoint(63, 6) << QPoint(20, 8);
    // A margin of 3 moves both parts three pixels toward the glyph's side: 18 - 3 = 15 and 42 - 3
    // = 39; on the right, 62 + 3 = 65 and 18 + 3 = 21.
    QTest::newRow("left margin 3")
        << workedExample(blGlyphLeft, 3, false) << QPoint(15, 5) << QPoint(39, 7);
    QTest::newRow("right margin 3")
        << workedExample(blGlyphRight, 3, false) << QPoint(65, 5) << QPoint(21, 7);

    // 100 x 50 with the glyph above or below the caption.
    OvalButtonLayout tall = workedExample(blGlyphBottom, 0, false);
    tall.button = QSize(100, 50);
    // Stacked, the content is 16 + 4 + 20 = 40 high, starting at (50 - 40) / 2 = 5; with the glyph
    // below, the caption's top is 5 and the glyph's is 5 + 16 + 4 = 25. The x values are (100 -
    // 20) / 2 = 40 and (100 - 40) / 2 = 30.
    QTest::newRow("bottom") << tall << QPoint(40, 25) << QPoint(30, 5);
    tall.sunken = true;
    // Pressed in a column, the caption moves one across and two down, to (31,7), while the glyph
    // moves one each way.
    QTest::newRow("bottom pressed") << tall << QPoint(41, 26) << QPoint(31, 7);
    tall.sunken = false;
    tall.layout = blGlyphTop;
    // With the glyph on top, the glyph's top is 5 and the caption's is 5 + 20 + 4 = 29; a margin
    // of 2 then lifts both by two, to 3 and 27.
    QTest::newRow("top") << tall << QPoint(40, 5) << QPoint(30, 29);
    tall.margin = 2;
    QTest::newRow("top margin 2") << tall << QPoint(40, 3) << QPoint(30, 27);
    tall.layout = blGlyphBottom;
    QTest::newRow("bottom margin 2") << tall << QPoint(40, 27) << QPoint(30, 7);

    // Without a caption the glyph is centred whatever the layout and margin say.
    OvalButtonLayout alone = workedExample(blGlyphLeft, 5, false);
    alone.hasCaption = false;
    alone.caption = QSize();
    // Margin 5 and the left layout are both ignored here: the glyph sits at (40,5), exactly as in
    // the "top" row.
    QTest::newRow("glyph alone, left") << alone << QPoint(40, 5) << QPoint();
    alone.layout = blGlyphTop;
    QTest::newRow("glyph alone, top") << alone << QPoint(40, 5) << QPoint();

    // Without a glyph the caption is centred, and moves one pixel each way when pressed.
    OvalButtonLayout text = workedExample(blGlyphLeft, 5, false);
    text.hasGlyph = false;
    text.glyph = QSize();
    // The caption box is centred at ((100 - 40) / 2, (30 - 16) / 2) = (30,7).
    QTest::newRow("caption alone") << text << QPoint() << QPoint(30, 7);
    text.sunken = true;
    QTest::newRow("caption alone pressed") << text << QPoint() << QPoint(31, 8);

    // Content wider than the button: the halves go negative, toward zero.
    OvalButtonLayout wide = workedExample(blGlyphLeft, 0, false);
    wide.hasCaption = false;
    wide.glyph = QSize(121, 20);
    // (100 - 121) / 2 is -21 / 2, which C++ truncates to -10, not -11.
    QTest::newRow("glyph wider than the button") << wide << QPoint(-10, 5) << QPoint();
}

void TestOvalButtonPaint::layout()
{
    QFETCH(OvalButtonLayout, input);
    QFETCH(QPoint, glyph);
    QFETCH(QPoint, caption);
    // Only the parts present are checked; the glyph rectangle must also keep the glyph's size, so
    // the layout never scales it.
    if (input.hasGlyph) {
        const QRect rect = input.glyphRect();
        QCOMPARE(rect.topLeft(), glyph);
        QCOMPARE(rect.size(), input.glyph);
    }
    if (input.hasCaption)
        QCOMPARE(input.captionPos(), caption);
}

void TestOvalButtonPaint::numGlyphsZeroCentresCaption()
{
    TOvalButton button;
    configure(button, QSize(100, 30));
    button.setGlyph(glyphImage(20, 20, Qt::red));
    button.setTransparentColor(QColor(1, 2, 3));
    button.setButtonLayout(blGlyphLeft);
    button.setCaption(QStringLiteral("OVAL"));
    const QSize text = captionSize(button);

    const QImage image = render(button);
    // Red is the glyph's only colour, so no red pixel means no glyph was drawn.
    QVERIFY(boundsOf(image, Qt::red).isNull());
    const QRect letters = boundsWhere(image, isBlack);
    QVERIFY(!letters.isNull());
    // The letters must fall inside a box of the measured caption size centred in the 100 x 30
    // button; with 40 x 16 metrics that box is (30,7,40,16).
    QVERIFY(
        QRect(QPoint((100 - text.width()) / 2, (30 - text.height()) / 2), text).contains(letters));
}

void TestOvalButtonPaint::glyphWithoutCaptionIsCentred_data()
{
    QTest::addColumn<TButtonLayout>("layout");
    QTest::newRow("bottom") << blGlyphBottom;
    QTest::newRow("left") << blGlyphLeft;
    QTest::newRow("right") << blGlyphRight;
    QTest::newRow("top") << blGlyphTop;
}

void TestOvalButtonPaint::glyphWithoutCaptionIsCentred()
{
    QFETCH(TButtonLayout, layout);
    TOvalButton button;
    configure(button, QSize(100, 30));
    button.setGlyph(glyphImage(20, 20, kGlyphBlue));
    button.setTransparentColor(QColor(1, 2, 3));
    button.setNumGlyphs(1);
    button.setMargin(6);
    button.setButtonLayout(layout);
    QCOMPARE(boundsOf(render(button), kGlyphBlue), QRect(40, 5, 20, 20));
}

// The glyph lands where the layout puts it for the caption's measured size, and the caption's
// letters lie in their rectangle; pressed, the glyph moves one pixel each way and the caption two
// along the glyph's axis, one across it.
void TestOvalButtonPaint::glyphAndCaptionPlacement_data()
{
    QTest::addColumn<TButtonLayout>("layout");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QPoint>("glyph");   // where 40 x 16 caption metrics put it, when known
    QTest::addColumn<QPoint>("pressed"); // the caption's move when pressed
    QTest::newRow("left") << blGlyphLeft << 0 << QPoint(18, 5) << QPoint(2, 1);
    QTest::newRow("right") << blGlyphRight << 0 << QPoint(62, 5) << QPoint(2, 1);
    QTest::newRow("left margin 3") << blGlyphLeft << 3 << QPoint(15, 5) << QPoint(2, 1);
    QTest::newRow("top") << blGlyphTop << 0 << QPoint() << QPoint(1, 2);
    QTest::newRow("bottom margin 2") << blGlyphBottom << 2 << QPoint() << QPoint(1, 2);
}

void TestOvalButtonPaint::glyphAndCaptionPlacement()
{
    QFETCH(TButtonLayout, layout);
    QFETCH(int, margin);
    QFETCH(QPoint, glyph);
    QFETCH(QPoint, pressed);

    TOvalButton button;
    configure(button, QSize(100, 30));
    // A vertical layout needs room for 20 + 4 + 16 = 40 pixels of content, so those rows use a 100
    // x 64 button.
    if (layout == blGlyphTop || layout == blGlyphBottom)
        button.resize(100, 64);
    button.setGlyph(glyphImage(20, 20, kGlyphBlue));
    button.setTransparentColor(QColor(1, 2, 3));
    button.setNumGlyphs(1);
    button.setButtonLayout(layout);
    button.setMargin(margin);
    button.setCaption(QStringLiteral("OVAL"));
    const QSize text = captionSize(button);

    // The expected layout is built from the measured caption size, so the pixel checks hold even
    // where the font gives other metrics than 40 x 16.
    OvalButtonLayout expected;
    expected.button = button.size();
    expected.hasGlyph = true;
    expected.glyph = QSize(20, 20);
    expected.hasCaption = true;
    expected.caption = text;
    expected.layout = layout;
    expected.spacing = 4;
    expected.margin = margin;
    // The fixed glyph point is only checked when the metrics are exactly 40 x 16 and the row gives
    // one; QPoint() marks the rows that give none.
    if (text == QSize(40, 16) && !glyph.isNull())
        QCOMPARE(expected.glyphRect().topLeft(), glyph);

    const QImage raised = render(button);
    // Exact equality means the whole glyph is drawn at the layout's rectangle, neither clipped nor
    // shifted.
    QCOMPARE(boundsOf(raised, kGlyphBlue), expected.glyphRect());
    const QRect letters = boundsWhere(raised, isBlack);
    QVERIFY(!letters.isNull());
    QVERIFY2(QRect(expected.captionPos(), text).contains(letters),
             qPrintable(QStringLiteral("letters at %1,%2").arg(letters.x()).arg(letters.y())));

    button.setDown(true);
    const QImage sunken = render(button);
    QCOMPARE(boundsOf(sunken, kGlyphBlue), expected.glyphRect().translated(1, 1));
    // The sunken letters must match the raised bounds moved by the row's offset, so the caption is
    // drawn the same, only displaced.
    QCOMPARE(boundsWhere(sunken, isBlack), letters.translated(pressed));
}

// The caption is measured as stored, ampersand included, and the mnemonic is underlined.
void TestOvalButtonPaint::ampersandCountsInCaptionWidth()
{
    TOvalButton plain, marked;
    for (TOvalButton *b : {&plain, &marked})
        configure(*b, QSize(100, 30));
    plain.setCaption(QStringLiteral("OVAL"));
    marked.setCaption(QStringLiteral("&OVAL"));
    const int plainWidth = captionSize(plain).width();
    const int markedWidth = captionSize(marked).width();
    // The ampersand is part of the measured width.
    QVERIFY(markedWidth > plainWidth);

    const QRect a = boundsWhere(render(plain), isBlack);
    const QImage markedImage = render(marked);
    const QRect b = boundsWhere(markedImage, isBlack);
    QVERIFY2(b.bottom() > a.bottom(), "no underline under the mnemonic");
    // The letters alone, above the underline: the same word, moved by the ampersand's share.
    const QRect letters = boundsWhere(markedImage, isBlack, QRect(0, a.top(), 100, a.height()));
    // The box is centred on the wider width, and the letters start at its left edge because the
    // ampersand takes no room when drawn. If the ampersand added 12 pixels, for instance, the
    // letters would move (100 - 52) / 2 - (100 - 40) / 2 = 24 - 30 = -6, six pixels left.
    QCOMPARE(letters.left() - a.left(), (100 - markedWidth) / 2 - (100 - plainWidth) / 2);
    QCOMPARE(letters.size(), a.size()); // the ampersand itself is not shown

    TOvalButton doubled;
    configure(doubled, QSize(100, 30));
    doubled.setCaption(QStringLiteral("A&&B"));
    const QRect d = boundsWhere(render(doubled), isBlack);
    QCOMPARE(d.bottom(), a.bottom()); // a double ampersand shows as one, nothing underlined
}

void TestOvalButtonPaint::disabledLooks_data()
{
    QTest::addColumn<int>("numGlyphs");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QColor>("drawn");
    // These are the first three cells of the strip in disabledLooks; the fourth colour, yellow, is
    // never expected to show.
    const QColor normal(255, 0, 0), disabled(0, 160, 0), pressed(0, 0, 255);
    QTest::newRow("one cell: the normal image") << 1 << false << normal;
    QTest::newRow("two cells: the disabled image") << 2 << false << disabled;
    QTest::newRow("three cells: the disabled image") << 3 << false << disabled;
    QTest::newRow("three cells, down: the pressed image") << 3 << true << pressed;
    QTest::newRow("two cells, down: the disabled image") << 2 << true << disabled;
}

void TestOvalButtonPaint::disabledLooks()
{
    QFETCH(int, numGlyphs);
    QFETCH(bool, down);
    QFETCH(QColor, drawn);
    const QList<QColor> cells{QColor(255, 0, 0), QColor(0, 160, 0), QColor(0, 0, 255),
                              QColor(255, 255, 0)};

    TOvalButton button;
    configure(button, QSize(100, 30));
    // mid keeps only numGlyphs cells, so with two glyphs the strip holds red and green alone.
    button.setGlyph(stripImage(20, cells.mid(0, numGlyphs)));
    button.setTransparentColor(QColor(1, 2, 3));
    button.setNumGlyphs(numGlyphs);
    button.setButtonLayout(blGlyphLeft);
    button.setCaption(QStringLiteral("OVAL"));
    button.setDown(down);
    button.setEnabled(false);

    const QImage image = render(button);
    // All four colours are checked, so exactly one cell's colour may appear, and that one at its
    // full 20 x 20.
    for (const QColor &cell : cells) {
        const QRect where = boundsOf(image, cell);
        QCOMPARE(where.isNull(), cell != drawn);
        if (cell == drawn)
            QCOMPARE(where.size(), QSize(20, 20));
    }
    // Disabled, the caption shows kDisabledGrey and no black, so it is not drawn in the black font
    // colour.
    QVERIFY(!boundsOf(image, kDisabledGrey).isNull());
    QVERIFY(boundsWhere(image, isBlack).isNull());
}

void TestOvalButtonPaint::bevelRings_data()
{
    QTest::addColumn<int>("rings");
    QTest::addColumn<int>("look"); // 1 raised, -1 sunken, 0 flat
    // Each row gives a bevel width and a look; the look is the BevelState value the button should
    // end up in.
    QTest::newRow("two rings, raised") << 2 << 1;
    QTest::newRow("two rings, sunken") << 2 << -1;
    QTest::newRow("three rings, raised") << 3 << 1;
    QTest::newRow("flat: none") << 2 << 0;
    // Sunken with a bevel width of 0 draws no ring at all.
    QTest::newRow("no rings, sunken") << 0 << -1;
}

// The upper-left rings are lit and the lower-right ones shaded when raised, the other way round
// when sunken; ring i lies i pixels inside the oval's edge.
void TestOvalButtonPaint::bevelRings()
{
    QFETCH(int, rings);
    QFETCH(int, look);
    TOvalButton button;
    configure(button, QSize(100, 50));
    button.setBevelWidth(rings);
    // A flat button is expected to draw no rings even though its bevel width is 2.
    if (look == 0)
        button.setFlat(true);
    if (look < 0)
        button.setDown(true);

    const QImage image = render(button);
    const QColor upper = look < 0 ? kShadow : kHighlight;
    const QColor lower = look < 0 ? kHighlight : kShadow;
    // Samples reach i = 4, so the pixels past the last ring must show plain kFace; ring 1 is
    // sampled at y 1 and 47 on the middle column and at x 1 and 97 on the middle row.
    for (int i = 1; i <= 4; ++i) {
        const bool ring = look != 0 && i <= rings;
        const QColor top = ring ? upper : kFace, bottom = ring ? lower : kFace;
        QVERIFY(same(image.pixel(49, i), top));         // upper end
        QVERIFY(same(image.pixel(i, 24), top));         // left end
        QVERIFY(same(image.pixel(49, 48 - i), bottom)); // lower end
        QVERIFY(same(image.pixel(98 - i, 24), bottom)); // right end
    }
    // With no ring drawn, neither shade may appear anywhere in the image.
    if (look == 0 || rings == 0) {
        QVERIFY(boundsOf(image, kHighlight).isNull());
        QVERIFY(boundsOf(image, kShadow).isNull());
    }
}

// An opaque button fills its oval, gives the glyph's background pixels its colour and puts the
// caption on its colour; outside the oval the parent shows.
void TestOvalButtonPaint::opaqueButton()
{
    TOvalButton button;
    configure(button, QSize(100, 30));
    button.setGlyph(glyphImage(20, 20, kGlyphBlue, 3));
    // setGlyph itself chose the transparent colour here, since none was set; it is the frame's
    // kGlyphKey.
    QCOMPARE(button.transparentColor(), kGlyphKey);
    button.setNumGlyphs(1);
    button.setButtonLayout(blGlyphLeft);
    button.setCaption(QStringLiteral("OVAL"));

    const QImage image = render(button);
    const QRect glyph = boundsOf(image, kGlyphBlue);
    // The 3 px frame is keyed out, leaving the inner 14 x 14 = (20 - 2 x 3) square of blue.
    QCOMPARE(glyph.size(), QSize(14, 14));
    // Two pixels up and left of the blue lies in the keyed frame, which an opaque button fills
    // with its Color.
    QVERIFY(same(image.pixel(glyph.left() - 2, glyph.top() - 2), kFace));
    QVERIFY(boundsOf(image, kGlyphKey).isNull());
    // The corners lie outside the oval, so the pre-filled backdrop stays.
    QVERIFY(same(image.pixel(0, 0), kBackdrop));
    QVERIFY(same(image.pixel(99, 29), kBackdrop));
    // (8,15) is inside the oval's left end, before the glyph, so it shows the face colour.
    QVERIFY(same(image.pixel(8, 15), kFace));
    QVERIFY(!boundsWhere(image, isBlack).isNull());
}

void TestOvalButtonPaint::transparentButtonShowsParent()
{
    Host host;
    host.resize(140, 60);
    auto *button = new TOvalButton(&host);
    configure(*button, QSize(100, 30));
    button->move(20, 15);
    button->setColor(QColor(10, 200, 10));
    button->setGlyph(glyphImage(20, 20, kGlyphBlue, 3));
    button->setNumGlyphs(1);
    button->setButtonLayout(blGlyphLeft);
    button->setCaption(QStringLiteral("OVAL"));
    button->setBevelWidth(2);
    button->setTransparent(true);

    const QImage image = renderWidget(host);
    const QRect inButton(20, 15, 100, 30);
    // The green face colour appears nowhere: neither the oval nor the caption's background is
    // filled.
    QVERIFY(boundsOf(image, QColor(10, 200, 10)).isNull()); // no oval, no text background
    QVERIFY(boundsOf(image, kGlyphKey).isNull());           // glyph background left out
    const QRect glyph = boundsOf(image, kGlyphBlue);
    QCOMPARE(glyph.size(), QSize(14, 14));
    // One pixel up and left of the blue is a keyed frame pixel, and here the parent shows through
    // it.
    QVERIFY(same(image.pixel(glyph.left() - 1, glyph.top() - 1), kBackdrop));
    // The same point inside the oval as (8,15) in opaqueButton, offset by the button's position
    // (20,15), now shows the parent.
    QVERIFY(same(image.pixel(20 + 8, 15 + 15), kBackdrop));
    const QRect letters = boundsWhere(image, isBlack, inButton);
    QVERIFY(!letters.isNull());
    // Between the letters the parent shows: only black and the backdrop in the caption's box.
    for (int y = letters.top(); y <= letters.bottom(); ++y) {
        for (int x = letters.left(); x <= letters.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            QVERIFY(isBlack(p) || same(p, kBackdrop));
        }
    }
    // The rings are still drawn.
    QVERIFY(!boundsOf(image, ColorShades(QColor(10, 200, 10), 0.5f, 0.6f).highlight).isNull());
}

namespace
{

// Puts the button in a real shown window, so that screen grabs show what it drew directly during
// mouse events, not only what render() produces.
struct ShownButton {
    Host host;
    TOvalButton *button = nullptr;
    QRect glyph; // raised glyph, in button coordinates

    bool show(bool transparent, int frame = 0)
    {
        host.resize(160, 70);
        button = new TOvalButton(&host);
        configure(*button, QSize(100, 30));
        button->move(20, 20);
        button->setBevelWidth(2);
        button->setGlyph(glyphImage(20, 20, kGlyphBlue, frame));
        // An unframed glyph gets a key colour it does not contain; a framed one keeps kGlyphKey,
        // which setGlyph chose.
        if (frame == 0)
            button->setTransparentColor(QColor(1, 2, 3));
        button->setNumGlyphs(1);
        button->setButtonLayout(blGlyphLeft);
        button->setCaption(QStringLiteral("OVAL"));
        button->setTransparent(transparent);
        host.show();
        // Waiting for exposure and flushing pending events lets the first paints finish, so later
        // paint counts and grabs start from a settled window.
        if (!QTest::qWaitForWindowExposed(&host) || !ProcessPendingEvents())
            return false;
        // The raised glyph's position comes from an offscreen render and serves as the reference
        // that the grabs are compared with.
        glyph = boundsOf(render(*button), kGlyphBlue);
        return !glyph.isNull();
    }

    // What the window shows now, in button coordinates.
    QImage screen() const
    {
        // grabWindow reads the native window's pixels on its screen; cropping to the button's
        // geometry gives button coordinates.
        const QImage all = host.screen()->grabWindow(host.winId()).toImage();
        return all.copy(QRect(button->pos(), button->size()));
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        // Press and release name LeftButton as the button that changed; a move names none and
        // reports only the held buttons. The global position is mapped from the button's own
        // coordinates.
        QMouseEvent event(type, QPointF(at), QPointF(button->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    }
};

} // namespace

// A press and a release on an opaque button draw the face at once, over what is shown, without
// repainting the parent; the clean-up lines wipe the glyph's old column and row.
void TestOvalButtonPaint::opaquePressDrawsAtOnce()
{
    ShownButton s;
    QVERIFY(s.show(false));
    // Grabs follow sendEvent directly, with no event processing between, so any change seen must
    // have been drawn while the event itself was handled.
    const QImage before = s.screen();
    QCOMPARE(boundsOf(before, kGlyphBlue), s.glyph);
    // (49,1) is ring 1 at the oval's upper end: lit when raised, shaded when sunken.
    QVERIFY(same(before.pixel(49, 1), kHighlight));
    const int parentPaints = s.host.paints;

    s.send(QEvent::MouseButtonPress, QPoint(50, 15), Qt::LeftButton);
    QCOMPARE(s.button->bevelState(), TOvalButton::Sunken);
    const QImage pressed = s.screen();
    QCOMPARE(boundsOf(pressed, kGlyphBlue), s.glyph.translated(1, 1));
    QVERIFY(same(pressed.pixel(49, 1), kShadow));
    // An unchanged paint count shows the parent was not repainted to produce the pressed look.
    QCOMPARE(s.host.paints, parentPaints);

    s.send(QEvent::MouseButtonRelease, QPoint(50, 15), Qt::NoButton);
    QCOMPARE(s.button->bevelState(), TOvalButton::Raised);
    const QImage released = s.screen();
    QCOMPARE(boundsOf(released, kGlyphBlue), s.glyph);
    QVERIFY(same(released.pixel(49, 1), kHighlight));
    QCOMPARE(s.host.paints, parentPaints);
}

// While the mouse is held, leaving the oval redraws only the rings: the glyph stays where the
// pressed face put it until the next face drawing.
void TestOvalButtonPaint::dragOutRedrawsRingsOnly()
{
    ShownButton s;
    QVERIFY(s.show(false));
    const int parentPaints = s.host.paints;
    s.send(QEvent::MouseMove, QPoint(50, 15), Qt::NoButton);
    s.send(QEvent::MouseButtonPress, QPoint(50, 15), Qt::LeftButton);
    // (-30,15) lies outside the button; while held there, it reads as raised and not down.
    s.send(QEvent::MouseMove, QPoint(-30, 15), Qt::LeftButton);
    QCOMPARE(s.button->bevelState(), TOvalButton::Raised);
    QCOMPARE(s.button->down(), false);
    const QImage dragged = s.screen();
    QVERIFY(same(dragged.pixel(49, 1), kHighlight));
    // The rings were redrawn raised, yet the glyph is still at the pressed offset (1,1).
    QCOMPARE(boundsOf(dragged, kGlyphBlue), s.glyph.translated(1, 1));
    QCOMPARE(s.host.paints, parentPaints);

    // Moving back inside with the button still held sinks it again.
    s.send(QEvent::MouseMove, QPoint(50, 15), Qt::LeftButton);
    QCOMPARE(s.button->bevelState(), TOvalButton::Sunken);
    QVERIFY(same(s.screen().pixel(49, 1), kShadow));
}

// Drawn over the raised face, the pressed glyph's background pixels take Color and so cover
// the old image.
void TestOvalButtonPaint::directDrawingPaintsGlyphBackground()
{
    ShownButton s;
    QVERIFY(s.show(false, 3));
    QCOMPARE(s.glyph.size(), QSize(14, 14));
    s.send(QEvent::MouseButtonPress, QPoint(50, 15), Qt::LeftButton);
    // Exact bounds show the old blue is gone: any stale blue row or column of the raised glyph
    // would widen the rectangle.
    QCOMPARE(boundsOf(s.screen(), kGlyphBlue), s.glyph.translated(1, 1));
}

// A repaint still pending when the press comes (a new Color, here) is done in full first, so
// the oval gets its new colour and the face lands on it.
void TestOvalButtonPaint::directDrawingAfterPendingRepaint()
{
    ShownButton s;
    QVERIFY(s.show(false));
    const QColor teal(0, 128, 128);
    // No events are processed between setColor and the press, so the repaint that setColor asks
    // for is still pending.
    s.button->setColor(teal);
    s.send(QEvent::MouseButtonPress, QPoint(50, 15), Qt::LeftButton);
    const QImage pressed = s.screen();
    // (8,15) lies inside the oval, so the new colour there shows the full repaint came before the
    // pressed face; the top ring pixel must be the shadow derived from teal.
    QVERIFY(same(pressed.pixel(8, 15), teal));
    QCOMPARE(boundsOf(pressed, kGlyphBlue), s.glyph.translated(1, 1));
    QVERIFY(same(pressed.pixel(49, 1), s.button->shadowColor()));
}

// What lies under a transparent button belongs to the parent: the press asks for a repaint,
// and the parent is redrawn before the pressed face.
void TestOvalButtonPaint::transparentPressRequestsRepaint()
{
    ShownButton s;
    QVERIFY(s.show(true));
    const int parentPaints = s.host.paints;
    s.send(QEvent::MouseButtonPress, QPoint(50, 15), Qt::LeftButton);
    QCOMPARE(s.button->bevelState(), TOvalButton::Sunken);
    QCOMPARE(s.host.paints, parentPaints);
    // Right after the press nothing new is on screen: the glyph is still at its raised place.
    QCOMPARE(boundsOf(s.screen(), kGlyphBlue), s.glyph); // not drawn yet

    // QTRY_ polls while processing events, so the requested repaint can run; the parent must be
    // repainted and the pressed glyph then appears shifted.
    QTRY_VERIFY(s.host.paints > parentPaints);
    QTRY_COMPARE(boundsOf(s.screen(), kGlyphBlue), s.glyph.translated(1, 1));
}

// QTEST_MAIN creates the QApplication the widgets need and runs the slots; the moc include
// supplies the meta-object for Q_OBJECT, which is declared in this .cpp.
QTEST_MAIN(TestOvalButtonPaint)
#include "tst_ovalbutton_paint.moc"
