// Draws a table of bidirectional factors, row 0 at the top, through the
// default palette stretched over the table's range; the fill value -999
// is drawn black and takes no part in the range.
#pragma once

#include "WvProc/WvProcessGUI.h"

class WvDCMain;

// The table to draw: row-major, not owned, unchanged until the job ends.
struct WvDrawBFRequest {
    const float* values = nullptr;
    int width = 0;
    int height = 0;
};

class WvProcDrawBF : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcDrawBF)
public:
    explicit WvProcDrawBF(WvWorkStatOwner* owner);
    ~WvProcDrawBF() override;

    void SetData(const WvDrawBFRequest& request) { m_request = request; }
    WvDCMain* GetData();

    static constexpr float kFill = -999.0f;

protected:
    int Calculate() override;

private:
    WvDrawBFRequest m_request;
    WvDCMain* m_pData = nullptr;
};
