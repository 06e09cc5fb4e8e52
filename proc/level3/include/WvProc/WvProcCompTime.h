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

    // The canvas is the window's edge; the origin is not used. Returns 1.
    int SetData(const WvCompositeRequest& request);

protected:
    void* GetCanvas(WvDataSet* output, int id) override;
    void OutputOrigin(const WvDataSet& source, int& x, int& y) const override;
    bool PlaceInput(WvDataSet& input, const WvDataSet& output, int id, Placement& placement, bool& refused) override;
};
