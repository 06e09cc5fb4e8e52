#include "FileNames.h"

#include "ProductCatalog.h"

#include "WvDataSet/WvProductFileNames.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace dataset {

std::string MakeTalvFileName(int kind, int area, CTime time)
{
    const KindInfo* info = FindKind(kind);
    if (!info) return {};
    const std::string stamp = time.Format("%Y%m%d%H%M%S").str();
    if (kind == SUBTYPE_SST || kind == SUBTYPE_PAR) return std::string(info->level) + "_" + stamp + ".he5";
    return std::string("ARDE_VEXA_") + info->level + AreaText(area) + "_" + stamp + ".he5";
}

std::string AreaText(int area)
{
    return area != 0 ? "_GA" + std::to_string(area) : std::string("_GA");
}

bool ParseNameTime(const std::string& fileName, std::string& text, CTime& time)
{
    std::string_view rest = fileName;
    while (!rest.empty()) {
        const size_t cut = rest.find_first_of("_.-");
        const std::string_view field = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        if (field.size() != 14) continue;
        bool digits = true;
        for (char c : field) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (!digits) continue;
        auto number = [&](size_t at, size_t n) { return std::stoi(std::string(field.substr(at, n))); };
        const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
        const int hour = number(8, 2), minute = number(10, 2), second = number(12, 2);
        if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
            minute > 59 || second > 59)
            return false;
        time = CTime(year, month, day, hour, minute, second);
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
    if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d%c%2d%c%2d%c%2d%n", &f[0], &sep[0], &f[1], &sep[1],
                    &f[2], &sep[2], &f[3], &sep[3], &f[4], &sep[4], &f[5], &used) != 11)
        return false;
    const std::string_view tail = std::string_view(text).substr(static_cast<size_t>(used));
    if (!(tail.empty() || tail == "Z" || tail == " UTC")) return false;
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

int WvProductFileNames::ReplaceL1BFileName(const CString& level1BName, CString names[4])
{
    constexpr const char* kLevel1B = "ARDE_VEXA_L1B";
    if (level1BName.Find(kLevel1B) < 0)
        return 0;
    for (int i = 0; i < 4; ++i) {
        names[i] = level1BName;
        names[i].Replace(kLevel1B, (std::string("ARDE_VEXA_") + dataset::FindKind(dataset::kLevel2Kinds[i])->level).c_str());
    }
    return 1;
}
