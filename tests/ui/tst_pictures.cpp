// SPDX-License-Identifier: MIT
#include "tools/appicon.h"
#include "tools/artwork.h"
#include "ui/pictures.h"

#include <QGuiApplication>
#include <QTest>
#include <QXmlStreamReader>

// The logo and the glyphs the program stores are the pictures our drawing code makes, pixel for
// pixel, at the sizes the layout gives, with the bottom-left colours the buttons take as
// transparent.
class TestPictures : public QObject
{
    Q_OBJECT
private slots:
    void storedAsDrawn_data();
    void storedAsDrawn();
    void iconStoredAsDrawn_data();
    void iconStoredAsDrawn();
    void iconScalable();
};

void TestPictures::storedAsDrawn_data()
{
    QTest::addColumn<QImage>("stored");
    QTest::addColumn<QImage>("drawn");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("bottomLeft"); // invalid: not checked
    const QColor any;
    QTest::newRow("logo") << Pictures::Logo() << Artwork::Logo() << QSize(151, 59) << any;
    QTest::newRow("exit") << Pictures::ExitGlyph() << Artwork::ExitGlyph() << QSize(25, 25)
                          << QColor(247, 244, 242);
    QTest::newRow("printer") << Pictures::PrinterGlyph() << Artwork::PrinterGlyph() << QSize(25, 25)
                             << QColor(254, 254, 254);
    QTest::newRow("restart") << Pictures::RestartGlyph() << Artwork::RestartGlyph() << QSize(25, 25)
                             << QColor(255, 255, 255);
    QTest::newRow("check") << Pictures::CheckGlyph() << Artwork::CheckGlyph() << QSize(25, 25)
                           << any;
    QTest::newRow("calendar") << Pictures::CalendarGlyph() << Artwork::CalendarGlyph()
                              << QSize(32, 16) << any;
}

void TestPictures::storedAsDrawn()
{
    QFETCH(QImage, stored);
    QFETCH(QImage, drawn);
    QFETCH(QSize, size);
    QFETCH(QColor, bottomLeft);
    QCOMPARE(stored.size(), size);
    QCOMPARE(stored.format(), QImage::Format_RGB32);
    QVERIFY(stored == drawn.convertToFormat(QImage::Format_RGB32));
    if (bottomLeft.isValid())
        QCOMPARE(stored.pixelColor(0, size.height() - 1), bottomLeft);
    // Painting on a stored picture works on a copy and leaves the stored pixels alone.
    QImage copy = stored;
    copy.fill(Qt::black);
    QVERIFY(stored == drawn.convertToFormat(QImage::Format_RGB32));
}

// The program's icon is stored with its transparency at the sizes its windows show.
void TestPictures::iconStoredAsDrawn_data()
{
    QTest::addColumn<QImage>("stored");
    QTest::addColumn<int>("size");
    QTest::newRow("16") << Pictures::Icon16() << 16;
    QTest::newRow("24") << Pictures::Icon24() << 24;
    QTest::newRow("32") << Pictures::Icon32() << 32;
    QTest::newRow("48") << Pictures::Icon48() << 48;
    QTest::newRow("64") << Pictures::Icon64() << 64;
}

void TestPictures::iconStoredAsDrawn()
{
    QFETCH(QImage, stored);
    QFETCH(int, size);
    QCOMPARE(stored.size(), QSize(size, size));
    QCOMPARE(stored.format(), QImage::Format_ARGB32_Premultiplied);
    QVERIFY(stored == AppIcon::Draw(size));
    QCOMPARE(qAlpha(stored.pixel(0, 0)), 0);                 // a transparent corner
    QCOMPARE(qAlpha(stored.pixel(size / 2, size / 2)), 255); // an opaque middle
}

// The scalable picture is well-formed SVG of the same square, and every installed pixel size
// is drawn whole.
void TestPictures::iconScalable()
{
    QXmlStreamReader svg(AppIcon::Svg());
    QVERIFY(svg.readNextStartElement());
    QCOMPARE(svg.name(), QLatin1String("svg"));
    QCOMPARE(svg.attributes().value(QLatin1String("viewBox")), QLatin1String("0 0 256 256"));
    int shapes = 0;
    while (svg.readNextStartElement()) {
        if (svg.name() != QLatin1String("title"))
            ++shapes;
        svg.skipCurrentElement();
    }
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    QVERIFY(shapes > 0);
    QCOMPARE(AppIcon::kSizes[0], 16);
    QCOMPARE(AppIcon::kSizes[AppIcon::kSizeCount - 1], 256);
    for (int i = 0; i < AppIcon::kSizeCount; ++i) {
        const QImage image = AppIcon::Draw(AppIcon::kSizes[i]);
        QCOMPARE(image.size(), QSize(AppIcon::kSizes[i], AppIcon::kSizes[i]));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
