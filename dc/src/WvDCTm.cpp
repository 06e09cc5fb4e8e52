/*
 * Plots a value per row against the row's index, with the row times as tick labels. DrawGraph
 * collects the rows and the time format in members, which DrawData and DrawTick then read, so it
 * is the entry point for a full drawing.
 */
#include "WvDC/WvDCTm.h"

#include "WvDB/WvDataQuery.h"

#include <new>

WvDCTm::WvDCTm(CDC* target, const CRect* rect) : WvDCGraph(target, rect) {}

WvDCTm::~WvDCTm() = default;

void WvDCTm::DrawGraph(WvDataSttm* rows, BOOL autoRange, float& min, float& max, CString timeFormat)
{
    m_timeFormat = timeFormat;
    m_rows.clear();
    if (rows == nullptr)
        return;
    try {
        m_rows.reserve(static_cast<std::size_t>(rows->GetDataCount()));
    } catch (const std::bad_alloc&) {
        return;
    }
    for (int i = 0; i < rows->GetDataCount(); ++i)
        m_rows.push_back(rows->GetData(i));
    if (autoRange && !m_rows.empty()) {
        // min and max are references, so the caller gets the range found here. The widening below
        // works on copies and stays hidden from the caller.
        min = static_cast<float>(rows->GetMin());
        max = static_cast<float>(rows->GetMax());
    }
    float lo = min, hi = max;
    // Equal limits would leave no height: 8 to 8 becomes 4 to 12.
    if (lo == hi) {
        lo -= lo / 2;
        hi += hi / 2;
    }
    // Row i lies at x = i, so five rows span 0 to 4 and the end points touch the plot's edges.
    m_range = FRect(0, lo, static_cast<float>(m_rows.size()) - 1, hi, FALSE);
    InitGraph();
    DrawBoundary();
    DrawData();
    DrawBoundaryOutside();
    if (m_hasTitle)
        DrawTitle();
    if (m_hasAxisX)
        DrawAxisXTitle();
    if (m_hasAxisY)
        DrawAxisYTitle();
    DrawTick();
    DrawTickY(21);
}

int WvDCTm::DrawData()
{
    std::vector<CPoint> points;
    try {
        points.resize(m_rows.size());
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        points[i] = m_range.GetPoint(m_plot, static_cast<float>(i), static_cast<float>(m_rows[i]->GetTmfreq()));
    const ScopedPen pen(*this, m_penStyle, m_lineWidth, m_lineColour);
    Polyline(points.data(), static_cast<int>(points.size()));
    SelectBrush(m_lineColour);
    const int e = m_edgeSize;
    for (const CPoint& p : points)
        Rectangle(CRect(p.x - e, p.y - e, p.x + e, p.y + e));
    return 1;
}

int WvDCTm::DrawTick()
{
    DrawTicksX(static_cast<int>(m_rows.size()), [this](int i) { return m_rows[i]->GetTmtime().Format(m_timeFormat); },
               0.0f);
    return 1;
}

int WvDCTm::DrawTickY(int count)
{
    DrawTicksY(count, m_labelFontHeight, false);
    return 1;
}
