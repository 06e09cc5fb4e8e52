// The notifications of a process that reports to one owner: progress and
// error texts, each "<process name>: <text>" with a result code, sent as
// WM_WORK_STAT, the outcome of the job's one run, and the exit notification.
// The step base (WvProcL2) and the interactive job base (WvProcessGUI) both
// stand on it; where they differ, the difference is a rule below.
#pragma once

#include "WvProc/WvProcess.h"

#include <atomic>

// What sets one kind of process's notifications apart. The last four have
// the values of the steps and jobs; the database threads and the transfers
// change them.
struct WvNoticeRules {
    const char* syncName;       // the named section all running processes of the kind share
    int percentDecimals;        // of "%s: %.*f%%... Running"
    WvResultCode calculateCode; // of SendErrorPixel and SendErrorCalcData
    bool pauseAfterText;        // 1 ms after each text, so that the owner's window keeps up with trace lines
    const char* successText;    // the outcome of a run that produced its results
    const char* failureText;    // and of one that did not
    int progressCode = RESULT_PROCESSING;         // of every progress text
    WvWorkStatCode startStat = WORK_STAT_PROGRESS; // wParam of "Process Started"
    bool named = true;                            // texts start with "<process name>: "
    const char* percentVerb = "Running";          // ends a percent: "%.*f%%... Running"
};

class WvProcessNotices : public WvProcess {
    DECLARE_DYNAMIC(WvProcessNotices)
public:
    // ---- notifications (each sets the result code and the message) ----
    // Code 0, "Process Started".
    void SendProgressStart();
    void SendProgress(CString text);
    // Keeps the percent for GetProgress.
    void SendProgress(float percent);
    // The caller's format holds one integer placeholder, filled with index + 1.
    void SendProgress(CString format, int index);
    void SendProgress(float percent, CString text);
    void SendProgressEx(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Code 2 as a progress text: a success is news, not an error.
    void SendDone(CString text);
    void SendErrorMessage(int code, CString text);
    // Code -1 with the formatted text.
    void SendErrorMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SendErrorPixel(CString text, int x, int y);
    void SendErrorWriteImage(CString item, int index);
    void SendErrorLoadImage(CString item, int index);
    void SendErrorCreateImage(CString item, int index);
    void SendErrorCalcData(CString text);
    void SendErrorCalcParm(CString text);
    void SendErrorReadParm();
    void SendErrorOpenDataSet(CString path);

    // The last percent sent.
    float GetProgress() const { return m_fProgress.load(std::memory_order_acquire); }

protected:
    // A null owner is told nothing; the process still runs. Code 0, message " ".
    WvProcessNotices(WvWorkStatOwner* owner, const WvNoticeRules& rules);
    ~WvProcessNotices() override;

    // The command loop around RunJob; its result sets the outcome.
    DWORD ThreadHandler() override;
    // The one run; nonzero when it produced its results, kNoRun when it did
    // not run at all (the outcome then stays as it was).
    virtual int RunJob() = 0;
    static constexpr int kNoRun = -2;
    // Sends the exit notification.
    void OnExitThread() override;

    WvWorkStatOwner* m_pOwner;
    CString m_strProcessName;    // prefixes every text: "[L2 CHL]" and the like
    CString m_strParameterFile;  // named by SendErrorReadParm
    // When set, the outcome of a failed run in place of the rules' text:
    // a run that failed after keeping some of its products says which.
    CString m_strFailureText;

private:
    // The text as the owner sees it: after the process name, by the rules.
    CString Text(const CString& text) const;
    // "<text>, <percent>%... <verb>", without "<text>, " for no text.
    CString PercentText(float percent, const CString* text) const;
    void NotifyProgress(const CString& message);
    void NotifyError(int code, const CString& message);

    const WvNoticeRules& m_rules;
    std::atomic<float> m_fProgress{0.0f};
};
