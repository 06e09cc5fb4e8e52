// Positions on the canvas are columns and rows of the full-disk grid, not
// pixels of one file: they convert to degrees with the grid's own
// projection, whichever file is open.
#pragma once

#include "WvHdfEos/WvProjTALV.h"

#include "platform/afx.h"

// Longitude and latitude of the centre of grid pixel p; 0 (lon and lat
// untouched) when it has no earth position.
inline BOOL GridPixel2Degree(CPoint p, float& lon, float& lat)
{
    return WvProjTALV::Default_GDij2ll(p.x, p.y, lon, lat) == 0;
}
