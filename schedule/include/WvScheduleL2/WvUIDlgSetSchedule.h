// "Set Schedule Parameter": the three production schedules of one folder as
// tabs, saved together on OK after the user agrees.
#pragma once

#include "WvScheduleL2/WvUITabSchL2N.h"
#include "WvScheduleL2/WvUITabSchL2S.h"
#include "WvScheduleL2/WvUITabSchL3.h"

#include "WvCommonCtrl/WvDataDialog.h"
#include "platform/afx.h"

#include <memory>

class QTabWidget;
class WvDataParmServer;
class WvDataScheduleL2N;
class WvDataScheduleL2S;
class WvDataScheduleL3;

// The entered values: what the three pages show.
struct WvSetScheduleData {
    WvUITabSchL2N::Values normal;
    WvUITabSchL2S::Values other{};
    WvUITabSchL3::Values daily;
};

class WvUIDlgSetSchedule : public WvDataDialog<WvSetScheduleData> {
public:
    explicit WvUIDlgSetSchedule(CString folder, QWidget* parent = nullptr);
    ~WvUIDlgSetSchedule() override;

    // Replaces the folder and shows its schedules.
    void SetFolder(CString folder);

    // Reads the schedules (a missing file is created with the defaults) and
    // builds the three tabs over them.
    void InitControls();
    int ReadParameters();

    // The pages checked in order, the question asked, the schedules written
    // in order; false (the dialog stays) at the first refusal or failure.
    bool OnBnClickedOk() { return Commit(); }

    void SetData(const WvSetScheduleData& data) override;
    WvSetScheduleData GetData() const override;
    // The first page's fault, in page order.
    QString Validate(const WvSetScheduleData& data) const override;

    QTabWidget* Tabs() const { return m_tabs; }

protected:
    void ShowMessage(const QString& text) override;
    void OnRefused(const WvSetScheduleData& data) override;
    bool OnAccepted(const WvSetScheduleData& data) override;

private:
    CString m_folder;
    CString m_pathL2N;
    CString m_pathL2S;
    CString m_pathL3;
    QTabWidget* m_tabs = nullptr;
    WvUITabSchL2N* m_pageL2N = nullptr;
    WvUITabSchL2S* m_pageL2S = nullptr;
    WvUITabSchL3* m_pageL3 = nullptr;
    std::unique_ptr<WvDataScheduleL2N> m_scheduleL2N;
    std::unique_ptr<WvDataScheduleL2S> m_scheduleL2S;
    std::unique_ptr<WvDataScheduleL3> m_scheduleL3;
    // Read with the schedules; this dialog neither shows nor writes it.
    std::unique_ptr<WvDataParmServer> m_server;
};
