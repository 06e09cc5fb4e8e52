/*
 * Draws a scale ruler sized to the ground that a view covers, and builds bounding rectangles from
 * points. The ruler path turns pixels into ground metres, picks a tick step and length per axis,
 * then turns the lengths back into pixels to size the drawing surface. The list form of SetRect
 * starts at the first point and widens the box through the point form.
 */
#include "WvCommonCtrl/WvUIUtil.h"

#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvDC/WvDCScaleRuler.h"

#include <algorithm>
#include <cmath>

namespace {

// One axis of the ruler: the whole tick steps that fit the available
// metres, and their sum.
struct RulerAxis {
    float step = 0.0f;
    int length = 0;  // metres
};

RulerAxis FitAxis(float available)
{
    RulerAxis axis;
    // The negated test also catches NaN, which fails the comparison; such input leaves step and
    // length at zero.
    if (!(available > 0.0f) || !std::isfinite(available))
        return axis;
    float low = 0.0f, high = available;
    WvUICommonObjUtil::MakeUnit(low, high, axis.step);
    if (!(axis.step > 0.0f))
        return axis;
    const float count = std::ceil(available / axis.step);
    axis.length = static_cast<int>(count * axis.step);
    return axis;
}

CString Kilometres(int metres)
{
    // Integer division drops the remainder, so 2500 metres reads "2".
    CString text;
    text.Format("%d", metres / 1000);
    return text;
}

}  // namespace

WvDCScaleRuler* WvUIUtil::DrawScaleRuler(WvPainter*, float zoom, int width, int height, float pixelSizeX,
                                         float pixelSizeY, int fontHeight, COLORREF fontColour, COLORREF lineColour)
{
    // Ground metres per screen pixel: a pixel size of 500 at zoom 2 gives 250. A zoom of zero or
    // less gives 0, which leaves both axes empty.
    const float sx = zoom > 0.0f ? pixelSizeX / zoom : 0.0f;
    const float sy = zoom > 0.0f ? pixelSizeY / zoom : 0.0f;
    // Text is measured on a scratch surface with the ruler's own font.
    const CRect scratchRect(0, 0, 1, 1);
    WvMemDC scratch(nullptr, &scratchRect);
    scratch.SelectFont("tahoma", fontHeight, FW_LIGHT);
    const int textWidth = scratch.GetTextExtent(Kilometres(width)).cx;
    const int textHeight = scratch.GetTextExtent(Kilometres(height)).cy;
    const RulerAxis x = FitAxis(static_cast<float>(width - textWidth - 20) * sx);
    const RulerAxis y = FitAxis(static_cast<float>(height - 2 * textHeight) * sy);
    const int labelWidth = scratch.GetTextExtent(Kilometres(x.length)).cx;
    const int labelHeight = scratch.GetTextExtent(Kilometres(y.length)).cy;
    // Back to pixels: 100000 metres at 250 metres per pixel make 400 pixels.
    const int sizeX = sx > 0.0f ? static_cast<int>(static_cast<float>(x.length) / sx) : 0;
    const int sizeY = sy > 0.0f ? static_cast<int>(static_cast<float>(y.length) / sy) : 0;

    const CRect rect(0, 0, sizeX + 2 * labelWidth + 20, sizeY + 2 * labelHeight + 20);
    // The caller owns the returned ruler; nothing here deletes it.
    auto* ruler = new WvDCScaleRuler(nullptr, &rect);
    // The ticks are one step of ground apart, not the step count.
    ruler->SetData(labelWidth + 10, 10, sizeX, sizeY, x.step, y.step, sx, sy, fontHeight);
    ruler->SetFontColor(fontColour);
    ruler->SetLineColor(lineColour);
    ruler->DrawRuler();
    return ruler;
}

CRect WvUIUtil::SetRect(const WvParmAnnotation::PointList* points)
{
    if (points == nullptr || points->IsEmpty())
        return CRect();
    POSITION pos = points->GetHeadPosition();
    const CPoint first = points->GetNext(pos)->GetPoint();
    // Seeding with the first point keeps the origin out of the box: (5,9) and (2,12) give left 2,
    // top 9, right 5, bottom 12.
    CRect box(first.x, first.y, first.x, first.y);
    while (pos != nullptr)
        SetRect(box, points->GetNext(pos)->GetPoint());
    return box;
}

CRect WvUIUtil::SetRect(CRect& rect)
{
    rect.NormalizeRect();
    return rect;
}

CRect WvUIUtil::SetRect(CRect& rect, CPoint point)
{
    rect.left = std::min<int>(rect.left, point.x);
    rect.top = std::min<int>(rect.top, point.y);
    rect.right = std::max<int>(rect.right, point.x);
    rect.bottom = std::max<int>(rect.bottom, point.y);
    return rect;
}
