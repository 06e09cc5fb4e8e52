// Composites product files of one area taken at different times: every
// input is read over the window (start, edge) and laid on the same place
// of the canvas, which is that window of the output. All inputs must cover
// the grid window of the first; one that does not is refused.
#pragma once

#include "WvProc/WvProcComposite.h"

class WvProcCompTime : public WvProcComposite {
    DECLARE_DYNAMIC(WvProcCompTime)
public:
    explicit WvProcCompTime(WvWorkStatOwner* owner);
    ~WvProcCompTime() override;

    // kind 1 level-1B, 2 level-2 or level-3; mode 0 average, 1 minimum,
    // 2 maximum; the canvas width x height is the window's edge. Returns 1.
    int SetData(int kind, int count, int width, int height, int mode, CString output, float fill,
                const CArray<CString>& files, const CArray<int>& products, const int start[2], const int edge[2]);

protected:
    void* GetCanvas(WvDataSet* output, int id) override;
    void OutputOrigin(const WvDataSet& source, int& x, int& y) const override;
    bool PlaceInput(WvDataSet& input, const WvDataSet& output, int id, Placement& placement, bool& refused) override;
};
