// A histogram as a line over its bins, and the colour-scale view of an
// image: the histogram of the displayed range over that of the whole data,
// the palette index curve and two lines marking the displayed range.
#pragma once

#include "WvDC/WvDCGraph.h"

class WvDCHistogram : public WvDCGraph {
public:
    WvDCHistogram(CDC* target, const CRect* rect);
    ~WvDCHistogram() override;

    // counts[i] of the bin at x[i]; the y range is the counts' own (all
    // equal: every point on the plot's bottom edge). Nothing for n < 1.
    void DrawHistogram(float* x, float* counts, int n, float xMin, float xMax);
    // (x, y): the displayed range, (x2, y2): the whole data, both n long;
    // values that are not numbers take no part in the ranges. With 256
    // palette indexes their curve is drawn over x2 in dark red.
    void DrawColorScale(float* x, float* y, float* x2, float* y2, int n, float xMin, float xMax, float x2Min,
                        float x2Max, BYTE* paletteIndexes);
    // Two vertical lines over the plot's height at min and max of range.
    int DrawMinMax(float min, float max, FRect& range, COLORREF colour);

protected:
    int DrawData(float* x, float* y, int n, FRect& range, COLORREF colour);
    int DrawAxisYLabel(int count);
    // Labels "%.2f" under the plot: x[0] at its left, parts - 2 middle ones
    // centred, x[n - 1] ending at its right.
    int DrawAxisXLabel(float* x, int n, int parts);
};
