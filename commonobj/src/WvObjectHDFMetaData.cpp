// The null-safe forwarding of an opened product file to its data set.
#include "WvCommonObj/WvObjectHDFMeta.h"

#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvDataSet/WvDataSet.h"

namespace {
// Stands in for a fill value or conversion result when there is no data set. WvObjectTreeItem
// returns the same -999 when it has no meta, so the two must change together.
constexpr float kNoValue = -999.0f;
}

// ResetImageFlags sizes its per-image flag arrays from this count, so with 0 here GetDrawSpectral
// and SetDrawSpectral accept no index.
int WvObjectHDFMeta::GetDataCount() const { return m_dataSet ? m_dataSet->GetImageCount_inner() : 0; }
int WvObjectHDFMeta::GetDataLen() const { return m_dataSet ? m_dataSet->GetTotalDim() : 0; }

CSize WvObjectHDFMeta::GetDimSize() const
{
    return m_dataSet ? CSize(m_dataSet->GetXDim(), m_dataSet->GetYDim()) : CSize(0, 0);
}

// The sub type and the indices answer -1 without a data set, because 0 can be a real index.
int WvObjectHDFMeta::GetDataSetTypeSub() const { return m_dataSet ? m_dataSet->GetDataSetTypeSub() : -1; }
int WvObjectHDFMeta::GetMaskIndex() const { return m_dataSet ? m_dataSet->GetMaskIndex() : -1; }
int WvObjectHDFMeta::GetProductIndex(int i) const { return m_dataSet ? m_dataSet->GetProductIndex(i) : -1; }
int WvObjectHDFMeta::GetImageIndex(int product) const { return m_dataSet ? m_dataSet->GetImageIndex(product) : -1; }

int WvObjectHDFMeta::GetAllProductIndex(CArray<int, const int&>& ids) const
{
    return m_dataSet ? m_dataSet->GetAllProductIndex(ids) : 0;
}

// Names are appended in image order and the array is not cleared, so position i matches image i
// only if the caller passes it empty.
int WvObjectHDFMeta::GetAllImageName(CStringArray& names) const
{
    for (int i = 0; i < GetDataCount(); ++i)
        names.Add(GetImageName(i));
    return 1;
}

CString WvObjectHDFMeta::GetDataSetName() const { return m_dataSet ? m_dataSet->GetGridName() : CString(); }
CString WvObjectHDFMeta::GetImageName(int i) const { return m_dataSet ? m_dataSet->GetImageName(i) : CString(); }

CString WvObjectHDFMeta::GetImageUnitPhysical(int i) const
{
    return m_dataSet ? m_dataSet->GetImagePhyUnit(i, -1) : CString();
}

CString WvObjectHDFMeta::GetDataProperty() const { return m_dataSet ? m_dataSet->GetDatasetSummary() : CString(); }
CString WvObjectHDFMeta::GetImageProperty(int i) const { return m_dataSet ? m_dataSet->GetImageSummary(i) : CString(); }

CString WvObjectHDFMeta::GetFileNameTimeString() const
{
    return m_dataSet ? m_dataSet->GetFileNameTimeString() : CString();
}

// With no data set this yields the current time, which looks like any other result; a caller that
// must know the difference checks for a data set first.
CTime WvObjectHDFMeta::GetFileNameTime() const
{
    return m_dataSet ? m_dataSet->GetFileNameTime() : CTime::GetCurrentTime();
}

float WvObjectHDFMeta::GetFillValue(int i) const { return m_dataSet ? m_dataSet->GetImageFillValue(i) : kNoValue; }

// Without a data set scale and offset keep what the caller put in them, so they need values
// beforehand, as WvObjectTreeItem::LoadData does with 1 and 0.
void WvObjectHDFMeta::GetScaleOffset(int i, float& scale, float& offset) const
{
    if (m_dataSet)
        m_dataSet->GetScaleOffset(i, scale, offset);
}

float WvObjectHDFMeta::ConvertDigital2Physical(int i, float v) const
{
    return m_dataSet ? m_dataSet->ConvertDigital2Physical(i, v) : kNoValue;
}

float WvObjectHDFMeta::ConvertPhysical2Digital(int i, float v) const
{
    return m_dataSet ? m_dataSet->ConvertPhysical2Digital(i, v) : kNoValue;
}

float WvObjectHDFMeta::GetPhysicalValue(int i, int x, int y) { return m_dataSet ? m_dataSet->GetImagePhyValue(i, x, y) : -1.0f; }
float WvObjectHDFMeta::GetDigitalValue(int i, int x, int y) { return m_dataSet ? m_dataSet->GetImageDigValue(i, x, y) : -1.0f; }
int WvObjectHDFMeta::GetReadCount(int i) const { return m_dataSet ? m_dataSet->GetReadCount(i) : 0; }

// The result is given back through UnLoadDataImage. WvObjectTreeItem::LoadData keeps using a float
// image in place, and converts other types into its own buffer before giving them back.
void* WvObjectHDFMeta::LoadDataImage(int i, int& dataType, int start[2], int edge[2])
{
    return m_dataSet ? m_dataSet->ReadFileImage(i, &dataType, start, edge, nullptr, nullptr) : nullptr;
}

BOOL WvObjectHDFMeta::LoadPhysicalDataImage(int i, float* out, int start[2], int edge[2])
{
    return m_dataSet ? m_dataSet->ReadFileImagePhy(out, i, start, edge, 1) : 0;
}

void WvObjectHDFMeta::UnLoadDataImage(int i)
{
    if (m_dataSet)
        m_dataSet->RemoveImage(i);
}

BYTE* WvObjectHDFMeta::LoadDataMask() { return m_dataSet ? m_dataSet->ReadFileMask(nullptr, nullptr, nullptr) : nullptr; }

void WvObjectHDFMeta::UnLoadDataMask()
{
    if (m_dataSet)
        m_dataSet->RemoveImageMask();
}

// ---- header fields ----

CString WvObjectHDFMeta::GetSceneTitle() const { return m_dataSet ? CString(m_dataSet->GetHeaderScene()->title) : CString(); }

CString WvObjectHDFMeta::GetScanCenterTime() const
{
    return m_dataSet ? CString(m_dataSet->GetHeaderScene()->scanCenterTime) : CString();
}

CString WvObjectHDFMeta::GetImageSize() const
{
    CString text;
    if (m_dataSet) {
        const WvSGroupScene* scene = m_dataSet->GetHeaderScene();
        text.Format("%d, %d", scene->width, scene->height);
    }
    return text;
}

CString WvObjectHDFMeta::GetImageStartInfo() const
{
    CString text;
    if (m_dataSet) {
        const WvSGroupFile* file = m_dataSet->GetHeaderFile();
        text.Format("%d, %d", file->startX, file->startY);
    }
    return text;
}

BOOL WvObjectHDFMeta::GetStartPosition(int& x, int& y) const
{
    if (!m_dataSet)
        return 0;
    x = m_dataSet->GetHeaderFile()->startX;
    y = m_dataSet->GetHeaderFile()->startY;
    return 1;
}

CString WvObjectHDFMeta::GetDescription() const
{
    return m_dataSet ? CString(m_dataSet->GetHeaderFile()->description) : CString();
}

CString WvObjectHDFMeta::GetMapProjectionInfo() const
{
    return m_dataSet ? CString(m_dataSet->GetHeaderMapProj()->projectionName) : CString();
}

BOOL WvObjectHDFMeta::GetScalePerPixel(float& x, float& y) const
{
    if (!m_dataSet)
        return 0;
    x = m_dataSet->GetHeaderScene()->pixelSizeX;
    y = m_dataSet->GetHeaderScene()->pixelSizeY;
    return 1;
}

BOOL WvObjectHDFMeta::GetCenterCoordinate(float& lon, float& lat) const
{
    if (!m_dataSet)
        return 0;
    lon = m_dataSet->GetHeaderScene()->centreLongitude;
    lat = m_dataSet->GetHeaderScene()->centreLatitude;
    return 1;
}

BOOL WvObjectHDFMeta::GetScanTime(CTime* first, CTime* centre, CTime* last) const
{
    if (!m_dataSet)
        return 0;
    const WvSGroupScene* scene = m_dataSet->GetHeaderScene();
    // Each pointer may be null to skip that time. The first one that fails to convert ends the
    // call, so earlier outputs may already be set when 0 is returned.
    if (first && !WvDataSet::ConvertTime(scene->scanStartTime, first))
        return 0;
    if (centre && !WvDataSet::ConvertTime(scene->scanCenterTime, centre))
        return 0;
    if (last && !WvDataSet::ConvertTime(scene->scanEndTime, last))
        return 0;
    return 1;
}

BOOL WvObjectHDFMeta::GetRect(CRect& r) const
{
    int x = 0, y = 0;
    // The corners are the first and the last pixel, hence the - 1: a start of 100, 200 and a size
    // of 50 by 40 give 100, 200, 149, 239.
    if (GetStartPosition(x, y))
        r.SetRect(x, y, x + m_dataSet->GetXDim() - 1, y + m_dataSet->GetYDim() - 1);
    return 0;
}

// ---- coordinates ----

BOOL WvObjectHDFMeta::ConvertPixel2Degree(float& lon, float& lat, int& x, int& y, int toDegree) const
{
    if (!m_dataSet)
        return 0;
    // A nonzero toDegree reads x and y and fills lon and lat; zero goes the other way. All four
    // are references so that one signature serves both directions.
    return toDegree ? m_dataSet->GetPixel2LLDeg(x, y, lon, lat) : m_dataSet->GetLLDeg2Pixel(x, y, lon, lat);
}

BOOL WvObjectHDFMeta::ConvertPixel2Degree(double& lon, double& lat, int& x, int& y, int toDegree) const
{
    // Both values pass through float in either direction, so even a position that is only read
    // comes back rounded: 128.123456789 returns as about 128.123459.
    float flon = static_cast<float>(lon), flat = static_cast<float>(lat);
    const BOOL ok = ConvertPixel2Degree(flon, flat, x, y, toDegree);
    lon = flon;
    lat = flat;
    return ok;
}

BOOL WvObjectHDFMeta::ConvertPixel2Degree(float& lon, float& lat, CPoint& p, int toDegree) const
{
    // CPoint stores LONG members, which cannot bind to int references, so the coordinates go
    // through local ints and are written back even on failure.
    int x = p.x, y = p.y;
    const BOOL ok = ConvertPixel2Degree(lon, lat, x, y, toDegree);
    p = CPoint(x, y);
    return ok;
}

CString WvObjectHDFMeta::ConvertPixel2DegreeS(float degrees) const
{
    return WvUICommonObjUtil::ConvDeg2Dms(degrees, 0);
}

BOOL WvObjectHDFMeta::ConvertPixel2Meter(int& x, int& y, double& mx, double& my) const
{
    float lon = 0, lat = 0;
    // The way to metres leads through degrees. Success here also proves that m_dataSet is not
    // null, which the next call relies on.
    if (!ConvertPixel2Degree(lon, lat, x, y, 1))
        return 0;
    return m_dataSet->GetLLDeg2Meter(lon, lat, mx, my);
}

// Row-major offset: in an image 100 wide, x = 10 and y = 2 give 210. Nothing checks the range, so
// x and y must lie inside the image.
int WvObjectHDFMeta::GetDataPosition(int x, int y) const { return x + y * GetDimSize().cx; }
int WvObjectHDFMeta::GetDataPositionDraw(int x, int y) const
{
    CPoint p;
    return GetDataPositionDraw(x, y, p);
}

int WvObjectHDFMeta::GetDataPositionDraw(int x, int y, CPoint& p) const
{
    // p receives the converted point, and the returned offset is that of p, not of the x and y
    // passed in.
    p = WvUICommonObjUtil::ConvertPointData2DC(x, y, GetDimSize().cy);
    return GetDataPosition(p.x, p.y);
}

// ---- brief opens ----

BOOL WvObjectHDFMeta::GetAllProductIndex(CString path, CArray<int, const int&>& ids)
{
    // The local object owns the opened data set and deletes it on return, so only the collected
    // ids outlive the call.
    WvObjectHDFMeta meta;
    return meta.ReadFileMeta(path) ? meta.GetAllProductIndex(ids) : 0;
}

BOOL WvObjectHDFMeta::GetScanTime(CString path, CTime* first, CTime* centre, CTime* last)
{
    WvObjectHDFMeta meta;
    return meta.ReadFileMeta(path) ? meta.GetScanTime(first, centre, last) : 0;
}

BOOL WvObjectHDFMeta::GetMetaInfo(CString path, int* count, CStringArray* names, CSize* size, int* subType)
{
    WvObjectHDFMeta meta;
    // On failure none of the outputs is touched, and ReadFileMeta may already have shown a
    // message.
    if (!meta.ReadFileMeta(path))
        return 0;
    if (count)
        *count = meta.GetDataCount();
    if (names)
        meta.GetAllImageName(*names);
    if (subType)
        *subType = meta.GetDataSetTypeSub();
    if (size)
        *size = meta.GetDimSize();
    return 1;
}
