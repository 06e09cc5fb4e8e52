/*
 * Shows the three schedules of a folder on three tabs and writes them back together. InitControls
 * reads the files into records and builds a page over each one. On OK the pages' values are
 * gathered by GetData and checked by Validate, and OnAccepted stores them in the records and
 * writes the files. The pages hold plain pointers to records owned by the dialog, so records and
 * pages are always replaced together.
 */
#include "WvScheduleL2/WvUIDlgSetSchedule.h"

#include "WvScheduleL2/WvUITabSchL2N.h"
#include "WvScheduleL2/WvUITabSchL2S.h"
#include "WvScheduleL2/WvUITabSchL3.h"
#include "WvScheduleL2PageKit.h"

#include "WvParm/WvDataParmServer.h"
#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL2S.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvUtil/WvUtil.h"
#include "platform/messagebox.h"

#include <QTabWidget>
#include <QVBoxLayout>

WvUIDlgSetSchedule::WvUIDlgSetSchedule(CString folder, QWidget* parent) : WvDataDialog(parent), m_folder(folder)
{
    setObjectName("IDD_18086");
    setWindowTitle("Set Schedule Parameter");
    m_tabs = wvkit::Named(new QTabWidget, "idc_18084");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                         [this] { return OnBnClickedOk(); });
    // Comes last because it adds its pages to m_tabs.
    InitControls();
}

// Defined here, where the schedule and server classes are complete, because the unique_ptr members
// cannot delete types that are only declared in the header.
WvUIDlgSetSchedule::~WvUIDlgSetSchedule() = default;

void WvUIDlgSetSchedule::SetFolder(CString folder)
{
    m_folder = folder;
    InitControls();
}

// Replaces the records, which destroys the old ones, so no page may still point at them. The
// result is 1 whatever the single reads return.
int WvUIDlgSetSchedule::ReadParameters()
{
    m_pathL2N = m_folder + "/" + WvDataScheduleL2N::kFileName;
    m_pathL2S = m_folder + "/" + WvDataScheduleL2S::kFileName;
    m_pathL3 = m_folder + "/" + WvDataScheduleL3::kFileName;
    m_scheduleL2N = std::make_unique<WvDataScheduleL2N>(m_pathL2N, 1);
    m_scheduleL2S = std::make_unique<WvDataScheduleL2S>(m_pathL2S, 1);
    m_scheduleL3 = std::make_unique<WvDataScheduleL3>(m_pathL3, 1);
    for (WvDataSchedule* schedule :
         {static_cast<WvDataSchedule*>(m_scheduleL2N.get()), static_cast<WvDataSchedule*>(m_scheduleL2S.get()),
          static_cast<WvDataSchedule*>(m_scheduleL3.get())}) {
        schedule->InitSchedule();
        schedule->ReadParameters();
    }
    m_server = std::make_unique<WvDataParmServer>(m_folder + "/" + WvDataParmServer::kFileName, 1);
    m_server->ReadParameters();
    return 1;
}

void WvUIDlgSetSchedule::InitControls()
{
    // The pages go before the records they point at.
    while (m_tabs->count() > 0) {
        // removeTab only takes the page out of the tab widget without deleting it, hence the
        // explicit delete. The next page then moves up to index 0.
        QWidget* page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        delete page;
    }
    ReadParameters();
    m_pageL2N = new WvUITabSchL2N;
    m_pageL2N->Create(m_scheduleL2N.get(), 1, m_tabs);
    m_pageL2S = new WvUITabSchL2S;
    m_pageL2S->Create(m_scheduleL2S.get(), m_tabs);
    m_pageL3 = new WvUITabSchL3;
    m_pageL3->Create(m_scheduleL3.get(), 1, 1, m_tabs);
    m_tabs->addTab(m_pageL2N, "Level-2 Products");
    m_tabs->addTab(m_pageL2S, "Other Hourly Products");
    m_tabs->addTab(m_pageL3, "Level-3 Products");
}

void WvUIDlgSetSchedule::SetData(const WvSetScheduleData& data)
{
    m_pageL2N->SetValues(data.normal);
    m_pageL2S->SetValues(data.other);
    m_pageL3->SetValues(data.daily);
}

WvSetScheduleData WvUIDlgSetSchedule::GetData() const
{
    return {m_pageL2N->GetValues(), m_pageL2S->GetValues(), m_pageL3->GetValues()};
}

QString WvUIDlgSetSchedule::Validate(const WvSetScheduleData& data) const
{
    // The order of this list decides which message the user sees when several pages have a fault.
    for (const QString& message : {WvUITabSchL2N::Validate(data.normal), WvUITabSchL2S::Validate(data.other),
                                   WvUITabSchL3::Validate(data.daily)})
        if (!message.isEmpty())
            return message;
    return {};
}

void WvUIDlgSetSchedule::ShowMessage(const QString& text)
{
    // The text goes through "%s" so that a percent sign in it is not taken as a format.
    WvUtil::AfxMessageBox("%s", text.toUtf8().constData());
}

void WvUIDlgSetSchedule::OnRefused(const WvSetScheduleData& data)
{
    m_pageL2N->FocusFault(data.normal);
}

bool WvUIDlgSetSchedule::OnAccepted(const WvSetScheduleData& data)
{
    // Asked before anything is stored, so that a No leaves the records as they were read and the
    // dialog open with the entries.
    if (platform::MessageBox("Do you want change the work schedule?", {}, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    m_pageL2N->Store(data.normal);
    m_pageL2S->Store(data.other);
    m_pageL3->Store(data.daily);
    // Stops at the first failed write: if the second file fails, the first is already written and
    // the third is not tried. The dialog stays open, and another OK stores and writes from the
    // first file again.
    return m_scheduleL2N->WriteParameters() && m_scheduleL2S->WriteParameters() &&
           m_scheduleL3->WriteParameters();
}
