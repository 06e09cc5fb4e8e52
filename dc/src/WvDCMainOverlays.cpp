// Current vectors with their legend, and the graticule.
#include "WvDC/WvDCMain.h"

#include "PolylineInSight.h"

#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvCommonObj/WvWCVCtrl.h"
#include "WvParm/WvDataParmWCVList.h"
#include "WvProc/WvDataWCV.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kLegendCell = 40;
constexpr COLORREF kMarginColour = 0x333333;

bool Inside(CPoint p, CSize size) { return p.x >= 0 && p.x <= size.cx && p.y >= 0 && p.y <= size.cy; }

int RoundHalfUp(double v) { return static_cast<int>(v + 0.5); }

}  // namespace

int WvDCMain::DrawWCV(WvWCVCtrl* vectors, CSize dataSize)
{
    if (vectors == nullptr)
        return 0;
    auto* list = vectors->GetWCVDataListPtr();
    WvDataParmWCVList* styles = vectors->GetWCVStyeListPtr();
    if (list == nullptr || styles == nullptr || list->IsEmpty() || styles->GetCount() == 0)
        return 0;
    const float head = 4 * m_fScale;
    const int lineWidth = styles->GetLineSize();
    const CPen oldPen{GetPenStyle(), GetPenWidth(), GetPenColor()};
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        const WvDataWCV* vector = list->GetNext(pos);
        const WvWCVStyle* style = styles->FindStyle(vector->GetVelocity());
        if (style == nullptr)
            continue;
        SelectBrush(style->m_crColor);
        SelectPen(style->m_nLine, lineWidth, style->m_crColor);
        const CPoint origin = vector->GetOriginPos();
        const CPoint target = vector->GetTargetPos();
        if (Inside(origin, dataSize) && Inside(target, dataSize))
            DrawWCVArrow(Buf2Screen(origin), Buf2Screen(target), head, head, nullptr, nullptr);
    }
    SelectPen(oldPen.style, oldPen.width, oldPen.colour);
    DrawWCVScale(styles);
    return 1;
}

void WvDCMain::DrawWCVArrow(CPoint from, CPoint to, float headWidth, float headLength, const CPen* linePen,
                            const CPen* headPen)
{
    if (from == to)
        return;
    const CPen old{GetPenStyle(), GetPenWidth(), GetPenColor()};
    const double a = std::atan2(static_cast<double>(to.y - from.y), static_cast<double>(to.x - from.x));
    if (linePen != nullptr)
        SelectPen(linePen->style, linePen->width, linePen->colour);
    MoveTo(from.x, from.y);
    LineTo(to.x, to.y);
    const double bx = to.x - headLength * std::cos(a);
    const double by = to.y - headLength * std::sin(a);
    const double hx = headWidth * std::sin(a) / 2;
    const double hy = headWidth * std::cos(a) / 2;
    const CPoint triangle[3] = {to, CPoint(RoundHalfUp(bx - hx), RoundHalfUp(by + hy)),
                                CPoint(RoundHalfUp(bx + hx), RoundHalfUp(by - hy))};
    if (headPen != nullptr)
        SelectPen(headPen->style, headPen->width, headPen->colour);
    Polygon(triangle, 3);
    if (linePen != nullptr || headPen != nullptr)
        SelectPen(old.style, old.width, old.colour);
}

// A column of 40-pixel cells standing on the image's bottom-left corner:
// the speed of each class beside its colour, "m/s" above the colours.
void WvDCMain::DrawWCVScale(WvDataParmWCVList* styles)
{
    if (styles == nullptr || styles->GetCount() == 0)
        return;
    SetBkMode(TRANSPARENT);
    SetTextColor(RGB(255, 0, 0));
    const CPoint anchor = Buf2Screen(CPoint(0, m_nCountY));
    const int n = static_cast<int>(styles->GetCount());
    const int top = anchor.y - n * kLegendCell;
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    const CPen oldPen{GetPenStyle(), GetPenWidth(), GetPenColor()};
    SelectPen(PS_SOLID, 1, RGB(255, 255, 255));
    DrawText("m/s", CRect(anchor.x + kLegendCell, top - kLegendCell, anchor.x + 2 * kLegendCell, top), centred);
    for (int i = 0; i < n; ++i) {
        const WvWCVStyle& style = *styles->GetParameter(i);
        const CRect text(anchor.x, top + kLegendCell * i, anchor.x + kLegendCell, top + kLegendCell * (i + 1));
        CRect colour = text;
        colour.OffsetRect(kLegendCell, 0);
        CString level;
        level.Format("%.2f", style.m_fLevel);
        DrawText(level, text, centred);
        FillSolidRect(colour, style.m_crColor);
        Frame(colour);
    }
    SelectPen(oldPen.style, oldPen.width, oldPen.colour);
}

// Labels stand on their point, turned along the line; a right-aligned
// label ends at the point.
void WvDCMain::DrawGridLabel(const CString& label, CPoint at, float direction, DWORD fontHeight, bool right)
{
    // At a high zoom most labels of the grid lie far off the surface, and
    // laying out text costs the same there: a label reaches no farther from
    // its point than twice its length in font heights.
    const int reach = static_cast<int>(fontHeight) * 2 * (label.GetLength() + 2);
    CRect sight = GetRect();
    sight.InflateRect(reach, reach);
    if (!sight.PtInRect(at))
        return;
    const int escapement = static_cast<int>(10 * direction);
    SelectFont("tahoma", static_cast<int>(fontHeight), FW_THIN, false, escapement);
    if (right) {
        const double width = GetTextExtent(label).cx;
        const double angle = escapement / 10.0 * M_PI / 180.0;
        at.x -= static_cast<int>(width * std::cos(angle));
        at.y += static_cast<int>(width * std::sin(angle));
    }
    TextOut(at.x, at.y, label);
    SelectFont(nullptr, 0);
}

void WvDCMain::DrawGridData(BOOL show, int* xs, int* ys, int cols, int rows, CString* columnLabels,
                            CString* rowLabels, COLORREF lineColour, COLORREF textColour, BOOL transparentText,
                            DWORD fontHeight, DWORD lineWidth)
{
    m_bShowGrid = show;
    m_pGridX = xs;
    m_pGridY = ys;
    m_pColumnLabels = columnLabels;
    m_pRowLabels = rowLabels;
    m_nGridCountX = cols;
    m_nGridCountY = rows;
    if (!show || xs == nullptr || ys == nullptr || cols <= 0 || rows <= 0)
        return;

    const CPen oldPen{GetPenStyle(), GetPenWidth(), GetPenColor()};
    SelectGeometricPen(PS_SOLID, static_cast<int>(lineWidth), lineColour);
    if (transparentText)
        SetBkMode(TRANSPARENT);
    SetTextColor(textColour);

    auto inside = [&](int k) { return xs[k] >= 0 && xs[k] < m_nCountX && ys[k] >= 0 && ys[k] < m_nCountY; };
    // Columns round their scaled positions, rows truncate them.
    auto columnPoint = [&](int k) {
        const CPoint p = WvUICommonObjUtil::ConvertPointData2DC(xs[k], ys[k], m_nCountY);
        return CPoint(static_cast<int>((p.x - m_nOriginX) * m_fScale + 0.5f) + m_nOffsetX,
                      static_cast<int>((p.y - m_nOriginY) * m_fScale + 0.5f) + m_nOffsetY);
    };
    auto rowPoint = [&](int k) {
        const CPoint p = WvUICommonObjUtil::ConvertPointData2DC(xs[k], ys[k], m_nCountY);
        return CPoint(static_cast<int>(m_nOffsetX + (p.x - m_nOriginX) * m_fScale),
                      static_cast<int>(m_nOffsetY + (p.y - m_nOriginY) * m_fScale));
    };
    auto angle = [](CPoint a, CPoint b) { return WvUICommonObjUtil::CalcAngle(a.x, a.y, b.x, b.y); };

    const CRect sight = PenSight(*this, static_cast<int>(lineWidth));
    std::vector<CPoint> line;
    // Where a meridian's first label sits: a parallel's label goes on to
    // its next crossing instead of over it.
    std::vector<CPoint> columnAnchors;
    for (int i = 0; i < cols; ++i) {
        line.assign(1, columnPoint(i));
        bool labelled = false;
        for (int j = 1; j < rows; ++j) {
            const int k = j * cols + i;
            const int previous = (j - 1) * cols + i;
            line.push_back(columnPoint(k));
            if (fontHeight == 0 || columnLabels == nullptr)
                continue;
            const CPoint here = line[static_cast<size_t>(j)];
            const CPoint before = line[static_cast<size_t>(j - 1)];
            if (!labelled && inside(k)) {
                DrawGridLabel(columnLabels[i], here, angle(before, here), fontHeight, true);
                columnAnchors.push_back(here);
                labelled = true;
            } else if (labelled && i > 0 && inside(previous) && !inside(k)) {
                DrawGridLabel(columnLabels[i], before, angle(before, here), fontHeight, true);
            }
        }
        PolylineInSight(*this, line.data(), static_cast<int>(line.size()), sight);
    }
    for (int t = 0; t < rows; ++t) {
        line.clear();
        bool labelled = false;
        for (int l = 0; l < cols; ++l) {
            const int k = t * cols + l;
            line.push_back(rowPoint(k));
            if (l == 0 || fontHeight == 0 || rowLabels == nullptr)
                continue;
            const CPoint here = line[static_cast<size_t>(l)];
            const CPoint before = line[static_cast<size_t>(l - 1)];
            const bool taken = std::find(columnAnchors.begin(), columnAnchors.end(), here) != columnAnchors.end();
            if (!labelled && inside(k) && !taken) {
                DrawGridLabel(rowLabels[t], here, angle(before, here), fontHeight, false);
                labelled = true;
            } else if (labelled && t > 0 && inside(k - 1) && !inside(k)) {
                // Read along the line as the first label, ending at the
                // last crossing inside the image.
                DrawGridLabel(rowLabels[t], before, angle(before, here), fontHeight, true);
            }
        }
        PolylineInSight(*this, line.data(), static_cast<int>(line.size()), sight);
    }

    // Hide the graticule where it runs beyond the image.
    const CRect surface = GetRect();
    const int width = surface.Width();
    const int height = surface.Height();
    SelectPen(PS_SOLID, 3, kMarginColour);
    SelectBrush(kMarginColour);
    Rectangle(CRect(0, 0, width, m_nOffsetY));
    Rectangle(CRect(0, 0, m_nOffsetX, height));
    const int xe = static_cast<int>(m_nOffsetX + (m_nCountX - m_nOriginX) * m_fScale + 0.5f);
    if (xe < width)
        Rectangle(CRect(xe, m_nOffsetY, width, height));
    const int ye = static_cast<int>(m_nOffsetY + (m_nCountY - m_nOriginY) * m_fScale + 0.5f);
    if (ye < height)
        Rectangle(CRect(0, ye, width, height));
    SelectPen(oldPen.style, oldPen.width, oldPen.colour);
}
