#include "GridImport.h"

#include "WvDataSet/WvDataSetL2.h"

#include <platform/atomicfile.h>

#include <cstring>

namespace gridimport {

void Send(WvWorkStatOwner* owner, CString& message, const char* format, va_list args)
{
    message.FormatV(format, args);
    SendWorkStat(owner, WORK_STAT_ERROR, reinterpret_cast<LPARAM>(&message));
}

CString SaveGrid(const CString& folder, const char* prefix, int kind, int id, CTime start, CTime stop,
                 float* grid, CString& error)
{
    std::string base = folder.GetString();
    if (base.back() != '/' && base.back() != '\\') base += '/';
    const std::string name = std::string(prefix) + "_" + start.Format("%Y%m%d%H%M%S").GetString() + ".he5";
    const std::string target = base + name;
    // The staged temporary has the mode of any new file under the umask,
    // and the data set keeps that mode when it builds its own file there.
    platform::StagedFile staged(target);
    if (staged.Error() != 0) {
        error.Format("Cannot create %s: %s", target.c_str(), std::strerror(staged.Error()));
        return CString();
    }
    {
        WvDataSetL2 set(WvDataSet::kModeCreate, CString());
        const int ids[1] = {id};
        void* const buffers[1] = {grid};
        if (!set.CreateBlank(CString(staged.TempPath()), kWidth, kHeight, kind, 1, ids, buffers, start,
                             start, stop) ||
            !set.CloseFile()) {
            error.Format("Cannot write %s: %s", target.c_str(), set.GetLastError().GetString());
            return CString();
        }
    }
    if (staged.Commit() != 0) {
        error.Format("Cannot put %s in place", target.c_str());
        return CString();
    }
    return CString(target);
}

}  // namespace gridimport
