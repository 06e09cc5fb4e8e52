/*
 * Samples an image onto a coarser grid and lets the contour levels in a caller's list compute
 * themselves from that grid. SetGridParm stores the request, Calculate looks for a product mask,
 * MakeGrid fills m_grid with m_nCountX by m_nCountY values, and the levels are then run in list
 * order. SetGridParm must come before Calculate, and MakeGrid rewrites the cell sizes held in the
 * stored request.
 */
#include "WvProc/WvProcContour.h"

#include "WvProc/WvProcLog.h"

#include "WvDataSet/WvDataSetL2.h"

#include <cmath>
#include <cstdint>
#include <new>

IMPLEMENT_DYNAMIC(WvProcContour, WvProcessGUI)

WvProcContour::WvProcContour(WvWorkStatOwner* owner, CTypedPtrList<CPtrList, WvDataContour*>* levels)
    : WvProcessGUI(owner), m_pLevels(levels)
{
    m_strProcessName = "[Compute Contoure Data]";
}

WvProcContour::~WvProcContour()
{
    DestroyForDeletion();
}

int WvProcContour::SetGridParm(const WvContourGridRequest& request)
{
    m_request = request;
    return 1;
}

namespace {

// Pixels per grid cell along one axis; 0 when not at least one.
int Step(float gridSize, float pixelSize)
{
    // A cell of 10 with pixels of 4 gives 2.5, cut to 2 pixels. A zero pixel size, a NaN or a
    // ratio outside 1 to INT32_MAX ends as 0, which MakeGrid refuses.
    const double step = pixelSize != 0.0f ? std::trunc(gridSize / pixelSize) : 0.0;
    return std::isfinite(step) && step >= 1.0 && step <= INT32_MAX ? static_cast<int>(step) : 0;
}

}  // namespace

int WvProcContour::MakeGrid(const unsigned char* mask)
{
    if (m_request.data == nullptr || m_request.width <= 0 || m_request.height <= 0)
        return 0;
    const int cx = Step(m_request.gridSizeX, m_request.pixelSizeX);
    const int cy = Step(m_request.gridSizeY, m_request.pixelSizeY);
    if (cx <= 0 || cy <= 0)
        return 0;
    // The cell sizes become what the whole-pixel step really covers: 10 with pixels of 4 turns
    // into 8. Pixels beyond the last whole cell are dropped by the divisions below.
    m_request.gridSizeX = m_request.pixelSizeX * static_cast<float>(cx);
    m_request.gridSizeY = m_request.pixelSizeY * static_cast<float>(cy);
    m_nCountX = m_request.width / cx;
    m_nCountY = m_request.height / cy;
    try {
        m_grid.assign(static_cast<size_t>(m_nCountX) * m_nCountY, 0.0f);
    } catch (const std::bad_alloc&) {
        m_nCountX = m_nCountY = 0;
        return 0;
    }
    for (int i = 0; i < m_nCountY; ++i) {
        for (int j = 0; j < m_nCountX; ++j) {
            // A cell takes the single pixel at its first row and column, not an average. The index
            // is 64-bit because it can pass the int range on a large image.
            const int64_t pixel = static_cast<int64_t>(cy) * i * m_request.width + static_cast<int64_t>(cx) * j;
            m_grid[static_cast<size_t>(i) * m_nCountX + j] =
                mask != nullptr && (mask[pixel] & 1) ? m_request.maskValue : m_request.data[pixel];
        }
    }
    return 1;
}

int WvProcContour::Calculate()
{
    // The product's mask, when it opens and covers the image exactly.
    WvDataSetL2 product(WvDataSet::kModeRead, "");
    const unsigned char* mask = nullptr;
    if (!m_request.file.IsEmpty() && !m_request.folder.IsEmpty() &&
        product.OpenDataSet(m_request.folder, m_request.file, 0) && product.GetXDim() == m_request.width &&
        product.GetYDim() == m_request.height)
        mask = product.ReadFileMask(nullptr, nullptr, nullptr);

    if (!MakeGrid(mask))
        return 0;
    const size_t cells = static_cast<size_t>(m_nCountX) * m_nCountY;
    std::vector<unsigned char> labelMask;
    try {
        // One work mask, a byte per grid cell, is allocated here and handed to each level in turn.
        labelMask.assign(cells, 0);
    } catch (const std::bad_alloc&) {
        WvProcLog("WvProcContour::Calculate() [Failed to memory assignment. [memory=%zu]]", cells);
        return 0;
    }
    if (m_pLevels == nullptr)
        return 1;
    const int levels = static_cast<int>(m_pLevels->GetCount());
    int done = 0;
    for (POSITION pos = m_pLevels->GetHeadPosition(); pos != nullptr;) {
        WvDataContour* level = m_pLevels->GetNext(pos);
        if (level != nullptr)
            level->Calculate(m_nCountX, m_nCountY, m_grid.data(), labelMask.data(), 1);
        // A null entry is skipped but still counted, so progress reaches 100 at the end of the
        // list.
        ++done;
        SendProgress(static_cast<float>(done * 100 / levels));
    }
    return 1;
}
