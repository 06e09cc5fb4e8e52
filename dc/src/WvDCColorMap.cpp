#include "WvDC/WvDCColorMap.h"

#include "WvDC/WvMemDC.h"

#include "Rows.h"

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
    m_dmax = m_max;
    m_fillColour = table.GetFillColor();
    std::memcpy(m_palette, table.m_dwColor, sizeof m_palette);
}

int WvDCColorMap::MapInto(WvMemDC& surface, const float* band, int cx, int sx, int sy, int w, int h) const
{
    const int padded = WvMemDCBitmapWidth(w);
    auto* pixels = static_cast<uint8_t*>(surface.GetDIBits(padded, h, FALSE));
    if (pixels == nullptr || band == nullptr)
        return 0;
    const size_t stride = static_cast<size_t>(padded) * 3;
    wvdc::ForEachRowBand(h, [&](int first, int last) {
        for (int r = first; r < last; ++r) {
            // Bottom-up buffer: picture row r is buffer row h - 1 - r.
            uint8_t* out = pixels + static_cast<size_t>(h - 1 - r) * stride;
            const float* in = band + static_cast<size_t>(r) * sy * cx;
            for (int c = 0; c < w; ++c)
                Map(in[static_cast<size_t>(c) * sx], out + 3 * c);
        }
    });
    surface.UpdateDC();
    surface.FreeDIBits();
    return 1;
}
