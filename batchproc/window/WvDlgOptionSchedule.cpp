#include "WvDlgOptionSchedule.h"

#include "WvBatchProcLog.h"
#include "WvBatchProcView.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvScheduleL2/WvUITabSchL2N.h"
#include "WvScheduleL2/WvUITabSchL3.h"
#include "WvUtil/WvUtil.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

WvDlgOptionSchedule::WvDlgOptionSchedule(const char* caption, const char* id, const CString& path,
                                         const CString& batchPath)
    : m_path(path), m_batchPath(batchPath), m_layout(new QVBoxLayout(this))
{
    setObjectName(id);
    setWindowTitle(caption);
    if (m_path.IsEmpty())
        m_path = m_batchPath;
}

void WvDlgOptionSchedule::Place(QWidget* page)
{
    m_layout->addWidget(page, 1);
    auto* foot = new QHBoxLayout;
    auto* save = wvkit::Named(new QPushButton("Save"), "idc_1005");
    auto* close = wvkit::Named(new QPushButton("Close"), "IDOK");
    close->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(close, &QPushButton::clicked, this, [this] { accept(); });
    foot->addStretch(1);
    foot->addWidget(save);
    foot->addWidget(close);
    m_layout->addLayout(foot);
}

int WvDlgOptionSchedule::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void WvDlgOptionSchedule::OnSave()
{
    if (!GetPageData() || !WriteRecord())
        return;
    if (m_path != m_batchPath && !WvUtil::CopyFile(m_path, m_batchPath, 0)) {
        LogMessage("Could not save the batch schedule [file:%s] %s", m_batchPath.GetString(),
                   WvUtil::GetLastError().GetString());
        return;
    }
    LogMessage("%s", "Save success.");
}

namespace {

CString BatchPath(const CString& given, CString (WvBatchProcView::*path)() const)
{
    if (!given.IsEmpty() || g_pBatchProcView == nullptr)
        return given;
    return (g_pBatchProcView->*path)();
}

}  // namespace

WvDlgOptionL2::WvDlgOptionL2(const CString& path, const CString& batchPath)
    : WvDlgOptionSchedule("L2 Option", "IDD_OPTION_L2", path,
                          BatchPath(batchPath, &WvBatchProcView::GetBatchScheduleL2Path)),
      m_schedule(std::make_unique<WvDataScheduleL2N>(m_path, 1)), m_page(new WvUITabSchL2N)
{
    m_schedule->InitSchedule();
    m_schedule->ReadParameters();
    m_page->Create(m_schedule.get(), 0, this);
    Place(m_page);
}

WvDlgOptionL2::~WvDlgOptionL2() = default;

int WvDlgOptionL2::GetPageData()
{
    return m_page->GetData();
}

int WvDlgOptionL2::WriteRecord()
{
    return m_schedule->WriteParameters();
}

WvDlgOptionL3::WvDlgOptionL3(const CString& path, const CString& batchPath)
    : WvDlgOptionSchedule("L3 Option", "IDD_OPTION_L3", path,
                          BatchPath(batchPath, &WvBatchProcView::GetBatchScheduleL3Path)),
      m_schedule(std::make_unique<WvDataScheduleL3>(m_path, 1)), m_page(new WvUITabSchL3)
{
    m_schedule->InitSchedule();
    m_schedule->ReadParameters();
    m_page->Create(m_schedule.get(), 0, 0, this);
    Place(m_page);
}

WvDlgOptionL3::~WvDlgOptionL3() = default;

int WvDlgOptionL3::GetPageData()
{
    return m_page->GetData();
}

int WvDlgOptionL3::WriteRecord()
{
    return m_schedule->WriteParameters();
}
