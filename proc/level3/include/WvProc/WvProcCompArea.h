// Composites product files of different areas onto one canvas: the output
// covers width x height pixels of the grid from (originX, originY), and
// every input, read whole, is placed by its own window of the grid; the
// parts that fall outside the canvas are left out.
#pragma once

#include "WvProc/WvProcComposite.h"

class WvProcCompArea : public WvProcComposite {
    DECLARE_DYNAMIC(WvProcCompArea)
public:
    explicit WvProcCompArea(WvWorkStatOwner* owner);
    ~WvProcCompArea() override;

    // The canvas lies at the origin in grid columns and rows. Returns 1.
    int SetData(const WvCompositeRequest& request);

protected:
    void* GetCanvas(WvDataSet* output, int id) override;
    void OutputOrigin(const WvDataSet& source, int& x, int& y) const override;
    bool PlaceInput(WvDataSet& input, const WvDataSet& output, int id, Placement& placement, bool& refused) override;
};
