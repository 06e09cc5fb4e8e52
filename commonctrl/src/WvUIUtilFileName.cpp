/*
 * Derives level 2 and level 3 product names from input paths and hands them to optional output
 * pointers. The level 2 functions collect the names in a local array first, so a failure returns 0
 * with the caller's strings untouched.
 */
#include "WvCommonCtrl/WvUIUtil.h"

#include "WvDataSet/WvProductFileNames.h"
#include "WvUtil/WvUtil.h"

// The rules live with the product files; these fill the callers' outputs.

namespace {

// Names and outputs pair up by position, so both arrays must keep the order a, b, c, p; a null
// output is skipped.
void Fill(CString* const outputs[4], const CString names[4])
{
    for (int i = 0; i < 4; ++i)
        if (outputs[i])
            *outputs[i] = names[i];
}

}  // namespace

CString WvUIUtil::GetAreaText(int area)
{
    return WvProductFileNames::GetAreaText(area);
}

int WvUIUtil::GetL2FileNameRegular(CString level1BPath, CString* l2a, CString* l2b, CString* l2c, CString* l2p,
                                   CString* folder, CString* fileName)
{
    CString dir, name, names[4];
    if (!FilterFolderandFilename(level1BPath, &dir, &name) || name.IsEmpty() ||
        !WvProductFileNames::GetL2FileNames(level1BPath, names))
        return 0;
    CString* const outputs[4] = {l2a, l2b, l2c, l2p};
    Fill(outputs, names);
    if (folder)
        *folder = dir;
    if (fileName)
        *fileName = name;
    return 1;
}

int WvUIUtil::GetL2FileName(CString level1BPath, CString* l2a, CString* l2b, CString* l2c, CString* l2p,
                            CString* folder, CString* fileName)
{
    CString dir, name, names[4];
    // Input that cannot be split into folder and file is taken whole as the file name, where the
    // regular variant gives up.
    if (!FilterFolderandFilename(level1BPath, &dir, &name))
        name = level1BPath;
    if (!WvProductFileNames::ReplaceL1BFileName(name, names))
        return 0;
    CString* const outputs[4] = {l2a, l2b, l2c, l2p};
    Fill(outputs, names);
    if (folder)
        *folder = dir;
    if (fileName)
        *fileName = name;
    return 1;
}

int WvUIUtil::GetL3FileNameRegular(const CStringArray& level2Paths, CString* l3, CString* l3p, int showErrors)
{
    CString error;
    if (WvProductFileNames::GetL3FileNames(level2Paths, l3, l3p, &error))
        return 1;
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    if (showErrors && !error.IsEmpty())
        WvUtil::AfxMessageBox("%s", error.GetString());
    return 0;
}
