/*
 * Runs the dust step for one block size at a time and queues its AOT and FMF images for writing.
 * Create stores the data sets, window and table paths that a run needs, so it has to come first.
 * GenerateL2 loads the picture settings and starts the mode loop; GenerateL2_main checks the
 * inputs of one mode and passes its block size to GenerateL2_sub. Finished images come back
 * through WriteAOT and WriteFMF to SaveProduct, which relies on the mode, option and picture mask
 * state set for that mode.
 */
#include "WvProc/WvProcL2Dust.h"

#include "WvProc/WvDustLog.h"

#include "WvParm/WvDataParmDust.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

IMPLEMENT_DYNAMIC(WvProcL2Dust, WvProcL2)

namespace {

constexpr int kDustModes = 5;
constexpr int kAot = WvProductId::L2A_DUST_AOT;
constexpr int kFmf = WvProductId::L2A_DUST_FMF;
constexpr int kMask = WvProductId::L2A_MASK;

}  // namespace

WvProcL2Dust::WvProcL2Dust(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L2 DUST]";
    WvDustLogAttach(this);
}

WvProcL2Dust::~WvProcL2Dust()
{
    // The teardown runs while this class's members still exist, and the log stays attached until
    // it is over.
    DestroyForDeletion();
    WvDustLogDetach(this);
}

int WvProcL2Dust::Create(int bands, int xdim, int ydim, CString parameterFile, CString secondParameterFile,
                         WvDataSetL1B* l1b, WvDataSetL2* l2a, WvDataSetL2* l2b, WvDataSetL2* geometry,
                         int* const start, int* const edge, WvDustParam& tables, CString)
{
    WvProcL2::Create(bands, xdim, ydim, parameterFile);
    // Only the pointers are kept, so the data sets must outlive the runs.
    m_pL1B = l1b;
    m_pL2A = l2a;
    m_pL2B = l2b;
    m_pGeometry = geometry;
    SetWindow(start, edge);
    m_tables = tables;
    m_strSecondParameterFile = secondParameterFile;
    return 1;
}

CString WvProcL2Dust::GetProcessModeName(int mode)
{
    static const char* const kNames[kDustModes] = {"1X1", "4X4", "8X8", "12X12", "16X16"};
    return mode >= 0 && mode < kDustModes ? CString(kNames[mode]) : CString();
}

int WvProcL2Dust::GetBlockSize(int mode)
{
    // Same order as the names in GetProcessModeName: mode 3 is "12X12" and 12 pixels. An unknown
    // mode falls back to 12 here but has an empty name there.
    static const int kBlocks[kDustModes] = {1, 4, 8, 12, 16};
    return mode >= 0 && mode < kDustModes ? kBlocks[mode] : 12;
}

int WvProcL2Dust::GenerateL2()
{
    const auto parm = ReadParameterRecord<WvDataParmDust>();
    if (!parm)
        return 0;
    m_strImageFormat = parm->GetImageFormat();
    m_nJpegQuality = parm->GetJpgQuality(0, nullptr);
    return RunModeLoop(kDustModes);
}

int WvProcL2Dust::GenerateL2_main(int mode, int option)
{
    // Set before any work, because SaveProduct picks the files to write from them.
    m_nMode = mode;
    m_nOption = option;
    if (!m_pL1B || !m_pL2A || !m_pGeometry)
        return 0;
    const CTime scanTime = m_pL1B->GetScanTime();
    if (m_tables.m_strMergedLut.IsEmpty() || m_tables.m_strRayleighLut.IsEmpty() ||
        m_tables.m_strTransmittance.IsEmpty()) {
        SendErrorMessage("%s", "Dust table path is empty");
        return 0;
    }
    if (m_pL2A->GetImageIndex(kAot) == -1) {
        SendErrorWriteImage("L2A_DUST_AOT", -1);
        return 0;
    }
    // The AOT fill value serves the whole run, FMF included.
    const float fill = m_pL2A->GetProductFillValueF(kAot);
    const int block = GetBlockSize(mode);
    // Makes the first image saved in this mode read the mask afresh; the second image reuses it.
    m_pictureMaskRead = false;
    if (!GenerateL2_sub(block, block, fill, scanTime))
        return 0;
    m_pL2A->WriteFileAttr(2);
    return 1;
}

int WvProcL2Dust::SaveProduct(int id, float* data, CString suffix, CString imageFormat, int jpegQuality)
{
    if (!m_pL2A || !data)
        return 0;
    // The picture leaves masked pixels out when the mask is there; without
    // it the picture shows every pixel.
    if (!m_pictureMaskRead) {
        // Set before the read, so a failed read is not tried again for the next image; its
        // pictures go out unmasked.
        m_pictureMaskRead = true;
        // The read fills the buffer whole: nothing to clear first.
        m_pictureMask =
            platform::MakeBigBuffer<unsigned char>(static_cast<size_t>(m_nEdge[0]) * static_cast<size_t>(m_nEdge[1]));
        if (m_pictureMask && !m_pL2A->ReadProductFile(kMask, nullptr, nullptr, m_pictureMask.get(), 0))
            m_pictureMask.reset();
    }
    const WvDataSet::QueuedPicture picture{imageFormat, jpegQuality,
                                           m_pictureMask.get()};
    if (!m_pL2A->QueueProductFile(id, m_nStart, m_nEdge, data, suffix, &picture, "L2A_DUST", -1)) {
        SendWriteFailure("L2A_DUST", -1);
        return 0;
    }
    return 1;
}

// One image can be queued twice: without a suffix when this is the selected mode, and with the
// mode's name when the option is set. If neither holds, nothing is written and the call still
// succeeds.
int WvProcL2Dust::SaveProduct(int id, WvArrayIDL<float>* image)
{
    if (!image || !image->IsValid())
        return 0;
    if (m_nMode == m_nSelectedMode && !SaveProduct(id, image->GetBuffer(), "", m_strImageFormat, m_nJpegQuality))
        return 0;
    if (m_nOption &&
        !SaveProduct(id, image->GetBuffer(), GetProcessModeName(m_nMode), m_strImageFormat, m_nJpegQuality))
        return 0;
    const int row = m_nEdge[1] / 2, column = m_nEdge[0] / 2;
    SendProgressEx("[ROW]=%d [COL]=%d [%s]=%f", row, column, id == kAot ? "AOT" : "FMF",
                   static_cast<double>(image->Get2D(column, row)));
    return 1;
}

int WvProcL2Dust::WriteAOT(WvArrayIDL<float>* image)
{
    return image && image->IsValid() ? SaveProduct(kAot, image) : 0;
}

int WvProcL2Dust::WriteFMF(WvArrayIDL<float>* image)
{
    return image && image->IsValid() ? SaveProduct(kFmf, image) : 0;
}
