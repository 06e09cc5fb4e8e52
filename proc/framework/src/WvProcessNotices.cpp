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
                              if (ok == kNoRun)
                                  return;
                              if (ok)
                                  SetResult(RESULT_FINISHED, Text(m_rules.successText));
                              else
                                  SetResult(RESULT_FAILED, Text(m_strFailureText.IsEmpty() ? CString(m_rules.failureText)
                                                                                     : m_strFailureText));
                          });
}

void WvProcessNotices::OnExitThread() { SendToOwner(m_pOwner, WORK_STAT_EXIT); }

CString WvProcessNotices::Text(const CString& text) const
{
    return m_rules.named ? NamedText(m_strProcessName, text) : text;
}

CString WvProcessNotices::PercentText(float percent, const CString* text) const
{
    CString message;
    message.Format("%s%s%.*f%%... %s", text ? text->GetString() : "", text ? ", " : "", m_rules.percentDecimals,
                   percent, m_rules.percentVerb);
    return Text(message);
}

void WvProcessNotices::NotifyProgress(const CString& message)
{
    Notify(m_pOwner, m_rules.progressCode, message, WORK_STAT_PROGRESS);
}

void WvProcessNotices::NotifyError(int code, const CString& message)
{
    Notify(m_pOwner, code, message, WORK_STAT_ERROR);
}

// ---- progress ----

void WvProcessNotices::SendProgressStart()
{
    Notify(m_pOwner, RESULT_STARTED, Text(kProcessStarted), m_rules.startStat);
}

void WvProcessNotices::SendProgress(CString text)
{
    NotifyProgress(Text(text));
    if (m_rules.pauseAfterText)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void WvProcessNotices::SendProgress(float percent)
{
    m_fProgress.store(percent, std::memory_order_release);
    NotifyProgress(PercentText(percent, nullptr));
}

void WvProcessNotices::SendProgress(CString format, int index)
{
    NotifyProgress(IndexedText(m_strProcessName, format, index + 1));
}

void WvProcessNotices::SendProgress(float percent, CString text)
{
    m_fProgress.store(percent, std::memory_order_release);
    NotifyProgress(PercentText(percent, &text));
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

void WvProcessNotices::SendDone(CString text)
{
    Notify(m_pOwner, RESULT_NO_ERROR, Text(text), WORK_STAT_PROGRESS);
}

// ---- errors ----

void WvProcessNotices::SendErrorMessage(int code, CString text)
{
    NotifyError(code, Text(text));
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
    NotifyError(m_rules.calculateCode, Text(kFailedCalcData + text));
}

void WvProcessNotices::SendErrorCalcParm(CString text)
{
    NotifyError(RESULT_PARAMETER_CALCULATE_ERROR, Text(kFailedCalcParm + text));
}

void WvProcessNotices::SendErrorReadParm()
{
    NotifyError(RESULT_PARAMETER_READ_ERROR, Text(kFailedReadParm + m_strParameterFile));
}

void WvProcessNotices::SendErrorOpenDataSet(CString path)
{
    NotifyError(RESULT_DATASET_OPEN_ERROR, Text(kFailedOpenDataSet + path));
}
