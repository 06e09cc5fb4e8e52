/*
 * Reads the headers of a numbered series of slots and keeps the slots in a list that owns them.
 * Initialize stores the settings, empties the list and refills it. After that the per-slot calls
 * go through GetSlotData and answer 0, FALSE or null where the list has no slot at that index.
 * Pixels are read only when LoadData is called, with the band index held at that moment.
 */
#include "WvSlot/WvDataSetSlot.h"

WvDataSetSlot::~WvDataSetSlot()
{
    ClearList();
}

BOOL WvDataSetSlot::Initialize(CString folder, CString prefix, int slotType, int kind, int band)
{
    SetDataPath(folder, prefix);
    SetSlotType(slotType);
    SetKind(kind);  // an unknown kind keeps the previous slot count
    SetBandIndex(band);
    ClearList();
    // With prefix "S" and kind 0 the names run from S0 to S15. The loop stops at the first
    // failure, so position i in the list is the slot read from header i.
    for (int i = 0; i < m_nSlotCount; ++i) {
        CString name;
        name.Format("%s%d", prefix.GetString(), i);
        WvDataSlot* slot = nullptr;
        if (slotType == 0)
            slot = new WvDataSlotL0;
        else if (slotType == 1)
            slot = new WvDataSlotL1A;
        else
            return FALSE;
        if (!slot->ReadHeader(folder, name)) {
            // The slot is not in the list yet, so ClearList would not free it.
            delete slot;
            return FALSE;
        }
        m_slots.AddTail(slot);
    }
    return TRUE;
}

BOOL WvDataSetSlot::SetDataPath(CString folder, CString prefix)
{
    m_strFolder = folder;
    m_strPrefix = prefix;
    return TRUE;
}

BOOL WvDataSetSlot::SetSlotType(int slotType)
{
    m_nSlotType = slotType;
    return TRUE;
}

BOOL WvDataSetSlot::SetKind(int kind)
{
    if (kind == 0)
        m_nSlotCount = 16;
    else if (kind == 1)
        m_nSlotCount = 1;
    else
        return FALSE;
    return TRUE;
}

BOOL WvDataSetSlot::SetBandIndex(int band)
{
    m_nBandIndex = band;
    return TRUE;
}

BOOL WvDataSetSlot::ClearList()
{
    while (!m_slots.IsEmpty())
        delete m_slots.RemoveHead();
    return TRUE;
}

// The list keeps ownership: the pointer is invalid after ClearList, and so after the next
// Initialize.
WvDataSlot* WvDataSetSlot::GetSlotData(int i) const
{
    POSITION pos = m_slots.FindIndex(i);
    return pos ? m_slots.GetAt(pos) : nullptr;
}

int WvDataSetSlot::GetDataCount(int i) const
{
    WvDataSlot* slot = GetSlotData(i);
    return slot ? slot->GetDataSize() : 0;
}

int WvDataSetSlot::GetColumnCount(int i) const
{
    WvDataSlot* slot = GetSlotData(i);
    return slot ? slot->GetColumnCount() : 0;
}

int WvDataSetSlot::GetLineCount(int i) const
{
    WvDataSlot* slot = GetSlotData(i);
    return slot ? slot->GetLineCount() : 0;
}

int WvDataSetSlot::GetBandCount(int i) const
{
    WvDataSlot* slot = GetSlotData(i);
    return slot ? slot->GetBandCount() : 0;
}

BOOL WvDataSetSlot::IsLoaded(int i) const
{
    WvDataSlot* slot = GetSlotData(i);
    return slot ? slot->IsLoaded() : FALSE;
}

BOOL WvDataSetSlot::UnLoadData(int i)
{
    WvDataSlot* slot = GetSlotData(i);
    return slot ? slot->UnLoadData() : FALSE;
}

unsigned int* WvDataSetSlot::LoadData(int i)
{
    WvDataSlot* slot = GetSlotData(i);
    // A changed band index reaches a slot only here; until then the slot keeps the band it loaded
    // before.
    return slot ? slot->LoadData(m_nBandIndex) : nullptr;
}
