// The scatter diagram of two value arrays of equal length (two bands of an
// image, pixel by pixel), every step-th pair, fill values left out.
#pragma once

#include "WvDC/WvDCGraph.h"

class WvDCScatterDiagram : public WvDCGraph {
public:
    WvDCScatterDiagram(CDC* target, const CRect* rect);
    ~WvDCScatterDiagram() override;

    // Pairs 0, step, 2 step, ... below n; an x equal to fillX takes no
    // part in the x range (its y still counts for the y range) and the
    // pair is not plotted. Without any x or y value only the layout is
    // made. A step below 1 draws nothing.
    void DrawScatterDiagram(float* x, float* y, int n, int step, float fillX, float fillY);

protected:
    int DrawData(float* x, float* y, int n, int step, float fillX, float fillY);
    int DrawAxisXLabel();
    int DrawAxisYLabel();
};
