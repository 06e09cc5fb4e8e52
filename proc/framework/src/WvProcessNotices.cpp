#include "WvProc/WvProcessNotices.h"

#include "WorkStatText.h"

#include <chrono>
#include <cstdarg>
#include <thread>

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcessNotices, WvProcess)

WvProcessNotices::WvProcessNotices(WvWorkStatOwner* owner, const WvNoticeRules& rules)
    : m_pOwner(owner), m_rules(rules)
{
    m_bCommandsEnabled = TRUE;
    m_bSyncEnabled = TRUE;
    m_strSyncName = rules.syncName;
    SetResult(RESULT_STARTED, " ");
}

WvProcessNotices::~WvProcessNotices() { DestroyForDeletion(); }

DWORD WvProcessNotices::ThreadHandler()
{
    return RunCommandLoop([this] { return RunJob(); },
                          [this](int ok) {
                              if (ok)
                                  SetResult(RESULT_FINISHED, NamedText(m_strProcessName, m_rules.successText));
                              else
                                  SetResult(RESULT_FAILED, NamedText(m_strProcessName, m_rules.failureText));
                          });
}

void WvProcessNotices::OnExitThread() { SendToOwner(m_pOwner, WORK_STAT_EXIT); }

void WvProcessNotices::NotifyProgress(const CString& message)
{
    Notify(m_pOwner, RESULT_PROCESSING, message, WORK_STAT_PROGRESS);
}

void WvProcessNotices::NotifyError(int code, const CString& message)
{
    Notify(m_pOwner, code, message, WORK_STAT_ERROR);
}

// ---- progress ----

void WvProcessNotices::SendProgressStart()
{
    Notify(m_pOwner, RESULT_STARTED, NamedText(m_strProcessName, kProcessStarted), WORK_STAT_PROGRESS);
}

void WvProcessNotices::SendProgress(CString text)
{
    NotifyProgress(NamedText(m_strProcessName, text));
    if (m_rules.pauseAfterText)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void WvProcessNotices::SendProgress(float percent)
{
    m_fProgress.store(percent, std::memory_order_release);
    CString message;
    message.Format("%s: %.*f%%... Running", m_strProcessName.GetString(), m_rules.percentDecimals, percent);
    NotifyProgress(message);
}

void WvProcessNotices::SendProgress(CString format, int index)
{
    NotifyProgress(IndexedText(m_strProcessName, format, index + 1));
}

void WvProcessNotices::SendProgress(float percent, CString text)
{
    m_fProgress.store(percent, std::memory_order_release);
    CString message;
    message.Format("%s: %s, %.*f%%... Running", m_strProcessName.GetString(), text.GetString(),
                   m_rules.percentDecimals, percent);
    NotifyProgress(message);
}

void WvProcessNotices::SendProgressEx(const char* format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    SendProgress(text);
}

// ---- errors ----

void WvProcessNotices::SendErrorMessage(int code, CString text)
{
    NotifyError(code, NamedText(m_strProcessName, text));
}

void WvProcessNotices::SendErrorMessage(const char* format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    SendErrorMessage(RESULT_FAILED, text);
}

void WvProcessNotices::SendErrorPixel(CString text, int x, int y)
{
    NotifyError(m_rules.calculateCode, PixelText(m_strProcessName, text, x, y));
}

void WvProcessNotices::SendErrorWriteImage(CString item, int index)
{
    NotifyError(RESULT_IMAGE_WRITE_ERROR, ItemText(m_strProcessName, kFailedWriteImage, item, index));
}

void WvProcessNotices::SendErrorLoadImage(CString item, int index)
{
    NotifyError(RESULT_IMAGE_LOAD_ERROR, ItemText(m_strProcessName, kFailedLoadImage, item, index));
}

void WvProcessNotices::SendErrorCreateImage(CString item, int index)
{
    NotifyError(RESULT_IMAGE_LOAD_ERROR, ItemText(m_strProcessName, kFailedAllocate, item, index));
}

void WvProcessNotices::SendErrorCalcData(CString text)
{
    NotifyError(m_rules.calculateCode, NamedText(m_strProcessName, kFailedCalcData + text));
}

void WvProcessNotices::SendErrorCalcParm(CString text)
{
    NotifyError(RESULT_PARAMETER_CALCULATE_ERROR, NamedText(m_strProcessName, kFailedCalcParm + text));
}

void WvProcessNotices::SendErrorReadParm()
{
    NotifyError(RESULT_PARAMETER_READ_ERROR, NamedText(m_strProcessName, kFailedReadParm + m_strParameterFile));
}

void WvProcessNotices::SendErrorOpenDataSet(CString path)
{
    NotifyError(RESULT_DATASET_OPEN_ERROR, NamedText(m_strProcessName, kFailedOpenDataSet + path));
}
