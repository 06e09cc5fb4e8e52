#include "GridImport.h"

#include "WvDataSet/WvDataSetL2.h"

#include <platform/tempfile.h>

#include <cstdio>

namespace gridimport {

void Send(WvWorkStatOwner* owner, CString& message, const char* format, va_list args)
{
    message.FormatV(format, args);
    SendWorkStat(owner, WORK_STAT_ERROR, reinterpret_cast<LPARAM>(&message));
}

CString SaveGrid(const CString& folder, const char* prefix, int kind, CTime start, CTime stop,
                 float* grid, CString& error)
{
    std::string base = folder.GetString();
    if (base.back() != '/' && base.back() != '\\') base += '/';
    const std::string name = std::string(prefix) + "_" + start.Format("%Y%m%d%H%M%S").GetString() + ".he5";
    const std::string target = base + name;
    // An unpredictable name: two importers of the same day, or a planted
    // link, cannot meet the half-written file.
    const std::string temp = platform::MakeTempFile("." + name + ".", base);
    if (temp.empty()) {
        error.Format("Cannot create a file in %s", base.c_str());
        return CString();
    }
    bool ok = false;
    {
        WvDataSetL2 set(WvDataSet::kModeCreate, CString());
        const int ids[1] = {0};
        void* const buffers[1] = {grid};
        ok = set.CreateBlank(CString(temp), kWidth, kHeight, kind, 1, ids, buffers, start, start,
                             stop) &&
             set.CloseFile();
        if (!ok) error.Format("Cannot write %s: %s", target.c_str(), set.GetLastError().GetString());
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        error.Format("Cannot put %s in place", target.c_str());
        ok = false;
    }
    if (!ok) {
        std::remove(temp.c_str());
        return CString();
    }
    return CString(target);
}

}  // namespace gridimport
