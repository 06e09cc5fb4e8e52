/*
 * Derives the folder, input name and four product names of a level-2 run from its L1B path; a path
 * without a folder, a file name or derivable product names yields just the output folder.
 */
#include "WvL2GeneratorEngine/WvL2FileSet.h"

#include "WvDataSet/WvProductFileNames.h"

WvL2FileSet WvL2FileSet::Of(const CString& l1bPath, const CString& output, CString* reason)
{
    WvL2FileSet files;
    files.outputFolder = output;
    const int slash = l1bPath.ReverseFind('/');
    CString names[4];
    if (slash < 0 || slash + 1 == l1bPath.GetLength() || !WvProductFileNames::GetL2FileNames(l1bPath, names, reason))
        return files;
    files.l1bFolder = l1bPath.Left(slash);
    files.l1bName = l1bPath.Mid(slash + 1);
    files.l2aName = names[0];
    files.l2bName = names[1];
    files.l2cName = names[2];
    files.l2pName = names[3];
    return files;
}
