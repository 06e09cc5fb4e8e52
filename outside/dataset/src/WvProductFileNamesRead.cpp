// The name rules that read the files they name: the level-2 names of a
// level-1B observation and the level-3 names of a day's level-2A files.
#include "FileNames.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductFileNames.h"

#include <optional>

int WvProductFileNames::GetL2FileNames(const CString& level1BPath, CString names[4], CString* error)
{
    const std::string path = level1BPath.str();
    WvDataSetL1B l1b(WvDataSet::kModeRead);
    if (!l1b.OpenDataSet(dataset::FolderOf(path).c_str(), dataset::FileNameOf(path).c_str(), 0)) {
        if (error)
            *error = l1b.GetLastError();
        return 0;
    }
    for (int i = 0; i < 4; ++i)
        names[i] = GetFileName(dataset::kLevel2Kinds[i], l1b.GetAreaIndex(), l1b.GetFileNameTime());
    return 1;
}

int WvProductFileNames::GetL3FileNames(const CStringArray& level2Paths, CString* l3, CString* l3p, CString* error)
{
    auto fail = [error](const CString& what, const CString& wrong) {
        if (error)
            error->Format("[%s] %s", what.GetString(), wrong.GetString());
        return 0;
    };
    if (level2Paths.GetSize() == 0)
        return 0;
    int area = -1;
    std::optional<CTime> earliest;
    for (INT_PTR i = 0; i < level2Paths.GetSize(); ++i) {
        const CString& path = level2Paths.GetAt(i);
        const CString name = dataset::FileNameOf(path.str()).c_str();
        WvDataSetL2 set(WvDataSet::kModeRead, CString());
        if (!set.OpenDataSet(dataset::FolderOf(path.str()).c_str(), name, 0)) {
            // The library's reason after the fixed words: which of missing,
            // unreadable or damaged the user must mend.
            const CString reason = set.GetLastError();
            return fail(name, reason.IsEmpty() ? CString("is open fail.") : "is open fail. " + reason);
        }
        if (set.GetDataSetTypeSub() != SUBTYPE_L2A)
            return fail(name, "is Not L2A File");
        if (area == -1)
            area = set.GetAreaIndex();
        else if (set.GetAreaIndex() != area)
            return fail(name, "area information is wrong");
        for (INT_PTR j = 0; j < level2Paths.GetSize(); ++j)
            if (j != i && level2Paths.GetAt(j).CompareNoCase(path) == 0)
                return fail(path, "file is duplicate");
        const CTime time = set.GetFileNameTime();
        if (!earliest || time < *earliest)
            earliest = time;
    }
    if (l3)
        *l3 = GetFileName(SUBTYPE_L3, area, *earliest);
    if (l3p)
        *l3p = GetFileName(SUBTYPE_L3P, area, *earliest);
    return 1;
}
