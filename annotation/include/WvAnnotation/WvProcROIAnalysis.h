// Cuts the pixels of one annotation's region out of an image: the block of
// its boundary rectangle (edges inclusive, rows from the top), every pixel
// the shape does not cover set to the image's fill value, then the mean and
// population deviation of what is left.
//
// The block may reach past the image; the part outside holds the fill value.
// The buffer holds the fill value before any pixel is read, so a failed run
// leaves nothing but fill behind.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include "platform/geometry.h"

class WvObjectTreeItem;
class WvParmAnnotation;

class WvProcROIAnalysis : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcROIAnalysis)
public:
    explicit WvProcROIAnalysis(WvWorkStatOwner* owner);
    ~WvProcROIAnalysis() override;

    // None is owned; the buffer holds count floats.
    void SetData(WvObjectTreeItem* item, WvParmAnnotation* annotation, float* buffer, int count);
    float GetAvg() const { return m_fAvg; }
    float GetStd() const { return m_fStd; }
    float GetFillValue() const { return m_fFillValue; }

    // The block of the annotation's region in image pixels, right and
    // bottom inclusive.
    static CRect RegionBlock(WvParmAnnotation* annotation);
    // Width x height of the block; 0 for an empty or oversized block.
    static int BlockCount(const CRect& block);

protected:
    // 0 without inputs, with a count that is not the block's, or when the
    // values cannot be read.
    int Calculate() override;

private:
    // The block's pixels inside the image into the buffer; false when the
    // item gives none.
    bool LoadBlock(const CRect& block);
    // Fill value over every pixel the shape's mask leaves out.
    void MaskOutside(const CRect& block);

    WvObjectTreeItem* m_pItem = nullptr;
    WvParmAnnotation* m_pAnnotation = nullptr;
    float* m_pBuffer = nullptr;
    int m_nCount = 0;
    float m_fFillValue = -999.0f;
    float m_fAvg = -1.0f;
    float m_fStd = -1.0f;
};
