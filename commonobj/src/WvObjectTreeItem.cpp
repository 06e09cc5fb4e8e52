/*
 * Represents one image of a product file, picked by m_index, together with how it is shown: colour
 * table, grid spacing and colours, contour, annotation and mask settings. Questions about the
 * image itself go to m_meta with that index, and each such call has a fallback for a null m_meta.
 * Colour tables given to the item are copied into its own. The statistics that GetProperty reports
 * are not computed here: LoadData fills them, so it has to run with statistics on before they mean
 * anything.
 */
#include "WvCommonObj/WvObjectTreeItem.h"

#include "WvCommonObj/WvDataParmMaskConfig.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvParm/WvDataParmAnnotation.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvParm/WvDataParmContour.h"
#include "WvParm/WvParmColorTable.h"
#include "WvUtil/WvMath.h"
#include "WvDataSet/WvProductIds.h"

#include <cfloat>
#include <cstdint>
#include <new>

IMPLEMENT_DYNAMIC(WvObjectTreeItem, CObject)

WvObjectTreeItem::WvObjectTreeItem(WvObjectHDFMeta* meta, int index)
    : m_index(index),
      m_meta(meta),
      m_annotations(std::make_unique<WvDataParmAnnotation>(1)),
      m_contour(std::make_unique<WvDataParmContour>(1)),
      m_maskConfig(std::make_unique<WvDataParmMaskConfig>(1)),
      m_min(FLT_MAX),
      m_max(-FLT_MAX),
      m_colorTable(std::make_unique<WvParmColorTable>(CString(), 0, 1, 0.0f, 0.0f, -999.0f, 0, nullptr))
{
    m_colorTable->SetAutoRangeFlag(1);
}

// Defaulted here, where the included headers complete the types held by the unique_ptr members;
// deleting them needs the full definitions.
WvObjectTreeItem::~WvObjectTreeItem() = default;

void WvObjectTreeItem::GetGridColor(COLORREF& line, COLORREF& label, int& transparentLabels) const
{
    line = m_gridColor;
    label = m_labelColor;
    transparentLabels = m_transparentLabels;
}

void WvObjectTreeItem::SetGridColor(COLORREF line, COLORREF label, int transparentLabels)
{
    m_gridColor = line;
    m_labelColor = label;
    m_transparentLabels = transparentLabels;
}

void WvObjectTreeItem::GetGrid(float& lonSpacing, float& latSpacing) const
{
    lonSpacing = m_lonSpacing;
    latSpacing = m_latSpacing;
}

void WvObjectTreeItem::SetGrid(float lonSpacing, float latSpacing)
{
    // Written so that NaN fails too: the line counts divide by the spacing.
    if (!(lonSpacing > 0.0f) || !(latSpacing > 0.0f))
        return;
    // MakeGridData converts every grid crossing, so an unchanged spacing keeps the tables already
    // built.
    if (lonSpacing == m_lonSpacing && latSpacing == m_latSpacing)
        return;
    m_lonSpacing = lonSpacing;
    m_latSpacing = latSpacing;
    MakeGridData();
}

// Assigns into the existing table object, so a pointer to that object stays valid across the
// change.
void WvObjectTreeItem::SetColorTable(const WvParmColorTable& table)
{
    *m_colorTable = table;
}

BOOL WvObjectTreeItem::SetColorTable(WvDataParmColorTable& set)
{
    // Tables are looked up by image name; with none for this image the current table stays as it
    // was.
    const WvParmColorTable* table = set.GetProductTable(GetImageName());
    if (!table)
        return 0;
    *m_colorTable = *table;
    return 1;
}

BOOL WvObjectTreeItem::ReadColorTable(CString path)
{
    return m_colorTable->ReadColorTable(path, GetImageName());
}

int WvObjectTreeItem::IsLogScale() const { return m_colorTable->IsLogScale(); }

BOOL WvObjectTreeItem::IsComposite3BandImage() const
{
    const int subType = GetDataSetTypeSub();
    return (subType == SUBTYPE_L1B_RGB || subType == SUBTYPE_L2_RGB) && m_index == WvProductId::RGB_COMPOSITE;
}

CString WvObjectTreeItem::GetImageName() const { return m_meta ? m_meta->GetImageName(m_index) : CString(); }
float WvObjectTreeItem::GetFillValue() const { return m_meta ? m_meta->GetFillValue(m_index) : -999.0f; }

void WvObjectTreeItem::GetScaleOffset(float& scale, float& offset) const
{
    // Without a meta the caller's scale and offset are left untouched, so they need values
    // beforehand.
    if (m_meta)
        m_meta->GetScaleOffset(m_index, scale, offset);
}

float WvObjectTreeItem::ConvertDigital2Physical(float v) const
{
    return m_meta ? m_meta->ConvertDigital2Physical(m_index, v) : -999.0f;
}

float WvObjectTreeItem::GetDigitalValue(int x, int y) const { return m_meta ? m_meta->GetDigitalValue(m_index, x, y) : -1.0f; }
float WvObjectTreeItem::GetPhysicalValue(int x, int y) const { return m_meta ? m_meta->GetPhysicalValue(m_index, x, y) : -1.0f; }
CString WvObjectTreeItem::GetImageUnitPhysical() const { return m_meta ? m_meta->GetImageUnitPhysical(m_index) : CString(); }
// The loaded flag is kept by the meta per image index, so two items on the same image share it.
int WvObjectTreeItem::IsLoaded() const { return m_meta ? m_meta->IsLoaded(m_index) : 0; }

void WvObjectTreeItem::SetLoad(int value)
{
    if (m_meta)
        m_meta->SetLoad(m_index, value);
}

int WvObjectTreeItem::GetDataPosition(int x, int y) const { return m_meta ? m_meta->GetDataPosition(x, y) : 0; }
int WvObjectTreeItem::GetDataPositionDraw(int x, int y) const { return m_meta ? m_meta->GetDataPositionDraw(x, y) : 0; }
int WvObjectTreeItem::GetMaskIndex() const { return m_meta ? m_meta->GetMaskIndex() : -1; }
int WvObjectTreeItem::GetDataSetTypeSub() const { return m_meta ? m_meta->GetDataSetTypeSub() : -1; }
int WvObjectTreeItem::GetDataSetType() const { return m_meta ? m_meta->GetDataSetType() : -1; }
int WvObjectTreeItem::GetProductIndex(int i) const { return m_meta ? m_meta->GetProductIndex(i) : -1; }
int WvObjectTreeItem::GetImageIndex(int product) const { return m_meta ? m_meta->GetImageIndex(product) : -1; }

BOOL WvObjectTreeItem::GetProperty(float* min, float* max, float* mean, float* stddev) const
{
    // Until LoadData has run with statistics, the minimum is FLT_MAX and the maximum -FLT_MAX, the
    // empty range set by the constructor; the return value is 1 in that case too.
    if (min)
        *min = m_min;
    if (max)
        *max = m_max;
    if (mean)
        *mean = m_mean;
    if (stddev)
        *stddev = m_stddev;
    return 1;
}

CString WvObjectTreeItem::GetProperty() const
{
    CString text = m_meta ? m_meta->GetImageProperty(m_index) : CString();
    // Statistics are only added to an existing image summary; without a meta or a summary the
    // result stays empty.
    if (text.IsEmpty())
        return text;
    CString line;
    line.Format("Image minimum value :\t\t %f\r\n", m_min);
    text += line;
    line.Format("Image maximum value :\t\t %f\r\n", m_max);
    text += line;
    line.Format("Image standard deviation :\t\t %f\r\n", m_stddev);
    text += line;
    line.Format("Image average value :\t\t %f\r\n", m_mean);
    text += line;
    return text;
}
