#include "WvMask/WvProcLoadingNOVUDataImage.h"

#include "PaintRows.h"

#include "WvDC/WvDCColorMap.h"

#include <climits>
#include <utility>

IMPLEMENT_DYNAMIC(WvProcLoadingNOVUDataImage, WvProcessGUI)

WvProcLoadingNOVUDataImage::WvProcLoadingNOVUDataImage(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "Drawing Image WvVEXA Data";
}

WvProcLoadingNOVUDataImage::~WvProcLoadingNOVUDataImage()
{
    DestroyForDeletion();
    delete m_pData;
}

void WvProcLoadingNOVUDataImage::SetData(const WvNOVULayerRequest& request)
{
    m_pValues = request.values;
    m_pTable = request.table;
    m_nLayers = request.layers;
    m_nLayer = request.layer;
    m_nRows = request.rows;
    m_nColumns = request.columns;
    m_nFlipLeftRight = request.flipLeftRight;
    m_nFlipTopBottom = request.flipTopBottom;
}

WvDCMain* WvProcLoadingNOVUDataImage::GetData() { return std::exchange(m_pData, nullptr); }

int WvProcLoadingNOVUDataImage::Calculate()
{
    // A layer outside the array would be read past its end.
    if (m_pValues == nullptr || m_pTable == nullptr || m_nRows <= 0 || m_nColumns <= 0 || m_nRows > INT_MAX ||
        m_nColumns > INT_MAX - 3 || m_nLayer < 0 || m_nLayer >= m_nLayers)
        return 0;
    const int rows = static_cast<int>(m_nRows), columns = static_cast<int>(m_nColumns);
    const int padded = WvMemDCBitmapWidth(columns);
    delete m_pData;
    m_pData = wvmask::NewBlackBitmap(padded, rows).release();
    if (m_pData == nullptr)
        return 0;
    // The table's own range as it stands: neither a new range nor logarithms.
    WvParmColorTable own(*m_pTable);
    own.SetAutoRangeFlag(0);
    own.SetLogScaleFlg(0);
    const WvDCColorMap map(own, 0.0f, 0.0f, false);
    const double* layer = m_pValues + static_cast<size_t>(m_nLayer) * static_cast<size_t>(rows) * columns;
    return wvmask::PaintRows(
        *m_pData, padded, rows, wvmask::ProgressStep(rows, 0.001),
        [&](int n) { SendProgress(static_cast<float>(n) * 100.0f / static_cast<float>(rows)); },
        [&](int c, int r, uint8_t* bgr) {
            const int x = m_nFlipLeftRight ? padded - 1 - c : c;
            // The bottom row of the bitmap is the first row walked.
            const int y = m_nFlipTopBottom ? r : rows - 1 - r;
            if (x < columns)
                map.Map(static_cast<float>(layer[x + static_cast<size_t>(columns) * y]), bgr);
        });
}
