// The 256-colour palette of a colour table, the one every palette picture
// of the system uses: entry 0 is the table's fill colour (pixels without
// data), entries 1..255 the table's colours 1..255. Colours are 0x00BBGGRR.
#pragma once

#include "platform/wintypes.h"

#include <QList>
#include <QRgb>

#include <array>

class WvPalette {
public:
    static constexpr int kEntries = 256;

    // colour(i) gives entry i of the table for i in 1..255.
    template <class Table>
    static WvPalette Of(const Table& table)
    {
        WvPalette palette;
        palette.m_colours[0] = table.GetFillColor();
        for (int i = 1; i < kEntries; ++i)
            palette.m_colours[i] = table.GetColor(static_cast<DWORD>(i));
        return palette;
    }

    COLORREF operator[](int index) const { return m_colours[index]; }

    // Into a palette of red/green/blue quads (FreeImage's RGBQUAD).
    template <class Quad>
    void CopyTo(Quad* quads) const
    {
        for (int i = 0; i < kEntries; ++i) {
            quads[i].rgbRed = GetRValue(m_colours[i]);
            quads[i].rgbGreen = GetGValue(m_colours[i]);
            quads[i].rgbBlue = GetBValue(m_colours[i]);
            quads[i].rgbReserved = 0;
        }
    }
    // The colour table of an indexed QImage.
    QList<QRgb> ToQt() const;

private:
    std::array<COLORREF, kEntries> m_colours{};
};
