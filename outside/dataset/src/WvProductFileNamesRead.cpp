// The name rules that read the files they name: the level-2 names of a
// level-1B observation and the level-3 names of a day's level-2A files.
#include "FileNames.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductFileNames.h"

#include <memory>
#include <optional>
#include <vector>

#include <sys/stat.h>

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
    std::vector<std::unique_ptr<WvDataSetL2>> opened;
    for (INT_PTR i = 0; i < level2Paths.GetSize(); ++i) {
        const CString& path = level2Paths.GetAt(i);
        const CString name = dataset::FileNameOf(path.str()).c_str();
        WvDataSetL2& set = *opened.emplace_back(std::make_unique<WvDataSetL2>(WvDataSet::kModeRead, CString()));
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
        // Scan times are the composite's to compare: an hour renamed for
        // another is named there with the time it was scanned.
        for (size_t j = 0; j + 1 < opened.size(); ++j)
            if (const CString same = SameHour(*opened[j], set, false); !same.IsEmpty())
                return fail(path, "file is duplicate: " + same);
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

CString WvProductFileNames::GetNameDay(const WvDataSet& set)
{
    const CString digits = set.GetFileNameTimeString();
    if (digits.GetLength() != 14)
        return set.GetFileNameTime().Format("%Y-%m-%d");
    return digits.Left(4) + "-" + digits.Mid(4, 2) + "-" + digits.Mid(6, 2);
}

CString WvProductFileNames::GetNameHour(const WvDataSet& set)
{
    const CString digits = set.GetFileNameTimeString();
    return digits.GetLength() == 14 ? digits.Mid(8, 2) : set.GetFileNameTime().Format("%H");
}

CString WvProductFileNames::SameHour(const WvDataSet& a, const WvDataSet& b, bool scanTimes)
{
    const CString first = a.GetFileName(), second = b.GetFileName();
    CString text;
    struct stat one {}, other {};
    if (stat(first.GetString(), &one) == 0 && stat(second.GetString(), &other) == 0 && one.st_dev == other.st_dev &&
        one.st_ino == other.st_ino) {
        text.Format("%s and %s are one file", first.GetString(), second.GetString());
        return text;
    }
    if (GetNameDay(a) == GetNameDay(b) && GetNameHour(a) == GetNameHour(b)) {
        text.Format("%s and %s are named for one hour, %s %s:00", first.GetString(), second.GetString(),
                    GetNameDay(a).GetString(), GetNameHour(a).GetString());
        return text;
    }
    const CTime scanned = a.GetScanCenterTime();
    if (scanTimes && scanned.GetTime() != 0 && scanned == b.GetScanCenterTime())
        text.Format("%s and %s hold one scan time, %s UTC", first.GetString(), second.GetString(),
                    scanned.FormatGmt("%Y-%m-%d %H:%M:%S").GetString());
    return text;
}
