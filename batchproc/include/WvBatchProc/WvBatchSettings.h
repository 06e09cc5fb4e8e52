// The batch runner's own settings, kept apart from the production ones so a
// batch run never changes what the production generator uses: copies of the
// level-2 and level-3 production schedules and the band-code lists of the
// export and observation-point stages.
//
// They live in a folder of the user (never a shared program folder). One
// instance at a time owns it (a lock on the folder); a further instance
// works on a private copy that goes with it, so two instances never write
// over each other's lists.
#pragma once

#include "platform/afx.h"

class WvBatchSettings {
public:
    static constexpr const char* kScheduleL2 = "Batch_workschedule_normal.ini";
    static constexpr const char* kScheduleL3 = "Batch_workschedule_daily.ini";
    static constexpr const char* kExportCodes = "Batch_Export.ini";
    static constexpr const char* kObserverCodes = "Batch_Observer.ini";

    WvBatchSettings();
    ~WvBatchSettings();
    WvBatchSettings(const WvBatchSettings&) = delete;
    WvBatchSettings& operator=(const WvBatchSettings&) = delete;

    // $XDG_CONFIG_HOME/talv/WvBatchProc (~/.config when unset).
    static CString UserFolder();

    // Takes folder (created, owner only) or a private copy of it when another
    // instance owns it, then brings the four files into being: a missing
    // schedule is copied from interConfigFolder (it stays missing when the
    // production one is missing too); an existing code list is read, a
    // missing one written as [-1]. 0 when no folder could be had.
    int Open(const CString& folder, const CString& interConfigFolder);
    CString GetFolder() const { return m_folder; }
    // 1 when another instance owns the user's folder.
    int IsPrivateCopy() const { return !m_privateFolder.IsEmpty(); }

    CString GetBatchScheduleL2Path() const { return PathOf(kScheduleL2); }
    CString GetBatchScheduleL3Path() const { return PathOf(kScheduleL3); }
    CString GetExportCodesPath() const { return PathOf(kExportCodes); }
    CString GetObserverCodesPath() const { return PathOf(kObserverCodes); }

    void GetExportCodes(CArray<int>& out) const { out.Copy(m_exportCodes); }
    void SetExportCodes(const CArray<int>& codes) { m_exportCodes.Copy(codes); }
    void GetObserverCodes(CArray<int>& out) const { out.Copy(m_observerCodes); }
    void SetObserverCodes(const CArray<int>& codes) { m_observerCodes.Copy(codes); }

    // The code-list file: "count=<n>" then one code a line. Import appends;
    // a first line that does not read "count=<n>" gives an empty list.
    static int ImportCodeList(CString path, CArray<int>& codes);
    static int ExportCodeList(CString path, const CArray<int>& codes);

    // Writes both lists; 0 when one could not be written (last error set).
    int Save() const;

private:
    CString PathOf(const char* name) const;
    void Release();

    CString m_folder;
    CString m_privateFolder;  // set when this instance works on a copy
    int m_lock = -1;
    CArray<int> m_exportCodes;
    CArray<int> m_observerCodes;
};
