// "L2 Option" and "L3 Option": the schedule page of the production
// generator over a wizard's schedule copy. Save writes the copy and copies
// it onto the batch schedule file, so later wizards start from it too.
#pragma once

#include "WvDlgOptionAllData.h"

#include "WvCommonCtrl/WvDataDialog.h"
#include "WvScheduleL2/WvUITabSchL2N.h"
#include "WvScheduleL2/WvUITabSchL3.h"
#include "WvUtil/WvUtil.h"
#include "platform/afx.h"

#include <QVBoxLayout>

#include <memory>

class WvDataScheduleL2N;
class WvDataScheduleL3;

// Copies the saved schedule at path onto the batch schedule (unless they
// are one file) and says how it went; false after the failure's message.
bool WvCopyOptionSchedule(const CString& path, const CString& batchPath);

// The data is what the page shows.
template <class Page>
class WvDlgOptionSchedule : public WvDataDialog<typename Page::Values> {
public:
    using Values = typename Page::Values;

    int DoModal() { return this->exec() == QDialog::Accepted ? IDOK : IDCANCEL; }
    // Nothing after values the page refuses (its message shown); a copy
    // that fails is reported and never called a success.
    void OnSave() { this->Commit(); }

    CString GetPath() const { return m_path; }
    Page* GetPage() const { return m_page; }

    void SetData(const Values& values) override { m_page->SetValues(values); }
    Values GetData() const override { return m_page->GetValues(); }
    QString Validate(const Values& values) const override { return Page::Validate(values); }

protected:
    // path: the file edited (the batch schedule itself when empty).
    WvDlgOptionSchedule(const char* caption, const char* id, const CString& path, const CString& batchPath)
        : WvDataDialog<Values>(nullptr), m_path(path.IsEmpty() ? batchPath : path), m_batchPath(batchPath)
    {
        this->setObjectName(id);
        this->setWindowTitle(caption);
    }
    // The page over the dialog, the foot below it.
    void Place(Page* page)
    {
        m_page = page;
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(page, 1);
        AddOptionFoot(this, layout, [this] { OnSave(); });
    }
    virtual int WriteRecord() = 0;

    void ShowMessage(const QString& text) override { WvUtil::AfxMessageBox("%s", text.toUtf8().constData()); }
    bool OnAccepted(const Values& values) override
    {
        m_page->Store(values);
        return WriteRecord() && WvCopyOptionSchedule(m_path, m_batchPath);
    }

    CString m_path;
    CString m_batchPath;

private:
    Page* m_page = nullptr;
};

class WvDlgOptionL2 : public WvDlgOptionSchedule<WvUITabSchL2N> {
public:
    // batchPath empty: the view's batch schedule.
    explicit WvDlgOptionL2(const CString& path, const CString& batchPath = {});
    ~WvDlgOptionL2() override;
    WvUITabSchL2N* Page() const { return GetPage(); }

private:
    void OnRefused(const Values& values) override { GetPage()->FocusFault(values); }
    int WriteRecord() override;

    std::unique_ptr<WvDataScheduleL2N> m_schedule;
};

class WvDlgOptionL3 : public WvDlgOptionSchedule<WvUITabSchL3> {
public:
    explicit WvDlgOptionL3(const CString& path, const CString& batchPath = {});
    ~WvDlgOptionL3() override;
    WvUITabSchL3* Page() const { return GetPage(); }

private:
    int WriteRecord() override;

    std::unique_ptr<WvDataScheduleL3> m_schedule;
};
