// Draws a table of bidirectional factors, row 0 at the top, through the
// default palette stretched over the table's range; the fill value -999
// is drawn black and takes no part in the range.
#pragma once

#include "WvProc/WvProcessGUI.h"

class WvDCMain;

class WvProcDrawBF : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcDrawBF)
public:
    explicit WvProcDrawBF(WvWorkStatOwner* owner);
    ~WvProcDrawBF() override;

    // Row-major, not owned; unchanged until the end.
    void SetData(float* values, int width, int height);
    WvDCMain* GetData();

    static constexpr float kFill = -999.0f;

protected:
    int Calculate() override;

private:
    float* m_pValues = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    WvDCMain* m_pData = nullptr;
};
