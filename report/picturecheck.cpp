// SPDX-License-Identifier: MIT
#include "report/picturecheck.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <cmath>
#include <cstring>

namespace
{

// Report units are hundredths of a millimetre: a page is some tens of thousands of them.
constexpr double kMaxCoordinate = 1e7;
constexpr double kMaxPenWidth = 1e5;
constexpr double kMaxFontSize = 1e4;
constexpr double kMaxScale = 1e4;

bool sane(double v, double limit = kMaxCoordinate)
{
    return std::isfinite(v) && std::abs(v) <= limit;
}

bool sane(const QPointF &p)
{
    return sane(p.x()) && sane(p.y());
}

bool sane(const QRectF &r)
{
    return sane(r.x()) && sane(r.y()) && sane(r.width()) && sane(r.height());
}

bool sane(const QTransform &t)
{
    // No perspective, and a scale a page can have.
    return t.m13() == 0 && t.m23() == 0 && t.m33() == 1 && sane(t.m11(), kMaxScale) &&
           sane(t.m12(), kMaxScale) && sane(t.m21(), kMaxScale) && sane(t.m22(), kMaxScale) &&
           sane(t.dx()) && sane(t.dy());
}

// The kinds of brush a report paints with: plain colours and patterns, not moved.
bool sane(const QBrush &brush)
{
    return brush.style() <= Qt::DiagCrossPattern && brush.transform().isIdentity();
}

bool sane(const QPen &pen)
{
    if (!sane(pen.widthF(), kMaxPenWidth) || !sane(pen.miterLimit(), kMaxPenWidth) ||
        !sane(pen.dashOffset()))
        return false;
    // A dash pattern is drawn dash by dash: none may be too short to draw.
    for (qreal dash : pen.dashPattern())
        if (!sane(dash, kMaxPenWidth) || dash < 0.01)
            return false;
    return sane(pen.brush());
}

// The pen and the brushes are made anew from what a report sets of them, so that nothing else
// the file's picture carried in them reaches the painting.
QPen plainPen(const QPen &pen)
{
    QPen out(pen.color());
    out.setWidthF(pen.widthF());
    out.setStyle(pen.style() == Qt::CustomDashLine ? Qt::SolidLine : pen.style());
    out.setCapStyle(pen.capStyle());
    out.setJoinStyle(pen.joinStyle());
    out.setMiterLimit(pen.miterLimit());
    out.setCosmetic(pen.isCosmetic());
    return out;
}

// A font made anew from the family, size and style a report sets.
QFont plainFont(const QFont &font)
{
    QFont out(font.family().left(100));
    if (font.pointSizeF() > 0)
        out.setPointSizeF(font.pointSizeF());
    else if (font.pixelSize() > 0)
        out.setPixelSize(font.pixelSize());
    out.setWeight(font.weight());
    out.setItalic(font.italic());
    out.setUnderline(font.underline());
    out.setStrikeOut(font.strikeOut());
    out.setKerning(font.kerning());
    return out;
}

bool sane(const QFont &font)
{
    return sane(font.pointSizeF(), kMaxFontSize) && font.pixelSize() <= kMaxFontSize;
}

QBrush plainBrush(const QBrush &brush)
{
    return QBrush(brush.color(), brush.style());
}

// The kind of a path element as it was read, without taking it as the enumeration first: a
// damaged picture can hold any number there.
int elementKind(const QPainterPath::Element &e)
{
    int kind = 0;
    static_assert(sizeof(e.type) == sizeof(kind));
    std::memcpy(&kind, &e.type, sizeof kind);
    return kind;
}

// A path made anew from its elements alone; false when an element is of no known kind or a
// curve lacks its points.
bool plainPath(const QPainterPath &path, QPainterPath *out)
{
    out->setFillRule(path.fillRule() == Qt::WindingFill ? Qt::WindingFill : Qt::OddEvenFill);
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        if (!sane(QPointF(e.x, e.y)))
            return false;
        switch (elementKind(e)) {
        case QPainterPath::MoveToElement:
            out->moveTo(e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            out->lineTo(e.x, e.y);
            break;
        case QPainterPath::CurveToElement: {
            if (i + 2 >= count)
                return false;
            const QPainterPath::Element &c2 = path.elementAt(i + 1);
            const QPainterPath::Element &end = path.elementAt(i + 2);
            if (elementKind(c2) != QPainterPath::CurveToDataElement ||
                elementKind(end) != QPainterPath::CurveToDataElement ||
                !sane(QPointF(c2.x, c2.y)) || !sane(QPointF(end.x, end.y)))
                return false;
            out->cubicTo(e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// Draws every call it receives onto `out`, after checking its figures; `ok` turns false at the
// first that is out of range, and nothing is drawn after it.
class RedrawEngine : public QPaintEngine
{
public:
    explicit RedrawEngine(QPainter &out) : QPaintEngine(AllFeatures), m_out(out) {}

    bool ok = true;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags dirty = state.state();
        if ((dirty & DirtyPen) && check(sane(state.pen())))
            m_out.setPen(plainPen(state.pen()));
        if ((dirty & DirtyBrush) && check(sane(state.brush())))
            m_out.setBrush(plainBrush(state.brush()));
        if ((dirty & DirtyBackground) && check(sane(state.backgroundBrush())))
            m_out.setBackground(plainBrush(state.backgroundBrush()));
        if (dirty & DirtyBackgroundMode)
            m_out.setBackgroundMode(state.backgroundMode());
        if ((dirty & DirtyFont) && check(sane(state.font())))
            m_out.setFont(plainFont(state.font()));
        if ((dirty & DirtyTransform) && check(sane(state.transform())))
            m_out.setTransform(state.transform());
        if (dirty & DirtyHints)
            m_out.setRenderHints(state.renderHints());
        if ((dirty & DirtyOpacity) && check(sane(state.opacity(), 1)))
            m_out.setOpacity(state.opacity());
        if (dirty & (DirtyClipEnabled | DirtyClipPath | DirtyClipRegion))
            m_out.setClipping(false); // a report draws without clipping
    }

    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count && ok; ++i)
            if (check(sane(rects[i])))
                m_out.drawRect(rects[i]);
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count && ok; ++i)
            if (check(sane(lines[i].p1()) && sane(lines[i].p2())))
                m_out.drawLine(lines[i]);
    }
    void drawEllipse(const QRectF &rect) override
    {
        if (check(sane(rect)))
            m_out.drawEllipse(rect);
    }
    void drawPath(const QPainterPath &path) override
    {
        QPainterPath plain;
        if (ok && check(plainPath(path, &plain)))
            m_out.drawPath(plain);
    }
    void drawPoints(const QPointF *points, int count) override
    {
        for (int i = 0; i < count && ok; ++i)
            if (check(sane(points[i])))
                m_out.drawPoint(points[i]);
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        for (int i = 0; i < count && ok; ++i)
            check(sane(points[i]));
        if (!ok)
            return;
        if (mode == PolylineMode)
            m_out.drawPolyline(points, count);
        else
            m_out.drawPolygon(points, count,
                              mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
    {
        if (check(sane(rect) && sane(source)))
            m_out.drawPixmap(rect, pixmap, source);
    }
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags flags) override
    {
        if (check(sane(rect) && sane(source)))
            m_out.drawImage(rect, image, source, flags);
    }
    void drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &at) override
    {
        if (check(sane(rect) && sane(at)))
            m_out.drawTiledPixmap(rect, pixmap, at);
    }
    void drawTextItem(const QPointF &at, const QTextItem &text) override
    {
        if (!check(sane(at) && sane(text.font()) && text.text().size() <= 100000))
            return;
        m_out.save();
        m_out.setFont(plainFont(text.font()));
        m_out.drawText(at, text.text());
        m_out.restore();
    }

private:
    bool check(bool fine)
    {
        ok = ok && fine;
        return ok;
    }

    QPainter &m_out;
};

// A device of a picture's own resolution that paints through the engine above.
class RedrawDevice : public QPaintDevice
{
public:
    explicit RedrawDevice(QPainter &out) : m_engine(out) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RedrawEngine &engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override { return m_picture.metric(metric); }

private:
    // Gives the metrics of a picture (QPicture::metric is protected).
    struct Picture : QPicture {
        using QPicture::metric;
    };
    Picture m_picture;
    mutable RedrawEngine m_engine;
};

} // namespace

bool RedrawPicture(const QPicture &from, QPicture *to)
{
    QPicture source = from; // playing checks the picture's header and checksum
    QPicture out;
    bool played = false;
    bool ok = false;
    {
        QPainter recorder(&out);
        RedrawDevice device(recorder);
        QPainter painter(&device);
        played = source.play(&painter);
        painter.end();
        ok = device.engine().ok;
    }
    if (!played || !ok)
        return false;
    *to = out;
    return true;
}
