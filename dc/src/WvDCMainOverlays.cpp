// Current vectors with their legend, and the graticule.
#include "WvDC/WvDCMain.h"

#include "PolylineInSight.h"

#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvCommonObj/WvWCVCtrl.h"
#include "WvParm/WvDataParmWCVList.h"
#include "WvProc/WvDataWCV.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

// A meridian or a parallel as drawn: its crossings on the screen, which
// of them lie inside the image, and its label.
struct WvDCGridLine {
    std::vector<CPoint> points;
    std::vector<bool> inside;
    const CString* label;
    bool column;
    int index;
};

namespace {

constexpr int kLegendCell = 40;
constexpr COLORREF kLegendTextBack = RGB(255, 255, 255);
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
    // The red texts stand on white of their own: the arrows below, often
    // red as well, would hide them.
    const int oldMode = SetBkMode(OPAQUE);
    const COLORREF oldBack = SetBkColor(kLegendTextBack);
    SetTextColor(RGB(255, 0, 0));
    const CPoint anchor = Buf2Screen(CPoint(0, m_nCountY));
    const int n = static_cast<int>(styles->GetCount());
    const int top = anchor.y - n * kLegendCell;
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    const CPen oldPen{GetPenStyle(), GetPenWidth(), GetPenColor()};
    SelectPen(PS_SOLID, 1, RGB(255, 255, 255));
    const CRect unit(anchor.x + kLegendCell, top - kLegendCell, anchor.x + 2 * kLegendCell, top);
    DrawText("m/s", unit, centred);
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
    SetBkColor(oldBack);
    SetBkMode(oldMode);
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

namespace {

// One label where it would stand: the text's box turned along the line.
struct GridLabel {
    CPoint at;      // where DrawGridLabel puts it
    CPoint on;      // the point of the line it stands for
    float direction = 0;
    bool right = false;
    std::array<std::array<double, 2>, 4> corners{};
};

// The box of text (width x height) drawn as DrawGridLabel draws it at
// `at`: turned by the whole tenths of a degree the font is turned by.
// across: the text on the other side of the line, its far edge on it.
GridLabel LabelBox(CPoint on, float direction, bool right, CSize extent, bool across = false)
{
    const double angle = static_cast<int>(10 * direction) / 10.0 * M_PI / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    CPoint at = on;
    if (across) {
        at.x -= static_cast<int>(std::lround(extent.cy * s));
        at.y -= static_cast<int>(std::lround(extent.cy * c));
    }
    GridLabel label{at, on, direction, right, {}};
    double x = at.x, y = at.y;
    if (right) {
        x -= static_cast<int>(extent.cx * c);
        y += static_cast<int>(extent.cx * s);
    }
    const double u[4] = {0, static_cast<double>(extent.cx), static_cast<double>(extent.cx), 0};
    const double v[4] = {0, 0, static_cast<double>(extent.cy), static_cast<double>(extent.cy)};
    for (int k = 0; k < 4; ++k)
        label.corners[k] = {x + u[k] * c + v[k] * s, y - u[k] * s + v[k] * c};
    return label;
}

// Two turned boxes overlap when no edge direction of either separates
// them (a gap of a pixel counts as touching).
bool Overlap(const GridLabel& a, const GridLabel& b)
{
    for (const GridLabel* box : {&a, &b})
        for (int e = 0; e < 2; ++e) {
            const double nx = box->corners[e + 1][1] - box->corners[e][1];
            const double ny = box->corners[e][0] - box->corners[e + 1][0];
            const double length = std::hypot(nx, ny);
            if (length == 0)
                continue;
            double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
            int which = 0;
            for (const GridLabel* other : {&a, &b}) {
                for (const auto& p : other->corners) {
                    const double d = (p[0] * nx + p[1] * ny) / length;
                    lo[which] = std::min(lo[which], d);
                    hi[which] = std::max(hi[which], d);
                }
                ++which;
            }
            if (hi[0] <= lo[1] - 1 || hi[1] <= lo[0] - 1)
                return false;
        }
    return true;
}

// Where labels go: each line takes the first of its places where its label
// lies inside the visible image, stands on no other label's point and
// covers no other label.
class GridLabelPlaces {
public:
    explicit GridLabelPlaces(const CRect& visible) : m_visible(visible) {}

    bool Fits(const GridLabel& label) const
    {
        for (const auto& p : label.corners)
            if (p[0] < m_visible.left || p[1] < m_visible.top || p[0] > m_visible.right ||
                p[1] > m_visible.bottom)
                return false;
        if (std::find(m_anchors.begin(), m_anchors.end(), label.on) != m_anchors.end())
            return false;
        return std::none_of(m_placed.begin(), m_placed.end(),
                            [&](const GridLabel& other) { return Overlap(label, other); });
    }
    void Take(const GridLabel& label)
    {
        m_placed.push_back(label);
        m_anchors.push_back(label.on);
    }
    bool Visible(CPoint p) const { return m_visible.PtInRect(p); }

private:
    CRect m_visible;
    std::vector<GridLabel> m_placed;
    std::vector<CPoint> m_anchors;
};

float Angle(CPoint a, CPoint b) { return WvUICommonObjUtil::CalcAngle(a.x, a.y, b.x, b.y); }

bool HasLabel(const WvDCGridLine& line) { return line.label != nullptr && !line.label->IsEmpty(); }

using DrawnLabels = std::vector<std::pair<const WvDCGridLine*, GridLabel>>;

// The first place of line's label that fits: beside a crossing inside the
// image (the first, then the later ones), then along the line between them;
// at each, on the label's own side of the line, else on the other.
std::optional<GridLabel> FindLabelPlace(const WvDCGridLine& line, CSize extent, const GridLabelPlaces& places)
{
    // Meridians end their label at the point, parallels start it there.
    const bool right = line.column;
    std::optional<GridLabel> chosen;
    auto consider = [&](CPoint at, float direction) {
        for (bool across : {false, true}) {
            if (chosen)
                return;
            const GridLabel label = LabelBox(at, direction, right, extent, across);
            if (places.Fits(label))
                chosen = label;
        }
    };
    for (size_t j = 1; j < line.points.size(); ++j)
        if (line.inside[j])
            consider(line.points[j], Angle(line.points[j - 1], line.points[j]));
    const int step = std::max(4, static_cast<int>(extent.cy) / 2);
    for (size_t j = 1; j < line.points.size() && !chosen; ++j) {
        const CPoint a = line.points[j - 1], b = line.points[j];
        const float direction = Angle(a, b);
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        for (double d = step; d < length && !chosen; d += step) {
            const CPoint at(static_cast<int>(a.x + (b.x - a.x) * d / length),
                            static_cast<int>(a.y + (b.y - a.y) * d / length));
            if (places.Visible(at))
                consider(at, direction);
        }
    }
    return chosen;
}

// One label a line, in the given order of lines, into drawn; the lines
// left without one.
std::vector<size_t> PlaceLabels(const std::vector<WvDCGridLine>& lines, const std::vector<CSize>& extents,
                                const std::vector<size_t>& order, GridLabelPlaces& places, DrawnLabels& drawn)
{
    drawn.clear();
    std::vector<size_t> failed;
    for (size_t n : order) {
        const WvDCGridLine& line = lines[n];
        if (!HasLabel(line))
            continue;
        const std::optional<GridLabel> chosen = FindLabelPlace(line, extents[n], places);
        if (!chosen) {
            failed.push_back(n);
            continue;
        }
        places.Take(*chosen);
        drawn.emplace_back(&line, *chosen);
    }
    return failed;
}

// The label again where a line leaves the image (not the first line), read
// along it and ending at its last crossing inside, where it covers no other.
void PlaceExitLabels(const std::vector<WvDCGridLine>& lines, const std::vector<CSize>& extents,
                     GridLabelPlaces& places, DrawnLabels& drawn)
{
    for (size_t n = 0; n < lines.size(); ++n) {
        const WvDCGridLine& line = lines[n];
        if (line.index == 0 || !HasLabel(line))
            continue;
        for (size_t j = 1; j < line.points.size(); ++j) {
            if (!line.inside[j - 1] || line.inside[j])
                continue;
            const GridLabel label =
                LabelBox(line.points[j - 1], Angle(line.points[j - 1], line.points[j]), true, extents[n]);
            if (!places.Fits(label))
                continue;
            places.Take(label);
            drawn.emplace_back(&line, label);
        }
    }
}

// Every line's label within visible: a line that found no room goes first
// next time, while that helps; then the labels where lines leave the image.
DrawnLabels ArrangeLabels(const std::vector<WvDCGridLine>& lines, const std::vector<CSize>& extents,
                          const CRect& visible)
{
    DrawnLabels drawn;
    std::vector<size_t> order(lines.size());
    for (size_t n = 0; n < order.size(); ++n)
        order[n] = n;
    GridLabelPlaces places(visible);
    std::vector<size_t> failed = PlaceLabels(lines, extents, order, places, drawn);
    for (size_t round = 0; !failed.empty() && round < lines.size(); ++round) {
        std::vector<size_t> next = failed;
        for (size_t n : order)
            if (std::find(failed.begin(), failed.end(), n) == failed.end())
                next.push_back(n);
        GridLabelPlaces trial(visible);
        const DrawnLabels kept = drawn;
        const std::vector<size_t> left = PlaceLabels(lines, extents, next, trial, drawn);
        if (left.size() >= failed.size()) {
            drawn = kept;
            break;
        }
        order = next;
        places = trial;
        failed = left;
    }
    PlaceExitLabels(lines, extents, places, drawn);
    return drawn;
}

}  // namespace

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
    const std::vector<WvDCGridLine> lines = GridLines(xs, ys, cols, rows, columnLabels, rowLabels);
    const CRect sight = PenSight(*this, static_cast<int>(lineWidth));
    for (const WvDCGridLine& line : lines)
        PolylineInSight(*this, line.points.data(), static_cast<int>(line.points.size()), sight);
    if (fontHeight > 0)
        DrawGridLabels(lines, textColour, transparentText, fontHeight);
    HideBeyondImage();
    SelectPen(oldPen.style, oldPen.width, oldPen.colour);
}

std::vector<WvDCGridLine> WvDCMain::GridLines(const int* xs, const int* ys, int cols, int rows,
                                          const CString* columnLabels, const CString* rowLabels) const
{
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
    // The meridians, then the parallels.
    std::vector<WvDCGridLine> lines;
    for (int i = 0; i < cols; ++i) {
        WvDCGridLine line{{}, {}, columnLabels ? &columnLabels[i] : nullptr, true, i};
        for (int j = 0; j < rows; ++j) {
            line.points.push_back(columnPoint(j * cols + i));
            line.inside.push_back(inside(j * cols + i));
        }
        lines.push_back(std::move(line));
    }
    for (int t = 0; t < rows; ++t) {
        WvDCGridLine line{{}, {}, rowLabels ? &rowLabels[t] : nullptr, false, t};
        for (int l = 0; l < cols; ++l) {
            line.points.push_back(rowPoint(t * cols + l));
            line.inside.push_back(inside(t * cols + l));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

CPoint WvDCMain::ImageEnd() const
{
    return CPoint(static_cast<int>(m_nOffsetX + (m_nCountX - m_nOriginX) * m_fScale + 0.5f),
                  static_cast<int>(m_nOffsetY + (m_nCountY - m_nOriginY) * m_fScale + 0.5f));
}

void WvDCMain::DrawGridLabels(const std::vector<WvDCGridLine>& lines, COLORREF textColour, BOOL transparentText,
                              DWORD fontHeight)
{
    // Labels lie over the lines, each whole inside the visible image: the
    // part of the surface on screen, clear of the margins' 3-pixel pen.
    const CRect surface = GetRect();
    const int shownWidth = m_shownSize.cx > 0 ? std::min(m_shownSize.cx, surface.Width()) : surface.Width();
    const int shownHeight = m_shownSize.cy > 0 ? std::min(m_shownSize.cy, surface.Height()) : surface.Height();
    const CPoint end = ImageEnd();
    const CRect visible(std::max(0, m_nOffsetX) + 2, std::max(0, m_nOffsetY) + 2, std::min(shownWidth, end.x) - 2,
                        std::min(shownHeight, end.y) - 2);
    if (transparentText)
        SetBkMode(TRANSPARENT);
    SetTextColor(textColour);
    SelectFont("tahoma", static_cast<int>(fontHeight), FW_THIN, false, 0);
    std::vector<CSize> extents;
    for (const WvDCGridLine& line : lines)
        extents.push_back(line.label != nullptr ? GetTextExtent(*line.label) : CSize(0, 0));
    const DrawnLabels drawn = ArrangeLabels(lines, extents, visible);
    SelectFont(nullptr, 0);
    for (const auto& [line, label] : drawn)
        DrawGridLabel(*line->label, label.at, label.direction, fontHeight, label.right);
}

void WvDCMain::HideBeyondImage()
{
    const CRect surface = GetRect();
    const int width = surface.Width();
    const int height = surface.Height();
    SelectPen(PS_SOLID, 3, kMarginColour);
    SelectBrush(kMarginColour);
    Rectangle(CRect(0, 0, width, m_nOffsetY));
    Rectangle(CRect(0, 0, m_nOffsetX, height));
    const CPoint end = ImageEnd();
    if (end.x < width)
        Rectangle(CRect(end.x, m_nOffsetY, width, height));
    if (end.y < height)
        Rectangle(CRect(0, end.y, width, height));
}
