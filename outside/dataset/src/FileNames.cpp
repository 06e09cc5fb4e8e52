/*
 * Builds and parses product file names and turns instants into text and back. The dataset
 * functions do the work on standard strings, and the WvProductFileNames methods wrap them for
 * CString callers. Where a set of names depends on existing products, those are opened first, and
 * their area and time go into MakeTalvFileName, which adds the level word from the catalog.
 * Nothing is kept between calls.
 */
#include "FileNames.h"

#include "ProductCatalog.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductFileNames.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>

namespace dataset {

std::string MakeTalvFileName(int kind, int area, CTime time)
{
    const KindInfo* info = FindKind(kind);
    if (!info) return {};
    const std::string stamp = time.Format("%Y%m%d%H%M%S").str();
    // The area is ignored for these two kinds.
    if (kind == SUBTYPE_SST || kind == SUBTYPE_PAR) return std::string(info->level) + "_" + stamp + ".he5";
    return std::string("ARDE_VEXA_") + info->level + AreaText(area) + "_" + stamp + ".he5";
}

std::string AreaText(int area)
{
    return area != 0 ? "_GA" + std::to_string(area) : std::string("_GA");
}

bool ParseNameTime(const std::string& fileName, std::string& text, CTime& time)
{
    // "ARDE_VEXA_L2A_GA3_20071018050000.he5" is cut into ARDE, VEXA, L2A and GA3, which fail the
    // length test, then the digits, read as 2007, 10, 18, 5, 0, 0.
    std::string_view rest = fileName;
    while (!rest.empty()) {
        const size_t cut = rest.find_first_of("_.-");
        const std::string_view field = rest.substr(0, cut);
        // Without the npos case, cut + 1 would wrap to 0 and the last field would be scanned
        // forever.
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        if (field.size() != 14) continue;
        bool digits = true;
        for (char c : field) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (!digits) continue;
        // Cannot throw: the field is known to be all digits and at most four are converted.
        auto number = [&](size_t at, size_t n) { return std::stoi(std::string(field.substr(at, n))); };
        const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
        const int hour = number(8, 2), minute = number(10, 2), second = number(12, 2);
        // An out-of-range stamp ends the search; later fields are not tried.
        if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
            minute > 59 || second > 59)
            return false;
        time = CTime(year, month, day, hour, minute, second);
        // Local midnight of 1 January 1970 lies before the epoch in zones east of UTC. On this
        // exit time has already been overwritten, while text has not.
        if (time.GetTime() < 0) return false;
        text.assign(field);
        return true;
    }
    return false;
}

std::string UtcText(CTime time)
{
    return time.FormatGmt("%Y-%m-%d %H:%M:%S").str();
}

bool ParseUtcText(const std::string& text, CTime& time)
{
    int f[6] = {};
    char sep[5] = {};
    int used = 0;
    // Eleven is six numbers plus five separators; %n stores the length consumed but is not
    // counted.
    if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d%c%2d%c%2d%c%2d%n", &f[0], &sep[0], &f[1], &sep[1],
                    &f[2], &sep[2], &f[3], &sep[3], &f[4], &sep[4], &f[5], &used) != 11)
        return false;
    const std::string_view tail = std::string_view(text).substr(static_cast<size_t>(used));
    if (!(tail.empty() || tail == "Z" || tail == " UTC")) return false;
    // Signed input such as "-5" gets through %2d, hence the lower bounds. Second 60 admits a leap
    // second, which timegm carries over: 23:59:60 becomes 00:00:00 of the next day.
    if (f[0] < 1970 || f[1] < 1 || f[1] > 12 || f[2] < 1 || f[2] > 31 || f[3] < 0 || f[3] > 23 ||
        f[4] < 0 || f[4] > 59 || f[5] < 0 || f[5] > 60)
        return false;
    struct tm fields {};
    fields.tm_year = f[0] - 1900;
    fields.tm_mon = f[1] - 1;
    fields.tm_mday = f[2];
    fields.tm_hour = f[3];
    fields.tm_min = f[4];
    fields.tm_sec = f[5];
    const time_t seconds = timegm(&fields);
    // With years from 1970 on, no valid time is -1, so the value can only mean failure.
    if (seconds == static_cast<time_t>(-1)) return false;
    time = CTime(static_cast<int64_t>(seconds));
    return true;
}

std::string FolderOf(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string FileNameOf(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string TitleOf(const std::string& path)
{
    std::string name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    // Only the last extension goes, so "a.b.he5" gives "a.b"; a name whose only dot comes first
    // stays whole.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

}  // namespace dataset

CString WvProductFileNames::GetAreaText(int area)
{
    return CString(dataset::AreaText(area).c_str());
}

CString WvProductFileNames::GetFileName(int subType, int area, const CTime& time)
{
    return CString(dataset::MakeTalvFileName(subType, area, time).c_str());
}

namespace {

constexpr int kLevel2Kinds[4] = {SUBTYPE_L2A, SUBTYPE_L2B, SUBTYPE_L2C, SUBTYPE_L2P};

}  // namespace

// Area and time come from the opened product, not from the path's text. On failure names is left
// untouched.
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
        names[i] = GetFileName(kLevel2Kinds[i], l1b.GetAreaIndex(), l1b.GetFileNameTime());
    return 1;
}

// Works on the text alone and opens no file: area, time and extension carry over unchanged. Each
// of the four kinds needs a catalog entry, as its level word is read straight from the lookup.
int WvProductFileNames::ReplaceL1BFileName(const CString& level1BName, CString names[4])
{
    constexpr const char* kLevel1B = "ARDE_VEXA_L1B";
    if (level1BName.Find(kLevel1B) < 0)
        return 0;
    for (int i = 0; i < 4; ++i) {
        names[i] = level1BName;
        names[i].Replace(kLevel1B, (std::string("ARDE_VEXA_") + dataset::FindKind(kLevel2Kinds[i])->level).c_str());
    }
    return 1;
}

int WvProductFileNames::GetL3FileNames(const CStringArray& level2Paths, CString* l3, CString* l3p, CString* error)
{
    auto fail = [error](const CString& what, const CString& wrong) {
        if (error)
            error->Format("[%s] %s", what.GetString(), wrong.GetString());
        return 0;
    };
    // Leaves error untouched. It also guarantees one pass of the loop, so earliest holds a value
    // when dereferenced below.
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
        // The first file sets the area and the others must match it.
        if (area == -1)
            area = set.GetAreaIndex();
        else if (set.GetAreaIndex() != area)
            return fail(name, "area information is wrong");
        // Paths are compared as given, ignoring case, so two spellings of one file count as
        // different.
        for (INT_PTR j = 0; j < level2Paths.GetSize(); ++j)
            if (j != i && level2Paths.GetAt(j).CompareNoCase(path) == 0)
                return fail(path, "file is duplicate");
        // The level-3 names carry the earliest input time: inputs of 05:00, 03:00 and 07:00 on one
        // day give 03:00, whatever their order.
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
