// Composites product files of one area taken at different times: every
// input is read over the window (start, edge) and laid on the same place
// of the canvas, which is that window of the output. All inputs must cover
// the grid window of the first; one that does not is left out.
//
// The output says what it holds: its scan runs from the earliest input's
// scan start to the latest input's scan end (centre halfway), its
// description names the method and the number of inputs, and its
// provenance lists the inputs composited, the processing time and the method, as the
// generator's products do.
#pragma once

#include "WvProc/WvProcComposite.h"

#include "WvUtil/WvProcTime.h"

class WvProcCompTime : public WvProcComposite {
    DECLARE_DYNAMIC(WvProcCompTime)
public:
    explicit WvProcCompTime(WvWorkStatOwner* owner);
    ~WvProcCompTime() override;

    // The canvas is the window's edge; the origin is not used. Returns 1.
    int SetData(const WvCompositeRequest& request);

    // The method's name in the output's description and provenance.
    static const char* MethodName(int mode);

protected:
    // The composite, its processing time from here.
    int Calculate() override;
    // The output's description, scan and provenance.
    int WriteAttributes(WvDataSet& output) override;
    void* GetCanvas(WvDataSet* output, int id) override;
    void OutputOrigin(const WvDataSet& source, int& x, int& y) const override;
    bool PlaceInput(WvDataSet& input, const WvDataSet& output, int id, Placement& placement, bool& refused) override;

private:
    WvProcTime m_time;
};
