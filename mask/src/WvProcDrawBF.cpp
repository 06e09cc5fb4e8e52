/*
 * Draws an array of floats through a colour map stretched over the array's own lowest and highest
 * values. Calculate scans for that range, builds the map and paints a new bitmap with it; GetData
 * then passes the bitmap to the caller, and the destructor deletes one that was not taken.
 */
#include "WvMask/WvProcDrawBF.h"

#include "PaintRows.h"

#include "WvDC/WvDCColorMap.h"

#include <algorithm>
#include <utility>

IMPLEMENT_DYNAMIC(WvProcDrawBF, WvProcessGUI)

WvProcDrawBF::WvProcDrawBF(WvWorkStatOwner* owner) : WvProcessGUI(owner) { m_strProcessName = "[Loading Image]"; }

WvProcDrawBF::~WvProcDrawBF()
{
    DestroyForDeletion();
    delete m_pData;
}

WvDCMain* WvProcDrawBF::GetData() { return std::exchange(m_pData, nullptr); }

int WvProcDrawBF::Calculate()
{
    if (m_request.values == nullptr || m_request.width <= 0 || m_request.height <= 0)
        return 0;
    const size_t count = static_cast<size_t>(m_request.width) * static_cast<size_t>(m_request.height);
    // Fill pixels would otherwise stretch the range down to -999.
    float lo = 1e38f, hi = -1e38f;
    for (size_t k = 0; k < count; ++k)
        if (m_request.values[k] != kFill) {
            lo = std::min(lo, m_request.values[k]);
            hi = std::max(hi, m_request.values[k]);
        }
    WvParmColorTable table("", 0, 0, lo, hi, kFill, RGB(0, 0, 0), nullptr);
    const WvDCColorMap map(table, lo, hi, false);
    delete m_pData;
    // The bitmap has the padded width but only the requested width is painted, so the added
    // columns stay black.
    m_pData = wvmask::NewBlackBitmap(WvMemDCBitmapWidth(m_request.width), m_request.height).release();
    if (m_pData == nullptr)
        return 0;
    // Row 0 of the values is the top of the picture.
    return wvmask::PaintRows(
        *m_pData, m_request.width, m_request.height, wvmask::ProgressStep(m_request.height, 0.001),
        [&](int n) { SendProgress(static_cast<float>(n) * 100.0f / static_cast<float>(m_request.height)); },
        [&](int c, int r, uint8_t* bgr) { map.Map(m_request.values[c + static_cast<size_t>(r) * m_request.width], bgr); });
}
