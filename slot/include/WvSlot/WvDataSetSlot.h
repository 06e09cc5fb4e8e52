// The slots of one observation folder: 16 slots of a whole observation
// (kind 0) or a single slot (kind 1), at level 0 (slot type 0) or level 1A
// (slot type 1). Initialize reads only the headers; pixels are read on
// demand.
#pragma once

#include "WvSlot/WvDataSlot.h"

class WvDataSetSlot
{
public:
    WvDataSetSlot() = default;
    virtual ~WvDataSetSlot();
    WvDataSetSlot(const WvDataSetSlot&) = delete;
    WvDataSetSlot& operator=(const WvDataSetSlot&) = delete;

    // Reads the headers prefix0 .. prefix<n-1> of folder; on a failure the
    // slots read before it stay in the list.
    BOOL Initialize(CString folder, CString prefix, int slotType, int kind, int band);

    BOOL SetDataPath(CString folder, CString prefix);
    CString GetDataPath() const { return m_strFolder; }
    CString GetDataFilename() const { return m_strPrefix; }
    BOOL SetSlotType(int slotType);
    int GetSlotType() const { return m_nSlotType; }
    // 0: 16 slots, 1: one slot; any other kind returns 0 and keeps the count.
    BOOL SetKind(int kind);
    int GetSlotCount() const { return m_nSlotCount; }
    BOOL SetBandIndex(int band);
    int GetBandIndex() const { return m_nBandIndex; }
    int GetCurrentBand() const { return m_nBandIndex; }
    BOOL ClearList();

    CTypedPtrList<CPtrList, WvDataSlot*>* GetSlotList() { return &m_slots; }
    WvDataSlot* GetSlotData(int i) const;
    int GetDataCount(int i) const;
    int GetColumnCount(int i) const;
    int GetLineCount(int i) const;
    int GetBandCount(int i) const;
    BOOL IsLoaded(int i) const;
    BOOL UnLoadData(int i);
    unsigned int* LoadData(int i);

private:
    int m_nSlotType = 0;
    CString m_strPrefix;
    CString m_strFolder;
    int m_nSlotCount = 0;
    int m_nBandIndex = -1;
    CTypedPtrList<CPtrList, WvDataSlot*> m_slots;
};
