// The frame every chart draws in: a plot rectangle inside the surface, the
// value range that maps values onto it (y growing upwards), colours, a title
// and axis titles, and the layout rule that makes room for them and for the
// tick labels. A caller creates a chart for its window, sets margins,
// colours and titles, calls the chart's drawing operation and copies the
// surface out.
#pragma once

#include "WvDC/FRect.h"
#include "WvDC/WvMemDC.h"

#include <functional>

class WvDCGraph : public WvMemDC {
public:
    WvDCGraph(CDC* target, const CRect* rect);
    ~WvDCGraph() override;

    // An empty text also drops the room kept for it.
    void SetTitle(CString title);
    void SetAxisX(CString title);
    void SetAxisY(CString title);
    void SetMargin(int x, int y);
    void SetPlotColor(COLORREF colour) { m_plotColour = colour; }
    void SetLineColor(COLORREF colour) { m_lineColour = colour; }
    void SetTotalLineColor(COLORREF colour) { m_totalLineColour = colour; }
    void SetMinMaxColor(COLORREF colour) { m_minMaxColour = colour; }
    void SetLineWidth(int width) { m_lineWidth = width; }
    // Half the size of point markers.
    void SetEdgeSize(int size) { m_edgeSize = size; }
    // 1: the y-axis title reads upwards.
    void SetAlignAxisY(int align) { m_alignAxisY = align; }

    CRect GetDrawRect() const { return m_plot; }
    FRect GetFRect() const { return m_range; }

    // Lays out the plot rectangle for the value range, the titles set and
    // the widest tick label, measured in the surface's current font.
    void InitGraph();

protected:
    void SetTickCount(int count) { m_tickCount = count; }

    // The plot filled with the plot colour, its four edges in the current pen.
    int DrawBoundary();
    // Hides what curves drew above and below the plot.
    int DrawBoundaryOutside();
    int DrawTitle();
    int DrawAxisXTitle();
    int DrawAxisYTitle();

    // count ticks 5 pixels left of the plot's left edge, evenly from the y
    // minimum to the y maximum, labelled "%.0f" at every
    // count / (tick count - 1)-th one (and at the last when labelLast).
    void DrawTicksY(int count, int fontHeight, bool labelLast);
    // A tick 5 pixels down and a centred label under the plot at x = 0 ..
    // count - 1, then minor ticks 3 pixels down from firstMinor to
    // count - 0.5 in steps of a half.
    void DrawTicksX(int count, const std::function<CString(int)>& label, float firstMinor);
    // A pen for one drawing step; the previous pen comes back after it, so
    // the boundary of a chart drawn again is in the surface's own pen.
    class ScopedPen {
    public:
        ScopedPen(WvPainter& dc, int style, int width, COLORREF colour);
        ~ScopedPen();
        ScopedPen(const ScopedPen&) = delete;
        ScopedPen& operator=(const ScopedPen&) = delete;

    private:
        WvPainter& m_dc;
        CPen m_previous;
    };

    // Chart text: "tahoma" of height, transparent background, black.
    void SelectChartFont(int height, int weight, int escapement = 0);
    // Back to the surface's own font, which InitGraph measures with.
    void RestoreFont() { SelectFont(nullptr, 0); }

    CRect m_plot;
    COLORREF m_outsideColour = RGB(255, 255, 255);
    COLORREF m_plotColour = RGB(255, 255, 255);
    COLORREF m_lineColour = RGB(255, 0, 0);
    COLORREF m_totalLineColour = RGB(128, 128, 128);
    COLORREF m_minMaxColour = RGB(255, 255, 0);
    int m_penStyle = PS_SOLID;
    int m_lineWidth = 1;
    int m_titleFontHeight = 14;
    int m_tickCount = 5;
    FRect m_range;
    CString m_title;
    CString m_axisX;
    CString m_axisY;
    int m_marginX = 0;
    int m_marginY = 0;
    BOOL m_hasTitle = FALSE;
    BOOL m_hasAxisX = FALSE;
    BOOL m_hasAxisY = FALSE;
    BOOL m_tickLabelSpace = TRUE;
    int m_alignAxisY = 0;
    int m_edgeSize = 0;
    int m_labelFontHeight = 13;
};
