// A band's values mapped through its colour table into a surface's pixels,
// on every core, row by row straight into the pixel buffer.
//
// A value v of the band becomes a colour as the image loader has it:
//  - on a log-scale table a v other than the fill value becomes log10(v),
//    0 where that is not finite (v <= 0);
//  - NaN and infinite values become 0;
//  - a three-band composite's value is its own packed colour 0x00BBGGRR;
//  - otherwise the table's colour of v over [min, max] (fill value: the
//    fill colour; at or below min, or an empty range: entry 0; at or above
//    max: entry 255; else entry trunc(255 (v - min) / (max - min))).
// An auto-range table takes [min, max] (their logarithms on a log-scale
// table) as its range once, before the pixels; a fixed one keeps its own.
#pragma once

#include "WvParm/WvParmColorTable.h"

#include <cmath>
#include <cstdint>

class WvMemDC;

class WvDCColorMap {
public:
    WvDCColorMap(WvParmColorTable& table, float min, float max, bool composite);

    // Blue, green, red of one value.
    void Map(float v, uint8_t* bgr) const
    {
        if (m_log && v != m_fill) {
            const double l = std::log10(static_cast<double>(v));
            v = std::isfinite(l) ? static_cast<float>(l) : 0.0f;
        }
        if (!std::isfinite(v))
            v = 0.0f;
        uint32_t colour;
        if (m_composite)
            colour = static_cast<uint32_t>(static_cast<int64_t>(v));
        else if (v == m_fill)
            colour = m_fillColour;
        else if (m_max == m_min || v <= m_min)
            colour = m_palette[0];
        else if (v >= m_max)
            colour = m_palette[255];
        else
            colour = m_palette[Index(v)];
        bgr[0] = static_cast<uint8_t>(colour >> 16);
        bgr[1] = static_cast<uint8_t>(colour >> 8);
        bgr[2] = static_cast<uint8_t>(colour);
    }

    // Writes the band (cx columns, row-major, first row the top) sampled
    // every sx columns and sy rows into the surface's w x h picture through
    // its rows, picture row 0 from band row 0; 1, or 0 when the surface
    // has no bitmap.
    int MapInto(WvMemDC& surface, const float* band, int cx, int sx, int sy, int w, int h) const;

private:
    int Index(float v) const
    {
        const double position = m_step * (static_cast<double>(v) - m_dmin);
        return position > 0.0 ? (position >= 255.0 ? 255 : static_cast<int>(position)) : 0;
    }

    bool m_log;
    bool m_composite;
    float m_fill;
    float m_min;
    float m_max;
    double m_dmin;
    // 255 / (max - min) in double, computed once.
    double m_step;
    uint32_t m_fillColour;
    uint32_t m_palette[WvParmColorTable::kEntries];
};
