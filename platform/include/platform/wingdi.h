// The GDI colour records the colour models hand to the drawing code: RGB
// triples as a bitmap stores them (blue first) and a logical palette. They
// hold values only; drawing turns them into the toolkit's own colours.
#pragma once

#include <vector>

#include "platform/wintypes.h"

struct RGBTRIPLE
{
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
};

constexpr BYTE PC_RESERVED = 0x01;

struct PALETTEENTRY
{
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// A logical palette: created once from its entries, deleted to be made again.
class CPalette
{
public:
    // FALSE when the palette already holds entries (delete it first).
    BOOL CreatePalette(WORD version, const PALETTEENTRY* entries, UINT count)
    {
        if (m_created)
            return FALSE;
        m_version = version;
        m_entries.assign(entries, entries + count);
        m_created = true;
        return TRUE;
    }
    BOOL DeleteObject()
    {
        BOOL had = m_created;
        m_entries.clear();
        m_created = false;
        return had;
    }
    BOOL IsCreated() const { return m_created; }
    WORD GetVersion() const { return m_version; }
    UINT GetEntryCount() const { return static_cast<UINT>(m_entries.size()); }
    // Copies up to count entries from start; returns the number copied.
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const
    {
        UINT n = 0;
        for (; n < count && start + n < m_entries.size(); ++n)
            out[n] = m_entries[start + n];
        return n;
    }

private:
    std::vector<PALETTEENTRY> m_entries;
    WORD m_version = 0;
    bool m_created = false;
};
