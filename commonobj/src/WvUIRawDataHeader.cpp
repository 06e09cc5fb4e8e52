/*
 * Finds the pixel files of a slot folder, opens them as one data set and hands out the data of a
 * slot and band; a manager keeps the list of opened folders. ReadFile has to run before LoadData
 * can return anything but null. A header owns the tree items added to it and the manager owns its
 * headers, so callers pass in heap objects and do not delete them.
 */
#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvCommonObj/WvUIRawDataHeader.h"

IMPLEMENT_DYNAMIC(WvUIRawDataHeader, CObject)

namespace {

// The slot name prefix is the pixel file name up to the underscore before
// the slot number, with the 19-character time text of the observation.
constexpr int kLevel0PrefixLength = 29;   // "VEXA_LV0_2010-08-20.01-16-41_"
// One less than for level 0, as "1A" is a character shorter than "LV0": 8 + 19 + 1 = 28.
constexpr int kLevel1APrefixLength = 28;  // "VEXA_1A_2010-08-20.01-16-41_"

}  // namespace

// ---- opened slot folder ----

WvUIRawDataHeader::~WvUIRawDataHeader()
{
    while (!m_items.IsEmpty())
        delete m_items.RemoveHead();
}

// Returns the name prefix shared by the slot files and sets slotType to 0 for level 0 or 1 for
// level 1A. With neither present the prefix is empty and slotType stays -1, which ReadFile takes
// as failure by the empty prefix.
CString WvUIRawDataHeader::CheckRawDataFileName(CString folder, int& slotType, int& kind)
{
    slotType = -1;
    kind = 0;
    CString prefix;
    CString pattern;
    CArray<CString, const CString&> found;
    pattern.Format("%s/%s", folder.GetString(), "VEXA_LV0_*.pxl");
    if (WvUICommonObjUtil::SearchFile(pattern, 1, found, -1)) {
        prefix = found[0].Left(kLevel0PrefixLength);
        slotType = 0;
    }
    // Level 1A is searched last and overwrites the result, so a folder with both kinds opens as
    // level 1A.
    found.RemoveAll();
    pattern.Format("%s/%s", folder.GetString(), "VEXA_1A_*.pxl");
    if (WvUICommonObjUtil::SearchFile(pattern, 1, found, -1)) {
        prefix = found[0].Left(kLevel1APrefixLength);
        slotType = 1;
    }
    return prefix;
}

BOOL WvUIRawDataHeader::ReadFile(CString folder)
{
    int slotType = -1;
    int kind = 0;
    m_strFileName = CheckRawDataFileName(folder, slotType, kind);
    m_strFilePath = folder;
    if (m_strFileName.IsEmpty())
        return FALSE;
    // A second read replaces the earlier set; nothing hands its slots out
    // beyond a load, so it goes at once.
    m_pDataSet = std::make_unique<WvDataSetSlot>();
    return m_pDataSet->Initialize(folder, m_strFileName, slotType, kind, -1);
}

unsigned int* WvUIRawDataHeader::LoadData(int slot, int band, int& columns, int& lines)
{
    columns = 0;
    lines = 0;
    if (!m_pDataSet)
        return nullptr;
    // The band is chosen on the data set beforehand, because its LoadData takes only the slot.
    m_pDataSet->SetBandIndex(band);
    unsigned int* data = m_pDataSet->LoadData(slot);
    columns = m_pDataSet->GetColumnCount(slot);
    lines = m_pDataSet->GetLineCount(slot);
    return data;
}

void WvUIRawDataHeader::UnLoadData(int slot, int)
{
    if (m_pDataSet)
        m_pDataSet->UnLoadData(slot);
}

// Slots are shown as counted from 0 but bands from 1: slot 2 with band 0 gives "Slot2_Band1". A
// negative index leaves its part out, so slot 2 with band -1 gives "Slot2".
CString WvUIRawDataHeader::GetDataName(int slot, int band) const
{
    CString name;
    if (slot >= 0)
        name.Format("Slot%d", slot);
    if (slot >= 0 && band >= 0)
        name += "_";
    if (band >= 0)
        name.AppendFormat("Band%d", band + 1);
    return name;
}

int WvUIRawDataHeader::AddTreeItem(WvRawDataTreeItem* item)
{
    m_items.AddTail(item);
    return GetItemCount();
}

WvRawDataTreeItem* WvUIRawDataHeader::GetItem(int i) const
{
    POSITION pos = m_items.FindIndex(i);
    return pos ? m_items.GetAt(pos) : nullptr;
}

// ---- list of opened slot folders ----

WvUIRawDataHeaderManager::~WvUIRawDataHeaderManager()
{
    while (!m_headers.IsEmpty())
        delete m_headers.RemoveTail();
}

int WvUIRawDataHeaderManager::AddHeader(WvUIRawDataHeader* header)
{
    m_headers.AddTail(header);
    // The new header is at the tail, so this is its index; it shifts down when an earlier header
    // is removed.
    return GetCount() - 1;
}

WvUIRawDataHeader* WvUIRawDataHeaderManager::GetHeader(int i) const
{
    POSITION pos = m_headers.FindIndex(i);
    return pos ? m_headers.GetAt(pos) : nullptr;
}

// Deletes the header as well, so the caller's pointer is dead after TRUE. A header that is not in
// the list is left alone.
BOOL WvUIRawDataHeaderManager::RemoveHeader(WvUIRawDataHeader* header)
{
    POSITION pos = m_headers.Find(header);
    if (!pos)
        return FALSE;
    m_headers.RemoveAt(pos);
    delete header;
    return TRUE;
}

BOOL WvUIRawDataHeaderManager::RemoveHeader(int i)
{
    POSITION pos = m_headers.FindIndex(i);
    if (!pos)
        return FALSE;
    // Fetched before RemoveAt, which ends the life of the position.
    WvUIRawDataHeader* header = m_headers.GetAt(pos);
    m_headers.RemoveAt(pos);
    delete header;
    return TRUE;
}
