/*
 * Plots band values of several series as lines with square markers, band index across and value
 * up. DrawSpectralProfile fixes the value range first, since InitGraph and the point mapping come
 * after it, then draws the data, titles and ticks. With no series it stops after the boundary and
 * returns 0.
 */
#include "WvDC/WvDCSpectralProfile.h"

#include "WvCommonObj/WvSpectralBand.h"

WvDCSpectralProfile::WvDCSpectralProfile(CDC* target, const CRect* rect) : WvDCGraph(target, rect)
{
    m_alignAxisY = 1;
}

WvDCSpectralProfile::~WvDCSpectralProfile() = default;

int WvDCSpectralProfile::DrawSpectralProfile(WvSpectralBandList* series, WvSpectralBand* current, float min,
                                             float max)
{
    m_series = series;
    // A flat range would have no height, so it is widened by half each way: 10 to 10 becomes 5 to
    // 15.
    if (min == max) {
        max += max / 2;
        min -= min / 2;
    }
    WvSpectralBand* longest = nullptr;
    for (POSITION pos = series ? series->GetHeadPosition() : nullptr; pos != nullptr;) {
        WvSpectralBand* s = series->GetNext(pos);
        if (s != nullptr && (longest == nullptr || s->GetCount() > longest->GetCount()))
            longest = s;
    }
    const int count = longest ? longest->GetCount() : 0;
    // Bands sit on whole numbers, and the extra half at the left keeps band 0 off the axis.
    m_range = FRect(-0.5f, min, static_cast<float>(count) + 0.5f, max, FALSE);
    InitGraph();
    DrawBoundary();
    if (DrawData(current) == 0)
        return 0;
    DrawBoundaryOutside();
    if (m_hasAxisX)
        DrawAxisXTitle();
    if (m_hasAxisY)
        DrawAxisYTitle();
    DrawTickX(longest);
    DrawTickY(21);
    return 1;
}

int WvDCSpectralProfile::DrawData(WvSpectralBand* current)
{
    if (m_series == nullptr || m_series->IsEmpty())
        return 0;
    bool currentListed = false;
    for (POSITION pos = m_series->GetHeadPosition(); pos != nullptr;) {
        WvSpectralBand* s = m_series->GetNext(pos);
        DrawOneData(s, nullptr);
        // The current series is only compared by address here and is drawn only if it is in the
        // list. Drawing it again in red after the loop puts it above the others.
        currentListed = currentListed || (current != nullptr && s == current);
    }
    if (currentListed) {
        DWORD red = RGB(255, 0, 0);
        DrawOneData(current, &red);
    }
    return static_cast<int>(m_series->GetCount());
}

int WvDCSpectralProfile::DrawOneData(WvSpectralBand* series, DWORD* colour)
{
    if (series == nullptr)
        return 0;
    const COLORREF c = colour ? *colour : series->GetLineColor();
    const ScopedPen pen(*this, m_penStyle, m_lineWidth, c);
    SelectBrush(c);
    const int e = m_edgeSize;
    int drawn = 0;
    for (int k = 0; k < series->GetCount(); ++k) {
        if (!series->IsDraw(k))
            continue;
        const CPoint p = m_range.GetPoint(m_plot, static_cast<float>(k), series->GetBandData(k));
        // Tests the points drawn, not k, because leading bands may be hidden. A hidden band in the
        // middle is bridged by a straight line between its neighbours.
        if (drawn == 0)
            MoveTo(p.x, p.y);
        else
            LineTo(p.x, p.y);
        Rectangle(CRect(p.x - e, p.y - e, p.x + e, p.y + e));
        ++drawn;
    }
    return drawn;
}

int WvDCSpectralProfile::DrawTickX(WvSpectralBand* longest)
{
    const int count = longest ? longest->GetCount() : 0;
    DrawTicksX(count, [longest](int k) { return longest->GetBandName(k); }, -0.5f);
    return 1;
}

int WvDCSpectralProfile::DrawTickY(int count)
{
    DrawTicksY(count, m_labelFontHeight, false);
    return 1;
}
