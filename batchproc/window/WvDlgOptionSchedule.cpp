/*
 * Connects the L2 and L3 schedule pages to their parameter files. Each constructor settles the
 * path, loads the schedule and puts a page over it; on Save the base class stores the page's
 * values, calls WriteRecord and then copies the file onto the batch schedule.
 */
#include "WvDlgOptionSchedule.h"

#include "WvBatchProcLog.h"
#include "WvBatchProcView.h"

#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL3.h"

bool WvCopyOptionSchedule(const CString& path, const CString& batchPath)
{
    if (path != batchPath && !WvUtil::CopyFile(path, batchPath, 0)) {
        LogError("Could not save the batch schedule [file:%s] %s", batchPath.GetString(),
                   WvUtil::GetLastError().GetString());
        return false;
    }
    LogMessage("%s", "Save success.");
    return true;
}

namespace {

// A path given by the caller wins; without a view it stays as given, even when empty.
CString BatchPath(const CString& given, CString (WvBatchProcView::*path)() const)
{
    if (!given.IsEmpty() || g_pBatchProcView == nullptr)
        return given;
    return (g_pBatchProcView->*path)();
}

}  // namespace

// The base is built before m_schedule, so m_path has already fallen back to the batch schedule if
// path was empty.
WvDlgOptionL2::WvDlgOptionL2(const CString& path, const CString& batchPath)
    : WvDlgOptionSchedule("L2 Option", "IDD_OPTION_L2", path,
                          BatchPath(batchPath, &WvBatchProcView::GetBatchScheduleL2Path)),
      m_schedule(std::make_unique<WvDataScheduleL2N>(m_path, 1))
{
    // The schedule is initialised and then read before the page is created on it.
    m_schedule->InitSchedule();
    m_schedule->ReadParameters();
    auto* page = new WvUITabSchL2N;
    page->Create(m_schedule.get(), 0, this);
    Place(page);
}

WvDlgOptionL2::~WvDlgOptionL2() = default;

int WvDlgOptionL2::WriteRecord()
{
    // A result of 0 keeps OnAccepted from copying the file onto the batch schedule.
    return m_schedule->WriteParameters();
}

WvDlgOptionL3::WvDlgOptionL3(const CString& path, const CString& batchPath)
    : WvDlgOptionSchedule("L3 Option", "IDD_OPTION_L3", path,
                          BatchPath(batchPath, &WvBatchProcView::GetBatchScheduleL3Path)),
      m_schedule(std::make_unique<WvDataScheduleL3>(m_path, 1))
{
    m_schedule->InitSchedule();
    m_schedule->ReadParameters();
    auto* page = new WvUITabSchL3;
    page->Create(m_schedule.get(), 0, 0, this);
    Place(page);
}

WvDlgOptionL3::~WvDlgOptionL3() = default;

int WvDlgOptionL3::WriteRecord()
{
    return m_schedule->WriteParameters();
}
