/*
 * Plots sampled curves in the chart area of WvDCGraph, either one curve of counts or two curves
 * with an optional palette curve and limit markers. Both entry points set m_range first, because
 * InitGraph measures its Y maximum to place m_plot. The frame comes next, since it fills the plot
 * and would cover curves drawn earlier. Each curve is given its own range, so different scales can
 * share one plot.
 */
#include "WvDC/WvDCHistogram.h"

#include "WvUtil/WvMath.h"

#include <algorithm>
#include <vector>

namespace {

constexpr COLORREF kPaletteCurve = RGB(0x80, 0, 0);

// Smallest and largest of the values that are numbers (1e38 and -1e38
// when none is).
void ValidRange(const float* v, int n, float& lo, float& hi)
{
    lo = 1e38f;
    hi = -1e38f;
    for (int i = 0; i < n; ++i)
        if (WvMath::IsValidFpclass(v[i])) {
            lo = std::min(lo, v[i]);
            hi = std::max(hi, v[i]);
        }
}

}  // namespace

WvDCHistogram::WvDCHistogram(CDC* target, const CRect* rect) : WvDCGraph(target, rect) {}

WvDCHistogram::~WvDCHistogram() = default;

// A point that is not a number breaks the curve: it has no place to be
// drawn at, and a line towards infinity would have no end.
int WvDCHistogram::DrawData(float* x, float* y, int n, FRect& range, COLORREF colour)
{
    const ScopedPen pen(*this, m_penStyle, m_lineWidth, colour);
    std::vector<CPoint> run;
    run.reserve(static_cast<std::size_t>(n));
    // The extra pass at i == n draws the last run; i < n is tested first, so x[n] is not read.
    // With n = 5 and y[2] invalid, points 0-1 are drawn at i = 2 and points 3-4 at i = 5.
    for (int i = 0; i <= n; ++i) {
        if (i < n && WvMath::IsValidFpclass(x[i]) && WvMath::IsValidFpclass(y[i])) {
            run.push_back(range.GetPoint(m_plot, x[i], y[i]));
            continue;
        }
        Polyline(run.data(), static_cast<int>(run.size()));
        run.clear();
    }
    return 1;
}

int WvDCHistogram::DrawMinMax(float min, float max, FRect& range, COLORREF colour)
{
    const ScopedPen pen(*this, PS_SOLID, 2, colour);
    for (float v : {min, max}) {
        // Only the column is used; the Y minimum merely completes the point, as the line spans the
        // whole plot.
        const int column = range.GetPoint(m_plot, v, range.GetYMin()).x;
        MoveTo(column, m_plot.top);
        LineTo(column, m_plot.bottom);
    }
    return 1;
}

int WvDCHistogram::DrawAxisYLabel(int count)
{
    DrawTicksY(count, m_titleFontHeight, true);
    return 1;
}

int WvDCHistogram::DrawAxisXLabel(float* x, int n, int parts)
{
    SelectChartFont(m_titleFontHeight, FW_THIN);
    const int y = m_plot.bottom + 1;
    auto label = [](float v) {
        CString text;
        text.Format("%.2f", v);
        return text;
    };
    TextOut(m_plot.left, y, label(x[0]));
    for (int i = 1; i <= parts - 2; ++i) {
        // Inner labels are placed by index, not by value, so they agree with the curve only when x
        // is evenly spaced over the range. With n = 256 and parts = 3 the single inner label is
        // x[128], centred on the middle of the plot.
        const CString text = label(x[i * (n / (parts - 1))]);
        TextOut(m_plot.left + i * (m_plot.Width() / (parts - 1)) - GetTextExtent(text).cx / 2, y, text);
    }
    const CString last = label(x[n - 1]);
    TextOut(m_plot.right - GetTextExtent(last).cx, y, last);
    RestoreFont();
    return 0;
}

void WvDCHistogram::DrawHistogram(float* x, float* counts, int n, float xMin, float xMax)
{
    if (x == nullptr || counts == nullptr || n < 1)
        return;
    float lo = 1e38f, hi = -1e38f;
    for (int i = 0; i < n; ++i) {
        lo = std::min(lo, counts[i]);
        hi = std::max(hi, counts[i]);
    }
    m_range = FRect(xMin, lo, xMax, hi, FALSE);
    InitGraph();
    DrawBoundary();
    DrawData(x, counts, n, m_range, m_lineColour);
    if (m_hasAxisX) {
        DrawAxisXLabel(x, n, 3);
        DrawAxisXTitle();
    }
    if (m_hasAxisY) {
        DrawAxisYLabel(20);
        DrawAxisYTitle();
    }
}

void WvDCHistogram::DrawColorScale(float* x, float* y, float* x2, float* y2, int n, float xMin, float xMax,
                                   float x2Min, float x2Max, BYTE* paletteIndexes)
{
    if (x == nullptr || y == nullptr || x2 == nullptr || y2 == nullptr || n < 1)
        return;
    float lo = 0, hi = 0, lo2 = 0, hi2 = 0;
    ValidRange(y, n, lo, hi);
    ValidRange(y2, n, lo2, hi2);
    m_range = FRect(xMin, lo, xMax, hi, FALSE);
    FRect total(x2Min, lo2, x2Max, hi2, FALSE);
    // No Y tick numbers are drawn here, so InitGraph need not keep room for them. The setting
    // stays off for later calls on this object.
    m_tickLabelSpace = FALSE;
    InitGraph();
    DrawBoundary();
    // Drawn first so that the m_range curve lies over it.
    DrawData(x2, y2, n, total, m_totalLineColour);
    DrawData(x, y, n, m_range, m_lineColour);
    if (paletteIndexes != nullptr && n == 256) {
        float values[256];
        for (int i = 0; i < 256; ++i)
            values[i] = paletteIndexes[i];
        float plo = 0, phi = 0;
        ValidRange(values, 256, plo, phi);
        // The palette gets a vertical scale of its own: indexes from 10 to 200 fill the full
        // height.
        FRect own(xMin, plo, xMax, phi, FALSE);
        DrawData(x2, values, 256, own, kPaletteCurve);
    }
    // Measured against total, so the lines mark xMin and xMax within x2Min to x2Max.
    DrawMinMax(xMin, xMax, total, m_minMaxColour);
    if (m_hasAxisX) {
        DrawAxisXLabel(x, n, 3);
        DrawAxisXTitle();
    }
    if (m_hasAxisY)
        DrawAxisYTitle();
}
