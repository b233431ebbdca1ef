// SPDX-License-Identifier: MIT
#include "tools/appicon.h"

#include <QPainter>

namespace AppIcon
{

// These pixel sizes are drawn by Draw, each scaled from the same 256-unit shapes.
const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The element count comes from sizeof, so it stays right when sizes are added. Here it is 8.
const int kSizeCount = int(sizeof kSizes / sizeof kSizes[0]);

namespace
{

// Draw scales by size / 256. At 32 pixels the factor is 0.125, so the coin's centre at 184, 176
// lands on 23, 22.
constexpr double kUnits = 256; // the shapes' square

struct Shape {
    enum Kind { Rect, Circle, Line } kind;
    double x1, y1, x2, y2; // Rect: left, top, width, height; Circle: centre and radius; Line: ends
    double radius;         // Rect: corner radius
    // Every colour below has alpha 0xff, so none equals 0, and 0 is free to mean no paint.
    QRgb fill;             // 0: none
    QRgb stroke;           // 0: none
    double width;          // of the stroke
};

constexpr QRgb kPaper = 0xffe8f5e9;
constexpr QRgb kPaperEdge = 0xff2e7d32;
constexpr QRgb kWriting = 0xff7fa383;
constexpr QRgb kCoin = 0xfffbc02d;
constexpr QRgb kCoinEdge = 0xffa86800;
constexpr QRgb kPercent = 0xff6d4500;

// Back to front.
const Shape kShapes[] = {
    {Shape::Rect, 12, 48, 232, 144, 16, kPaper, kPaperEdge, 8}, // the cheque
    {Shape::Line, 40, 88, 156, 88, 0, 0, kPaperEdge, 12},       // the payee line
    {Shape::Line, 40, 120, 120, 120, 0, 0, kWriting, 10},       // the amount in words
    {Shape::Line, 40, 152, 92, 152, 0, 0, kWriting, 10},        // the signature
    {Shape::Circle, 184, 176, 60, 0, 0, kCoin, kCoinEdge, 8},   // the coin
    {Shape::Line, 160, 204, 208, 148, 0, 0, kPercent, 12},      // the percent sign's bar
    {Shape::Circle, 163, 153, 11, 0, 0, kPercent, 0, 0},        // and its two dots
    {Shape::Circle, 205, 199, 11, 0, 0, kPercent, 0, 0},
};

// Six significant digits with 'g' print whole coordinates without decimals: 12 gives "12" and 232
// gives "232".
QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 6);
}

QByteArray colour(QRgb rgb)
{
    // QColor::name gives "#rrggbb" without the alpha, so 0xffe8f5e9 becomes "#e8f5e9".
    return QColor(rgb).name().toLatin1();
}

QByteArray svgPaint(const Shape &shape)
{
    // The fill attribute is always written, as "none" when the fill is 0. An SVG shape left
    // without it would be filled black.
    QByteArray paint = " fill=\"" + (shape.fill ? colour(shape.fill) : "none") + '"';
    if (shape.stroke)
        paint += " stroke=\"" + colour(shape.stroke) + "\" stroke-width=\"" + number(shape.width) +
                 "\" stroke-linecap=\"round\"";
    return paint;
}

} // namespace

QByteArray Svg()
{
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                     "viewBox=\"0 0 256 256\">\n"
                     "  <title>Cheques</title>\n";
    // SVG paints later elements over earlier ones, which matches the back-to-front order of
    // kShapes and of Draw.
    for (const Shape &s : kShapes) {
        switch (s.kind) {
        case Shape::Rect:
            svg += "  <rect x=\"" + number(s.x1) + "\" y=\"" + number(s.y1) + "\" width=\"" +
                   number(s.x2) + "\" height=\"" + number(s.y2) + "\" rx=\"" + number(s.radius) +
                   '"';
            break;
        case Shape::Circle:
            // A circle keeps its radius in x2; y2 is unused.
            svg += "  <circle cx=\"" + number(s.x1) + "\" cy=\"" + number(s.y1) + "\" r=\"" +
                   number(s.x2) + '"';
            break;
        case Shape::Line:
            svg += "  <line x1=\"" + number(s.x1) + "\" y1=\"" + number(s.y1) + "\" x2=\"" +
                   number(s.x2) + "\" y2=\"" + number(s.y2) + '"';
            break;
        }
        // Each element gets its paint attributes and closes itself.
        svg += svgPaint(s) + "/>\n";
    }
    return svg + "</svg>\n";
}

QImage Draw(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // The transparent fill leaves every pixel outside the shapes fully clear.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling once maps the 256-unit coordinates, the radii and the stroke widths onto the pixel
    // size.
    p.scale(size / kUnits, size / kUnits);
    for (const Shape &s : kShapes) {
        p.setBrush(s.fill ? QBrush(QColor(s.fill)) : QBrush(Qt::NoBrush));
        p.setPen(s.stroke ? QPen(QColor(s.stroke), s.width, Qt::SolidLine, Qt::RoundCap)
                          : QPen(Qt::NoPen));
        switch (s.kind) {
        case Shape::Rect:
            p.drawRoundedRect(QRectF(s.x1, s.y1, s.x2, s.y2), s.radius, s.radius);
            break;
        case Shape::Circle:
            // The circle's radius x2 is passed twice, as both the x and the y radius around the
            // centre.
            p.drawEllipse(QPointF(s.x1, s.y1), s.x2, s.x2);
            break;
        case Shape::Line:
            p.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
            break;
        }
    }
    return image;
}

} // namespace AppIcon
