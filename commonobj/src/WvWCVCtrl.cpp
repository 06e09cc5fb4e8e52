/*
 * Reads a list of vectors from a file, turns their end points from degrees into pixels of an
 * opened product, and describes the list as text. The control owns the vectors and each Read
 * replaces them, so pointers into the list do not outlive the next Read. GetLLDeg2Pixel has to
 * follow a Read, because new vectors need their positions set again.
 */
#include "WvCommonObj/WvWCVCtrl.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvUtil/WvUtil.h"

WvWCVCtrl::WvWCVCtrl() = default;

WvWCVCtrl::~WvWCVCtrl() { Destroy(); }

void WvWCVCtrl::Destroy()
{
    m_file.Close();
    ClearWCVList();
    ClearStyleList();
}

void WvWCVCtrl::ClearWCVList()
{
    while (!m_vectors.IsEmpty())
        delete m_vectors.RemoveHead();
}

BOOL WvWCVCtrl::Read(CString path, int mode)
{
    // Cleared before the open, so a file that cannot be opened leaves an empty list, not the old
    // one.
    ClearWCVList();
    if (!m_file.Open(path, mode))
        return FALSE;
    int frame = 1;
    CString section1;
    CString section2;
    const int read = m_file.Read(frame, &m_vectors, section1, section2, 0);
    m_file.Close();
    if (!read) {
        WvUtil::AfxMessageBox("Failed to reading. file=%s", path.GetString());
        return FALSE;
    }
    return TRUE;
}

// Without an item or its metadata the pixel positions stay as they were and the result is still
// TRUE.
BOOL WvWCVCtrl::GetLLDeg2Pixel(WvObjectTreeItem* item)
{
    const WvObjectHDFMeta* meta = item != nullptr ? item->GetMeta() : nullptr;
    if (meta == nullptr)
        return TRUE;
    for (POSITION pos = m_vectors.GetHeadPosition(); pos != nullptr;) {
        WvDataWCV* vector = m_vectors.GetNext(pos);
        float lon = vector->GetOriginLongitude();
        float lat = vector->GetOriginLatitude();
        CPoint origin;
        // Despite the name, the last argument 0 converts degrees to a pixel: lon and lat go in,
        // origin comes out.
        meta->ConvertPixel2Degree(lon, lat, origin, 0);
        vector->SetOriginPos(origin);
        lon = vector->GetTargetLongitude();
        lat = vector->GetTargetLatitude();
        CPoint target;
        meta->ConvertPixel2Degree(lon, lat, target, 0);
        vector->SetTargetPos(target);
    }
    return TRUE;
}

CString WvWCVCtrl::GetDesc()
{
    CString text;
    if (GetWCVCount() == 0)
        return text;
    text.Format("Line Count = %d\r\nFile1 = %s\r\nFile2 = %s", GetWCVCount(), GetSection1Name().GetString(),
                GetSection2Name().GetString());
    return text;
}
