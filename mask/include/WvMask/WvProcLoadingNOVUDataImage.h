// Draws one layer of a second sensor's value array through a colour table's
// own range (fill colour for the fill value, first and last colours below
// and above the range). Array: layers of rows x columns values, layer after
// layer, row after row. Without the top-bottom flag row 0 is drawn at the
// bottom; the left-right flag walks the rounded width from its right end,
// so the columns added to reach a multiple of 4 come first.
#pragma once

#include "WvProc/WvProcessGUI.h"

class WvDCMain;
class WvParmColorTable;

// The layer to draw. Values and table are not owned and must stay
// unchanged until the job has ended.
struct WvNOVULayerRequest {
    double* values = nullptr;
    WvParmColorTable* table = nullptr;
    long layers = 0, layer = 0;  // the array's count and the one drawn
    long rows = 0, columns = 0;
    int flipLeftRight = 0, flipTopBottom = 0;
};

class WvProcLoadingNOVUDataImage : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcLoadingNOVUDataImage)
public:
    explicit WvProcLoadingNOVUDataImage(WvWorkStatOwner* owner);
    ~WvProcLoadingNOVUDataImage() override;

    void SetData(const WvNOVULayerRequest& request);
    WvDCMain* GetData();

protected:
    int Calculate() override;

private:
    WvNOVULayerRequest m_request;
    WvDCMain* m_pData = nullptr;
};
