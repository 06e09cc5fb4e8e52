// Contour lines of an image as an interactive job: the image is subsampled
// to a coarser grid (the top-left pixel of each block; pixels under the
// product's mask take the mask value), then every level of the caller's
// list is traced on it, labels of later levels keeping clear of earlier
// ones. Points are in grid cells; GetGridSizeX/Y tell the cell size.
#pragma once

#include "WvProc/WvDataContour.h"
#include "WvProc/WvProcessGUI.h"

#include "platform/carray.h"

#include <vector>

// The image to trace (width x height values, the caller's), the value of
// masked cells, the product whose mask applies (empty names: no mask), the
// wanted grid cell size and the pixel size, in one unit.
struct WvContourGridRequest {
    int width = 0, height = 0;
    float maskValue = -999.0f;
    CString file{}, folder{};
    float* data = nullptr;
    float gridSizeX = 0.0f, gridSizeY = 0.0f;
    float pixelSizeX = 0.0f, pixelSizeY = 0.0f;
};

class WvProcContour : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcContour)
public:
    // The list and its levels stay the caller's and must outlive the job.
    WvProcContour(WvWorkStatOwner* owner, CTypedPtrList<CPtrList, WvDataContour*>* levels);
    ~WvProcContour() override;

    // 1.
    int SetGridParm(const WvContourGridRequest& request);
    // Builds the grid; mask (width x height bytes, may be null) masks a
    // pixel whose bit 0 is set. 0 without image data or for a cell smaller
    // than a pixel. The grid sizes become whole pixels.
    int MakeGrid(const unsigned char* mask);
    float GetGridSizeX() const { return m_request.gridSizeX; }
    float GetGridSizeY() const { return m_request.gridSizeY; }
    int GetCountX() const { return m_nCountX; }
    int GetCountY() const { return m_nCountY; }
    const float* GetGrid() const { return m_grid.empty() ? nullptr : m_grid.data(); }

protected:
    int Calculate() override;

private:
    CTypedPtrList<CPtrList, WvDataContour*>* m_pLevels;
    WvContourGridRequest m_request;  // its grid sizes become whole pixels
    int m_nCountX = 0;
    int m_nCountY = 0;
    std::vector<float> m_grid;
};
