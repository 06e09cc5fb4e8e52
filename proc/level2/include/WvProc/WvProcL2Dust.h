// The level-2 step for Asian dust aerosol: from the eight bands of a
// level-1B observation and the geometry set of the scene it retrieves the
// band-8 aerosol optical thickness (level-2A product 22) and the fine-mode
// fraction (23) on blocks of pixels whose size is the mode:
//
//   mode  0 "1X1"  1 "4X4"  2 "8X8"  3 "12X12"  4 "16X16"   (other: block 12, no name)
//
// A mode run: the tables; per-pixel geometry; the usable-pixel mask
// (WvDustMask.h); the image cut into pieces of cells, each cell summarised
// by robust block means of the reflectances and the mean position of the
// 12 x 12 pixels at its corner, retrieved (WvDustRetrieval.h) and placed
// into the AOT and FMF mosaics; then both expanded block by block to the
// window and saved from the writer thread. Each input is read once a run,
// on a helper thread while the stage before computes (latitude and
// longitude in stripes beside the angles, four bands beside the angles,
// the other four beside the mask), and kept in memory while a stage still
// needs it (at most about 1.4 GB on the whole grid), so that the many
// pieces of small blocks cost no reading and nothing goes through
// temporary files. Every whole-grid loop runs on all cores.
#pragma once

#include "WvProc/WvArrayIDL.h"
#include "WvProc/WvDustParam.h"
#include "WvProc/WvProcL2.h"

#include <platform/bigblock.h>
#include <platform/ctime.h>

#include <memory>

class WvDataSetL1B;
class WvDataSetL2;

class WvProcL2Dust : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2Dust)
public:
    // "[L2 DUST]"; from now on the dust code's messages go to this step.
    WvProcL2Dust(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2Dust() override;

    // The sets stay the caller's. The second parameter file is kept, not
    // read; the step writes no temporary files, so tempFolder is not used.
    // Returns 1.
    int Create(int bands, int xdim, int ydim, CString parameterFile, CString secondParameterFile, WvDataSetL1B* l1b,
               WvDataSetL2* l2a, WvDataSetL2* l2b, WvDataSetL2* geometry, int* const start, int* const edge,
               WvDustParam& tables, CString tempFolder);

    static CString GetProcessModeName(int mode);
    // Block size (pixels, both directions) of a mode.
    static int GetBlockSize(int mode);

    // One run of the stages with blocks of rateX x rateY pixels; 1 when
    // AOT and FMF were saved.
    int GenerateL2_sub(int rateX, int rateY, float fill, CTime scanTime);

    // Queues product `id` of the level-2A set with the suffix and the
    // export of its image masked by the level-2A mask (read once a mode
    // run) on the writer thread: a failed write is reported when the step
    // ends and fails it. 0 without set or data, and after the write report
    // when the write cannot be queued.
    int SaveProduct(int id, float* data, CString suffix, CString imageFormat, int jpegQuality);
    // The selected mode's save without suffix and, when the mode runs for
    // its option bit, one under the mode's name; then the centre-pixel
    // line. 0 for an empty image or when a save failed.
    int SaveProduct(int id, WvArrayIDL<float>* image);
    int WriteAOT(WvArrayIDL<float>* image);
    int WriteFMF(WvArrayIDL<float>* image);

    // ---- the piece stage; cell arrays nx x ny with nx = W div 12, ny = H div 12 ----
    // Mean longitude and latitude and the land-pixel sum of the 12 x 12
    // pixels (those inside the image) at each cell's corner. Cells no window
    // reaches, or whose window lies outside the image, are left as they are.
    static int MakeAverage(WvArrayIDL<float>& lat, WvArrayIDL<float>& lon, const WvArrayIDL<unsigned char>& land,
                           WvArrayIDL<float>* cellLon, WvArrayIDL<float>* cellLat, WvArrayIDL<float>* cellLand,
                           int posM, int rangeM, int rateY, int posL, int rangeL, int rateX);
    // The usable pixels (mask 1) of each rateX x rateY block of a piece of
    // nx x ny cells, ranked by the key (band-8 reflectance; equal keys in
    // row order, NaNs last): the same for every band, so worked out once.
    struct BlockRanks {
        int nx = 0, ny = 0, rateX = 0, rateY = 0;
        int x0 = 0, y0 = 0, width = 0;          // the piece's first pixel, the image width
        std::unique_ptr<unsigned char[]> order;  // per cell, rateX * rateY places (y * rateX + x), `count` used
        std::unique_ptr<unsigned short[]> count;
    };
    // 0 for unusable arguments (blocks above 16 x 16 included) or on a force stop.
    static int RankBlocks(const WvArrayIDL<float>* key, const WvArrayIDL<unsigned char>* mask, int nx, int ny,
                          int rateX, int rateY, int posL, int posM, BlockRanks* ranks);
    // Robust block mean of one band (1..8) into layer band - 1 of the
    // nx x ny x 8 cells: the ranked pixels of the block, the darkest and
    // brightest quarters left out. A block with too few usable pixels keeps
    // its value. 0 on a force stop.
    static int MakeRefAll(int band, const WvArrayIDL<float>* reflectance, const BlockRanks& ranks,
                          WvArrayIDL<float>* cells);
    // Block replication of nCols x nRows source cells into the target
    // (already sized); target pixels of no cell, and cells outside the
    // source, take the fill value. 0 on a force stop.
    static int ExpandByBlock(const WvArrayIDL<float>* source, WvArrayIDL<float>* target, int nCols, int nRows,
                             int blockX, int blockY, float fill);
    // Fine-mode fraction of each mosaic cell from its albedo class and the
    // FMF step chosen in that class; fill where no class was chosen.
    static int MakeFMFFromIndex(int mosaicWidth, const WvArrayIDL<float>* fmfIndex, const WvArrayIDL<float>* ssaClass,
                                WvArrayIDL<float>* target, float fill);
    // FMF of step k of albedo class c; the fill value for a step the class does not have.
    static float FineModeFraction(int k, int c, float fill);

protected:
    int GenerateL2() override;
    int GenerateL2_main(int mode, int option) override;

private:
    // The piece loop and the output sequence of GenerateL2_sub.
    class Run;

    WvDataSetL2* m_pL2A = nullptr;
    WvDataSetL2* m_pL2B = nullptr;
    WvDataSetL2* m_pGeometry = nullptr;
    WvDataSetL1B* m_pL1B = nullptr;
    int m_nMode = 0;
    int m_nOption = 0;
    WvDustParam m_tables;
    CString m_strSecondParameterFile;
    platform::BigBuffer<unsigned char> m_pictureMask;  // null: pictures unmasked
    bool m_pictureMaskRead = false;
    CString m_strImageFormat;
    int m_nJpegQuality = 0;
};
