// Cuts one level-1B or level-2 product file into the named rectangles of a
// divide-area list (L2ParameterArea.ini and preset files): one new product
// file per area in the output folder, made by WvDataSet::CreateDivide.
// The kind of the source comes from the work record's processing mode:
// 1 level-1B, 4 to 7 the level-2 and level-3 kinds L2A, L2B, L2C and L3.
// The areas' files are put in place together once every one is written: a
// failed run writes or replaces none, and two areas of one file fail it.
#pragma once

#include "WvProc/WvProcL2.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class StagedFile;
}
class WvArea;
class WvDataSet;

class WvProcDivideArea : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcDivideArea)
public:
    WvProcDivideArea(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcDivideArea() override;

    // The parameter file is the divide-area list.
    int Create(int bands, int width, int height, CString parameterFile, WvDataSet* source, CString outputFolder);

    // Public so that a program can run it on its own thread.
    int GenerateL2() override;
    // 1 when every area of the list was divided or skipped as too small; 0
    // when the list could not be read or a division failed, which ends the
    // run.
    int DivideL1B();
    int DivideL2();

private:
    int Divide(bool level1B);
    // Writes one area's file into a staged copy, added to staged, its path
    // to targets; the reason when it failed, "" when it was written.
    CString DivideOne(const WvArea& area, bool level1B, int width, int height, std::vector<std::string>& targets,
                      std::vector<std::unique_ptr<platform::StagedFile>>& staged);

    WvDataSet* m_pSource = nullptr;
    CString m_strOutputFolder;
};
