#include "WvMask/WvProcRotateImage.h"

#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCThumbnail.h"

IMPLEMENT_DYNAMIC(WvProcRotateImage, WvProcessGUI)

WvProcRotateImage::WvProcRotateImage(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "Rotate Image";
}

WvProcRotateImage::~WvProcRotateImage() { DestroyForDeletion(); }

void WvProcRotateImage::SetBitmaps(float angle, WvDCMain* source, WvDCMain* target, WvDCThumbnail* overview)
{
    m_fAngle = angle;
    m_bitmaps[0] = source;
    m_bitmaps[1] = target;
    m_bitmaps[2] = overview;
}

int WvProcRotateImage::Calculate()
{
    for (WvMemDC* bitmap : m_bitmaps)
        if (bitmap != nullptr)
            bitmap->Rotate(m_fAngle, bitmap->GetBkColor(), 0, 0);
    if (m_annotations)
        m_annotations(m_fAngle);
    if (m_drawingObjects)
        m_drawingObjects(m_fAngle);
    return 1;
}
