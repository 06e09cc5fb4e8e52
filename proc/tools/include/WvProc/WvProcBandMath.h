// The band-math evaluation as an interactive job: the dialog binds the
// bands and the output to its evaluator, hands it to the job and starts it;
// a failure reaches the owner as "Image Calculate Error" with the
// evaluator's error text.
#pragma once

#include "WvProc/WvDataBandMath.h"
#include "WvProc/WvProcessGUI.h"

class WvProcBandMath : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcBandMath)
public:
    // The evaluator stays the caller's and must outlive the job.
    WvProcBandMath(WvWorkStatOwner* owner, WvDataBandMath* data);
    ~WvProcBandMath() override;

protected:
    // Evaluates with normalisation.
    int Calculate() override;

private:
    WvDataBandMath* m_pData;
};
