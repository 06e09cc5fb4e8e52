/*
 * Maps points of the data image to the screen and draws coastlines and contours there. SetData,
 * SetPositionData and CopyAttribute store the size, zoom, offset and rotation that Unrotate and
 * Buf2Screen apply, so they must be current before anything is drawn. The line-drawing methods put
 * the previous pen back when they finish.
 */
#include "WvDC/WvDCMain.h"

#include "PolylineInSight.h"

#include "WvCommonObj/WvDataCoastLine.h"
#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvProc/WvDataContour.h"
#include "WvProc/WvVertex.h"

#include <cmath>
#include <vector>

WvDCMain::WvDCMain(CDC* target, const CRect* rect, Contents contents)
    : WvMemDC(target, rect, contents), m_nCountX(GetRect().Width()), m_nCountY(GetRect().Height())
{
}

WvDCMain::~WvDCMain() = default;

void WvDCMain::SetData(float* data, int countX, int countY, float min, float max, float fill)
{
    // Equal limits are spread by half their magnitude: 10 and 10 become 5 and 15.
    if (min == max) {
        max = max + std::fabs(max) / 2;
        min = min - std::fabs(min) / 2;
    }
    m_pData = data;
    m_nCountX = countX;
    m_nCountY = countY;
    m_fMin = min;
    m_fMax = max;
    m_fFill = fill;
    m_dataRect.SetRect(0.0f, 0.0f, static_cast<float>(countX), static_cast<float>(countY), FALSE);
}

void WvDCMain::GetGridCount(int& x, int& y) const
{
    x = m_nGridCountX;
    y = m_nGridCountY;
}

void WvDCMain::SetPositionData(float scale, int offsetX, int offsetY, int originX, int originY)
{
    m_fScale = scale;
    m_nOffsetX = offsetX;
    m_nOffsetY = offsetY;
    m_nOriginX = originX;
    m_nOriginY = originY;
}

int WvDCMain::CopyAttribute(WvMemDC* image)
{
    m_fImageAngle = image->GetRotateAngle();
    m_nImageOriginX = image->GetRect().left;
    m_nImageOriginY = image->GetRect().top;
    return 1;
}

CPoint WvDCMain::Unrotate(CPoint p) const
{
    // The order matters: the turn is about (0, 0), and the image origin is subtracted from the
    // turned point, before the conversion that needs the row count.
    if (m_fImageAngle != 0.0f)
        p = WvUICommonObjUtil::RotatePoint(0, 0, p.x, p.y, m_fImageAngle, 0);
    p.x -= m_nImageOriginX;
    p.y -= m_nImageOriginY;
    return WvUICommonObjUtil::ConvertPointData2DC(p, m_nCountY);
}

CPoint WvDCMain::Buf2Screen(CPoint point) const
{
    const CPoint p = Unrotate(point);
    return CPoint(static_cast<int>(m_nOffsetX + (p.x - m_nOriginX) * m_fScale),
                  static_cast<int>(m_nOffsetY + (p.y - m_nOriginY) * m_fScale));
}

CRect WvDCMain::Buf2Screen(CRect rect) const
{
    // The corners are mapped separately and not normalised, so a mapping that swaps their order
    // gives a negative width or height.
    return CRect(Buf2Screen(rect.TopLeft()), Buf2Screen(rect.BottomRight()));
}

void WvDCMain::DrawCoastLine(CPoint* points, int count, COLORREF colour, float, BYTE width)
{
    if (points == nullptr || count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        const CPoint p = Unrotate(points[i]);
        // Overwrites the caller's array with screen points, so the same array must not be passed
        // again. Truncation comes before the offset here, after it in Buf2Screen: at -1 from the
        // origin, scale 1.5 and offset 5, this gives 4 and Buf2Screen 3.
        points[i] = CPoint(static_cast<int>((p.x - m_nOriginX) * m_fScale) + m_nOffsetX,
                           static_cast<int>((p.y - m_nOriginY) * m_fScale) + m_nOffsetY);
    }
    const CPen old{GetPenStyle(), GetPenWidth(), GetPenColor()};
    const int pen = width != 0 ? width : static_cast<BYTE>(m_fScale);
    SelectGeometricPen(PS_SOLID, pen, colour);
    PolylineInSight(*this, points, count, PenSight(*this, pen));
    SelectPen(old.style, old.width, old.colour);
}

void WvDCMain::DrawMaskCloud(BYTE* data, COLORREF colour, float)
{
    if (data == nullptr || m_pCoastLine == nullptr)
        return;
    const CPen old{GetPenStyle(), GetPenWidth(), GetPenColor()};
    SelectGeometricPen(PS_SOLID, static_cast<int>(m_fScale), colour);
    // Converted points go into this buffer, reused from line to line, so the coastline keeps its
    // data coordinates for the next drawing.
    std::vector<CPoint> screen;
    for (int n = 0; n < m_pCoastLine->GetCount(); ++n) {
        int count = 0;
        const CPoint* points = m_pCoastLine->GetData(n, count);
        if (points == nullptr || count <= 0)
            continue;
        screen.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            screen[static_cast<size_t>(i)] = Buf2Screen(points[i]);
        Polyline(screen.data(), count);
    }
    SelectPen(old.style, old.width, old.colour);
}

int WvDCMain::DrawContour(CTypedPtrList<CPtrList, WvDataContour*>* contours, int gridX, int gridY, int lineSize)
{
    // Runs before the empty check, so a call without contours still updates the grid size; counts
    // of zero or less keep the old one.
    if (gridX > 0 && gridY > 0) {
        m_nGridCountX = gridX;
        m_nGridCountY = gridY;
    }
    if (contours == nullptr || contours->IsEmpty())
        return 0;
    for (POSITION pos = contours->GetHeadPosition(); pos != nullptr;) {
        WvDataContour* level = contours->GetNext(pos);
        DrawContourLine(level->GetLine(), level->GetStyle(), lineSize);
    }
    // A second pass, so that no level's lines cross over the labels.
    for (POSITION pos = contours->GetHeadPosition(); pos != nullptr;) {
        WvDataContour* level = contours->GetNext(pos);
        DrawContourLabel(level->GetLabel(), level->GetStyle());
    }
    return 1;
}

CPoint WvDCMain::ContourPoint(const WvVertex& vertex, int i) const
{
    // Vertex coordinates of 0 to 0.5 span the grid: 0.25 on 100 columns gives 50. The result is
    // cut to a whole number before scaling, so at high zoom points move in steps.
    return Buf2Screen(CPoint(static_cast<int>(vertex.GetX(i) * m_nGridCountX / 0.5f),
                             static_cast<int>(vertex.GetY(i) * m_nGridCountY / 0.5f)));
}

// Segments are consecutive pairs of points, not one polyline.
void WvDCMain::DrawContourLine(WvVertex* line, WvContourStyle* style, int lineSize)
{
    if (line == nullptr || style == nullptr)
        return;
    const CPen old{GetPenStyle(), GetPenWidth(), GetPenColor()};
    SelectPen(style->m_nLine, lineSize, style->m_crColor);
    // A last point without a partner is skipped: five points give 0-1 and 2-3.
    for (int i = 0; i + 1 < line->GetCount(); i += 2) {
        const CPoint a = ContourPoint(*line, i);
        const CPoint b = ContourPoint(*line, i + 1);
        MoveTo(a.x, a.y);
        LineTo(b.x, b.y);
    }
    SelectPen(old.style, old.width, old.colour);
}

void WvDCMain::DrawContourLabel(WvVertex* labels, WvContourStyle* style)
{
    if (labels == nullptr || style == nullptr)
        return;
    // Text colour and background mode are not put back, so later text on this surface inherits
    // them. The opaque background hides the lines behind the digits.
    SetTextColor(RGB(255, 0, 0));
    SetBkMode(OPAQUE);
    CString text;
    if (style->m_strText.IsEmpty())
        text.Format("%.2f", style->m_fLevel);
    else
        text.Format("%.2f, %s", style->m_fLevel, style->m_strText.GetString());
    // Measured once, as every label of a level carries the same text.
    const CSize size = GetTextExtent(text);
    for (int i = 0; i < labels->GetCount(); ++i) {
        CPoint p = ContourPoint(*labels, i);
        p.y -= 7;
        TextOut(p.x - size.cx / 2, p.y - size.cy / 2, text);
    }
}
