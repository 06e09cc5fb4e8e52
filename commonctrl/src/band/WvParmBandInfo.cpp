/*
 * Identifies a band by file, name and index; a record lacking any of the three counts as empty.
 */
#include "WvCommonCtrl/WvParmBandInfo.h"

#include <utility>

WvParmBandInfo::WvParmBandInfo(CString file, CString band, int index)
    : m_strFile(std::move(file)), m_strBand(std::move(band)), m_nIndex(index)
{
}

BOOL WvParmBandInfo::IsEmpty() const { return m_strFile.IsEmpty() || m_strBand.IsEmpty() || m_nIndex == -1; }

// File names compare with case, band names without.
BOOL WvParmBandInfo::IsEqual(const WvParmBandInfo& other) const
{
    return m_nIndex == other.m_nIndex && m_strFile == other.m_strFile && m_strBand.CompareNoCase(other.m_strBand) == 0;
}
