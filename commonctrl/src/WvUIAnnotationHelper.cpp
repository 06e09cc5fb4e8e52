/*
 * Draws, edits and hit-tests a list of annotations over an image view. Beside the list stand two
 * caches, a picture and a mask per annotation, matched to it by index, so whatever adds or removes
 * an entry must change all three. A slot may be empty: painting or hit testing fills it on demand
 * through Rendered, which uses Render and Place. A zoom change therefore calls for
 * DrawAnnotationList() to empty the slots. Window positions come from image positions by the zoom
 * in percent plus the origin, and the selection, move and resize flags are shared by hit testing,
 * handle drawing and deletion.
 */
#include "WvCommonCtrl/WvUIAnnotationHelper.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvDC/WvDCAnnotation.h"
#include "WvParm/WvDataParmAnnotation.h"

#include <algorithm>
#include <cmath>

namespace {

// Vertex shapes draw lines and handles on their box's edges: their
// surfaces get this much room around it, so a level line or one with a
// thick pen is not cut away.
int VertexMargin(const WvParmAnnotation& a)
{
    if (!WvParmAnnotation::HasVertices(a.GetType()))
        return 0;
    // A thickness below 1 counts as 1; a thickness of 4 gives 12 pixels plus two handle halves.
    return 3 * std::max(1, a.GetLineThickness()) + 2 * WvDCAnnotation::kHandleHalf;
}

}  // namespace

WvUIAnnotationHelper::WvUIAnnotationHelper() = default;

WvUIAnnotationHelper::~WvUIAnnotationHelper() { DetachWnd(); }

void WvUIAnnotationHelper::AttachWnd(QWidget* window) { m_window = window; }

void WvUIAnnotationHelper::DetachWnd() { m_window = nullptr; }

int WvUIAnnotationHelper::GetCount() const { return m_list ? m_list->GetCount() : 0; }

// Counts slots, including those not rendered yet.
int WvUIAnnotationHelper::GetDCCount() const { return m_list ? static_cast<int>(m_surfaces.size()) : 0; }

WvDCAnnotation* WvUIAnnotationHelper::GetDC(int i) const { return Rendered(i, FALSE); }

WvDCAnnotation* WvUIAnnotationHelper::GetDCAlpha(int i) const { return Rendered(i, TRUE); }

WvDCAnnotation* WvUIAnnotationHelper::Rendered(int i, BOOL maskMode) const
{
    // Both caches are checked because the sibling's slot is read further down as well.
    if (i < 0 || i >= static_cast<int>(m_surfaces.size()) || i >= static_cast<int>(m_masks.size()))
        return nullptr;
    // The reference is the cache slot itself, so the assignment below fills the cache even from
    // this const method.
    Surface& wanted = maskMode ? m_masks[i] : m_surfaces[i];
    if (wanted)
        return wanted.get();
    WvParmAnnotation* a = m_list ? m_list->GetParameter(i) : nullptr;
    if (a == nullptr)
        return nullptr;
    wanted = Render(*a, maskMode);
    // A moved annotation's other surface holds the start its gesture gave it.
    if (const Surface& other = maskMode ? m_surfaces[i] : m_masks[i])
        wanted->SetStartPosition(other->GetStartPosition());
    return wanted.get();
}

// ---- coordinates ----

CPoint WvUIAnnotationHelper::ConvertDrawPoint(int x, int y) const
{
    // The fraction is cut before the origin is added: at zoom 150 with origin 10, x 3 becomes 4 +
    // 10 = 14. ConvertBufPoint turns 14 back into 2, so a round trip can lose a pixel.
    const float s = m_zoom / 100.0f;
    return CPoint(static_cast<int>(static_cast<float>(x) * s) + m_origin.x,
                  static_cast<int>(static_cast<float>(y) * s) + m_origin.y);
}

CPoint WvUIAnnotationHelper::ConvertBufPoint(int x, int y) const
{
    // A view that has not set its zoom yet maps one to one.
    if (!(m_zoom > 0.0f))
        return CPoint(x - m_origin.x, y - m_origin.y);
    const float t = 100.0f / m_zoom;
    return CPoint(static_cast<int>(static_cast<float>(x - m_origin.x) * t),
                  static_cast<int>(static_cast<float>(y - m_origin.y) * t));
}

CRect WvUIAnnotationHelper::ConvertDrawRect(CRect r) const
{
    // The corners are converted one by one, so equal widths may differ by a pixel: at zoom 150, 1
    // to 2 becomes 1 to 3, but 2 to 3 becomes 3 to 4.
    const CPoint a = ConvertDrawPoint(r.TopLeft()), b = ConvertDrawPoint(r.BottomRight());
    return CRect(a.x, a.y, b.x, b.y);
}

CRect WvUIAnnotationHelper::ConvertBufRect(CRect r) const
{
    const CPoint a = ConvertBufPoint(r.TopLeft()), b = ConvertBufPoint(r.BottomRight());
    return CRect(a.x, a.y, b.x, b.y);
}

CPoint WvUIAnnotationHelper::FitRate(CPoint p) const
{
    // Snaps a point to the whole zoom factor, towards zero: at 300 percent 7 becomes 6, and 250
    // percent works with 2. The early return below 100 percent also keeps the divisor from being
    // 0.
    const float s = m_zoom / 100.0f;
    if (s < 1.0f)
        return p;
    const int k = static_cast<int>(s);
    return CPoint(k * (p.x / k), k * (p.y / k));
}

// ---- rendering ----

void WvUIAnnotationHelper::ReplaceAt(std::vector<Surface>& list, int index, Surface surface)
{
    // A negative index appends; an index past the end drops the surface.
    if (index < 0)
        list.push_back(std::move(surface));
    else if (index < static_cast<int>(list.size()))
        list[index] = std::move(surface);
}

WvUIAnnotationHelper::Placement WvUIAnnotationHelper::Place(WvParmAnnotation& a) const
{
    // The start is the scaled corner of the unturned box, while the rectangle is relative to it: a
    // box from (10, 20) to (50, 40) at 200 percent gives start (20, 40) and a rectangle of 80 x 40
    // at (0, 0).
    const float s = m_zoom / 100.0f;
    const CRect b = a.CalcBoundaryRect(m_zoom);
    Placement p;
    p.start = CPoint(static_cast<int>(static_cast<float>(b.left) * s), static_cast<int>(static_cast<float>(b.top) * s));
    p.rect = CRect(0, 0, static_cast<int>(static_cast<float>(b.Width()) * s),
                   static_cast<int>(static_cast<float>(b.Height()) * s));
    WvUICommonObjUtil::RotateRect(a.GetRotateAngle(), p.rect);
    // Added after scaling and turning, so the margin is in surface pixels and even on all sides.
    // It makes left and top negative for an unturned shape, which users of the rectangle must
    // allow for.
    const int margin = VertexMargin(a);
    p.rect.InflateRect(margin, margin);
    return p;
}

WvUIAnnotationHelper::Surface WvUIAnnotationHelper::Render(WvParmAnnotation& a, BOOL maskMode) const
{
    const Placement p = Place(a);
    auto surface = std::make_unique<WvDCAnnotation>(nullptr, &p.rect);
    // The mask needs a black ground: hit testing takes a pixel without blue as a miss, and
    // CalcArea counts pixels that are not black.
    if (maskMode) {
        surface->SetTrans(100);
        surface->SetBackgroundColor(0, TRUE);
    } else {
        // MaskAnnotation passes the background colour on as the one to leave out, so it must
        // differ from the text. Inverting the text colour ensures that: 0x0000FF gives 0xFFFF00.
        surface->SetBackgroundColor(a.GetType() == ANNO_TEXT ? a.GetTextColor() ^ 0xFFFFFF : 0, TRUE);
    }
    surface->SetStartPosition(p.start);
    surface->DrawData(&a, maskMode, m_zoom / 100.0f);
    return surface;
}

void WvUIAnnotationHelper::DrawAnnotation(WvParmAnnotation* a, int index)
{
    if (a == nullptr)
        return;
    // Both surfaces are rendered at once, and their start is computed afresh from the annotation,
    // replacing one a gesture had set.
    ReplaceAt(m_surfaces, index, Render(*a, FALSE));
    ReplaceAt(m_masks, index, Render(*a, TRUE));
}

void WvUIAnnotationHelper::DrawAnnotationList()
{
    // Without clearing first, the resize below would keep surfaces rendered at the old zoom.
    m_surfaces.clear();
    m_masks.clear();
    if (m_list == nullptr)
        return;
    // Rendering waits until an annotation is painted or hit: after a zoom
    // most of them are outside the window, a surface grows with the square
    // of the zoom, and an unfilled one is painted without its mask.
    m_surfaces.resize(m_list->GetCount());
    m_masks.resize(m_list->GetCount());
}

void WvUIAnnotationHelper::DrawAnnotationList(WvMemDC* target, BOOL imageSpace)
{
    // Later entries are painted over earlier ones; CheckAnnotation walks the other way so that the
    // topmost is hit first.
    for (int i = 0; i < GetCount(); ++i)
        MaskAnnotation(target, i, imageSpace);
}

void WvUIAnnotationHelper::MaskAnnotation(WvMemDC* target, int i, BOOL imageSpace)
{
    WvParmAnnotation* a = m_list ? m_list->GetParameter(i) : nullptr;
    if (target == nullptr || a == nullptr || i >= static_cast<int>(m_surfaces.size()))
        return;
    // Where it would land, without rendering one that is out of sight; a
    // moved surface keeps the start its gesture gave it.
    const WvDCAnnotation* held = m_surfaces[i].get();
    const Placement where = held ? Placement{held->GetStartPosition(), held->GetRect()} : Place(*a);
    // p is where the surface's logical (0, 0), the annotation box's corner, lands.
    const CPoint p = imageSpace ? a->GetRect().TopLeft() : where.start + m_origin;
    CRect placed(where.rect);
    placed.OffsetRect(p);
    CRect visible;
    if (!visible.IntersectRect(placed, target->GetRect()))
        return;
    WvDCAnnotation* d = GetDC(i);
    if (d == nullptr)
        return;
    // The rectangle may begin left of or above p. With a rectangle from -10 to 70 and p.x -20, the
    // surface covers -30 to 50, the visible part starts at 0, and copying starts at logical 20.
    const int w = visible.Width(), h = visible.Height();
    // The surface's logical position of the visible part's corner.
    const CPoint from(visible.left - p.x, visible.top - p.y);
    // Unfilled: the drawn pixels, opaque. Filled: the shape through its
    // mask's grey, the picture showing through.
    if (!a->IsFill()) {
        target->MaskDC(visible.left, visible.top, w, h, d, from.x, from.y, d->GetBkColor());
        return;
    }
    if (WvDCAnnotation* m = GetDCAlpha(i))
        target->BlendDCWeighted(visible.left, visible.top, w, h, d, m, from.x, from.y);
}

// ---- list editing ----

int WvUIAnnotationHelper::AddParameter(int type, CRect rect)
{
    if (m_list == nullptr)
        return 0;
    // A line takes the line colour alone and a text neither colour; the other types take fill and
    // line.
    WvParmAnnotation a(type);
    a.SetRotateAngle(m_rotate);
    if (type == ANNO_LINE) {
        a.SetLineColor(m_lineColour);
        a.SetShowLine(1);
    } else if (type != ANNO_TEXT) {
        a.SetFillColor(m_fillColour);
        a.SetShowFill(m_fill);
        a.SetLineColor(m_lineColour);
        a.SetShowLine(1);
    }
    a.SetRect(rect);
    m_list->AddParameter(a);
    // Rendered from the list's own last entry, not the local one; -1 appends to both caches so
    // that the indexes stay matched.
    DrawAnnotation(m_list->GetParameter(m_list->GetCount() - 1), -1);
    m_draw = FALSE;
    Invalidate();
    return 1;
}

BOOL WvUIAnnotationHelper::DeleteAnnotation(int i)
{
    if (i < 0 || i >= GetCount())
        return FALSE;
    // No repaint is requested here or in ClearAll; that is left to the caller. With entry 4
    // selected, deleting entry 2 moves the selection to 3.
    m_list->DeleteParameter(i);
    // The selection follows its annotation, or ends with it.
    if (i == m_selected)
        ForgetSelection();
    else if (i < m_selected)
        --m_selected;
    if (i < static_cast<int>(m_surfaces.size()))
        m_surfaces.erase(m_surfaces.begin() + i);
    if (i < static_cast<int>(m_masks.size()))
        m_masks.erase(m_masks.begin() + i);
    return TRUE;
}

void WvUIAnnotationHelper::ClearAll()
{
    ForgetSelection();
    m_surfaces.clear();
    m_masks.clear();
    if (m_list)
        m_list->ClearList();
}

void WvUIAnnotationHelper::ForgetSelection()
{
    // With the copy and the move flag gone, DrawAnnotationSelectedEdge draws no handles.
    m_selected = -1;
    m_copy.reset();
    m_move = FALSE;
    m_resize = FALSE;
    m_dragging = FALSE;
}

void WvUIAnnotationHelper::DoneDraw()
{
    // Drops the shape being drawn without adding it to the list.
    m_drawing.reset();
    m_draw = FALSE;
    Invalidate();
}

// ---- area ----

float WvUIAnnotationHelper::CalcArea(WvParmAnnotation* a, QWidget* window, CRect* rect)
{
    if (a == nullptr || window == nullptr)
        return 0.0f;
    // For other types the result is 0 and the area stored in the annotation is left as it was.
    const int type = a->GetType();
    if (type != ANNO_RECT && type != ANNO_ELLIPSE && type != ANNO_POLYGON)
        return 0.0f;
    // Measured at 100 percent, so the view's zoom does not change the area.
    const CRect r0 = rect ? *rect : a->CalcBoundaryRect(100.0f);
    const int w = r0.Width(), h = r0.Height();
    float area = 0.0f;
    if (type == ANNO_RECT) {
        area = static_cast<float>(w) * static_cast<float>(h) * kSquareKmPerPixel;
    } else if (w > 0 && h > 0) {
        // The silhouette unturned: turning a shape keeps its area.
        const CRect box(0, 0, w, h);
        WvDCAnnotation surface(nullptr, &box);
        surface.SetTrans(100);
        surface.SetBackgroundColor(0, TRUE);
        surface.SetStartPosition(r0.TopLeft());
        surface.DrawData(a, TRUE, 1.0f);
        const auto* bits = static_cast<const uint8_t*>(surface.GetDIBits(w, h, FALSE));
        if (bits != nullptr) {
            // The buffer is read as one run of three-byte pixels, h rows of the bitmap's own row
            // width, which need not equal w.
            const std::size_t bytes = static_cast<std::size_t>(WvMemDCBitmapWidth(w)) * 3 * static_cast<std::size_t>(h);
            for (std::size_t k = 0; k < bytes; k += 3)
                if (bits[k] | bits[k + 1] | bits[k + 2])
                    area += kSquareKmPerPixel;
        }
    }
    // An empty box or a missing pixel buffer stores 0.
    a->SetArea(area);
    return area;
}

// ---- hit testing and handles ----

WvParmAnnotation* WvUIAnnotationHelper::CheckAnnotation(CPoint point, int& index)
{
    // On a miss the result is null and index -1, but m_move and m_resize keep their earlier
    // values, so the caller must not read them as a hit.
    index = -1;
    for (int i = static_cast<int>(m_masks.size()) - 1; i >= 0; --i) {
        WvParmAnnotation* a = m_list ? m_list->GetParameter(i) : nullptr;
        if (a == nullptr)
            continue;
        if (!m_masks[i]) {
            // Far from the point: no need to render it to know it is missed.
            const Placement where = Place(*a);
            CRect reach(where.rect);
            reach.OffsetRect(where.start + m_origin);
            // Handles stand out beyond the box, so the reach is widened lest a click on a handle's
            // outer part be skipped.
            reach.InflateRect(2 * WvDCAnnotation::kHandleHalf, 2 * WvDCAnnotation::kHandleHalf);
            if (!reach.PtInRect(point))
                continue;
        }
        WvDCAnnotation* m = GetDCAlpha(i);
        if (m == nullptr)
            continue;
        // From window to mask coordinates: point 130, origin 10 and start 100 give 20.
        const CPoint q = point - m_origin - m->GetStartPosition();
        CPoint centre;
        m_handleIndex = -1;
        m_edge = m->PtInEdge(q, centre, m_handleIndex);
        if (m_edge == 0) {
            const CRect r = m->GetRect();
            if (!r.PtInRect(q))
                continue;
            const QImage& image = m->GetSelectedImage();
            // The rectangle's corner can be negative, while image pixels count from 0: q.x 5 with
            // left -8 reads column 13. A black pixel lets the click through to an annotation
            // below.
            const int x = q.x - r.left, y = q.y - r.top;
            if (!image.valid(x, y) || image.pixelColor(x, y).blue() == 0)
                continue;
            m_move = TRUE;
            m_resize = FALSE;
            index = i;
            SetCursor(Qt::SizeAllCursor);
            break;
        }
        index = i;
        // A handle starts a resize only if m_move was already set, the state in which handles are
        // drawn; otherwise it counts as a plain hit.
        if (m_move) {
            m_resize = TRUE;
            static constexpr Qt::CursorShape kHandleCursors[4] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                                  Qt::SizeBDiagCursor, Qt::SizeHorCursor};
            // Opposite handles share a cursor: edges 2 and 6 both give entry 1, the vertical one.
            SetCursor(kHandleCursors[(m_edge - 1) % 4]);
        } else {
            m_resize = FALSE;
            SetCursor(Qt::SizeAllCursor);
        }
        break;
    }
    return index >= 0 && m_list ? m_list->GetParameter(index) : nullptr;
}

BOOL WvUIAnnotationHelper::CheckAnnotationEdge(CPoint point, int index)
{
    WvDCAnnotation* m = GetDCAlpha(index);
    if (m == nullptr)
        return FALSE;
    CPoint centre;
    // Overwrites m_handleIndex but leaves m_edge, the move flags and the cursor alone.
    m_handleIndex = -1;
    return m->PtInEdge(point - m_origin - m->GetStartPosition(), centre, m_handleIndex) != 0;
}

void WvUIAnnotationHelper::DrawAnnotationSelectedEdge(WvPainter* dc, int, int)
{
    // Without a selection the index is -1 and GetDC returns null, so nothing is drawn.
    WvDCAnnotation* d = GetDC(m_selected);
    if (dc == nullptr || !m_move || !m_copy || d == nullptr)
        return;
    const CPoint p = d->GetStartPosition() + m_origin;
    if (m_window) {
        CRect placed(d->GetRect());
        placed.OffsetRect(p);
        CRect visible;
        if (!visible.IntersectRect(placed, CRect(0, 0, m_window->width(), m_window->height())))
            return;
    }
    dc->SelectPen(PS_SOLID, 1, RGB(0, 0, 0));
    dc->SelectBrush(RGB(255, 255, 255));
    int count = 0;
    const CRect* handles = d->GetEdgeRect(count);
    for (int k = 0; k < count; ++k) {
        // Copied before shifting, since the handle rectangles belong to the surface and stay
        // relative to its start.
        CRect h(handles[k]);
        h.OffsetRect(p);
        dc->Ellipse(h);
    }
}

void WvUIAnnotationHelper::Invalidate()
{
    // update() queues the repaint, so callers may still change state before it runs.
    if (m_window)
        m_window->update();
}

void WvUIAnnotationHelper::SetCursor(Qt::CursorShape shape)
{
    if (m_window)
        m_window->setCursor(shape);
}
