// The area divider's batch list: an INI file naming, per entry, a product
// file to open, the file to write, one area and the bands to copy.
//
//   [BATCH_CONFIG] LIST_COUNT=n
//   [BATCH_i]      OPENFILE=path  SAVEFILE=path
//                  AREA=left,top,right,bottom   BAND=b1,b2,... (empty or -1: every band)
#pragma once

#include "WvParm/WvDataParmList.h"

#include "platform/carray.h"

// One entry of the list; the corners as written, not yet ordered.
class WvParmBatch {
public:
    static constexpr int kMaxBands = 50;

    // No bands, or the one band -1: every band.
    bool IsAllBands() const { return m_arBands.GetSize() == 0 || (m_arBands.GetSize() == 1 && m_arBands[0] == -1); }

    CString m_strOpenFile;
    CString m_strSaveFile;
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    CArray<int> m_arBands;
};

class WvDataParmBatch : public WvDataParmListT<WvParmBatch> {
    DECLARE_DYNAMIC(WvDataParmBatch)
public:
    WvDataParmBatch(CString path, int writeDefault);

    // Key names; the current index back to 0.
    int InitKeyString() override;

    // The entry at index; null outside 0 .. count - 1.
    WvParmBatch* GetEntry(int index) const { return GetParameter(index); }
    int GetIndex() const { return m_nIndex; }
    // Moves to the next entry; the new index.
    int Next() { return ++m_nIndex; }
    // The list becomes this one entry, current; its position.
    int SetEntry(const WvParmBatch& entry);

protected:
    // A list that names no entry (LIST_COUNT missing or below 1) fails the
    // read and leaves the entries as they were.
    int OnNoEntries() override { return 0; }
    void DeclareEntryKeys(WvParmKeys& keys, WvParmBatch& entry, int index) override;

private:
    int m_nIndex = 0;
};
