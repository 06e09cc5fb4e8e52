// "Set Schedule Parameter": the three production schedules of one folder as
// tabs, saved together on OK after the user agrees.
#pragma once

#include "platform/afx.h"

#include <QDialog>

#include <memory>

class QTabWidget;
class WvDataParmServer;
class WvDataScheduleL2N;
class WvDataScheduleL2S;
class WvDataScheduleL3;
class WvUITabSchL2N;
class WvUITabSchL2S;
class WvUITabSchL3;

class WvUIDlgSetSchedule : public QDialog {
public:
    explicit WvUIDlgSetSchedule(CString folder, QWidget* parent = nullptr);
    ~WvUIDlgSetSchedule() override;

    // Replaces the folder and shows its schedules.
    void SetData(CString folder);

    // Reads the schedules (a missing file is created with the defaults) and
    // builds the three tabs over them.
    void InitControls();
    int ReadParameters();

    // The pages read in order, the question asked, the schedules written in
    // order; false (the dialog stays) at the first refusal or failure.
    bool OnBnClickedOk();

    QTabWidget* Tabs() const { return m_tabs; }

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
