/*
 * Cuts the areas listed in a parameter file out of an open data set and writes each as a data set
 * of its own. Create stores the source and the output folder and has to run before GenerateL2,
 * which picks the L1B or L2 form by mode; both go through Divide. Divide walks the list and calls
 * DivideOne, which writes one area to a staged file and adds it to a shared list. The list is
 * committed once at the end, so the areas appear together.
 */
#include "WvProc/WvProcDivideArea.h"

#include "WvProc/WvProcLog.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvParm/WvDataParmDP.h"

#include "platform/atomicfile.h"
#include "platform/commitset.h"

#include <algorithm>
#include <memory>
#include <string>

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

// Mode 1 divides L1B data and modes 4 to 7 divide L2 data; any other mode is an error.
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
    // The areas' files are one set: each written under a hidden name beside
    // its own, all put in place together once every one is written, so a
    // run that fails changes no file that was there.
    std::vector<std::unique_ptr<platform::StagedFile>> staged;
    std::vector<std::string> targets;
    for (POSITION pos = parm.GetHeadPosition(); pos != nullptr;) {
        const WvArea& area = *parm.GetNextParameter(pos);
        // Both edges belong to the area, hence the 1: left 10 and right 19 make 10 pixels.
        const int width = area.m_nRight - area.m_nLeft + 1;
        const int height = area.m_nBottom - area.m_nTop + 1;
        ++k;
        // An area one pixel wide or high is refused as well as an empty or reversed one. It is
        // reported and skipped without ending the run, and still counts in the progress text.
        if (!(width > 1 && height > 1)) {
            SendErrorMessage(RESULT_PARAMETER_READ_ERROR, "Area Size less than Zero");
            continue;
        }
        // An empty string means success. Any other result ends the run before the commit, so the
        // areas already staged are not put in place either.
        const CString failure = DivideOne(area, level1B, width, height, targets, staged);
        if (!failure.IsEmpty()) {
            WvProcLog("WvProcDivideArea::Divide() %s", failure.GetString());
            SendErrorCalcData("Failed to Divide Area");
            return 0;
        }
        SendProgressEx("Area Name = %s [%d/%d]", area.m_strName.GetString(), k, count);
    }
    if (std::string why; platform::CommitStaged(staged, &why) != 0) {
        WvProcLog("WvProcDivideArea::Divide() the areas could not be put in place in %s: %s",
                  m_strOutputFolder.GetString(), why.c_str());
        SendErrorCalcData("Failed to Divide Area");
        return 0;
    }
    return 1;
}

// Writes one area to a staged file and returns an empty string, or the reason it failed. It adds
// to targets and staged, which Divide keeps across the whole list.
CString WvProcDivideArea::DivideOne(const WvArea& area, bool level1B, int width, int height,
                                    std::vector<std::string>& targets,
                                    std::vector<std::unique_ptr<platform::StagedFile>>& staged)
{
    if (m_pSource == nullptr || !m_pSource->IsOK())
        return "No open source data set to divide";
    // The name comes from the source's kind, the area's index and the source's time, not from the
    // area's name, so a repeated index gives a repeated file.
    const CString name =
        WvDataSet::MakeTALVFileName(m_pSource->GetDataSetTypeSub(), area.m_nIndex, m_pSource->GetFileNameTime());
    if (name.IsEmpty())
        return "The source's kind has no area file name";
    const std::string target = (m_strOutputFolder + "/" + name).str();
    // Two areas of one index would be one file: the second would replace
    // the first of the same run.
    if (std::find(targets.begin(), targets.end(), target) != targets.end())
        return "Two areas of the list are one file: " + CString(target);
    targets.push_back(target);
    auto file = std::make_unique<platform::StagedFile>(target);
    if (file->Error() != 0)
        return CString(platform::WriteFailureText(target, file->Error()));
    std::unique_ptr<WvDataSet> divided;
    if (level1B)
        divided = std::make_unique<WvDataSetL1B>(WvDataSet::kModeCreate);
    else
        divided = std::make_unique<WvDataSetL2>(WvDataSet::kModeCreate, "");
    // Set before the creating call, because the path passed there is already the staged file's
    // temporary one.
    divided->SetCreateInPlace(true);
    const int made = divided->CreateDivideAt(CString(file->TempPath()), m_pSource, area.m_nIndex, area.m_nLeft,
                                             area.m_nTop, width, height);
    // The error text is copied out before the data set is destroyed. The data set has to go before
    // Prepare, so that it is finished with the file by then.
    const CString why = divided->GetLastError();
    divided.reset();
    if (!made)
        return target + ": " + why;
    if (const int prepared = file->Prepare(); prepared != 0)
        return CString(platform::WriteFailureText(target, prepared));
    // Ownership moves to the caller's list here, after all checks; on an earlier return the staged
    // file is destroyed with this function's local.
    staged.push_back(std::move(file));
    return {};
}
