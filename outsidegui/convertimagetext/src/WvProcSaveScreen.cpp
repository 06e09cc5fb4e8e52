#include "WvConvertImageText/WvProcSaveScreen.h"

#include "WvDC/WvDCMain.h"
#include "WvUtil/WvLastError.h"

#include <FreeImage.h>

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

IMPLEMENT_DYNAMIC(WvProcSaveScreen, WvProcessGUI)

WvProcSaveScreen::WvProcSaveScreen(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "Save Current Screen";
}

WvProcSaveScreen::~WvProcSaveScreen() { DestroyForDeletion(); }

void WvProcSaveScreen::SetData(const WvSaveScreenRequest& request)
{
    m_overlays.item = request.item;
    m_strPath = request.path;
    m_pRenderer = request.renderer;
    m_overlays.coast = request.coast;
    m_overlays.vectors = request.vectors;
    m_nQuality = request.quality;
}

void WvProcSaveScreen::SetContour(CTypedPtrList<CPtrList, WvDataContour*>* contours, int gridX, int gridY,
                                  int lineSize)
{
    m_overlays.contours = contours;
    m_overlays.contourGridX = gridX;
    m_overlays.contourGridY = gridY;
    m_overlays.contourLineSize = lineSize;
}

int WvProcSaveScreen::Fail(const CString& reason)
{
    m_strFailure = reason;
    SendErrorMessage("%s", reason.GetString());
    return 0;
}

namespace {

// One request to the GUI thread. A job stopped while it waits cancels it,
// so a request run after the job (and its window) went does nothing.
struct ComposeRequest {
    std::mutex lock;
    std::condition_variable ready;
    bool cancelled = false;
    bool done = false;
    std::unique_ptr<WvDCMain> picture;
};

}  // namespace

// The window's objects belong to the GUI thread, which stays free while
// this job runs; the job never blocks it, so a window closing meanwhile
// stops the job instead of waiting on it.
std::unique_ptr<WvDCMain> WvProcSaveScreen::ComposeOnGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread())
        return ComposeScreenPicture(m_pRenderer, m_overlays);
    auto request = std::make_shared<ComposeRequest>();
    QMetaObject::invokeMethod(
        app,
        [request, renderer = m_pRenderer, overlays = m_overlays] {
            const std::lock_guard<std::mutex> hold(request->lock);
            if (request->cancelled)
                return;
            request->picture = ComposeScreenPicture(renderer, overlays);
            request->done = true;
            request->ready.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> hold(request->lock);
    while (!request->done) {
        if (IsForceStop()) {
            request->cancelled = true;
            return nullptr;
        }
        request->ready.wait_for(hold, std::chrono::milliseconds(50));
    }
    return std::move(request->picture);
}

int WvProcSaveScreen::Calculate()
{
    m_strFailure = CString();
    SendProgress(0.0f, "Compose Current Screen");
    std::unique_ptr<WvDCMain> picture = ComposeOnGuiThread();
    if (!picture)
        return Fail("No image to save.");
    SendProgress(50.0f, "Save Current Screen");
    // PCX goes through the surface's own writer; FreeImage writes the rest.
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(m_strPath.GetString());
    if (format != FIF_PCX && (format == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(format)))
        return Fail("Unknown image type: " + m_strPath);
    if (!picture->SaveGraph(m_strPath, format == FIF_JPEG ? m_nQuality : 0))
        return Fail(WvUtil_GetLastError());
    SendProgress(100.0f, "Save Current Screen");
    return 1;
}
