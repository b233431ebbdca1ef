// SPDX-License-Identifier: MIT
#include "support/tempfolder.h"
#include "tools/artwork.h"
#include "ui/bitmapfile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTest>
#include <QtEndian>

namespace
{

// A picture whose every pixel differs from its neighbours, so that a pixel read from the wrong
// place, in the wrong channel order or from the wrong row shows.
QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 37 + y, y * 53 + 7, (x * 11) ^ (y * 29)));
    return image;
}

void put16(QByteArray &bytes, int at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void put32(QByteArray &bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// An uncompressed bitmap file as other programs write it: 24 or 32 bits a pixel, the bottom row
// first or (topDown) the top row first, and `gap` bytes between the headers and the pixels.
QByteArray handMadeBitmap(const QImage &image, int bits, bool topDown, int gap)
{
    const int width = image.width(), height = image.height();
    const int rowBytes = (width * bits / 8 + 3) / 4 * 4;
    const int offset = 14 + 40 + gap;
    QByteArray bytes(offset + rowBytes * height, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, quint32(bytes.size()));
    put32(bytes, 10, quint32(offset));
    put32(bytes, 14, 40);
    put32(bytes, 18, quint32(width));
    put32(bytes, 22, quint32(topDown ? -height : height));
    put16(bytes, 26, 1);
    put16(bytes, 28, quint16(bits));
    put32(bytes, 30, 0); // no compression
    put32(bytes, 38, 2835);
    put32(bytes, 42, 3150);
    for (int y = 0; y < height; ++y) {
        char *row = bytes.data() + offset + rowBytes * (topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            char *at = row + x * bits / 8;
            at[0] = char(qBlue(pixel));
            at[1] = char(qGreen(pixel));
            at[2] = char(qRed(pixel));
        }
    }
    return bytes;
}

QByteArray writtenByQt(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(image);
    return bytes;
}

// A 256-colour bitmap run-length encoded (RLE8): `rows` rows of `width` pixels, each row one
// run of colour index y; `imageSize` is what the header says the runs take (-1: their size).
QByteArray rle8Bitmap(int width, int rows, qint64 imageSize = -1)
{
    QByteArray runs;
    for (int y = 0; y < rows; ++y) {
        const char run[] = {char(width), char(y), 0, 0}; // a run, then the end of the row
        runs.append(run, 4);
    }
    runs.append("\0\1", 2); // the end of the picture
    const int offset = 14 + 40 + 256 * 4;
    QByteArray bytes(offset, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, quint32(offset + runs.size()));
    put32(bytes, 10, quint32(offset));
    put32(bytes, 14, 40);
    put32(bytes, 18, quint32(width));
    put32(bytes, 22, quint32(rows));
    put16(bytes, 26, 1);
    put16(bytes, 28, 8);
    put32(bytes, 30, 1); // RLE8
    put32(bytes, 34, quint32(imageSize < 0 ? runs.size() : imageSize));
    for (int i = 0; i < 256; ++i)
        put32(bytes, 54 + i * 4, quint32(qRgb(i, 255 - i, i / 2)));
    return bytes + runs;
}

// `bytes` with the 16- or 32-bit field at `at` set to `value`.
QByteArray with32(QByteArray bytes, int at, quint32 value)
{
    put32(bytes, at, value);
    return bytes;
}

QByteArray with16(QByteArray bytes, int at, quint16 value)
{
    put16(bytes, at, value);
    return bytes;
}

} // namespace

// Reading the background: the same picture Qt's own reader gives, for every kind of bitmap.
class TestBitmapFile : public QObject
{
    Q_OBJECT
private slots:
    void sameAsQtsReader_data();
    void sameAsQtsReader();
    void notABitmap_data();
    void notABitmap();
};

void TestBitmapFile::sameAsQtsReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Every row padding, as Qt writes 24-bit files.
    for (int width = 1; width <= 6; ++width)
        QTest::addRow("24 bits, %d wide", width) << writtenByQt(pattern(width, 3));
    QTest::newRow("24 bits, the background's size") << writtenByQt(pattern(517, 531));
    QTest::newRow("24 bits, top row first") << handMadeBitmap(pattern(7, 5), 24, true, 0);
    QTest::newRow("24 bits, pixels after a gap") << handMadeBitmap(pattern(5, 4), 24, false, 10);
    QTest::newRow("32 bits") << handMadeBitmap(pattern(5, 4), 32, false, 0);
    QImage indexed = pattern(9, 4).convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("256 colours") << writtenByQt(indexed);
    QImage mono = pattern(9, 4).convertToFormat(QImage::Format_Mono);
    QTest::newRow("2 colours") << writtenByQt(mono);
    QTest::newRow("256 colours, run-length encoded") << rle8Bitmap(6, 3);
    QTest::newRow("run-length encoded, no byte count") << rle8Bitmap(6, 3, 0);
}

void TestBitmapFile::sameAsQtsReader()
{
    QFETCH(QByteArray, bytes);
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("fundo.bmp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    const QImage expected = QImageReader(path, "bmp").read();
    QVERIFY(!expected.isNull());
    const QImage image = ReadBitmapFile(path);
    QCOMPARE(image.format(), expected.format());
    QCOMPARE(image.size(), expected.size());
    QCOMPARE(image.dotsPerMeterX(), expected.dotsPerMeterX());
    QCOMPARE(image.dotsPerMeterY(), expected.dotsPerMeterY());
    QVERIFY(image == expected);
}

void TestBitmapFile::notABitmap_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "<none>": no file at all
    QByteArray bitmap = writtenByQt(pattern(4, 4));
    QTest::newRow("no file") << QByteArray("<none>");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("not a picture at all, just some words in a file\n");
    QTest::newRow("headers cut short") << bitmap.left(30);
    QByteArray wrongMagic = bitmap;
    wrongMagic[0] = 'X';
    QTest::newRow("wrong signature") << wrongMagic;

    // Files shorter than their headers promise: Qt's reader paints the missing part black.
    QTest::newRow("the background cut after 4,000 bytes")
        << writtenByQt(Artwork::Background()).left(4000);
    QTest::newRow("24 bits, last byte missing") << writtenByQt(pattern(5, 4)).chopped(1);
    const QByteArray indexed = writtenByQt(pattern(9, 4).convertToFormat(QImage::Format_Indexed8));
    QTest::newRow("256 colours, last byte missing") << indexed.chopped(1);
    QTest::newRow("256 colours, colour table cut short") << indexed.left(14 + 40 + 100);
    QTest::newRow("run-length encoded, runs cut short") << rle8Bitmap(6, 3).chopped(3);
    QTest::newRow("run-length encoded, byte count past the end") << rle8Bitmap(6, 3, 5000);

    // Headers that contradict themselves or the file.
    const QByteArray plain = handMadeBitmap(pattern(5, 4), 24, false, 0);
    QTest::newRow("pixels start past the end") << with32(plain, 10, quint32(plain.size() + 10));
    QTest::newRow("pixels start inside the headers") << with32(plain, 10, 20);
    QTest::newRow("no width") << with32(plain, 18, 0);
    QTest::newRow("negative width") << with32(plain, 18, quint32(-5));
    QTest::newRow("no height") << with32(plain, 22, 0);
    QTest::newRow("absurd width") << with32(plain, 18, 0x40000000);
    QTest::newRow("absurd height") << with32(plain, 22, 0x7fffffff);
    QTest::newRow("absurd height, top row first") << with32(plain, 22, 0x80000001);
    QTest::newRow("7 bits a pixel") << with16(plain, 28, 7);
    QTest::newRow("more colours than 8 bits hold") << with32(indexed, 46, 257);
    QTest::newRow("run-length encoded, top row first") << with32(rle8Bitmap(6, 3), 22, quint32(-3));
}

void TestBitmapFile::notABitmap()
{
    QFETCH(QByteArray, bytes);
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("fundo.bmp"));
    if (bytes != "<none>") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    QVERIFY(ReadBitmapFile(path).isNull());
}

QTEST_MAIN(TestBitmapFile) // the shipped background is drawn with text: it needs fonts
#include "tst_bitmapfile.moc"
