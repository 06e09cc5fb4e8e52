/*
 * Draws one annotation onto a memory surface, either in its own colours or as a mask, and keeps
 * the geometry needed to pick and drag it afterwards. DrawData is the entry: it stores the zoom
 * and mode, draws the shape for the annotation's type, builds the grab handles from the surface
 * rectangle or the shape's points, then puts the captions on top. PtInEdge and the getters answer
 * from what the last drawing left in the members, so they depend on DrawData having run.
 */
#include "WvDC/WvDCAnnotation.h"

#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvParm/WvParmAnnotation.h"

#include <cmath>

namespace {

constexpr COLORREF kMaskInside = 0x010000;
constexpr COLORREF kLabelText = 0x010101;
constexpr COLORREF kWhite = 0xFFFFFF;

// Alignment codes 1..9 run down each column: left, centre, right.
constexpr UINT kColumns[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
constexpr UINT kRows[3] = {DT_TOP, DT_VCENTER, DT_BOTTOM};

}  // namespace

WvDCAnnotation::WvDCAnnotation(CDC* target, const CRect* rect) : WvMemDC(target, rect) {}

WvDCAnnotation::~WvDCAnnotation() = default;

// Annotation coordinates are zoomed first and then moved, so m_startPosition is in zoomed pixels:
// 100 at zoom 2 with a start of 50 lands on 150. The cast drops the fraction.
CPoint WvDCAnnotation::Zoomed(CPoint p) const
{
    return CPoint(static_cast<int>(p.x * m_zoom - m_startPosition.x),
                  static_cast<int>(p.y * m_zoom - m_startPosition.y));
}

// A mask fills the shape even when the annotation has no fill, so its inside gets the fill colour
// chosen in DrawData.
bool WvDCAnnotation::Filled(WvParmAnnotation* annotation) const
{
    return m_maskMode || annotation->IsFill();
}

void WvDCAnnotation::SelectTools(WvParmAnnotation* annotation, COLORREF fill, COLORREF line, int widen)
{
    SelectGeometricPen(annotation->GetLineStyle(), annotation->GetLineThickness() * widen, line);
    SelectBrush(fill);
}

void WvDCAnnotation::DrawData(WvParmAnnotation* annotation, BOOL maskMode, float zoom)
{
    if (annotation == nullptr)
        return;
    // Set before any drawing, since Zoomed, Filled and the shape methods read them.
    m_zoom = zoom;
    m_maskMode = maskMode;
    COLORREF line = annotation->GetLineColor();
    COLORREF fill = annotation->GetFillColor();
    COLORREF text = annotation->GetTextColor();
    if (maskMode) {
        FillSolidRect(GetRect(), GetBkColor());
        // The mask carries the transparency as a grey level: line, fill and text all take t in
        // each channel, unless replaced below.
        const int t = GetTrans();
        line = fill = text = RGB(t, t, t);
        if (annotation->GetType() == ANNO_TEXT)
            line = fill = kMaskInside;
        if (!annotation->IsFill())
            fill = kMaskInside;
    }
    // The shape methods append to these lists, so what an earlier drawing left must go first or
    // its handles could still be hit.
    m_points.clear();
    m_handles.clear();
    m_closed = false;
    switch (annotation->GetType()) {
    case ANNO_LINE:
        DrawLineDC(annotation, fill, line);
        MakeEdgeLine();
        break;
    case ANNO_ELLIPSE:
        DrawEllipseDC(annotation, fill, line);
        MakeEdge();
        break;
    case ANNO_POLYGON:
        DrawPolygonDC(annotation, fill, line);
        MakeEdgePolygon();
        break;
    case ANNO_POINT:
        DrawPointDC(annotation, fill, line);
        MakeEdge();
        break;
    case ANNO_DISTANCE:
        DrawDistanceDC(annotation, fill, line);
        MakeEdgePolygon();
        break;
    case ANNO_RECT:
    case ANNO_TEXT:
        DrawRectangleDC(annotation, fill, line);
        MakeEdge();
        break;
    default:
        break;
    }
    if (annotation->GetTextAlign() != 0)
        DrawCatpion(annotation, text);
    DrawAreaCatpion(annotation);
}

void WvDCAnnotation::DrawLineDC(WvParmAnnotation* annotation, COLORREF fill, COLORREF line)
{
    CPoint start, end;
    if (!annotation->GetLine(start, end))
        return;
    // The members keep the ends before rotation, which the handles and GetLine use; only the drawn
    // segment is turned about the surface's centre.
    m_lineStart = Zoomed(start);
    m_lineEnd = Zoomed(end);
    const CPoint c = GetRect().CenterPoint();
    const double angle = annotation->GetRotateAngle();
    const CPoint a = WvUICommonObjUtil::RotatePoint(c.x, c.y, m_lineStart.x, m_lineStart.y, angle, 0);
    const CPoint b = WvUICommonObjUtil::RotatePoint(c.x, c.y, m_lineEnd.x, m_lineEnd.y, angle, 0);
    // In the mask the stroke is three times as wide as in the picture.
    SelectTools(annotation, fill, line, m_maskMode ? 3 : 1);
    MoveTo(a.x, a.y);
    LineTo(b.x, b.y);
}

void WvDCAnnotation::DrawPointList(WvParmAnnotation* annotation)
{
    if (Filled(annotation))
        Polygon(m_points.data(), static_cast<int>(m_points.size()));
    else
        Polyline(m_points.data(), static_cast<int>(m_points.size()));
}

void WvDCAnnotation::DrawRectangleDC(WvParmAnnotation* annotation, COLORREF fill, COLORREF line)
{
    const CRect r = GetRect();
    // Right and bottom lie just outside a CRect, so the outline runs through right - 1 and bottom
    // - 1. The first corner is repeated because Polyline does not close a shape by itself.
    m_points = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1},
                {r.left, r.top}};
    // A text annotation keeps its outline for GetPointList but draws no frame; its caption is
    // drawn later by DrawData.
    if (annotation->GetType() == ANNO_TEXT)
        return;
    SelectTools(annotation, fill, line, 1);
    DrawPointList(annotation);
}

void WvDCAnnotation::DrawEllipseDC(WvParmAnnotation* annotation, COLORREF fill, COLORREF line)
{
    CRect r = GetRect();
    r.OffsetRect(-r.left, -r.top);
    // Four cubic curves that share their ends need 1 + 4 * 3 = 13 points. They stay out of
    // m_points, so GetPointList reports 0 for an ellipse.
    CPoint bezier[13];
    WvUICommonObjUtil::EllipseToBezier(r, bezier);
    SelectTools(annotation, fill, line, 1);
    PolyBezierPath(bezier, 13, Filled(annotation));
}

void WvDCAnnotation::ZoomVertices(WvParmAnnotation* annotation, bool close)
{
    const int count = annotation->GetCount();
    for (int i = 0; i < count; ++i)
        m_points.push_back(Zoomed(annotation->GetPoint(i)));
    // Without vertices there is nothing to repeat; the count test also keeps front() off an empty
    // list.
    m_closed = close && count > 0;
    if (m_closed)
        m_points.push_back(m_points.front());
}

void WvDCAnnotation::DrawPolygonDC(WvParmAnnotation* annotation, COLORREF fill, COLORREF line)
{
    ZoomVertices(annotation, true);
    if (m_points.empty())
        return;
    SelectTools(annotation, fill, line, 1);
    DrawPointList(annotation);
}

void WvDCAnnotation::DrawPointDC(WvParmAnnotation* annotation, COLORREF fill, COLORREF line)
{
    const CRect r = GetRect();
    const CPoint c = r.CenterPoint();
    SelectTools(annotation, fill, line, m_maskMode ? 3 : 1);
    MoveTo(c.x, r.top);
    LineTo(c.x, r.bottom);
    MoveTo(r.left, c.y);
    LineTo(r.right, c.y);
}

void WvDCAnnotation::DrawDistanceDC(WvParmAnnotation* annotation, COLORREF fill, COLORREF line)
{
    ZoomVertices(annotation, false);
    if (m_points.empty())
        return;
    SelectTools(annotation, fill, line, 1);
    DrawPointList(annotation);
    // These settings stay on the surface after the call, so each method that writes text sets its
    // own mode and colours first.
    SetBkMode(OPAQUE);
    SetBkColor(kWhite);
    SetTextColor(kLabelText);
    const CString unit = annotation->GetDistanceTypeString(-1);
    float total = 0.0f;
    for (int i = 0; i < static_cast<int>(m_points.size()); ++i) {
        const float distance = annotation->GetDistance(i);
        total += distance;
        // The first vertex gets no distance label, as the total is written at that spot after the
        // loop. GetDistance(0) still counts towards the total.
        if (i > 0) {
            CString label;
            label.Format("%.1f%s", distance, static_cast<const char*>(unit));
            TextOut(m_points[i].x + 4, m_points[i].y + 4, label);
        }
    }
    CString label;
    label.Format("Total:%.1f%s", total, static_cast<const char*>(unit));
    TextOut(m_points[0].x + 4, m_points[0].y + 4, label);
}

void WvDCAnnotation::DrawCatpion(WvParmAnnotation* annotation, COLORREF text)
{
    const int align = annotation->GetTextAlign();
    if (align < 1 || align > 9)
        return;
    LOGFONTA font{};
    annotation->GetFont(font);
    // The font grows with the zoom, and the added half rounds a positive height to the nearest
    // pixel: 15 at zoom 1.5 gives 22.5 + 0.5 = 23.
    SelectFont(font.lfFaceName, static_cast<int>(font.lfHeight * m_zoom + 0.5f), font.lfWeight,
               font.lfItalic != 0, font.lfEscapement);
    SetTextColor(text);
    SetBkMode(TRANSPARENT);
    // Code 6 gives (6 - 1) / 3 = 1, the centre column, and (6 - 1) % 3 = 2, the bottom row. The
    // range test above keeps both indexes within 0..2.
    DrawText(annotation->GetText(), GetRect(), DT_SINGLELINE | kColumns[(align - 1) / 3] | kRows[(align - 1) % 3]);
}

void WvDCAnnotation::DrawAreaCatpion(WvParmAnnotation* annotation)
{
    if (!annotation->IsArea())
        return;
    SetBkMode(OPAQUE);
    SetBkColor(kWhite);
    SetTextColor(kLabelText);
    CString caption;
    caption.Format("Area(%.0f km2)", annotation->GetArea());
    TextOut(GetRect().left, GetRect().top, caption);
}

// The square reaches equally far on both sides, so CenterPoint gives back exactly c, which
// PtInEdge relies on.
void WvDCAnnotation::AddHandle(CPoint c)
{
    m_handles.emplace_back(c.x - kHandleHalf, c.y - kHandleHalf, c.x + kHandleHalf, c.y + kHandleHalf);
}

// The order fixes the index PtInEdge reports: 0 to 2 along the top, 3 to 5 along the bottom, 6
// left, 7 right. With m_edgeX 2 and a width of 100 the three handles of a row sit at 0, 50 and
// 100.
void WvDCAnnotation::MakeEdge()
{
    const CRect r = GetRect();
    const int w = r.Width(), h = r.Height();
    for (int y : {0, h})
        for (int k = 0; k < 3; ++k)
            AddHandle(CPoint(k * w / m_edgeX, y));
    AddHandle(CPoint(0, h / m_edgeY));
    AddHandle(CPoint(w, h / m_edgeY));
}

void WvDCAnnotation::MakeEdgeLine()
{
    AddHandle(m_lineStart);
    AddHandle(m_lineEnd);
}

// A closed outline repeats its first vertex, which gets no second handle.
void WvDCAnnotation::MakeEdgePolygon()
{
    // m_closed is set only when there is at least one vertex, so the subtraction cannot wrap below
    // zero.
    const std::size_t n = m_points.size() - (m_closed ? 1 : 0);
    for (std::size_t i = 0; i < n; ++i)
        AddHandle(m_points[i]);
}

// Returns 0 for a miss, else a code that runs clockwise from the top left corner: 1 top left, 3
// top right, 5 bottom right, 7 bottom left, even numbers for the sides between. Where handles
// overlap the earliest made wins. On a miss index is -1 and handleCentre is left untouched. A line
// or polygon handle away from the border reads 6, so index is what tells such handles apart.
int WvDCAnnotation::PtInEdge(CPoint point, CPoint& handleCentre, int& index)
{
    index = -1;
    for (std::size_t i = 0; i < m_handles.size(); ++i) {
        if (!m_handles[i].PtInRect(point))
            continue;
        index = static_cast<int>(i);
        handleCentre = m_handles[i].CenterPoint();
        const CRect r = GetRect();
        const bool top = handleCentre.y == r.top, bottom = handleCentre.y == r.bottom;
        if (handleCentre.x == r.left)
            return top ? 1 : bottom ? 7 : 8;
        if (handleCentre.x == r.right)
            return top ? 3 : bottom ? 5 : 4;
        return top ? 2 : 6;
    }
    return 0;
}

// The array belongs to this object, and the pointer holds only until the next DrawData rebuilds
// the list.
CRect* WvDCAnnotation::GetEdgeRect(int& count)
{
    count = static_cast<int>(m_handles.size());
    return m_handles.data();
}

// Handles already made keep their places; the new divisions count from the next MakeEdge.
void WvDCAnnotation::SetEdge(int x, int y)
{
    // A zero division would divide by zero when the handles are made.
    m_edgeX = x > 0 ? x : 1;
    m_edgeY = y > 0 ? y : 1;
}

void WvDCAnnotation::GetLine(CPoint& start, CPoint& end)
{
    start = m_lineStart;
    end = m_lineEnd;
}

// A closed outline includes its repeated first vertex, so a triangle gives a count of 4. The
// pointer holds only until the next DrawData.
CPoint* WvDCAnnotation::GetPointList(int& count)
{
    count = static_cast<int>(m_points.size());
    return m_points.data();
}
