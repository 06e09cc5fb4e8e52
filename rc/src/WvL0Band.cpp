/*
 * Holds the samples of one band with, for bands below 8, a float plane of the same size, and picks
 * a sample's integration time by its gain.
 */
#include "WvRC/WvL0Band.h"

#include "WvRC/WvRC.h"

#include <climits>
#include <cstdint>
#include <cstring>

WvL0Band::WvL0Band() { std::memset(&m_L0Hdr, 0, sizeof m_L0Hdr); }

int WvL0Band::Create(int band, int lines, int cells)
{
    Destroy();
    m_nBand = band;
    m_nLines = lines;
    m_nCells = cells;
    // Widened before multiplying: 65536 x 65536 would overflow int, but here it fails the INT_MAX
    // test and takes the failure path.
    const int64_t count = int64_t{lines} * cells;
    if (lines > 0 && cells > 0 && count <= INT_MAX) {
        m_pPxl = WvRCAllocPlane<WORD>(static_cast<size_t>(count));
        if (band < 8)
            m_pOffsetCorrect = WvRCAllocPlane<float>(static_cast<size_t>(count));
    }
    if (!m_pPxl || (band < 8 && !m_pOffsetCorrect)) {
        WvRCPrintLog("Failed to memory allocation. [size=%lld]", static_cast<long long>(count * 2));
        // A band that got only one of its two planes gives it back, so no half-built band remains.
        Destroy();
        return 0;
    }
    return 1;
}

void WvL0Band::Destroy()
{
    m_pPxl.reset();
    m_pOffsetCorrect.reset();
}

float WvL0Band::GetHighLowTime(int index, int* highGain) const
{
    if (!m_pPxl || index < 0 || index >= GetPxllLen()) {
        if (highGain != nullptr)
            *highGain = 0;
        return 0.0f;
    }
    const bool high = IsL0HighGain(m_pPxl[static_cast<size_t>(index)]);
    if (highGain != nullptr)
        *highGain = high ? 1 : 0;
    return static_cast<float>(high ? m_L0Hdr.HighTime : m_L0Hdr.LowTime);
}
