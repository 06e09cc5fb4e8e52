#include "GridImport.h"

#include "WvDataSet/WvDataSetL2.h"

#include <platform/atomicfile.h>
#include <platform/contained.h>

#include <cstring>
#include <limits>
#include <new>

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

const GridLonLat& SystemGridLonLat()
{
    static const GridLonLat grid = [] {
        constexpr std::size_t n = static_cast<std::size_t>(kWidth) * kHeight;
        GridLonLat made{std::unique_ptr<float[]>(new (std::nothrow) float[n]),
                        std::unique_ptr<float[]>(new (std::nothrow) float[n])};
        if (!made.lon || !made.lat)
            return GridLonLat{};
        float* const lons = made.lon.get();
        float* const lats = made.lat.get();
        platform::ForEachChunk(kHeight, 16, [=](int64_t first, int64_t last) {
            for (int64_t i = first; i < last; ++i)
                for (int j = 0; j < kWidth; ++j) {
                    const std::size_t k = static_cast<std::size_t>(i) * kWidth + j;
                    if (WvProjTALV::Default_GDij2ll(j, static_cast<int>(i), lons[k], lats[k]) != 0)
                        lons[k] = lats[k] = std::numeric_limits<float>::quiet_NaN();
                }
        });
        return made;
    }();
    return grid;
}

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
