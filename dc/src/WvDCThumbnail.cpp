/*
 * Keeps the size, spacing and minimum coordinates of an original picture beside its thumbnail;
 * GetOriginalSize returns the size in both forms.
 */
#include "WvDC/WvDCThumbnail.h"

WvDCThumbnail::~WvDCThumbnail() = default;

void WvDCThumbnail::SetData(CSize originalSize, CPoint originalSpace, int xMin, int yMin)
{
    m_originalSize = originalSize;
    m_originalSpace = originalSpace;
    m_originalXMin = xMin;
    m_originalYMin = yMin;
}

CSize WvDCThumbnail::GetOriginalSize(int& width, int& height) const
{
    width = m_originalSize.cx;
    height = m_originalSize.cy;
    return m_originalSize;
}
