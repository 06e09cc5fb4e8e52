// Lines that reach far beyond a surface (a grid or a shoreline at a high
// zoom) cost as much to clip as to draw: only their runs near it are drawn.
#pragma once

#include "WvDC/WvDCMain.h"

#include <algorithm>

// Draws the runs of line whose segments come near area. area holds the
// pen's reach, joins included, so what shows is what the whole line draws.
inline void PolylineInSight(WvDCMain& dc, const CPoint* line, int count, const CRect& area)
{
    const auto meets = [&](CPoint a, CPoint b) {
        return std::max(a.x, b.x) >= area.left && std::min(a.x, b.x) < area.right && std::max(a.y, b.y) >= area.top &&
               std::min(a.y, b.y) < area.bottom;
    };
    int start = 0;
    for (int i = 1; i <= count; ++i) {
        if (i < count && meets(line[i - 1], line[i]))
            continue;
        if (i - start >= 2)
            dc.Polyline(line + start, i - start);
        start = i;
    }
}

// The surface of dc widened by the reach of a pen of width pixels.
inline CRect PenSight(const WvDCMain& dc, int width)
{
    CRect sight = dc.GetRect();
    sight.InflateRect(4 * width + 8, 4 * width + 8);
    return sight;
}
