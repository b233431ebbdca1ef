// SPDX-License-Identifier: MIT
#include "report/picturecheck.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <QtEndian>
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
    // A font with no family at all cannot be recorded again: the picture writer takes the
    // first of its families.
    const QString family = font.family().left(100);
    QFont out(family.isEmpty() ? QStringLiteral("Sans Serif") : family);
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

// The records of a picture as the picture format lays them out: after the magic, checksum and
// version (10 bytes), the begin record with the bounding rectangle and the record count; then
// each record a command byte, a length byte (255: a 32-bit length follows) and its data. The
// format's reader takes the counts and lengths inside a record at their word, so they are
// checked here first: a string, a point list or a path must fit in its record, every record in
// the picture, and the records must end the picture at the count it gives.
enum Command : quint8 {
    DrawLineSegments = 11,
    DrawPolyline = 12,
    DrawPolygon = 13,
    DrawText2 = 19,
    DrawTextItem = 21,
    DrawPoints = 22,
    DrawPath = 25,
    End = 31,
    SetFont = 45,
    SetPen = 46,
    SetBrush = 47,
    SetClipRegion = 61,
};

quint32 wordAt(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

// A string at `at` that must end by `end`; its end in `after`.
bool stringFits(const QByteArray &data, qsizetype at, qsizetype end, qsizetype *after = nullptr)
{
    if (at + 4 > end)
        return false;
    const quint32 bytes = wordAt(data, at);
    const qsizetype stop = at + 4 + (bytes == 0xFFFFFFFFu ? 0 : qsizetype(bytes));
    if (bytes != 0xFFFFFFFFu && (bytes % 2 != 0 || stop > end))
        return false;
    if (after)
        *after = stop;
    return true;
}

// A count of items of `width` bytes at `at` that must end by `end`.
bool listFits(const QByteArray &data, qsizetype at, qsizetype end, qsizetype width)
{
    return at + 4 <= end && qsizetype(wordAt(data, at)) <= (end - at - 4) / width;
}

// A font as this version of the format lays it out: the family, the style name, 31 bytes of
// sizes and flags, then the list of families (a count, then the names).
bool fontFits(const QByteArray &data, qsizetype at, qsizetype end, qsizetype *after)
{
    constexpr qsizetype kFontFlags = 31;
    qsizetype p = 0;
    if (!stringFits(data, at, end, &p) || !stringFits(data, p, end, &p))
        return false;
    p += kFontFlags;
    if (p + 4 > end)
        return false;
    const quint32 families = wordAt(data, p);
    p += 4;
    for (quint32 i = 0; i < families; ++i)
        if (!stringFits(data, p, end, &p))
            return false;
    *after = p;
    return true;
}

bool recordFits(const QByteArray &data, quint8 command, qsizetype at, qsizetype end)
{
    constexpr qsizetype kPoint = 16; // two doubles
    qsizetype after = 0;
    switch (command) {
    case SetFont:
        return fontFits(data, at, end, &after) && after == end;
    case SetBrush:
        // The style first: one of the plain colours and patterns.
        return at < end && quint8(data[at]) <= Qt::DiagCrossPattern;
    case SetPen: {
        // Style, cap and join in one word, a byte, the width, then the pen's brush.
        if (at + 12 > end)
            return false;
        const quint16 flags = qFromBigEndian<quint16>(data.constData() + at);
        const int style = flags & Qt::MPenStyle, cap = flags & Qt::MPenCapStyle,
                  join = flags & Qt::MPenJoinStyle;
        return style <= Qt::CustomDashLine &&
               (cap == Qt::FlatCap || cap == Qt::SquareCap || cap == Qt::RoundCap) &&
               (join == Qt::MiterJoin || join == Qt::BevelJoin || join == Qt::RoundJoin ||
                join == Qt::SvgMiterJoin) &&
               quint8(data[at + 11]) <= Qt::DiagCrossPattern;
    }
    case DrawText2:
        return stringFits(data, at + kPoint, end);
    case DrawTextItem:
        return stringFits(data, at + kPoint, end, &after) && fontFits(data, after, end, &after);
    case DrawLineSegments:
    case DrawPolyline:
    case DrawPolygon:
    case DrawPoints:
        return listFits(data, at, end, kPoint);
    case DrawPath:
        return listFits(data, at, end, 4 + kPoint); // kind, then the point
    case SetClipRegion:
        return false; // a report draws without clipping
    default:
        return true;
    }
}

// The version of the format this program's pictures are recorded in, which the layouts above
// follow; a page of another version is refused.
quint16 recordedVersion()
{
    static const quint16 version = [] {
        QPicture picture;
        QPainter(&picture).drawPoint(0, 0);
        return qFromBigEndian<quint16>(picture.data() + 6);
    }();
    return version;
}

bool soundlyFramed(const QByteArray &data)
{
    constexpr qsizetype kFirstRecord = 10 + 2 + 16 + 4;
    if (data.size() < kFirstRecord ||
        qFromBigEndian<quint16>(data.constData() + 6) != recordedVersion())
        return false;
    const quint32 records = wordAt(data, kFirstRecord - 4);
    qsizetype at = kFirstRecord;
    for (quint32 n = 0; n < records; ++n) {
        if (at + 2 > data.size())
            return false;
        const auto command = quint8(data[at]);
        qsizetype length = quint8(data[at + 1]);
        at += 2;
        if (length == 255) {
            if (at + 4 > data.size())
                return false;
            length = wordAt(data, at);
            at += 4;
        }
        if (length > data.size() - at || !recordFits(data, command, at, at + length))
            return false;
        at += length;
        if (command == End)
            return at == data.size() && n + 1 == records;
    }
    return false;
}

} // namespace

bool RedrawPicture(const QPicture &from, QPicture *to)
{
    if (!soundlyFramed(QByteArray::fromRawData(from.data(), qsizetype(from.size()))))
        return false;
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
