// The bidirectional-factor analysis job of the parameter editor: for a
// window of a level-2 auxiliary file, one band and one pair of aerosol
// optical thickness and chlorophyll, the solar and satellite geometry and
// the bidirectional factor, written as L2TEMP products into the editor's
// temporary file; the factor also fills the editor's buffer. The
// interactive counterpart of the geometry step's factor loop, with the
// same tables and the same earth-sun distance factor of the time given.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include "platform/afx.h"

class WvDataSetL2;

// What one analysis computes. The data sets and `output` (width x height
// values) stay the caller's.
struct WvParmBFRequest {
    int reserved = 0;
    int width = 0, height = 0;
    int band = 0;
    float fill = 0.0f;
    CString tableFolder;           // the factor tables
    float chl = 0.0f, tau = 0.0f;  // the chlorophyll and aerosol optical thickness analysed
    CTime time;
    float* output = nullptr;
    WvDataSetL2* aux = nullptr, *temp = nullptr;
    int start[2] = {0, 0};  // the window of the auxiliary file
    int edge[2] = {0, 0};   // {0, 0}: width x height
};

class WvProcParmBF : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcParmBF)
public:
    explicit WvProcParmBF(WvWorkStatOwner* owner);
    ~WvProcParmBF() override;

    // Copies the request. Returns 1.
    int SetData(const WvParmBFRequest& request);

    // The factor every output value is multiplied by: the earth-sun distance
    // factor of the job's time, as the geometry step applies it.
    float GetMultiplier() const { return m_fMultiplier; }

protected:
    int Calculate() override;
    // Fills the output buffer; 0 when a table cannot be read.
    int GetBFTable(float* thetav, float* thetas, float* dphi);

private:
    WvParmBFRequest m_request;
    float m_fMultiplier = 1.0f;
};
