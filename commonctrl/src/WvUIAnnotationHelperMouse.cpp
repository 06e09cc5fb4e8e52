// The mouse and key gestures of the annotation helper. Line, rectangle,
// ellipse and point are held in screen coordinates while drawn and
// converted at button-up; text, polygon and distance in buffer
// coordinates. The bands of a gesture are painted by DrawRubberBand.
#include "WvCommonCtrl/WvUIAnnotationHelper.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvDC/WvDCAnnotation.h"
#include "WvDCPaint/WvQtBridge.h"
#include "WvParm/WvDataParmAnnotation.h"

namespace {

constexpr COLORREF kBandGrey = RGB(127, 127, 127);
constexpr COLORREF kDistanceRed = RGB(255, 0, 0);
constexpr UINT kEscape = 27;

// Names of drawn annotations by type, "_<n>" added with the list's next count.
constexpr const char* kNames[] = {"Line", "Rect", "Circle", "Text", nullptr, "Point", nullptr};

// The points are copied into one contiguous array because Polygon and Polyline take a pointer and
// a count. A shape without points gives an empty vector, so callers check for that before they use
// data().
std::vector<CPoint> Vertices(const WvParmAnnotation& a)
{
    std::vector<CPoint> points;
    for (int i = 0; i < a.GetCount(); ++i)
        points.push_back(a.GetPoint(i));
    return points;
}

}  // namespace

// Gives a fresh annotation of the current type with the helper's colours; the caller owns it. Text
// gets the rotation and nothing else, and a line gets no fill settings.
std::unique_ptr<WvParmAnnotation> WvUIAnnotationHelper::NewAnnotation() const
{
    auto a = std::make_unique<WvParmAnnotation>(m_type);
    a->SetRotateAngle(m_rotate);
    switch (m_type) {
    case ANNO_TEXT:
        break;
    case ANNO_LINE:
        a->SetLineColor(m_lineColour);
        a->SetShowLine(1);
        a->SetLineThickness(2);
        break;
    default:
        a->SetFillColor(m_fillColour);
        // A distance is never filled, whatever m_fill says; the other types in this branch follow
        // the setting.
        a->SetShowFill(m_type == ANNO_DISTANCE ? 0 : m_fill);
        a->SetLineColor(m_lineColour);
        a->SetShowLine(1);
        a->SetLineThickness(2);
        break;
    }
    return a;
}

// Returns TRUE when the press was used here. In draw mode the first press creates m_drawing and,
// for polygon and distance, later presses add vertices to it. Outside draw mode a press selects
// the annotation under it and starts a drag.
BOOL WvUIAnnotationHelper::OnLButtonDown(UINT, CPoint point)
{
    const CPoint b = ConvertBufPoint(point);
    const CPoint f = FitRate(point);
    // (-1, -1) stands for no cursor position. It is set again at each press, so no band runs to an
    // old cursor position until the mouse moves.
    m_bandPoint = CPoint(-1, -1);
    if (m_draw) {
        m_move = FALSE;
        m_resize = FALSE;
        if (!WvParmAnnotation::IsShape(m_type) && !m_drawing)
            return FALSE;
        // A drawing already under way is kept, since a polygon or distance collects its vertices
        // over several presses.
        if (!m_drawing) {
            m_drawing = NewAnnotation();
            // The box starts empty at the press, in buffer coordinates. HandleMouseClickPolygon
            // builds the polygon's box up from it; line, rectangle, ellipse and point set their
            // own geometry below.
            m_drawing->SetRect(b.x, b.y, b.x, b.y);
        }
        WvParmAnnotation& a = *m_drawing;
        // The type is the index into kNames, so the table must stay in step with the type values.
        // A null entry leaves the annotation unnamed. The number counts annotations of all types:
        // with three present, a new line becomes "Line_4".
        if (const char* name = kNames[m_drawing->GetType()]) {
            CString text;
            text.Format("%s_%d", name, GetCount() + 1);
            a.SetName(text);
        }
        switch (a.GetType()) {
        case ANNO_LINE:
            a.SetLine(f, f);
            break;
        case ANNO_RECT:
        case ANNO_POINT:
            // The top left corner is the press point and stays put during the drag. The move
            // handlers replace the opposite corner.
            a.SetRect(CRect(f, CSize(1, 1)));
            break;
        case ANNO_ELLIPSE:
            a.SetEllipse(CRect(f, CSize(1, 1)));
            break;
        case ANNO_TEXT:
            a.SetRect(CRect(b, CSize(0, 0)));
            a.SetTextAlign(5);
            // The receiver reads the annotation now and ends it with DoneDraw.
            emit AnnotationAdded(m_drawing.get());
            break;
        case ANNO_POLYGON:
            HandleMouseClickPolygon(f, b);
            break;
        case ANNO_DISTANCE:
            HandleMouseClickDistance(f, b);
            break;
        default:
            break;
        }
        Invalidate();
        return TRUE;
    }
    int index = -1;
    if (CheckAnnotation(point, index) != nullptr) {
        SelectAnnotation(index, f);
        return TRUE;
    }
    // The press hit nothing, so the move state ends, with a repaint if there was one. FALSE leaves
    // the press to the caller.
    if (m_move)
        Invalidate();
    m_move = FALSE;
    return FALSE;
}

// The working copy covers the rendered shape on the screen.
void WvUIAnnotationHelper::SelectAnnotation(int i, CPoint snapped)
{
    // This is the base of the first drag step. OnMouseMove advances it with every step.
    m_dragPoint = snapped;
    m_selected = i;
    WvParmAnnotation* stored = m_list->GetParameter(i);
    WvDCAnnotation* d = GetDC(i);
    // The drag changes this copy alone. The stored annotation is written at button-up by
    // FinishResize or FinishMove, so the list keeps its old geometry until then. The index must
    // name an annotation that has a rendered surface, because both are used here directly.
    m_copy = std::make_unique<WvParmAnnotation>(*stored);
    m_copy->SetRotateAngle(m_rotate);
    const float s = m_zoom / 100.0f;
    const CRect b = stored->CalcBoundaryRect(m_zoom);
    if (m_copy->GetType() == ANNO_LINE) {
        CPoint start, end;
        d->GetLine(start, end);
        m_copy->SetLine(start, end);
    } else if (WvParmAnnotation::HasVertices(m_copy->GetType())) {
        // These points are relative to the rendered surface, not to the image. The smaller of the
        // two counts limits the loop, so neither list is read or written past its end.
        int count = 0;
        const CPoint* points = d->GetPointList(count);
        for (int k = 0; k < std::min(count, m_copy->GetCount()); ++k)
            m_copy->SetPoint(k, points[k]);
    }
    // The box is put at (0, 0) so that it has the same base as the surface's points before both
    // are shifted to the screen; the Offset must therefore come last. At zoom 200 a boundary of 50
    // by 20 becomes a box of 100 by 40.
    m_copy->SetRect(CRect(0, 0, static_cast<int>(static_cast<float>(b.Width()) * s),
                          static_cast<int>(static_cast<float>(b.Height()) * s)));
    // Offset moves the box and the vertices together.
    m_copy->Offset(m_origin + d->GetStartPosition());
    // FinishMove compares the final corner with this one to find how far the drag went.
    m_selectedAt = m_copy->GetRect().TopLeft();
    m_dragging = TRUE;
    Invalidate();
}

void WvUIAnnotationHelper::OnMouseMove(UINT flags, CPoint point)
{
    if (m_draw)
        SetCursor(Qt::CrossCursor);
    const CPoint f = FitRate(point);
    // The flags are compared whole, so a button held together with Ctrl or Shift does not count as
    // a drag.
    const bool button = flags == MK_LBUTTON || flags == MK_RBUTTON;
    if (button && m_draw) {
        if (!m_drawing)
            return;
        switch (m_drawing->GetType()) {
        case ANNO_LINE:
            HandleMouseMoveLine(f);
            break;
        case ANNO_RECT:
            HandleMouseMoveRectangle(f);
            break;
        case ANNO_ELLIPSE:
            HandleMouseMoveEllipse(f);
            break;
        case ANNO_POINT:
            HandleMouseMovePoint(f);
            break;
        default:
            break;
        }
    } else if (button && m_copy && (m_resize || m_move) && m_dragging) {
        // Each step is measured from the previous mouse position, and m_dragPoint then moves on,
        // so the steps add up to the whole drag. A press at x 100 followed by moves to 104 and 110
        // gives steps of 4 and 6.
        const CSize delta = f - m_dragPoint;
        m_dragPoint = f;
        if (m_resize) {
            SetCursor(Qt::CrossCursor);
            ResizeCopy(f, delta);
        } else {
            SetCursor(Qt::SizeAllCursor);
            m_copy->Offset(delta.cx, delta.cy);
        }
        Invalidate();
    } else if (flags == 0 && m_drawing) {
        // Polygon and distance follow the cursor with no button held, because their vertices are
        // placed by separate clicks.
        if (m_drawing->GetType() == ANNO_POLYGON)
            HandleMouseMovePolygon(f, ConvertBufPoint(f));
        else if (m_drawing->GetType() == ANNO_DISTANCE)
            HandleMouseMoveDistance(f, ConvertBufPoint(f));
    }
}

void WvUIAnnotationHelper::ResizeCopy(CPoint snapped, CSize delta)
{
    // Shapes with vertices put the dragged vertex right at the cursor, while box shapes shift
    // edges by the step since the last move.
    const int type = m_copy->GetType();
    if (WvParmAnnotation::HasVertices(type)) {
        // A line has two ends, so handle 0 moves the start and any other handle the end.
        // FinishResize uses the same mapping, and the two must agree or the drag would show one
        // end and store the other.
        m_copy->SetPoint(type == ANNO_LINE ? (m_handleIndex == 0 ? 0 : 1) : m_handleIndex, snapped);
        return;
    }
    // The edges each handle code moves: left, top, right, bottom.
    static constexpr bool kEdges[9][4] = {{},
                                          {true, true, false, false},
                                          {false, true, false, false},
                                          {false, true, true, false},
                                          {false, false, true, false},
                                          {false, false, true, true},
                                          {false, false, false, true},
                                          {true, false, false, true},
                                          {true, false, false, false}};
    // Codes 1 to 8 select a row of the table; any other code leaves the copy as it is.
    if (m_edge < 1 || m_edge > 8)
        return;
    const bool* e = kEdges[m_edge];
    // With code 1 and a step of (5, -3) the left edge moves by 5 and the top by -3, while right
    // and bottom stay. An edge may be dragged past its opposite one, which is why FinishResize
    // passes the box through WvUIUtil::SetRect before storing it.
    CRect r = m_copy->GetRect();
    r.left += e[0] ? delta.cx : 0;
    r.top += e[1] ? delta.cy : 0;
    r.right += e[2] ? delta.cx : 0;
    r.bottom += e[3] ? delta.cy : 0;
    m_copy->SetRect(r);
}

// ---- bands of the annotation under construction ----

void WvUIAnnotationHelper::HandleMouseMoveLine(CPoint point)
{
    if (!m_drawing || !m_window)
        return;
    CPoint start, end;
    // The start is read back and kept; the cursor replaces the end.
    m_drawing->GetLine(start, end);
    m_drawing->SetLine(start, point);
    Invalidate();
}

void WvUIAnnotationHelper::HandleMouseMoveRectangle(CPoint point)
{
    if (!m_drawing || !m_window)
        return;
    const CRect r = m_drawing->GetRect();
    // The press corner stays in left and top even when the cursor is above or to the left of it. A
    // press at (100, 100) dragged to (60, 80) is held as left 100, top 100, right 60, bottom 80.
    m_drawing->SetRect(r.left, r.top, point.x, point.y);
    Invalidate();
}

void WvUIAnnotationHelper::HandleMouseMoveEllipse(CPoint point)
{
    if (!m_drawing || !m_window)
        return;
    const CRect r = m_drawing->GetEllipse();
    m_drawing->SetEllipse(CRect(r.left, r.top, point.x, point.y));
    Invalidate();
}

void WvUIAnnotationHelper::HandleMouseMovePoint(CPoint point) { HandleMouseMoveRectangle(point); }

void WvUIAnnotationHelper::HandleMouseMovePolygon(CPoint screen, CPoint)
{
    // Without a vertex there is nothing for the band to start from. The drawing itself is
    // unchanged by a move; the cursor position is kept for the next paint.
    if (!m_drawing || !m_window || m_drawing->GetCount() < 1)
        return;
    m_bandPoint = screen;
    Invalidate();
}

void WvUIAnnotationHelper::HandleMouseMoveDistance(CPoint screen, CPoint)
{
    // A move that leaves the cursor on the same point is dropped, which saves repainting the band
    // and its labels.
    if (!m_drawing || !m_window || m_drawing->GetCount() < 1 || screen == m_bandPoint)
        return;
    m_bandPoint = screen;
    Invalidate();
}

void WvUIAnnotationHelper::HandleMouseClickPolygon(CPoint, CPoint buffer)
{
    if (!m_drawing || !m_window)
        return;
    CRect r = m_drawing->GetRect();
    m_drawing->SetRect(WvUIUtil::SetRect(r, buffer));
    // The vertex is stored in buffer coordinates, so it keeps its place in the image if the view
    // is zoomed or scrolled before the next click.
    m_drawing->AddPoint(WvAnnoPoint(buffer, 0.0f));
    Invalidate();
}

void WvUIAnnotationHelper::HandleMouseClickDistance(CPoint, CPoint buffer)
{
    if (!m_drawing || !m_window)
        return;
    m_drawing->AddPoint(WvAnnoPoint(buffer, 0.0f));
    m_drawing->CalcBoundaryRect(100.0f);
    // The length of a segment is stored with the vertex that ends it. The third click makes n 3
    // and sets distance 2 to the length from vertex 1 to vertex 2; the first vertex ends no
    // segment.
    const int n = m_drawing->GetCount();
    if (n >= 2)
        m_drawing->SetDistance(n - 1, m_drawing->CalcDistance(m_drawing->GetPoint(n - 2), m_drawing->GetPoint(n - 1)));
    Invalidate();
}

// ---- completing gestures ----

int WvUIAnnotationHelper::OnLButtonUp(UINT, CPoint point)
{
    // The result is the list index of the annotation that was added or changed, or -1 if none was.
    // Draw mode goes first, then resize before move, the same precedence OnMouseMove uses.
    const CPoint f = FitRate(point);
    if (m_draw)
        return FinishDrawing();
    // Cleared before either finish runs, so the drag band is gone from the next paint even if
    // nothing gets stored.
    m_dragging = FALSE;
    if (m_resize && m_copy)
        return FinishResize(f);
    if (m_move && m_copy)
        return FinishMove();
    return -1;
}

int WvUIAnnotationHelper::FinishDrawing()
{
    if (!m_drawing || m_list == nullptr)
        return -1;
    WvParmAnnotation& a = *m_drawing;
    switch (a.GetType()) {
    case ANNO_POLYGON:
    case ANNO_DISTANCE:
        // These two stay open at button-up, as every click ends with one. The double click
        // completes them.
        return -1;
    case ANNO_LINE: {
        CPoint start, end;
        a.GetLine(start, end);
        a.SetLine(ConvertBufPoint(start), ConvertBufPoint(end));
        break;
    }
    case ANNO_RECT:
    case ANNO_ELLIPSE:
    case ANNO_POINT: {
        CRect r = a.GetRect();
        WvUIUtil::SetRect(r);
        // Converted before the size test below, so the limit of 10 is in image pixels and does not
        // depend on the zoom.
        r = ConvertBufRect(r);
        // A point placed with a bare click gets a visible marker.
        if (a.GetType() == ANNO_POINT && r.Width() < 10 && r.Height() < 10)
            r = CRect(r.left - 30, r.top - 30, r.left + 30, r.top + 30);
        // A click whose converted corner is (200, 150) stores a point from (170, 120) to (230,
        // 180).
        a.SetRect(r);
        break;
    }
    // Text is already in buffer coordinates and is added as it stands.
    default:
        break;
    }
    return Append();
}

int WvUIAnnotationHelper::Append()
{
    // The rest works on the list's last entry, not on m_drawing, which is dropped below. This
    // relies on AddParameter adding at the end.
    m_list->AddParameter(*m_drawing);
    const int index = m_list->GetCount() - 1;
    DrawAnnotation(m_list->GetParameter(index), -1);
    m_drawing.reset();
    // Draw mode covers one annotation. The next press selects, unless draw mode is switched on
    // again.
    m_draw = FALSE;
    Invalidate();
    return index;
}

int WvUIAnnotationHelper::FinishResize(CPoint snapped)
{
    WvParmAnnotation* stored = m_list ? m_list->GetParameter(m_selected) : nullptr;
    if (stored == nullptr)
        return -1;
    const int type = m_copy->GetType();
    if (WvParmAnnotation::HasVertices(type)) {
        // The released vertex alone is converted and stored. Taking all vertices from the screen
        // copy would round the untouched ones too.
        stored->SetPoint(type == ANNO_LINE ? (m_handleIndex == 0 ? 0 : 1) : m_handleIndex, ConvertBufPoint(snapped));
        if (type == ANNO_DISTANCE) {
            // One moved vertex can change the segments on both sides of it, so all the distances
            // are worked out again before the boundary.
            stored->CalcAllDistance();
            stored->CalcBoundaryRect(100.0f);
        } else {
            stored->SetRect(WvUIUtil::SetRect(stored->GetPointList()));
        }
    } else {
        CRect r = m_copy->GetRect();
        WvUIUtil::SetRect(r);
        stored->SetRect(ConvertBufRect(r));
    }
    if (stored->IsArea())
        CalcArea(stored, nullptr);
    // The surface is drawn again at the same index, after geometry and area are final, because a
    // resize changes its contents.
    DrawAnnotation(stored, m_selected);
    m_resize = FALSE;
    Invalidate();
    return m_selected;
}

int WvUIAnnotationHelper::FinishMove()
{
    // A move leaves the rendering as it is, so the surfaces are shifted and not redrawn. Their
    // positions do not include the view origin, which SelectAnnotation had added: with origin (10,
    // 10) a corner at (60, 40) gives (50, 30).
    const CPoint t = m_copy->GetRect().TopLeft();
    for (WvDCAnnotation* s : {GetDC(m_selected), GetDCAlpha(m_selected)})
        if (s != nullptr)
            s->SetStartPosition(CPoint(t.x - m_origin.x, t.y - m_origin.y));
    WvParmAnnotation* stored = m_list ? m_list->GetParameter(m_selected) : nullptr;
    if (stored == nullptr)
        return -1;
    // Moved by what the drag moved it on the screen: a click that did not
    // move it leaves it where it is, whatever screen-to-image rounding does
    // to its corner at this zoom.
    const CPoint from = ConvertBufPoint(m_selectedAt);
    const CPoint to = ConvertBufPoint(t);
    stored->Offset(to.x - from.x, to.y - from.y);
    Invalidate();
    return m_selected;
}

void WvUIAnnotationHelper::OnLButtonDbClk(UINT, CPoint point, int* done)
{
    // Set first so that every early return reports 0. It becomes 1 just when the shape was added
    // to the list; done itself may be null.
    if (done != nullptr)
        *done = 0;
    if (!m_draw || !m_drawing || m_list == nullptr)
        return;
    WvParmAnnotation& a = *m_drawing;
    const int type = a.GetType();
    if (type != ANNO_POLYGON && type != ANNO_DISTANCE)
        return;
    // A shape of fewer vertices could not be saved with the list.
    if (a.GetCount() < 2) {
        DoneDraw();
        return;
    }
    // The first press of the double click has already added a vertex. The last one is therefore
    // moved to this point instead of adding another on top of it.
    a.SetPoint(a.GetCount() - 1, ConvertBufPoint(point));
    if (type == ANNO_POLYGON) {
        a.SetRect(WvUIUtil::SetRect(a.GetPointList()));
    } else {
        a.CalcAllDistance();
        a.CalcBoundaryRect(100.0f);
    }
    Append();
    if (done != nullptr)
        *done = 1;
}

void WvUIAnnotationHelper::OnKeyDown(UINT key, UINT, UINT)
{
    if (!m_draw || key != kEscape)
        return;
    // Whatever was half drawn goes, so the next gesture starts afresh.
    DoneDraw();
}

// ---- the overlay ----

void WvUIAnnotationHelper::DrawOutline(WvPainter* dc, const WvParmAnnotation& a)
{
    // No conversion happens here: the annotation must already be in the painter's coordinates, as
    // the drag copy and the band copy are.
    switch (a.GetType()) {
    case ANNO_LINE: {
        CPoint start, end;
        if (a.GetLine(start, end)) {
            dc->MoveTo(start.x, start.y);
            dc->LineTo(end.x, end.y);
        }
        break;
    }
    case ANNO_ELLIPSE:
        dc->Ellipse(a.GetEllipse());
        break;
    case ANNO_POLYGON:
    case ANNO_DISTANCE: {
        const std::vector<CPoint> points = Vertices(a);
        if (!points.empty())
            dc->Polygon(points.data(), static_cast<int>(points.size()));
        break;
    }
    default:
        dc->Rectangle(a.GetRect());
        break;
    }
}

void WvUIAnnotationHelper::DrawDrawingBand(WvPainter* dc)
{
    const WvParmAnnotation& a = *m_drawing;
    switch (a.GetType()) {
    case ANNO_LINE:
    case ANNO_RECT:
    case ANNO_ELLIPSE:
    case ANNO_POINT: {
        // The box is held as dragged: from the press to the cursor.
        WvParmAnnotation band(a);
        // The box is put in order on the copy alone. Changing m_drawing here would lose the press
        // corner that the move handlers read from left and top.
        CRect r = a.GetRect();
        if (a.GetType() != ANNO_LINE)
            band.SetRect(WvUIUtil::SetRect(r));
        dc->SelectPen(PS_SOLID, 1, kBandGrey);
        dc->SelectNullBrush();
        DrawOutline(dc, band);
        break;
    }
    case ANNO_POLYGON: {
        // Vertices are held in buffer coordinates and converted at each paint, so the finished
        // part follows the current zoom and origin.
        std::vector<CPoint> points;
        for (const CPoint& p : Vertices(a))
            points.push_back(ConvertDrawPoint(p));
        dc->SelectPen(PS_SOLID, 2, kBandGrey);
        if (points.size() >= 2)
            dc->Polyline(points.data(), static_cast<int>(points.size()));
        if (!points.empty() && m_bandPoint != CPoint(-1, -1)) {
            // The cursor position is already a screen point and is used unconverted.
            dc->MoveTo(points.back().x, points.back().y);
            dc->LineTo(m_bandPoint.x, m_bandPoint.y);
        }
        break;
    }
    case ANNO_DISTANCE:
        DrawAllDistance(dc, m_bandPoint != CPoint(-1, -1) ? &m_bandPoint : nullptr);
        break;
    default:
        break;
    }
}

// Draws the measured path with a label for each segment and the sum. The cursor may be null, and
// then the placed vertices are drawn alone.
void WvUIAnnotationHelper::DrawAllDistance(WvPainter* dc, const CPoint* cursor)
{
    const WvParmAnnotation& a = *m_drawing;
    const std::vector<CPoint> vertices = Vertices(a);
    if (vertices.empty())
        return;
    // Each vertex's own distance, then the cursor's from the last vertex.
    std::vector<CPoint> points;
    // Runs parallel to points: entry i is the length of the segment that ends at point i, so both
    // must grow together.
    std::vector<float> distances;
    for (int i = 0; i < static_cast<int>(vertices.size()); ++i) {
        points.push_back(ConvertDrawPoint(vertices[i]));
        distances.push_back(a.GetDistance(i));
    }
    if (cursor != nullptr) {
        points.push_back(*cursor);
        // The cursor goes back to buffer coordinates here, because the lengths are worked out
        // between buffer points and must not change with the zoom.
        distances.push_back(a.CalcDistance(vertices.back(), ConvertBufPoint(*cursor)));
    }
    dc->SelectPen(PS_SOLID, 2, kDistanceRed);
    if (points.size() >= 2)
        dc->Polyline(points.data(), static_cast<int>(points.size()));
    const CString unit = a.GetDistanceTypeString(-1);
    float total = 0.0f;
    CString label;
    // Starts at 1 because the first vertex ends no segment. Stored lengths of 0 and 12.5 with 7.5
    // to the cursor give the labels 12.5 and 7.5 and a total of 20.0.
    for (std::size_t i = 1; i < points.size(); ++i) {
        total += distances[i];
        label.Format("%.1f%s", distances[i], unit.GetString());
        dc->TextOut(points[i].x + 4, points[i].y + 4, label);
    }
    // The sum stands beside the first vertex and is drawn even for a single point, where it is
    // 0.0.
    label.Format("Total:%.1f%s", total, unit.GetString());
    dc->TextOut(points.front().x + 4, points.front().y + 4, label);
}

void WvUIAnnotationHelper::DrawRubberBand(WvPainter* dc)
{
    if (dc == nullptr)
        return;
    // While an annotation is being drawn, its band is all that is painted; the selection waits
    // until the drawing ends.
    if (m_draw && m_drawing) {
        DrawDrawingBand(dc);
        return;
    }
    // A drag shows the working copy, since the stored annotation has not changed yet. A move gets
    // the enclosing box as well, a resize just the outline.
    if (m_copy && m_dragging && (m_move || m_resize)) {
        dc->SelectPen(PS_SOLID, 1, kBandGrey);
        dc->SelectNullBrush();
        DrawOutline(dc, *m_copy);
        if (!m_resize)
            dc->Rectangle(m_copy->GetRect());
    }
    DrawAnnotationSelectedEdge(dc, 0, 0);
}
