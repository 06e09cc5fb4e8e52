// The level-0 to level-1A conversion of one observation: every level-0
// slot of a folder corrected into the four level-1A files of that slot in
// an output folder, with the gain file and the conversion table loaded once
// per run. Log lines: "L0toL1A - Start", "processing <header>" per slot,
// then "L0toL1A - End", or "L0toL1A - Fail" when anything failed. Slots
// are converted one at a time in list order; the first that fails ends the
// run and the slots after it are not converted. Before any slot, what a
// stopped run left in the output folder is settled, and a run whose slots
// are already there is refused whole.
#pragma once

#include "WvRC/WvProcRC.h"

class WvL0Slot;
class WvL1AConvTable;
class WvL1AGain;

class WvProcL0toL1A : public WvProcRC {
    DECLARE_DYNAMIC(WvProcL0toL1A)
public:
    explicit WvProcL0toL1A(WvWorkStatOwner* owner);
    ~WvProcL0toL1A() override;

    // 0, changing nothing, when any path is empty. A non-zero dump writes
    // the text dumps of the tables and of every slot beside their files.
    int Create(CString l0Folder, CString gainFile, CString convFile, CString outFolder, int dump);

protected:
    // 1 when every slot was converted. A slot that fails is logged after its
    // reason and ends the run: its own files are not in place, those of the
    // slots before it stay.
    int GenerateRC() override;

private:
    // The slots converted whole go to kept, also when a later one fails.
    bool Convert(CStringArray& kept);
    // written: the name the slot's files were written under.
    bool ConvertSlot(const CString& hdrName, const WvL1AGain& gain, const WvL1AConvTable& table, CString& written);
    // The slot's files are names of the conversion's own: never one of its
    // inputs however spelled, and never over a file already there (logged).
    bool MayWriteSlot(const WvL0Slot& l0) const;
    // The run is refused as a whole, naming them, when files of any of its
    // slots are in the output folder (a slot a stopped run left included).
    bool NoSlotIsThere(const CStringArray& names) const;

    CString m_strL0Folder;
    CString m_strGainFile;
    CString m_strConvFile;
    CString m_strOutFolder;
    int m_nDump = 0;
};
