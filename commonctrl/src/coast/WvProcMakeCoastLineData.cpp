/*
 * Loads shoreline polygons from a file into a WvGshhs as a process step: SetData gives the target
 * and the path, and Calculate then loads the fixed area and reports progress or an error to the
 * owner.
 */
#include "WvCommonCtrl/WvProcMakeCoastLineData.h"

#include <WvDataSet/WvGshhs.h>

IMPLEMENT_DYNAMIC(WvProcMakeCoastLineData, WvProcessGUI)

WvProcMakeCoastLineData::WvProcMakeCoastLineData(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "[Load Coast Line Data]";
}

WvProcMakeCoastLineData::~WvProcMakeCoastLineData() { DestroyForDeletion(); }

void WvProcMakeCoastLineData::SetData(WvGshhs* coast, CString path)
{
    m_pCoast = coast;
    m_strCoastPath = path;
}

int WvProcMakeCoastLineData::Calculate()
{
    const WvGshhsPoint northWest(kWest, kNorth, 0, 0);
    const WvGshhsPoint southEast(kEast, kSouth, 0, 0);
    if (m_pCoast == nullptr || m_strCoastPath.IsEmpty()) {
        SendErrorMessage(RESULT_FAILED, "No shoreline file");
        return FALSE;
    }
    // The library writes "Polygons <done>/<total>" and the percent here;
    // the owner gets them as the process's progress.
    CString text;
    int percent = 0;
    // The lambda reads percent and text by reference, so both are declared first and outlive
    // progress.
    WvProgressMsg progress([&] { SendProgress(static_cast<float>(percent), text); }, "Polygons", &text, &percent);
    int count = 0;
    // The second Load, the only one that reports progress, runs only when the first succeeded.
    if (!m_pCoast->Load(m_strCoastPath, northWest, southEast, -999, nullptr, &count, 1) ||
        !m_pCoast->Load(m_strCoastPath, northWest, southEast, -1, &progress, &count, 1)) {
        SendErrorMessage(RESULT_DATASET_OPEN_ERROR, m_pCoast->GetLastError());
        return FALSE;
    }
    return TRUE;
}
