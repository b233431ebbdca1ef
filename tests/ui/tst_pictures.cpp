// SPDX-License-Identifier: MIT
#include "tools/artwork.h"
#include "ui/pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

namespace
{

// The picture with the given areas painted over, to compare what does not depend on fonts.
QImage without(const QImage &image, const QVector<QRect> &areas)
{
    QImage copy = image.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&copy);
    for (const QRect &area : areas)
        painter.fillRect(area, Qt::magenta);
    return copy;
}

// Whether the area holds anything but its most common colour: lettering was drawn there.
bool holdsLettering(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    int most = 0;
    for (int count : std::as_const(counts))
        most = std::max(most, count);
    return most < area.width() * area.height();
}

} // namespace

// The logo and the glyphs the program stores are the pictures our drawing code makes, pixel for
// pixel, at the sizes the layout gives, with the bottom-left colours the buttons take as
// transparent. The logo's lettering is the one part drawn with the machine's fonts, which may
// have changed since the build stored it: there the stored logo only has to hold lettering.
class TestPictures : public QObject
{
    Q_OBJECT
private slots:
    void storedAsDrawn_data();
    void storedAsDrawn();
};

void TestPictures::storedAsDrawn_data()
{
    QTest::addColumn<QImage>("stored");
    QTest::addColumn<QImage>("drawn");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("bottomLeft");            // invalid: not checked
    QTest::addColumn<QVector<QRect>>("fontDependent"); // compared for lettering only
    const QColor any;
    const QVector<QRect> none;
    QTest::newRow("logo") << Pictures::Logo() << Artwork::Logo() << QSize(151, 59) << any
                          << Artwork::LogoLettering();
    QTest::newRow("exit") << Pictures::ExitGlyph() << Artwork::ExitGlyph() << QSize(25, 25)
                          << QColor(247, 244, 242) << none;
    QTest::newRow("printer") << Pictures::PrinterGlyph() << Artwork::PrinterGlyph() << QSize(25, 25)
                             << QColor(254, 254, 254) << none;
    QTest::newRow("restart") << Pictures::RestartGlyph() << Artwork::RestartGlyph() << QSize(25, 25)
                             << QColor(255, 255, 255) << none;
    QTest::newRow("check") << Pictures::CheckGlyph() << Artwork::CheckGlyph() << QSize(25, 25)
                           << any << none;
    QTest::newRow("calendar") << Pictures::CalendarGlyph() << Artwork::CalendarGlyph()
                              << QSize(32, 16) << any << none;
}

void TestPictures::storedAsDrawn()
{
    QFETCH(QImage, stored);
    QFETCH(QImage, drawn);
    QFETCH(QSize, size);
    QFETCH(QColor, bottomLeft);
    QFETCH(QVector<QRect>, fontDependent);
    QCOMPARE(stored.size(), size);
    QCOMPARE(stored.format(), QImage::Format_RGB32);
    const QImage expected = without(drawn, fontDependent);
    QVERIFY(without(stored, fontDependent) == expected);
    for (const QRect &area : fontDependent) {
        QVERIFY(QRect(QPoint(), size).contains(area));
        QVERIFY2(holdsLettering(stored, area),
                 qPrintable(QStringLiteral("no lettering at %1,%2").arg(area.x()).arg(area.y())));
    }
    if (bottomLeft.isValid())
        QCOMPARE(stored.pixelColor(0, size.height() - 1), bottomLeft);
    // Painting on a stored picture works on a copy and leaves the stored pixels alone.
    QImage copy = stored;
    copy.fill(Qt::black);
    QVERIFY(without(stored, fontDependent) == expected);
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
