/*
 * Keeps the drawing state in its own members and hands it to a QPainter that it either owns or
 * borrows. Lines, frames and polygon outlines all end in Polyline, which works out thin lines
 * pixel by pixel and leaves wide ones to Qt. Those pixels are written straight into an image where
 * its format and the painter's state allow it; otherwise Qt draws them. Without a painter the
 * drawing calls do nothing, but state changes are kept and take effect once Begin or Borrow
 * supplies one.
 */
#include "WvDCPaint/WvPainter.h"

#include "WvDCPaint/WvQtBridge.h"

#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPen>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The platform's dash patterns: thin pens in pixels, wide ones in pen widths.
struct DashPattern {
    int style;
    QList<qreal> thin;
    QList<qreal> wide;
};

// Each list alternates on and off lengths, starting with on. Solid, null and inside-frame styles
// have no entry, so DashOf gives null for them.
const DashPattern kDashes[] = {
    {PS_DASH, {18, 6}, {3, 1}},
    {PS_DOT, {3, 3}, {1, 1}},
    {PS_DASHDOT, {9, 6, 3, 6}, {3, 1, 1, 1}},
    {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}, {3, 1, 1, 1, 1, 1}},
};

const DashPattern* DashOf(int style)
{
    for (const DashPattern& d : kDashes)
        if (d.style == style)
            return &d;
    return nullptr;
}

// Whether pixel n (counted from a line's start) of a thin dashed line is on.
bool DashOn(const QList<qreal>& pattern, int n)
{
    int period = 0;
    for (qreal p : pattern)
        period += static_cast<int>(p);
    // The remainder is walked through the lengths until it falls inside one; even places are on.
    // With 18 on and 6 off, n = 20 leaves 2 after the first length and lands in the second, so it
    // is off, while n = 25 wraps to 1 and is on.
    int k = n % period;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        k -= static_cast<int>(pattern[i]);
        if (k < 0)
            return i % 2 == 0;
    }
    return false;
}

// The pixels of a thin line along the points (with the last point when
// withLast), dash by dash when dash is set. Segments wholly beyond one edge
// of box draw nothing; skipping them keeps a zoomed-in view of long lines
// cheap. The dash runs on.
std::vector<QPoint> LinePixels(const CPoint* points, int count, const CRect& box, const DashPattern* dash,
                               bool withLast)
{
    std::vector<QPoint> pixels;
    int n = 0;
    for (int k = 0; k + 1 < count; ++k) {
        int x = points[k].x, y = points[k].y;
        const int x1 = points[k + 1].x, y1 = points[k + 1].y;
        const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
        if ((x < box.left && x1 < box.left) || (x >= box.right && x1 >= box.right) ||
            (y < box.top && y1 < box.top) || (y >= box.bottom && y1 >= box.bottom)) {
            // The walk below takes max(dx, -dy) steps per segment, so a skipped segment advances
            // the dash count by the same amount and the pattern stays in phase when the view
            // moves.
            n += std::max(dx, -dy);
            continue;
        }
        const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
        // dy is negative, so one error term serves both axes in every direction. From (0, 0) to
        // (4, 2) it starts at 2 and gives (0, 0), (1, 1), (2, 1), (3, 2); the end point is left
        // for the next segment to start with.
        int error = dx + dy;
        while (x != x1 || y != y1) {
            if (dash == nullptr || DashOn(dash->thin, n))
                pixels.emplace_back(x, y);
            ++n;
            const int e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y += sy;
            }
        }
    }
    // This also gives a line whose points coincide its single pixel, since such a segment walks no
    // steps.
    if (withLast && count >= 2)
        pixels.emplace_back(points[count - 1].x, points[count - 1].y);
    return pixels;
}

}  // namespace

WvPainter::WvPainter() { ApplyState(); }

WvPainter::WvPainter(QPaintDevice* device) { Begin(device); }

WvPainter::WvPainter(QPainter& painter) : m_painter(&painter), m_font(painter.font()) { ApplyState(); }

WvPainter::~WvPainter() = default;

void WvPainter::Begin(QPaintDevice* device)
{
    if (m_own)
        m_own.reset();
    // Stays null when device is null or begin fails, which turns the drawing calls into no-ops.
    m_painter = nullptr;
    if (device == nullptr)
        return;
    m_own.emplace();
    if (!m_own->begin(device)) {
        m_own.reset();
        return;
    }
    m_painter = &*m_own;
    ApplyState();
}

void WvPainter::Borrow(QPainter* painter)
{
    // m_painter may point into m_own, which ends here. The borrowed painter stays the caller's and
    // must outlive its use by this object.
    m_own.reset();
    m_painter = painter;
    ApplyState();
}

QPaintDevice* WvPainter::GetDevice() const { return m_painter ? m_painter->device() : nullptr; }

bool WvPainter::IsPrinting() const { return dynamic_cast<QPagedPaintDevice*>(GetDevice()) != nullptr; }

CRect WvPainter::GetClipBox() const
{
    const QPaintDevice* device = GetDevice();
    if (device == nullptr)
        return CRect();
    // With the origin at (100, 50) a device of 640 by 480 gives (100, 50) to (740, 530), the same
    // coordinates the drawing calls take, so LinePixels can compare points with it directly.
    return CRect(m_origin.x, m_origin.y, m_origin.x + device->width(), m_origin.y + device->height());
}

void WvPainter::ApplyState()
{
    if (m_painter == nullptr)
        return;
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, false);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Starting from the identity keeps the shifts of repeated calls from adding up; it also drops
    // any world transform a borrowed painter came with.
    m_painter->resetTransform();
    m_painter->translate(-m_origin.x, -m_origin.y);
    m_painter->setFont(m_font);
}

void WvPainter::SetWindowOrg(int x, int y)
{
    m_origin = CPoint(x, y);
    ApplyState();
}

void WvPainter::SelectPen(int style, int width, COLORREF colour)
{
    m_penStyle = style;
    m_penWidth = width < 1 ? 1 : width;
    m_penColour = colour;
    m_geometric = false;
}

void WvPainter::SelectGeometricPen(int style, int width, COLORREF colour)
{
    // SelectPen clears m_geometric, so the flag is set after it.
    SelectPen(style, width, colour);
    m_geometric = true;
}

QPen WvPainter::WidePen() const
{
    QPen pen(ToQColor(m_penColour), m_penWidth, Qt::SolidLine, m_geometric ? Qt::SquareCap : Qt::RoundCap,
             m_geometric ? Qt::MiterJoin : Qt::RoundJoin);
    if (const DashPattern* dash = DashOf(m_penStyle))
        pen.setDashPattern(dash->wide);
    return pen;
}

void WvPainter::SelectBrush(COLORREF colour)
{
    m_nullBrush = false;
    m_brushColour = colour;
}

void WvPainter::SelectNullBrush() { m_nullBrush = true; }

COLORREF WvPainter::SetBkColor(COLORREF colour)
{
    const COLORREF old = m_bkColour;
    m_bkColour = colour;
    return old;
}

int WvPainter::SetBkMode(int mode)
{
    const int old = m_bkMode;
    m_bkMode = mode;
    return old;
}

COLORREF WvPainter::SetTextColor(COLORREF colour)
{
    const COLORREF old = m_textColour;
    m_textColour = colour;
    return old;
}

void WvPainter::FillSolidRect(const CRect& rect, COLORREF colour)
{
    if (m_painter && !rect.IsRectEmpty())
        m_painter->fillRect(ToQRect(rect), ToQColor(colour));
}

void WvPainter::Rectangle(const CRect& rect)
{
    if (m_painter == nullptr || rect.Width() < 2 || rect.Height() < 2)
        return;
    // For left 0 and right 10 the fill covers columns 0 to 8 and the frame's pen covers column 9,
    // which stays unpainted with a null pen.
    const QRect inner(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
    if (!m_nullBrush)
        m_painter->fillRect(inner, ToQColor(m_brushColour));
    Frame(rect);
}

void WvPainter::Frame(const CRect& rect)
{
    // The path returns to its first corner. A thin segment omits its end point, so each corner is
    // drawn by the segment that starts there.
    const CPoint frame[5] = {{rect.left, rect.top},
                             {rect.right - 1, rect.top},
                             {rect.right - 1, rect.bottom - 1},
                             {rect.left, rect.bottom - 1},
                             {rect.left, rect.top}};
    Polyline(frame, 5);
}

void WvPainter::Ellipse(const CRect& rect)
{
    if (m_painter == nullptr || rect.Width() < 2 || rect.Height() < 2)
        return;
    QPen pen(ToQColor(m_penColour), m_penWidth == 1 ? 0 : m_penWidth);
    if (m_penStyle == PS_NULL)
        pen.setStyle(Qt::NoPen);
    m_painter->setPen(pen);
    m_painter->setBrush(m_nullBrush ? QBrush(Qt::NoBrush) : QBrush(ToQColor(m_brushColour)));
    // Without antialiasing Qt's outline reaches one pixel beyond the size given, so a size one
    // less ends it at right - 1 and bottom - 1.
    m_painter->drawEllipse(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

void WvPainter::LineTo(int x, int y)
{
    const CPoint points[2] = {m_current, CPoint(x, y)};
    Polyline(points, 2);
    m_current = points[1];
}

void WvPainter::Polyline(const CPoint* points, int count)
{
    if (m_painter == nullptr || points == nullptr || count < 2 || m_penStyle == PS_NULL)
        return;
    if (m_penWidth == 1 && !m_geometric) {
        ThinPolyline(points, count);
        return;
    }
    // A solid geometric pen one pixel wide covers the thin line and its
    // last point, its square cap reaching half a pixel past each end. On an
    // image those pixels go straight in: Qt blends them one by one on a
    // 24-bit surface, which made a graticule most of a frame.
    if (m_penWidth == 1 && m_penStyle == PS_SOLID && SetPixelsDirect(LinePixels(points, count, GetClipBox(), nullptr, true)))
        return;
    m_painter->setPen(WidePen());
    m_painter->setBrush(Qt::NoBrush);
    QPolygon line;
    for (int i = 0; i < count; ++i)
        line << ToQPoint(points[i]);
    m_painter->drawPolyline(line);
}

// Bresenham along each segment, its last point left out; the dash pattern
// runs on over the whole polyline. All pixels go to the painter at once.
void WvPainter::ThinPolyline(const CPoint* points, int count)
{
    const std::vector<QPoint> pixels = LinePixels(points, count, GetClipBox(), DashOf(m_penStyle), false);
    if (pixels.empty() || SetPixelsDirect(pixels))
        return;
    m_painter->setPen(QPen(ToQColor(m_penColour), 0));
    m_painter->drawPoints(pixels.data(), static_cast<int>(pixels.size()));
}

// Opaque pixels on an image moved by whole pixels and clipped to at most a
// rectangle go straight into its bits: Qt would blend each pixel as a span
// of its own, handing the spans to its thread pool a few hundred at a time.
bool WvPainter::SetPixelsDirect(const std::vector<QPoint>& pixels)
{
    // Each return of false comes before the first write, so the caller can draw the whole list
    // another way without any pixel being done twice. m_painter must not be null here.
    QPaintDevice* device = m_painter->device();
    if (device == nullptr || device->devType() != QInternal::Image ||
        m_painter->compositionMode() != QPainter::CompositionMode_SourceOver || m_painter->opacity() != 1.0 ||
        m_painter->testRenderHint(QPainter::Antialiasing))
        return false;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    const bool bytes3 = format == QImage::Format_BGR888 || format == QImage::Format_RGB888;
    const bool bytes4 = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                        format == QImage::Format_ARGB32_Premultiplied;
    const QTransform& shift = m_painter->combinedTransform();
    // A shared image would be copied by bits(), away from the painter.
    if ((!bytes3 && !bytes4) || !image->isDetached() || image->devicePixelRatio() != 1.0 || shift.type() > QTransform::TxTranslate ||
        shift.dx() != std::floor(shift.dx()) || shift.dy() != std::floor(shift.dy()))
        return false;
    const int dx = static_cast<int>(shift.dx()), dy = static_cast<int>(shift.dy());
    QRect inside = image->rect();
    if (m_painter->hasClipping()) {
        const QRegion clip = m_painter->clipRegion();
        if (clip.rectCount() > 1)
            return false;
        // The clip region is in logical coordinates, so it is shifted like the pixels. An empty
        // one leaves nothing inside, and the call still counts as done.
        inside &= clip.boundingRect().translated(dx, dy);
    }
    const QColor colour = ToQColor(m_penColour);
    const uchar red = static_cast<uchar>(colour.red()), green = static_cast<uchar>(colour.green()),
                blue = static_cast<uchar>(colour.blue());
    const uchar first = format == QImage::Format_BGR888 ? blue : red;
    const uchar last = format == QImage::Format_BGR888 ? red : blue;
    // qRgb sets alpha to 255, so the same value fits all three 32-bit formats, premultiplied
    // included.
    const QRgb opaque = qRgb(red, green, blue);
    uchar* bits = image->bits();
    const qsizetype line = image->bytesPerLine();
    for (const QPoint& p : pixels) {
        // A window origin of (100, 50) shifts by (-100, -50), so logical (105, 52) lands on image
        // pixel (5, 2).
        const int x = p.x() + dx, y = p.y() + dy;
        if (!inside.contains(x, y))
            continue;
        uchar* at = bits + y * line;
        if (bytes3) {
            at += 3 * x;
            at[0] = first;
            at[1] = green;
            at[2] = last;
        } else {
            reinterpret_cast<QRgb*>(at)[x] = opaque;
        }
    }
    return true;
}

void WvPainter::Polygon(const CPoint* points, int count)
{
    if (m_painter == nullptr || points == nullptr || count < 2)
        return;
    QPolygon shape;
    for (int i = 0; i < count; ++i)
        shape << ToQPoint(points[i]);
    if (!m_nullBrush) {
        // The fill goes first and without a pen; the outline is left to Polyline so that it
        // follows the same thin-line and dash rules as other lines.
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(ToQColor(m_brushColour));
        m_painter->drawPolygon(shape, Qt::OddEvenFill);
    }
    std::vector<CPoint> closed(points, points + count);
    closed.push_back(points[0]);
    Polyline(closed.data(), static_cast<int>(closed.size()));
}

void WvPainter::PolyBezierPath(const CPoint* points, int count, bool fill)
{
    if (m_painter == nullptr || points == nullptr || count < 4)
        return;
    QPainterPath path(ToQPoint(points[0]));
    // Only whole pieces are taken: with 6 points the first four make one curve and the last two
    // are ignored.
    for (int i = 1; i + 2 < count; i += 3)
        path.cubicTo(ToQPoint(points[i]), ToQPoint(points[i + 1]), ToQPoint(points[i + 2]));
    path.closeSubpath();
    path.setFillRule(Qt::OddEvenFill);
    if (fill && !m_nullBrush)
        m_painter->fillPath(path, ToQColor(m_brushColour));
    if (m_penStyle != PS_NULL)
        m_painter->strokePath(path, WidePen());
}

void WvPainter::SetPixel(int x, int y, COLORREF colour)
{
    if (m_painter == nullptr)
        return;
    // Takes the colour given and leaves the selected pen alone, since the line methods set their
    // own QPen before drawing through Qt.
    m_painter->setPen(QPen(ToQColor(colour), 0));
    m_painter->drawPoint(x, y);
}
