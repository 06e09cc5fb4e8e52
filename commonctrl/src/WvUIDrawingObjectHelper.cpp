/*
 * Builds, paints and drags the colour bar, ruler and compass that lie over an image. Each has a
 * surface that is drawn once and then copied at every paint, and a position in image coordinates
 * that is converted with zoom and origin for the screen. Objects gathers surface, position,
 * visibility and drag state into one table, which the mouse handlers and the drag frame share. A
 * press marks one object as dragged, moves shift its position, and the release applies the last
 * step. SetItem comes first, since the item supplies the colours, the geometry and the visibility
 * flags.
 */
#include "WvCommonCtrl/WvUIDrawingObjectHelper.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/CGradient.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvDC/WvDCCompass.h"
#include "WvDC/WvDCScale.h"
#include "WvDC/WvDCScaleRuler.h"

#include <algorithm>

namespace {

constexpr int kCompassSize = 120;
constexpr int kMargin = 10;
constexpr int kRulerRise = 400;
constexpr COLORREF kRulerRed = RGB(255, 0, 0);

// Objects may leave the image to the right and below, never to the left or
// above; one placed above it (the colour bar) may come down, not go further up.
void MoveClamped(CPoint& position, CSize delta, CPoint floor)
{
    // With a floor of (0, 0), a position of (5, 20) and a step of (-8, -30), the result is (0, 0).
    // There is no upper limit.
    position.x = std::max(static_cast<int>(floor.x), static_cast<int>(position.x + delta.cx));
    position.y = std::max(static_cast<int>(floor.y), static_cast<int>(position.y + delta.cy));
}

}  // namespace

WvUIDrawingObjectHelper::WvUIDrawingObjectHelper() = default;

WvUIDrawingObjectHelper::~WvUIDrawingObjectHelper() = default;

void WvUIDrawingObjectHelper::SetItem(WvObjectTreeItem* item)
{
    // The item is read again at each paint and must stay valid until another one is set.
    m_item = item;
    const int height = item && item->GetMeta() ? item->GetMeta()->GetDimSize().cy : 0;
    // An image 2000 high puts the ruler at (10, 1600). Without an item or its meta the height
    // counts as 0.
    m_rulerPosition = CPoint(kMargin, height - kRulerRise);
}

// The entries point at the members themselves, so writing through position or dragging changes the
// helper. The table is built anew for each call, which keeps surfaces and flags current. Its order
// decides which of two overlapping objects a press takes: bar, ruler, compass.
std::array<WvUIDrawingObjectHelper::Object, 3> WvUIDrawingObjectHelper::Objects()
{
    const bool item = m_item != nullptr;
    return {{{m_scale.get(), &m_scalePosition, item && m_item->IsShowScale(), &m_scaleDragging},
             {m_ruler.get(), &m_rulerPosition, item && m_item->IsShowScaleRuler(), &m_rulerDragging},
             {m_compass.get(), &m_compassPosition, item && m_item->IsShowCompass(), &m_compassDragging}}};
}

// ---- building ----

void WvUIDrawingObjectHelper::DrawScaleColor(BOOL logScale)
{
    if (m_item == nullptr)
        return;
    const CRect rect(0, 0, m_scaleSize.cx, m_scaleSize.cy);
    m_scale = std::make_unique<WvDCScale>(nullptr, &rect, logScale);
    m_scale->SetBkColor(0);
    CGradient gradient;
    // The item's colours are copied into a local gradient that lives just for this drawing; later
    // changes to the table need another call.
    WvUICommonObjUtil::CopyScaleColor(m_item->GetColorTable(), &gradient);
    ReDrawScale(&gradient);
}

void WvUIDrawingObjectHelper::ReDrawScale(CGradient* gradient)
{
    if (!m_scale)
        return;
    m_scale->SetGradient(gradient);
    m_scale->Draw();
    // The surface keeps no pointer to a gradient that may go.
    m_scale->SetGradient(nullptr);
}

BOOL WvUIDrawingObjectHelper::DrawCompass()
{
    WvObjectHDFMeta* meta = m_item ? m_item->GetMeta() : nullptr;
    float lon = 0.0f, lat = 0.0f;
    // Without a centre coordinate the method stops before it touches the compass, so one built
    // earlier stays.
    if (meta == nullptr || !meta->GetCenterCoordinate(lon, lat))
        return FALSE;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float lon2 = lon, lat2 = lat + 1.0f;
    // The calls turn degrees into pixels here: the image centre and a point one degree of latitude
    // further north. The line between the two pixels gives the direction of north in the picture.
    meta->ConvertPixel2Degree(lon, lat, x1, y1, 0);
    meta->ConvertPixel2Degree(lon2, lat2, x2, y2, 0);
    m_angle = WvUICommonObjUtil::CalcAngle(x1, y1, x2, y2, 1);
    const CRect rect(0, 0, kCompassSize, kCompassSize);
    m_compass = std::make_unique<WvDCCompass>(nullptr, &rect);
    // Top right corner, 10 in from the edges: an image 1000 wide gives x = 1000 - 120 - 10 = 870.
    // Building the compass again also undoes any dragging of it.
    m_compassPosition = CPoint(meta->GetDimSize().cx - kCompassSize - kMargin, kMargin);
    m_compass->SetDirection(m_angle - 90.0f);
    m_compass->DrawCompass();
    return TRUE;
}

BOOL WvUIDrawingObjectHelper::DrawScaleRuler()
{
    WvObjectHDFMeta* meta = m_item ? m_item->GetMeta() : nullptr;
    float px = 0.0f, py = 0.0f;
    if (meta != nullptr)
        meta->GetScalePerPixel(px, py);
    const float s = m_zoom / 100.0f;
    // The zoom goes into the ruler as it is built, so a new zoom needs another call. The helper
    // takes ownership of the returned surface.
    m_ruler.reset(WvUIUtil::DrawScaleRuler(nullptr, s, 150, 150, px, py, 13, kRulerRed, kRulerRed));
    return TRUE;
}

void WvUIDrawingObjectHelper::SetRotate(float degrees)
{
    // Turns the surfaces that exist now. A compass or ruler built later has not had this rotation,
    // so this call comes after building.
    if (m_compass)
        m_compass->Rotate(degrees, m_compass->GetBkColor(), 0, 0);
    if (m_ruler)
        m_ruler->Rotate(degrees, m_ruler->GetBkColor(), 0, 0);
}

// ---- painting ----

void WvUIDrawingObjectHelper::OnPaint(WvMemDC* target, BOOL imageSpace)
{
    // The marks go first, so the bar covers them where they overlap.
    PaintMarks(target, imageSpace);
    const CRect bar = ScaleInPicture();
    if (bar.IsRectEmpty())
        return;
    // In image space or fixed to the corner, the bar goes where ScaleInPicture puts it; otherwise
    // its position is converted to the screen.
    PaintScale(target, imageSpace || m_fixed ? bar.TopLeft() : ConvertDrawPoint(m_scalePosition));
}

void WvUIDrawingObjectHelper::PaintMarks(WvMemDC* target, BOOL imageSpace)
{
    if (target == nullptr || m_item == nullptr)
        return;
    auto at = [&](CPoint position) { return imageSpace ? position : ConvertDrawPoint(position); };
    // Compass and ruler let the image show through their key colour.
    for (WvMemDC* keyed : {static_cast<WvMemDC*>(m_compass.get()), static_cast<WvMemDC*>(m_ruler.get())}) {
        const bool shown = keyed == m_compass.get() ? m_item->IsShowCompass() : m_item->IsShowScaleRuler();
        if (keyed == nullptr || !shown)
            continue;
        const CPoint p = at(keyed == m_compass.get() ? m_compassPosition : m_rulerPosition);
        const QImage& image = keyed->GetSelectedImage();
        // The mark is copied at its own size: zoom moves its corner but does not scale it.
        target->MaskDC(p.x, p.y, image.width(), image.height(), keyed, keyed->GetRect().left, keyed->GetRect().top,
                       keyed->GetBkColor());
    }
}

void WvUIDrawingObjectHelper::PaintScale(WvMemDC* target, CPoint at)
{
    if (target == nullptr || !m_scale)
        return;
    const CRect r = m_scale->GetRect();
    target->StretchBltCustom(at.x, at.y, r.Width(), r.Height(), m_scale.get(), r.left, r.top, r.Width(), r.Height(),
                             SRCCOPY, 100.0f, FALSE);
}

// Gives the bar's place in the picture, or an empty rectangle when there is no bar to show, which
// OnPaint takes as the sign to skip it.
CRect WvUIDrawingObjectHelper::ScaleInPicture() const
{
    if (!m_scale || m_item == nullptr || !m_item->IsShowScale())
        return CRect();
    CPoint p = m_fixed ? CPoint(0, 0) : m_scalePosition;
    const float zoom = m_zoom > 0.0f ? m_zoom : 100.0f;
    // Just the part outside the picture is scaled: at zoom 50 a y of -60 becomes -30, while a y of
    // 40 stays 40.
    if (p.x < 0)
        p.x = static_cast<int>(p.x * zoom / 100.0f);
    if (p.y < 0)
        p.y = static_cast<int>(p.y * zoom / 100.0f);
    return CRect(p, m_scale->GetRect().Size());
}

void WvUIDrawingObjectHelper::DrawDragFrame(WvPainter* dc)
{
    if (dc == nullptr)
        return;
    for (const Object& o : Objects()) {
        if (!*o.dragging || o.surface == nullptr)
            continue;
        dc->SelectPen(PS_DOT, 1, RGB(0, 0, 0));
        dc->SelectNullBrush();
        dc->Rectangle(Placed(*o.surface, *o.position));
        return;
    }
}

// ---- coordinates and dragging ----

CPoint WvUIDrawingObjectHelper::ConvertDrawPoint(CPoint p) const
{
    // At zoom 50 with origin (10, 20) the image point (200, 100) lands on (110, 70).
    // ConvertOrgPoint goes the other way; both cut off fractions, so a round trip can be a pixel
    // out.
    return CPoint(static_cast<int>(p.x * m_zoom / 100.0) + m_origin.x,
                  static_cast<int>(p.y * m_zoom / 100.0) + m_origin.y);
}

CPoint WvUIDrawingObjectHelper::ConvertOrgPoint(CPoint p) const
{
    // A view that has not set its zoom yet maps one to one.
    if (!(m_zoom > 0.0f))
        return CPoint(p.x - m_origin.x, p.y - m_origin.y);
    return CPoint(static_cast<int>((p.x - m_origin.x) * 100.0 / m_zoom),
                  static_cast<int>((p.y - m_origin.y) * 100.0 / m_zoom));
}

CRect WvUIDrawingObjectHelper::Placed(const WvMemDC& surface, CPoint position) const
{
    // The size is the surface's own, unscaled, to match what is painted. Hit test and drag frame
    // both use this rectangle.
    CRect r(CPoint(0, 0), surface.GetRect().Size());
    r.OffsetRect(ConvertDrawPoint(position));
    return r;
}

void WvUIDrawingObjectHelper::Invalidate()
{
    if (m_window)
        m_window->update();
}

BOOL WvUIDrawingObjectHelper::OnLButtonDown(UINT, CPoint point)
{
    // Kept in image coordinates, so drag steps fit the stored positions at any zoom: at zoom 50 a
    // mouse move of 10 pixels shifts the object by 20.
    m_last = ConvertOrgPoint(point);
    for (const Object& o : Objects()) {
        // The bar is hit where it belongs, also while fixed to the corner.
        if (o.surface == nullptr || !o.shown || !Placed(*o.surface, *o.position).PtInRect(point))
            continue;
        *o.dragging = TRUE;
        // The limit is fixed at the press. A bar at (0, -60) may return as far as -60 during this
        // drag, while an object at (40, 25) stops at 0 both ways.
        m_dragFloor = CPoint(std::min(0, static_cast<int>(o.position->x)), std::min(0, static_cast<int>(o.position->y)));
        Invalidate();
        return TRUE;
    }
    return FALSE;
}

BOOL WvUIDrawingObjectHelper::OnMouseMove(UINT, CPoint point)
{
    const CPoint c = ConvertOrgPoint(point);
    for (const Object& o : Objects()) {
        if (!*o.dragging || o.surface == nullptr)
            continue;
        MoveClamped(*o.position, c - m_last, m_dragFloor);
        Invalidate();
        break;
    }
    // Follows the mouse even when the object is held at its limit, so it starts to move as soon as
    // the mouse turns back.
    m_last = c;
    return m_scaleDragging || m_rulerDragging || m_compassDragging;
}

BOOL WvUIDrawingObjectHelper::OnLButtonUp(UINT, CPoint point)
{
    for (const Object& o : Objects()) {
        if (!*o.dragging)
            continue;
        *o.dragging = FALSE;
        // The drag flag is already cleared, so a drag ends properly even if its surface has gone.
        if (o.surface == nullptr)
            return TRUE;
        // Applies what the mouse moved since the last move event, so the object ends up where the
        // button was released.
        MoveClamped(*o.position, ConvertOrgPoint(point) - m_last, m_dragFloor);
        Invalidate();
        return TRUE;
    }
    return FALSE;
}
