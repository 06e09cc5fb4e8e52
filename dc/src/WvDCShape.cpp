/*
 * Draws coast lines as polylines over a cleared surface, and defines the plain shape and mask
 * surfaces.
 */
#include "WvDC/WvDCShape.h"

#include "WvCommonObj/WvDataCoastLine.h"

WvDCShape::WvDCShape(CDC* target, const CRect* rect) : WvMemDC(target, rect) {}

WvDCShape::~WvDCShape() = default;

WvDCCoast::WvDCCoast(CDC* target, const CRect* rect) : WvDCShape(target, rect) {}

WvDCCoast::~WvDCCoast() = default;

int WvDCCoast::Draw(WvObjectHDFMeta*)
{
    if (m_shape == nullptr || m_shape->GetCount() == 0)
        return 0;
    // The white pen hides the edge of the clearing rectangle; the line colour is selected after
    // it. With no shape the method returns 0 before this, leaving the surface as it was.
    SelectPen(m_penStyle, m_penWidth, RGB(255, 255, 255));
    Rectangle(GetRect());
    SelectPen(m_penStyle, m_penWidth, m_lineColour);
    for (int n = 0; n < m_shape->GetCount(); ++n) {
        int count = 0;
        const CPoint* points = m_shape->GetData(n, count);
        if (points != nullptr && count > 0)
            Polyline(points, count);
    }
    return 1;
}

WvDCMask::WvDCMask(CDC* target, const CRect* rect) : WvMemDC(target, rect) {}

WvDCMask::~WvDCMask() = default;
