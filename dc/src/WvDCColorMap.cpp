#include "WvDC/WvDCColorMap.h"

#include "WvDC/WvMemDC.h"

#include "Rows.h"

#include <algorithm>
#include <cstring>

namespace {

float Log10Or0(float v)
{
    const double l = std::log10(static_cast<double>(v));
    return std::isfinite(l) ? static_cast<float>(l) : 0.0f;
}

}  // namespace

WvDCColorMap::WvDCColorMap(WvParmColorTable& table, float min, float max, bool composite)
    : m_log(table.IsLogScale() != 0), m_composite(composite), m_fill(table.GetFillValue())
{
    if (m_log) {
        min = Log10Or0(min);
        max = Log10Or0(max);
    }
    // Settles the table's range the way a per-pixel lookup would.
    table.GetColorFromPos(m_fill, min, max);
    m_min = table.m_fMin;
    m_max = table.m_fMax;
    m_dmin = m_min;
    m_step = 255.0 / (static_cast<double>(m_max) - m_dmin);
    m_fillColour = table.GetFillColor();
    std::memcpy(m_palette, table.m_dwColor, sizeof m_palette);
}

int WvDCColorMap::MapInto(WvMemDC& surface, const float* band, int cx, int sx, int sy, int w, int h) const
{
    if (band == nullptr || w <= 0 || h <= 0)
        return 0;
    // Picture row r is surface row r; what lies past the picture stays.
    const int columns = std::min(w, surface.GetSurfaceImage().width());
    const int rows = std::min(h, surface.GetSurfaceImage().height());
    return surface.EditSurfaceRows([&](int first, int last, uint8_t* bits, std::size_t bytesPerLine) {
        for (int r = first; r < std::min(last, rows); ++r) {
            uint8_t* out = bits + static_cast<size_t>(r) * bytesPerLine;
            const float* in = band + static_cast<size_t>(r) * sy * cx;
            for (int c = 0; c < columns; ++c)
                Map(in[static_cast<size_t>(c) * sx], out + 3 * c);
        }
    });
}
