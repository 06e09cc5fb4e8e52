/*
 * Rotates up to three bitmaps in place by one angle, each with its own background colour, and then
 * passes the same angle to the annotation and drawing-object callbacks so that they can follow the
 * picture. Bitmaps and callbacks that are not set are skipped.
 */
#include "WvMask/WvProcRotateImage.h"

#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCThumbnail.h"

#include <initializer_list>

IMPLEMENT_DYNAMIC(WvProcRotateImage, WvProcessGUI)

WvProcRotateImage::WvProcRotateImage(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "Rotate Image";
}

WvProcRotateImage::~WvProcRotateImage() { DestroyForDeletion(); }

int WvProcRotateImage::Calculate()
{
    const float angle = m_request.angle;
    for (WvMemDC* bitmap : std::initializer_list<WvMemDC*>{m_request.source, m_request.target, m_request.overview})
        if (bitmap != nullptr)
            bitmap->Rotate(angle, bitmap->GetBkColor(), 0, 0);
    if (m_request.annotations)
        m_request.annotations(angle);
    if (m_request.drawingObjects)
        m_request.drawingObjects(angle);
    return 1;
}
