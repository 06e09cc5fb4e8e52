/*
 * Composes the current screen with its overlays into a picture and writes it to an image file.
 * SetData and SetContour store the inputs and have to come before the job runs; Calculate then
 * composes, checks the file type and saves, reporting progress between the steps. Failures in it
 * go through Fail, which keeps the reason and reports it.
 */
#include "WvConvertImageText/WvProcSaveScreen.h"

#include "WvDC/WvDCMain.h"
#include "WvUtil/WvLastError.h"

#include <FreeImage.h>

#include <QCoreApplication>
#include <QThread>

IMPLEMENT_DYNAMIC(WvProcSaveScreen, WvProcessGUI)

WvProcSaveScreen::WvProcSaveScreen(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "Save Current Screen";
}

WvProcSaveScreen::~WvProcSaveScreen() { DestroyForDeletion(); }

// The two WvMemDC arguments have no names and are ignored.
void WvProcSaveScreen::SetData(WvObjectTreeItem* item, CString path, WvDCMain* renderer, WvMemDC*, WvMemDC*,
                               WvGshhs* coast, WvWCVCtrl* vectors, int quality)
{
    m_overlays.item = item;
    m_strPath = path;
    m_pRenderer = renderer;
    m_overlays.coast = coast;
    m_overlays.vectors = vectors;
    m_nQuality = quality;
}

void WvProcSaveScreen::SetContour(CTypedPtrList<CPtrList, WvDataContour*>* contours, int gridX, int gridY,
                                  int lineSize)
{
    m_overlays.contours = contours;
    m_overlays.contourGridX = gridX;
    m_overlays.contourGridY = gridY;
    m_overlays.contourLineSize = lineSize;
}

// Returns 0, the failure result of Calculate, so a caller can report and leave in one statement.
// The reason goes in as an argument of "%s", so a percent sign in a path is not taken as a format.
int WvProcSaveScreen::Fail(const CString& reason)
{
    m_strFailure = reason;
    SendErrorMessage("%s", reason.GetString());
    return 0;
}

int WvProcSaveScreen::Calculate()
{
    // Clears the reason of an earlier run, so a job used again does not keep it.
    m_strFailure = CString();
    SendProgress(0.0f, "Compose Current Screen");
    std::unique_ptr<WvDCMain> picture;
    auto compose = [&] { picture = ComposeScreenPicture(m_pRenderer, m_overlays); };
    // The window's objects belong to the GUI thread, which stays free while
    // this job runs.
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the thread that makes it would deadlock, hence the thread test.
    // Because the call waits, the lambda's references to locals stay valid and picture is set
    // before it is read.
    if (app != nullptr && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, compose, Qt::BlockingQueuedConnection);
    else
        compose();
    if (!picture)
        return Fail("No image to save.");
    SendProgress(50.0f, "Save Current Screen");
    // The type comes from the file name's extension alone; the file need not exist.
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(m_strPath.GetString());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(format))
        return Fail("Unknown image type: " + m_strPath);
    // The quality setting is handed on for JPEG only; other formats get 0.
    if (!picture->SaveGraph(m_strPath, format == FIF_JPEG ? m_nQuality : 0))
        return Fail(WvUtil_GetLastError());
    SendProgress(100.0f, "Save Current Screen");
    return 1;
}
