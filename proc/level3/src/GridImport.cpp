#include "GridImport.h"

#include "WvDataSet/WvDataSetL2.h"

#include <platform/contained.h>
#include <platform/tempfile.h>

#include <cstdio>

namespace gridimport {

namespace {

// More than a source's own reading needs (its cells are in shared memory,
// counted before the child starts); a full-size source reads in seconds.
const platform::ContainLimits kReadLimits {std::uint64_t {1} << 30, 180};

// The child's owner: every notice's text goes back to the caller.
class TextOwner : public WvWorkStatOwner {
public:
    explicit TextOwner(const std::function<void(const std::string&)>& tell) : m_tell(tell) {}
    LRESULT OnWorkStat(WPARAM, LPARAM lParam) override
    {
        if (lParam != 0)
            m_tell(reinterpret_cast<const CString*>(lParam)->str());
        return 0;
    }

private:
    const std::function<void(const std::string&)>& m_tell;
};

void SendText(WvWorkStatOwner* owner, CString& message, const char* format, ...) __attribute__((format(printf, 3, 4)));
void SendText(WvWorkStatOwner* owner, CString& message, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Send(owner, message, format, args);
    va_end(args);
}

}  // namespace

bool ReadContained(WvWorkStatOwner*& owner, CString& message, int* stopFlag, const CString& path,
                   const std::function<bool()>& read)
{
    WvWorkStatOwner* const caller = owner;
    const platform::ContainedRun run = platform::RunContained(
        [&](const std::function<void(const std::string&)>& tell) {
            TextOwner texts(tell);
            owner = &texts;
            return read();
        },
        kReadLimits, [stopFlag] { return Stopped(stopFlag); });
    for (const std::string& text : run.texts)
        SendText(caller, message, "%s", text.c_str());
    if (!run.failure.empty() && !Stopped(stopFlag))
        SendText(caller, message, "Import failed: reading %s %s", path.GetString(), run.failure.c_str());
    return run.done;
}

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
