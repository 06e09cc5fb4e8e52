/*
 * Holds a file index, slot and band; SetSaving changes the last two and keeps the file index.
 */
#include "WvCommonObj/WvRawDataTreeItem.h"

IMPLEMENT_DYNAMIC(WvRawDataTreeItem, CObject)

void WvRawDataTreeItem::SetData(int fileIndex, int slot, int band)
{
    m_nFileIndex = fileIndex;
    m_nSlot = slot;
    m_nBand = band;
}

void WvRawDataTreeItem::SetSaving(int slot, int band)
{
    m_nSlot = slot;
    m_nBand = band;
}
