// SPDX-License-Identifier: MIT
// The report file: a saved report opens again and paints exactly what was saved (each page is
// drawn again on opening, keeping only what a report draws), and a file whose page picture
// holds drawing out of range is refused instead of painting for ever.
#include "core/errors.h"
#include "report/picturepages.h"
#include "report/reportfile.h"
#include "support/tempfolder.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

namespace
{

// Two pages with every kind of drawing the reports use.
class SamplePages : public ReportPages
{
public:
    int pageCount() const override { return 2; }
    QSizeF pageSize() const override { return {210, 297}; }
    void paintPage(QPainter &painter, int index) const override
    {
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 40));
        painter.drawText(1000, 2000, QStringLiteral("SIMULAÇÃO DE VENDA %1").arg(index + 1));
        painter.setPen(QPen(Qt::black, 30, Qt::DashLine));
        painter.drawLine(1000, 2500, 19000, 2500);
        painter.setPen(QPen(QColor(128, 0, 0), 10));
        painter.setBrush(QColor(255, 255, 240));
        painter.drawRect(QRectF(1000, 3000, 8000, 1500));
        painter.drawEllipse(QRectF(12000, 3000, 2000, 2000));
        QPainterPath path;
        path.moveTo(1000, 6000);
        path.cubicTo(5000, 5000, 9000, 7000, 13000, 6000);
        painter.drawPath(path);
    }
};

QImage painted(const ReportPages &pages, int index)
{
    QImage image(420, 594, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(image.width() / (pages.pageSize().width() * 100),
                  image.height() / (pages.pageSize().height() * 100));
    pages.paintPage(painter, index);
    return image;
}

} // namespace

class TestReportFile : public QObject
{
    Q_OBJECT
private slots:
    void savedReportPaintsAsSaved();
    void pageWithDrawingOutOfRangeIsRefused();
};

void TestReportFile::savedReportPaintsAsSaved()
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("relatorio.chq"));
    const SamplePages pages;
    SaveReportFile(pages, path);
    const PicturePages recorded = PicturePages::record(pages);
    const PicturePages loaded = LoadReportFile(path);
    QCOMPARE(loaded.pageCount(), 2);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(painted(loaded, i), painted(recorded, i));
}

void TestReportFile::pageWithDrawingOutOfRangeIsRefused()
{
    // A page whose picture draws a line far outside any paper, and one with a pen wider than a
    // page: each recorded as it stands in a file.
    for (const auto &draw : {std::function<void(QPainter &)>(
                                 [](QPainter &p) { p.drawLine(QPointF(0, 0), QPointF(1e12, 0)); }),
                             std::function<void(QPainter &)>([](QPainter &p) {
                                 p.setPen(QPen(Qt::black, 1e9));
                                 p.drawLine(0, 0, 100, 100);
                             })}) {
        class Bad : public ReportPages
        {
        public:
            explicit Bad(std::function<void(QPainter &)> d) : m_draw(std::move(d)) {}
            int pageCount() const override { return 1; }
            QSizeF pageSize() const override { return {210, 297}; }
            void paintPage(QPainter &painter, int) const override { m_draw(painter); }

        private:
            std::function<void(QPainter &)> m_draw;
        };
        TempFolder dir;
        const QString path = dir.file(QStringLiteral("relatorio.chq"));
        SaveReportFile(Bad(draw), path);
        QVERIFY_THROWS_EXCEPTION(Error, LoadReportFile(path));
    }
}

QTEST_MAIN(TestReportFile)
#include "tst_reportfile.moc"
