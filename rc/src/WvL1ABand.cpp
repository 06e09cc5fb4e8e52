/*
 * Holds one level-1A band: a float plane the band owns and a copy of its level-0 record; the
 * plane's presence decides whether the accessors do anything.
 */
#include "WvRC/WvL1ABand.h"

#include "WvRC/WvRC.h"

#include <climits>
#include <cstdint>
#include <cstring>

WvL1ABand::WvL1ABand() { std::memset(&m_L0Hdr, 0, sizeof m_L0Hdr); }

int WvL1ABand::Create(int band, int lines, int cells, const tagL0HDR_S* record)
{
    Destroy();
    m_nBand = band;
    m_nLines = lines;
    m_nCells = cells;
    // Without a record the band keeps the one it had, since Destroy releases only the plane.
    if (record != nullptr)
        m_L0Hdr = *record;
    const int64_t count = int64_t{lines} * cells;
    if (lines > 0 && cells > 0 && count <= INT_MAX)
        m_pPxl = WvRCAllocPlane<float>(static_cast<size_t>(count));
    // Also reached when the sides are not positive or the count exceeds INT_MAX, because no plane
    // was allocated then.
    if (!m_pPxl) {
        WvRCPrintLog("Failed to memory allocation. [size=%lld]", static_cast<long long>(count * 4));
        m_nLines = m_nCells = 0;
        return 0;
    }
    return 1;
}

void WvL1ABand::Destroy() { m_pPxl.reset(); }

int WvL1ABand::SetPixlData(const WORD* samples, int count)
{
    if (!m_pPxl || samples == nullptr || count != GetPxlDataLen())
        return 0;
    for (int i = 0; i < count; ++i)
        m_pPxl[static_cast<size_t>(i)] = static_cast<float>(samples[i]);
    return 1;
}

float WvL1ABand::GetPxlData(int index) const
{
    if (!m_pPxl || index < 0 || index >= GetPxlDataLen())
        return 0.0f;
    return m_pPxl[static_cast<size_t>(index)];
}
