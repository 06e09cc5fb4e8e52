// Rotation of the whole bitmap by any angle, and the point mapping back.
#include "WvDC/WvMemDC.h"

#include "Rows.h"

#include <WvCommonObj/WvUICommonObjUtil.h>

#include <algorithm>
#include <cmath>
#include <vector>

int WvMemDC::Rotate(float angle, COLORREF background, int, int)
{
    if (m_surface.isNull())
        return 0;
    m_angle = angle;
    const int W = m_surface.width(), H = m_surface.height();
    m_unrotatedWidth = W;
    m_unrotatedHeight = H;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    WvUICommonObjUtil::GetRotateRange(angle, W, H, minX, minY, maxX, maxY);
    const float radian = WvUICommonObjUtil::GetRadian(angle);
    const float c = std::cos(radian), s = std::sin(radian);
    const int newWidth = WvMemDCBitmapWidth(maxX - minX + 1), newHeight = maxY - minY + 1;
    // The last rotated bitmap is reused when the size is the same (a view
    // turning step by step): new memory costs more than the mapping.
    Begin(nullptr);
    QImage rotated = m_rotated.size() == QSize(newWidth, newHeight) ? std::move(m_rotated)
                                                                    : QImage(newWidth, newHeight, QImage::Format_BGR888);
    if (rotated.isNull()) {
        Begin(&Selected());
        FreeDIBits();
        return 0;
    }
    const uint8_t fill[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
    const uint8_t* from = m_surface.constBits();
    const qsizetype fromStride = m_surface.bytesPerLine();
    uint8_t* to = rotated.bits();
    const qsizetype toStride = rotated.bytesPerLine();
    // Per column x * c and x * s, the same products the mapping takes per
    // pixel, made once.
    std::vector<float> xc(newWidth), xs(newWidth);
    for (int j = 0; j < newWidth; ++j) {
        const float fx = static_cast<float>(j + minX);
        xc[j] = fx * c;
        xs[j] = fx * s;
    }
    // Rows i and v count from the bottom of the pictures (the inverse
    // rotation works in bottom-up coordinates), so row i of the new
    // bitmap is image row newHeight - 1 - i.
    wvdc::ForEachRowBand(newHeight, [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            const float fy = static_cast<float>(i + minY);
            const float ys = fy * s, yc = fy * c;
            uint8_t* d = to + (newHeight - 1 - i) * toStride;
            for (int j = 0; j < newWidth; ++j, d += 3) {
                const int u = static_cast<int>(xc[j] + ys);
                const int v = static_cast<int>(yc - xs[j]);
                const uint8_t* p = static_cast<unsigned>(u) < static_cast<unsigned>(W) &&
                                           static_cast<unsigned>(v) < static_cast<unsigned>(H)
                                       ? from + (H - 1 - v) * fromStride + 3 * u
                                       : fill;
                d[0] = p[0];
                d[1] = p[1];
                d[2] = p[2];
            }
        }
    });
    FreeDIBits();
    m_rotated = std::move(rotated);
    m_rect = CRect(0, 0, newWidth, newHeight);
    m_offsetX = minX;
    m_offsetY = minY;
    SetWindowOrg(0, 0);
    Begin(&m_rotated);
    return 1;
}

CPoint WvMemDC::GetOriginalPoint(int x, int y, int& unrotatedX, int& unrotatedY)
{
    const long xb = x + m_offsetX;
    const long yb = (m_rect.Height() - y - 1) + m_offsetY;
    const CPoint p = WvUICommonObjUtil::RotatePoint(0, 0, xb, yb, m_angle, 1);
    unrotatedX = p.x;
    unrotatedY = m_unrotatedHeight - p.y - 1;
    return CPoint(unrotatedX, unrotatedY);
}
