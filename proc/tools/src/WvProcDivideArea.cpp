#include "WvProc/WvProcDivideArea.h"

#include "WvProc/WvProcLog.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvParm/WvDataParmDP.h"

#include <memory>

IMPLEMENT_DYNAMIC(WvProcDivideArea, WvProcL2)

WvProcDivideArea::WvProcDivideArea(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[AREA]";
}

WvProcDivideArea::~WvProcDivideArea() { DestroyForDeletion(); }

int WvProcDivideArea::Create(int bands, int width, int height, CString parameterFile, WvDataSet* source,
                             CString outputFolder)
{
    WvProcL2::Create(bands, width, height, parameterFile);
    m_pSource = source;
    m_strOutputFolder = outputFolder;
    return 1;
}

int WvProcDivideArea::GenerateL2()
{
    switch (m_nSelectedMode) {
    case 1: return DivideL1B();
    case 4:
    case 5:
    case 6:
    case 7: return DivideL2();
    default: SendErrorCalcParm("Unknown File Mode"); return 0;
    }
}

int WvProcDivideArea::DivideL1B() { return Divide(true); }

int WvProcDivideArea::DivideL2() { return Divide(false); }

int WvProcDivideArea::Divide(bool level1B)
{
    // Area names were checked as plain names when the list was read: they
    // name files of the divided areas elsewhere.
    WvDataParmDP parm(m_strParameterFile, 1);
    if (!parm.ReadParameters()) {
        SendErrorReadParm();
        return 0;
    }
    const int count = parm.GetCount();
    int k = 0;
    for (POSITION pos = parm.GetHeadPosition(); pos != nullptr;) {
        const WvArea& area = *parm.GetNextParameter(pos);
        const int width = area.m_nRight - area.m_nLeft + 1;
        const int height = area.m_nBottom - area.m_nTop + 1;
        ++k;
        if (!(width > 1 && height > 1)) {
            SendErrorMessage(RESULT_PARAMETER_READ_ERROR, "Area Size less than Zero");
            continue;
        }
        std::unique_ptr<WvDataSet> divided;
        if (level1B)
            divided = std::make_unique<WvDataSetL1B>(WvDataSet::kModeCreate);
        else
            divided = std::make_unique<WvDataSetL2>(WvDataSet::kModeCreate, "");
        if (!divided->CreateDivide(m_strOutputFolder, m_pSource, area.m_nIndex, area.m_nLeft, area.m_nTop, width,
                                   height, nullptr)) {
            WvProcLog("WvProcDivideArea::Divide() %s", divided->GetLastError().GetString());
            SendErrorCalcData("Failed to Divide Area");
            return 0;
        }
        divided.reset();
        SendProgressEx("Area Name = %s [%d/%d]", area.m_strName.GetString(), k, count);
    }
    return 1;
}
