/*
 * Lays out a chart on a memory surface: a plot rectangle with a frame, titles and ticks around it.
 * The setters record titles and margins, and InitGraph combines them with m_range and the font
 * then selected into m_plot, so these must be settled before it runs. The drawing methods read
 * m_plot afterwards, and tick values become pixels through m_range.GetPoint.
 */
#include "WvDC/WvDCGraph.h"

WvDCGraph::WvDCGraph(CDC* target, const CRect* rect) : WvMemDC(target, rect)
{
    const CRect r = GetRect();
    // Stands until InitGraph replaces it: a 400 x 300 surface gives left 20, top 10, right 390,
    // bottom 260.
    m_plot = CRect(20, 10, r.Width() - 10, r.Height() - 40);
}

WvDCGraph::~WvDCGraph() = default;

// The old pen is read in the initialiser list, before the body selects the new one; otherwise the
// destructor would put the new pen back. Only a reference to dc is kept, so dc must outlive this
// object.
WvDCGraph::ScopedPen::ScopedPen(WvPainter& dc, int style, int width, COLORREF colour)
    : m_dc(dc), m_previous{dc.GetPenStyle(), dc.GetPenWidth(), dc.GetPenColor()}
{
    dc.SelectPen(style, width, colour);
}

WvDCGraph::ScopedPen::~ScopedPen() { m_dc.SelectPen(m_previous.style, m_previous.width, m_previous.colour); }

void WvDCGraph::SetTitle(CString title)
{
    m_title = title;
    m_hasTitle = !title.IsEmpty();
}

void WvDCGraph::SetAxisX(CString title)
{
    m_axisX = title;
    m_hasAxisX = !title.IsEmpty();
}

void WvDCGraph::SetAxisY(CString title)
{
    m_axisY = title;
    m_hasAxisY = !title.IsEmpty();
}

void WvDCGraph::SetMargin(int x, int y)
{
    m_marginX = x;
    m_marginY = y;
}

void WvDCGraph::InitGraph()
{
    const CRect r = GetRect();
    int x0 = m_marginX, y0 = m_marginY;
    int w = r.Width() - 2 * m_marginX - 1;
    int h = r.Height() - 2 * m_marginY - 1;
    CString widest;
    widest.Format("%.0f", m_range.GetYMax());
    const CSize label = GetTextExtent(widest);
    int t = 0;
    if (m_hasTitle) {
        y0 += 15;
        t = 15;
    }
    // A title moves the top down by 15 and costs 15 of height, so the bottom stays put; an X title
    // takes 30 more below. Height 300, margin 10 and both titles give h = 279 - 45 = 234, from 25
    // to 259.
    h -= m_hasAxisX ? t + 30 : t;
    if (m_hasAxisY) {
        const int s = m_alignAxisY ? label.cy : label.cx;
        w -= s;
        x0 += s;
    }
    if (m_tickLabelSpace) {
        w -= label.cx + 15;
        x0 += label.cx + 15;
    }
    m_plot = CRect(x0, y0, x0 + w, y0 + h);
}

int WvDCGraph::DrawBoundary()
{
    FillSolidRect(m_plot, m_plotColour);
    // Polyline does not close a figure, so the fifth point repeats the first.
    const CPoint edges[5] = {{m_plot.left, m_plot.top},
                             {m_plot.right, m_plot.top},
                             {m_plot.right, m_plot.bottom},
                             {m_plot.left, m_plot.bottom},
                             {m_plot.left, m_plot.top}};
    Polyline(edges, 5);
    return 1;
}

int WvDCGraph::DrawBoundaryOutside()
{
    FillSolidRect(CRect(1, 1, m_plot.right, m_plot.top), m_outsideColour);
    FillSolidRect(CRect(1, m_plot.bottom + 1, m_plot.right, GetRect().bottom - 1), m_outsideColour);
    return 1;
}

void WvDCGraph::SelectChartFont(int height, int weight, int escapement)
{
    SelectFont("tahoma", height, weight, false, escapement);
    SetBkMode(TRANSPARENT);
    SetTextColor(RGB(0, 0, 0));
}

int WvDCGraph::DrawTitle()
{
    SelectChartFont(m_titleFontHeight, FW_BOLD);
    const CSize size = GetTextExtent(m_title);
    TextOut(m_plot.left + m_plot.Width() / 2 - size.cx / 2, m_plot.top - size.cy - 2, m_title);
    RestoreFont();
    return 1;
}

int WvDCGraph::DrawAxisXTitle()
{
    SelectChartFont(m_titleFontHeight, FW_BOLD);
    const CSize size = GetTextExtent(m_axisX);
    TextOut(m_plot.left + m_plot.Width() / 2 - size.cx / 2, m_plot.bottom + size.cy + 5, m_axisX);
    RestoreFont();
    return 1;
}

int WvDCGraph::DrawAxisYTitle()
{
    SelectChartFont(m_titleFontHeight, FW_BOLD, m_alignAxisY == 1 ? 900 : 0);
    const CSize size = GetTextExtent(m_axisY);
    // Turned by 90 degrees the text runs upwards, so it starts below the middle by half its
    // length. With the plot from 10 to 260 and a text 100 long it starts at 260 - 75 = 185 and
    // ends at 85.
    TextOut(m_marginX, m_plot.bottom - (m_plot.Height() - size.cx) / 2, m_axisY);
    RestoreFont();
    return 1;
}

void WvDCGraph::DrawTicksY(int count, int fontHeight, bool labelLast)
{
    if (count < 2)
        return;
    const float step = m_range.GetHeight() / static_cast<float>(count - 1);
    // With 20 ticks and m_tickCount 5, every is 20 / 4 = 5: ticks 0, 5, 10 and 15 get a number,
    // and labelLast adds tick 19. At 0 only labelLast can add one.
    const int every = m_tickCount > 1 ? count / (m_tickCount - 1) : 0;
    const ScopedPen pen(*this, m_penStyle, 1, RGB(0, 0, 0));
    SelectChartFont(fontHeight, FW_NORMAL);
    const UINT align = SetTextAlign(TA_RIGHT | TA_TOP);
    const int textHeight = GetTextExtent(m_axisX).cy;
    for (int i = 0; i < count; ++i) {
        const float v = m_range.GetYMin() + static_cast<float>(i) * step;
        const CPoint p = m_range.GetPoint(m_plot, m_range.GetXMin(), v);
        MoveTo(p.x, p.y);
        LineTo(p.x - 5, p.y);
        if ((every > 0 && i % every == 0) || (labelLast && i == count - 1)) {
            CString text;
            text.Format("%.0f", v);
            TextOut(p.x - 5, p.y - textHeight / 2, text);
        }
    }
    SetTextAlign(align);
    RestoreFont();
}

void WvDCGraph::DrawTicksX(int count, const std::function<CString(int)>& label, float firstMinor)
{
    const ScopedPen pen(*this, m_penStyle, 1, RGB(0, 0, 0));
    SelectChartFont(m_labelFontHeight, FW_NORMAL);
    const UINT align = SetTextAlign(TA_CENTER | TA_TOP);
    const float ymin = m_range.GetYMin();
    for (int k = 0; k < count; ++k) {
        const CPoint p = m_range.GetPoint(m_plot, static_cast<float>(k), ymin);
        TextOut(p.x, p.y + 2, label(k));
        MoveTo(p.x, p.y);
        LineTo(p.x, p.y + 5);
    }
    // Counted in halves so the last minor tick is reached exactly.
    for (int half = static_cast<int>(2 * firstMinor); half <= 2 * count - 1; ++half) {
        // Count 3 and firstMinor 0.5 run half from 1 to 5, positions 0.5 to 2.5; those at whole
        // numbers fall on the longer ticks already drawn.
        const CPoint p = m_range.GetPoint(m_plot, static_cast<float>(half) / 2, ymin);
        MoveTo(p.x, p.y);
        LineTo(p.x, p.y + 3);
    }
    SetTextAlign(align);
    RestoreFont();
}
