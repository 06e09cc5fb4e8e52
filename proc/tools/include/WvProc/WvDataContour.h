// One contour level of an image grid: the level's style (its level value is
// the value traced), and the segments and label positions that marching
// squares finds for it.
//
// Each grid cell whose corners straddle the level gives one segment, or two
// for a saddle (two opposite corners below the level), separated as the
// cell's mean value decides. Crossings are interpolated linearly along the
// cell edges. A corner equal to the level counts as not below it; a cell
// with a NaN or infinite corner gives nothing.
//
// Labels: the first cell of a line in a free part of the label mask gets a
// label at its top-left corner; a box around it (a margin of an eighth of
// the grid) is then marked taken, so labels of this and later levels keep
// apart. A frame along the grid's edges never takes labels.
#pragma once

#include "WvProc/WvVertex.h"

#include "WvParm/WvLevelStyle.h"

#include <memory>

class WvDataContour {
public:
    // A copy of the style; without one, level 0, colour 0, line 0, no text.
    explicit WvDataContour(const WvContourStyle* style = nullptr);
    WvDataContour(const WvDataContour& other);
    WvDataContour& operator=(const WvDataContour& other);
    virtual ~WvDataContour();

    WvContourStyle* GetStyle() { return &m_style; }
    // Points 2k and 2k + 1 are one segment. Null before Calculate.
    WvVertex* GetLine() { return m_pLine.get(); }
    WvVertex* GetLabel() { return m_pLabel.get(); }

    // Traces the level over a width x height grid (row-major, the caller's).
    // With gridCoordinates nonzero points are in grid cells (column 0 ..
    // width - 1, row 0 .. height - 1), else both axes run from -1 to 1.
    // labelMask (width x height bytes, 0 free) is shared by the levels of
    // one image; null places no labels. The line list holds (width - 1) x
    // (height - 1) points, the label list a quarter of that less 100; a
    // segment or label that does not fit is dropped whole, and a grid of 8
    // cells or fewer is not traced. 0 for a grid smaller than 2 x 2 or when
    // the lists cannot be had, else 1.
    int Calculate(int width, int height, const float* grid, unsigned char* labelMask, int gridCoordinates);

private:
    WvContourStyle m_style;
    std::unique_ptr<WvVertex> m_pLine;
    std::unique_ptr<WvVertex> m_pLabel;
};
