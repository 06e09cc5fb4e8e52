// Cuts one level-1B or level-2 product file into rectangular areas: one new
// product file per area, holding the chosen bands of that rectangle with
// each band's own fill value. Only one band of one area is held at a time.
//
// An area whose file cannot be made or whose band cannot be read or written
// leaves no file at its path; it is reported (WM_WORK_STAT 1) and the job
// ends as failed, after the other areas have been written.
#pragma once

#include "WvProc/WvProcessGUI.h"

class WvDataParmDP;
class WvDataSet;

class WvProcGUIDivideArea : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcGUIDivideArea)
public:
    explicit WvProcGUIDivideArea(WvWorkStatOwner* owner);
    ~WvProcGUIDivideArea() override;

    // kind: 1 level-1B, 2 level-2 (as WvDataSetUtil::ReadDataSetType says).
    // One output path per area of the list, in its order; the list stays
    // the caller's and must not change until the job has ended.
    void SetData(int kind, CString path, WvDataParmDP* areas, CStringArray& outputs,
                 CArray<int, const int&>& bands);

protected:
    // 1 when every area was written; 0 for another kind, an unreadable
    // input or any failed area.
    int Calculate() override;

private:
    int Divide(WvDataSet& source);
    // Writes one area's file; false (the file removed) when it failed.
    bool DivideOne(WvDataSet& source, int area, const int* ids, const double* fills);

    CString m_strPath;
    WvDataParmDP* m_pAreas = nullptr;
    CStringArray m_arOutputs;
    CArray<int, const int&> m_arBands;
    int m_nKind = -1;
};
