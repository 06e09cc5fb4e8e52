// The run log of the batch runner and the owner of what its wizards share:
// the batch settings (schedules and band-code lists) and the record of open
// wizards, which keeps the program open while one of them still works.
#pragma once

#include "WvBatchProc/WvBatchSettings.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <memory>
#include <vector>

class QDialog;
class QPagedPaintDevice;
class WvUITALVOption;

// A wizard's answer to "may the program end now?".
class WvBatchWizard {
public:
    virtual ~WvBatchWizard() = default;
    // Workers still running.
    virtual int GetRunningCount() const = 0;
    // Asks the workers to stop after the rows they work on.
    virtual void StopRun() = 0;
};

class WvBatchProcView : public QPlainTextEdit {
public:
    static constexpr int kMaxLogLines = 1000;

    explicit WvBatchProcView(QWidget* parent = nullptr);
    ~WvBatchProcView() override;

    // The system folders, then the batch settings in settingsFolder (the
    // user's folder when empty).
    void OnInitialUpdate(const CString& settingsFolder = {});
    // Both code lists to their files; every wizard closed and deleted.
    void OnDestroy();

    // GUI thread: one line with the local time; the log is emptied first
    // when it holds more than kMaxLogLines lines as the window shows them
    // (a wrapped line counts once per row).
    void AppendLog(const QString& text);
    // The rows the log takes at the window's width.
    int LineCount() const;
    // The log on the pages of device.
    void Print(QPagedPaintDevice& device) const;
    // Any thread: the line reaches AppendLog on the GUI thread.
    static void PostLogLine(const char* text);
    void ClearLog() { clear(); }

    // ---- wizards ----
    // Keeps a shown wizard (a QDialog that is a WvBatchWizard).
    void AddWizard(QDialog* wizard);
    // 1 when no wizard has a running worker.
    int IsAllWizardStopped() const;
    // Every wizard's workers asked to stop.
    void StopAllWizards() const;

    // ---- settings ----
    CString GetBatchScheduleL2Path() const { return m_settings.GetBatchScheduleL2Path(); }
    CString GetBatchScheduleL3Path() const { return m_settings.GetBatchScheduleL3Path(); }
    CString GetInterConfigPath() const;
    CString GetHelpPath() const;
    void GetExportCodes(CArray<int>& out) const { m_settings.GetExportCodes(out); }
    void SetExportCodes(const CArray<int>& codes) { m_settings.SetExportCodes(codes); }
    void GetObserverCodes(CArray<int>& out) const { m_settings.GetObserverCodes(out); }
    void SetObserverCodes(const CArray<int>& codes) { m_settings.SetObserverCodes(codes); }
    int ImportCodeList(CString path, CArray<int>& codes) { return WvBatchSettings::ImportCodeList(path, codes); }
    int ExportCodeList(CString path, const CArray<int>& codes) { return WvBatchSettings::ExportCodeList(path, codes); }
    const WvBatchSettings& Settings() const { return m_settings; }

private:
    // Rows of one block at the window's width.
    int RowsOf(const QString& block) const;
    int WrapWidth() const;

    std::unique_ptr<WvUITALVOption> m_options;
    int m_edits = 0;  // changes of the text so far
    // LineCount's cache, valid for this count of changes and this width.
    mutable int m_rows = 0;
    mutable int m_rowsRevision = -1;
    mutable int m_rowsWidth = -1;
    WvBatchSettings m_settings;
    std::vector<QPointer<QDialog>> m_wizards;
    bool m_destroyed = false;
};

// The one view while it lives.
extern WvBatchProcView* g_pBatchProcView;
// 1 when the view's wizards run no worker (or there is no view).
int IsAllWizardStopped();
