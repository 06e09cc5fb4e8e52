// "L2 Option" and "L3 Option": the schedule page of the production
// generator over a wizard's schedule copy. Save writes the copy and copies
// it onto the batch schedule file, so later wizards start from it too.
#pragma once

#include "platform/afx.h"

#include <QDialog>

#include <memory>

class QVBoxLayout;
class WvDataScheduleL2N;
class WvDataScheduleL3;
class WvUITabSchL2N;
class WvUITabSchL3;

class WvDlgOptionSchedule : public QDialog {
public:
    int DoModal();
    // Nothing after a page or record that refuses (they have spoken); a
    // copy that fails is reported and never called a success.
    void OnSave();

    CString GetPath() const { return m_path; }

protected:
    // path: the file edited (the batch schedule itself when empty).
    WvDlgOptionSchedule(const char* caption, const char* id, const CString& path, const CString& batchPath);
    void Place(QWidget* page);
    virtual int GetPageData() = 0;
    virtual int WriteRecord() = 0;

    CString m_path;
    CString m_batchPath;

private:
    QVBoxLayout* m_layout;
};

class WvDlgOptionL2 : public WvDlgOptionSchedule {
public:
    // batchPath empty: the view's batch schedule.
    explicit WvDlgOptionL2(const CString& path, const CString& batchPath = {});
    ~WvDlgOptionL2() override;
    WvUITabSchL2N* Page() const { return m_page; }

private:
    int GetPageData() override;
    int WriteRecord() override;

    std::unique_ptr<WvDataScheduleL2N> m_schedule;
    WvUITabSchL2N* m_page;
};

class WvDlgOptionL3 : public WvDlgOptionSchedule {
public:
    explicit WvDlgOptionL3(const CString& path, const CString& batchPath = {});
    ~WvDlgOptionL3() override;
    WvUITabSchL3* Page() const { return m_page; }

private:
    int GetPageData() override;
    int WriteRecord() override;

    std::unique_ptr<WvDataScheduleL3> m_schedule;
    WvUITabSchL3* m_page;
};
