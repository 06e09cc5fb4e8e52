/*
 * Reads an item's picture in a background job and hands the data and thumbnail to the view's
 * callbacks. Start disables the view's window, and either outcome, Failed or Finished, enables it
 * again.
 */
#include "WvToolCommon/WvToolImageLoad.h"

#include "WvMask/WvProcLoadingImage.h"
#include "WvUtil/WvQtBridge.h"

#include <QWidget>

WvToolImageLoad::WvToolImageLoad(QWidget* view, Loaded loaded, std::function<void()> ended, bool showErrors)
    : m_pView(view), m_runner(view)
{
    // On failure neither loaded nor ended is called.
    QObject::connect(&m_runner, &WvJobRunner::Failed, view, [this, showErrors](WvProcessGUI*, const QString& message) {
        m_pView->window()->setEnabled(true);
        if (showErrors)
            m_runner.ShowInfo(ToCString(message));
    });
    QObject::connect(&m_runner, &WvJobRunner::Finished, view,
                     [this, loaded = std::move(loaded), ended = std::move(ended)](WvProcessGUI* job, int) {
                         m_pView->window()->setEnabled(true);
                         // The cast holds because Start gives the runner no other kind of job.
                         auto* loading = static_cast<WvProcLoadingImage*>(job);
                         loaded(loading->GetData(), loading->GetThumbnail());
                         ended();
                     });
}

BOOL WvToolImageLoad::Start(WvObjectTreeItem* item, const CString& title)
{
    auto job = std::make_unique<WvProcLoadingImage>(&m_runner);
    job->SetData({.item = item, .keepThumbnail = 1});
    // A refused start returns before the window is disabled, since no signal would come to enable
    // it again.
    if (!m_runner.Start(std::move(job)))
        return 0;
    // Made while the job reads; its notices wait for this thread.
    m_runner.ShowProgress({title, title});
    m_pView->window()->setEnabled(false);
    return 1;
}
