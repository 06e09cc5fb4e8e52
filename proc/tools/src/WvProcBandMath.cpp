/*
 * Runs one band-math job on the data object it is given and, when that object fails, reports the
 * object's own error text to the owner.
 */
#include "WvProc/WvProcBandMath.h"

IMPLEMENT_DYNAMIC(WvProcBandMath, WvProcessGUI)

WvProcBandMath::WvProcBandMath(WvWorkStatOwner* owner, WvDataBandMath* data) : WvProcessGUI(owner), m_pData(data)
{
    m_strProcessName = "[Compute BandMath]";
}

WvProcBandMath::~WvProcBandMath()
{
    DestroyForDeletion();
}

int WvProcBandMath::Calculate()
{
    if (m_pData == nullptr)
        return 0;
    if (m_pData->Calculate(1))
        return 1;
    SendErrorMessage(RESULT_IMAGE_CALCULATE_ERROR, m_pData->GetErrorText());
    return 0;
}
