/*
 * Draws one layer of a stack of double values through a colour table into a bitmap, mirrored in
 * either direction on request. Calculate checks the request, makes a black bitmap and colours it
 * pixel by pixel; GetData then hands the bitmap over. The values and the table are used through
 * the request's pointers, so they must outlive the run.
 */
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

void WvProcLoadingNOVUDataImage::SetData(const WvNOVULayerRequest& request) { m_request = request; }

WvDCMain* WvProcLoadingNOVUDataImage::GetData() { return std::exchange(m_pData, nullptr); }

int WvProcLoadingNOVUDataImage::Calculate()
{
    // A layer outside the array would be read past its end.
    if (m_request.values == nullptr || m_request.table == nullptr || m_request.rows <= 0 || m_request.columns <= 0 ||
        m_request.rows > INT_MAX || m_request.columns > INT_MAX - 3 || m_request.layer < 0 ||
        m_request.layer >= m_request.layers)
        return 0;
    const int rows = static_cast<int>(m_request.rows), columns = static_cast<int>(m_request.columns);
    const int padded = WvMemDCBitmapWidth(columns);
    delete m_pData;
    m_pData = wvmask::NewBlackBitmap(padded, rows).release();
    if (m_pData == nullptr)
        return 0;
    // The table's own range as it stands: neither a new range nor logarithms.
    WvParmColorTable own(*m_request.table);
    // Set on the copy only, so the caller's table keeps its own settings.
    own.SetAutoRangeFlag(0);
    own.SetLogScaleFlg(0);
    const WvDCColorMap map(own, 0.0f, 0.0f, false);
    // Layers lie one after another: with 10 rows and 20 columns, layer 2 starts at value 400.
    const double* layer = m_request.values + static_cast<size_t>(m_request.layer) * static_cast<size_t>(rows) * columns;
    return wvmask::PaintRows(
        *m_pData, padded, rows, wvmask::ProgressStep(rows, 0.001),
        [&](int n) { SendProgress(static_cast<float>(n) * 100.0f / static_cast<float>(rows)); },
        [&](int c, int r, uint8_t* bgr) {
            // The mirror runs over the padded width. If 5 columns were padded to 8, c = 0 to 2
            // would give x = 7 to 5, which hold no data and stay black, and c = 3 would give x =
            // 4, the last column.
            const int x = m_request.flipLeftRight ? padded - 1 - c : c;
            // The bottom row of the bitmap is the first row walked.
            const int y = m_request.flipTopBottom ? r : rows - 1 - r;
            if (x < columns)
                map.Map(static_cast<float>(layer[x + static_cast<size_t>(columns) * y]), bgr);
        });
}
