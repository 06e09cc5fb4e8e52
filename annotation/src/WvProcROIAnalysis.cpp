/*
 * Extracts the bounding block of an annotation from an image, sets the pixels outside the shape to
 * the fill value and computes mean and deviation of the result. Calculate fills the buffer, lets
 * LoadBlock copy the part inside the image and then has MaskOutside erase what the shape does not
 * cover. The caller owns the buffer, sizes it with RegionBlock and BlockCount and passes it
 * through SetData before the job runs.
 */
#include "WvAnnotation/WvProcROIAnalysis.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvDCAnnotation.h"
#include "WvParm/WvParmAnnotation.h"

#include <algorithm>
#include <climits>
#include <cstring>

IMPLEMENT_DYNAMIC(WvProcROIAnalysis, WvProcessGUI)

WvProcROIAnalysis::WvProcROIAnalysis(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "[Loading Image]";
}

WvProcROIAnalysis::~WvProcROIAnalysis() { DestroyForDeletion(); }

void WvProcROIAnalysis::SetData(WvObjectTreeItem* item, WvParmAnnotation* annotation, float* buffer, int count)
{
    m_pItem = item;
    m_pAnnotation = annotation;
    m_pBuffer = buffer;
    m_nCount = count;
}

CRect WvProcROIAnalysis::RegionBlock(WvParmAnnotation* annotation)
{
    return annotation != nullptr ? annotation->CalcBoundaryRect(100.0f) : CRect();
}

// Both edges belong to the block: left 10, right 19, top 5, bottom 9 give 10 * 5 = 50. The sums
// use long long so that extreme corners cannot overflow before the INT_MAX check.
int WvProcROIAnalysis::BlockCount(const CRect& block)
{
    const long long width = static_cast<long long>(block.right) - block.left + 1;
    const long long height = static_cast<long long>(block.bottom) - block.top + 1;
    if (width <= 0 || height <= 0 || width * height > INT_MAX)
        return 0;
    return static_cast<int>(width * height);
}

// A block wholly outside the image, or an item without metadata, counts as success and leaves the
// buffer at the fill value.
bool WvProcROIAnalysis::LoadBlock(const CRect& block)
{
    const CSize dim = m_pItem->GetMeta() != nullptr ? m_pItem->GetMeta()->GetDimSize() : CSize(0, 0);
    const int width = block.right - block.left + 1;
    // The part of the block inside the image; the rest keeps the fill.
    const int left = std::max(block.left, 0), top = std::max(block.top, 0);
    // From here right and bottom are exclusive. With block columns -3 to 6 and an image 48 wide,
    // left is 0 and right is 7, so 7 values per row go to buffer columns 3 to 9.
    const int right = std::min(block.right + 1, static_cast<int>(dim.cx));
    const int bottom = std::min(block.bottom + 1, static_cast<int>(dim.cy));
    if (right <= left || bottom <= top)
        return true;
    int start[2] = {left, top}, edge[2] = {right - left, bottom - top};
    int stride = edge[0];
    const float* values = m_pItem->LoadData(0, 1, start, edge);
    if (values == nullptr) {
        // The item holds its whole image: take the block out of it.
        values = m_pItem->LoadData(0, 1, nullptr, nullptr);
        if (values == nullptr)
            return false;
        // Moves to the first wanted pixel: top 2 and left 5 in an image 48 wide give offset 101.
        // The stride then becomes the image width, as the rows are no longer packed.
        values += static_cast<size_t>(top) * static_cast<size_t>(dim.cx) + static_cast<size_t>(left);
        stride = static_cast<int>(dim.cx);
    }
    for (int row = 0; row < edge[1]; ++row)
        std::memcpy(m_pBuffer + static_cast<size_t>(row + top - block.top) * width + (left - block.left),
                    values + static_cast<size_t>(row) * stride, sizeof(float) * static_cast<size_t>(edge[0]));
    m_pItem->UnLoadData(1);
    return true;
}

void WvProcROIAnalysis::MaskOutside(const CRect& block)
{
    const int width = block.right - block.left + 1, height = block.bottom - block.top + 1;
    const CRect rect(0, 0, width, height);
    WvDCAnnotation mask(nullptr, &rect);
    mask.SetTrans(100);
    mask.SetBackgroundColor(0, TRUE);
    // The mask has the size of the block and starts at its corner, so mask pixel (x, row) belongs
    // to buffer entry row * width + x.
    mask.SetStartPosition(block.TopLeft());
    mask.DrawData(m_pAnnotation, TRUE, 1.0f);
    const auto* rows = static_cast<const unsigned char*>(mask.GetDIBits(width, height, TRUE));
    if (rows == nullptr) {
        // Without a mask no pixel can be assigned to the region, so the whole buffer goes back to
        // fill.
        std::fill(m_pBuffer, m_pBuffer + m_nCount, m_fFillValue);
        return;
    }
    // Rows hold 3 bytes per pixel and are padded to a multiple of 4 pixels: a width of 10 takes 12
    // * 3 = 36 bytes.
    const size_t stride = static_cast<size_t>((width + 3) / 4 * 4) * 3;
    // Limits the progress messages: a height of 250 reports every second row, while below 200 each
    // row reports.
    const int every = std::max(height / 100, 1);
    for (int row = 0; row < height; ++row) {
        const unsigned char* pixel = rows + stride * static_cast<size_t>(row);
        float* out = m_pBuffer + static_cast<size_t>(row) * width;
        // A pixel is in the region exactly when the shape painted it.
        for (int x = 0; x < width; ++x)
            if (pixel[3 * x] == 0)
                out[x] = m_fFillValue;
        if (row % every == 0)
            SendProgress(static_cast<float>(row * 100 / height));
    }
    mask.FreeDIBits();
}

int WvProcROIAnalysis::Calculate()
{
    if (m_pItem == nullptr || m_pAnnotation == nullptr || m_pBuffer == nullptr)
        return 0;
    const CRect block = RegionBlock(m_pAnnotation);
    // The count guards the buffer's size, since the later steps write by the block's dimensions.
    if (BlockCount(block) == 0 || BlockCount(block) != m_nCount)
        return 0;
    m_fFillValue = m_pItem->GetFillValue();
    // Must precede LoadBlock, which writes only the pixels inside the image.
    std::fill(m_pBuffer, m_pBuffer + m_nCount, m_fFillValue);
    SendProgress(0.01f, "Calcuate ROI Area Data");
    if (!LoadBlock(block)) {
        SendErrorLoadImage(m_pItem->GetImageName(), m_pItem->GetIndex());
        return 0;
    }
    MaskOutside(block);
    float mean = 0.0f, deviation = 0.0f;
    // If no statistics can be computed, the average and deviation keep their earlier values and
    // the job still returns 1.
    if (WvUIUtil::GetStdev(m_pBuffer, m_nCount, m_fFillValue, mean, deviation)) {
        m_fAvg = mean;
        m_fStd = deviation;
    }
    return 1;
}
