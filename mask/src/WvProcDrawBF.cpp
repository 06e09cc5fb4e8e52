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

void WvProcDrawBF::SetData(float* values, int width, int height)
{
    m_pValues = values;
    m_nWidth = width;
    m_nHeight = height;
}

WvDCMain* WvProcDrawBF::GetData() { return std::exchange(m_pData, nullptr); }

int WvProcDrawBF::Calculate()
{
    if (m_pValues == nullptr || m_nWidth <= 0 || m_nHeight <= 0)
        return 0;
    const size_t count = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
    // Fill pixels would otherwise stretch the range down to -999.
    float lo = 1e38f, hi = -1e38f;
    for (size_t k = 0; k < count; ++k)
        if (m_pValues[k] != kFill) {
            lo = std::min(lo, m_pValues[k]);
            hi = std::max(hi, m_pValues[k]);
        }
    WvParmColorTable table("", 0, 0, lo, hi, kFill, RGB(0, 0, 0), nullptr);
    const WvDCColorMap map(table, lo, hi, false);
    delete m_pData;
    m_pData = wvmask::NewBlackBitmap(WvMemDCBitmapWidth(m_nWidth), m_nHeight).release();
    if (m_pData == nullptr)
        return 0;
    return wvmask::PaintRows(
        *m_pData, m_nWidth, m_nHeight, wvmask::ProgressStep(m_nHeight, 0.001),
        [&](int n) { SendProgress(static_cast<float>(n) * 100.0f / static_cast<float>(m_nHeight)); },
        [&](int c, int r, uint8_t* bgr) { map.Map(m_pValues[c + static_cast<size_t>(r) * m_nWidth], bgr); });
}
