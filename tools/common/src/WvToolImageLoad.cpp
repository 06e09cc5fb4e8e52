#include "WvToolCommon/WvToolImageLoad.h"

#include "WvCommonCtrl/WvUIProgress.h"
#include "WvMask/WvProcLoadingImage.h"
#include "WvProc/WvProcessException.h"
#include "WvUtil/WvUtil.h"

#include <QWidget>

WvToolImageLoad::WvToolImageLoad(WvWorkStatOwner* owner, QWidget* view) : m_pOwner(owner), m_pView(view) {}

WvToolImageLoad::~WvToolImageLoad()
{
    m_pJob.reset();
    m_pProgress.reset();
}

BOOL WvToolImageLoad::Start(WvObjectTreeItem* item, const CString& title)
{
    m_pProgress = std::make_unique<WvUIProgress>(nullptr, FALSE, CString());
    m_pProgress->Create(m_pView);
    m_pProgress->SetTotal(100.0f);
    m_pProgress->SetTitle(title);
    m_pProgress->SetInfo(title);
    m_pProgress->show();

    m_pJob = std::make_unique<WvProcLoadingImage>(m_pOwner);
    m_pJob->SetData(item, 1, 0, 0, 0);
    try {
        m_pJob->Start();
    } catch (WvProcessException* e) {
        WvUtil::AfxMessageBox("%s", e->GetErrorMsg().GetString());
        e->Delete();
        m_pJob.reset();
        m_pProgress.reset();
        return 0;
    }
    m_pView->window()->setEnabled(false);
    return 1;
}

bool WvToolImageLoad::OnWorkStat(WPARAM wParam, const Loaded& loaded, std::function<void()> ended)
{
    if (!m_pJob)
        return false;
    if (wParam == WORK_STAT_PROGRESS) {
        if (m_pProgress)
            m_pProgress->SetInfo(m_pJob->GetErrorMessage(), m_pJob->GetProgress());
        return false;
    }
    if (wParam == WORK_STAT_ERROR) {
        m_pView->window()->setEnabled(true);
        return true;
    }
    if (wParam != WORK_STAT_EXIT)
        return false;
    m_pView->window()->setEnabled(true);
    m_pProgress.reset();
    loaded(m_pJob->GetData(), m_pJob->GetThumbnail());
    // The worker has left its loop; it goes after this notice returns.
    QMetaObject::invokeMethod(
        m_pView,
        [this, ended = std::move(ended)] {
            m_pJob.reset();
            ended();
        },
        Qt::QueuedConnection);
    return false;
}

void WvToolImageLoad::ShowError()
{
    if (m_pJob && m_pProgress)
        m_pProgress->SetInfo(m_pJob->GetErrorMessage());
}
