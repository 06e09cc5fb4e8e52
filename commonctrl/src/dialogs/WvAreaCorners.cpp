/*
 * Converts an area corner between pixel and earth position, through the default TALV grid when
 * m_grid is set and otherwise through m_meta; without either the conversion fails.
 */
#include "WvCommonCtrl/WvAreaCorners.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvHdfEos/WvProjTALV.h"

#include <cmath>

bool WvAreaCorners::ToDegree(int x, int y, float& lon, float& lat) const
{
    if (m_grid)
        return WvProjTALV::Default_GDij2ll(x, y, lon, lat) == 0;
    return m_meta != nullptr && m_meta->ConvertPixel2Degree(lon, lat, x, y, 1);
}

bool WvAreaCorners::ToPixel(float lon, float lat, int& x, int& y) const
{
    if (m_grid) {
        double column = 0, row = 0;
        if (!WvProjTALV::LonLatToGrid(lon, lat, column, row))
            return false;
        // Rounds to the nearest cell: column 12.6 becomes 13.
        x = static_cast<int>(std::lround(column));
        y = static_cast<int>(std::lround(row));
        return true;
    }
    return m_meta != nullptr && m_meta->ConvertPixel2Degree(lon, lat, x, y, 0);
}
