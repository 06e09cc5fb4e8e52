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
#include <functional>
#include <vector>

class WvMemDC;

class WvDCColorMap {
public:
    WvDCColorMap(WvParmColorTable& table, float min, float max, bool composite);

    // Blue, green, red of one value.
    void Map(float v, uint8_t* bgr) const { PutBgr(Colour(v), bgr); }

    // Writes the band (cx columns, row-major, first row the top) sampled
    // every sx columns and sy rows into the surface's w x h picture through
    // its rows, picture row 0 from band row 0, and 0 into the padding past
    // the surface's rectangle on those rows (so an Unpainted surface of the
    // picture's size is whole after it); 1, or 0 when the surface has no
    // bitmap or stop() (asked once a band of rows, on any thread) said
    // yes, the picture being partly drawn then. The rows are mapped on
    // every core at once; mapped(n), when given, is called on the calling
    // thread each time the count n of leading picture rows all mapped has
    // grown, the last time with every row, so the caller can report
    // progress while the other cores map.
    using Stop = std::function<bool()>;
    using Mapped = std::function<void(int rows)>;
    int MapInto(WvMemDC& surface, const float* band, int cx, int sx, int sy, int w, int h,
                const Stop& stop = {}, const Mapped& mapped = {}) const;

private:
    // A scene's colours are looked up by the top 16 bits of each value's
    // bit pattern rather than worked out (a logarithm a pixel on log-scale
    // tables): each range of 65536 patterns holds one colour or one step
    // between two (see ColourSteps), else its values are worked out.
    struct Step {
        uint32_t below;
        uint32_t above;
    };
    static constexpr uint32_t kCompute = 0xFFFFFFFF;
    static constexpr int64_t kStepPixels = int64_t{1} << 18;
    void ColourSteps(std::vector<Step>& steps, std::vector<uint16_t>& cuts) const;
    mutable std::vector<Step> m_steps;
    mutable std::vector<uint16_t> m_cuts;

    static void PutBgr(uint32_t colour, uint8_t* bgr)
    {
        bgr[0] = static_cast<uint8_t>(colour >> 16);
        bgr[1] = static_cast<uint8_t>(colour >> 8);
        bgr[2] = static_cast<uint8_t>(colour);
    }
    // The value read on the table: log10 on log-scale tables but for the
    // fill value, 0 where that or the value is not finite.
    float Position(float v) const
    {
        if (m_log && v != m_fill) {
            const double l = std::log10(static_cast<double>(v));
            v = std::isfinite(l) ? static_cast<float>(l) : 0.0f;
        }
        return std::isfinite(v) ? v : 0.0f;
    }
    // The palette entry of a position other than the fill value.
    int Entry(float p) const
    {
        if (m_max == m_min || p <= m_min)
            return 0;
        if (p >= m_max)
            return 255;
        return Index(p);
    }
    uint32_t Colour(float v) const
    {
        const float p = Position(v);
        if (m_composite)
            return static_cast<uint32_t>(static_cast<int64_t>(p));
        return p == m_fill ? m_fillColour : m_palette[Entry(p)];
    }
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
