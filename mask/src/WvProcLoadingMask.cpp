/*
 * Reads the mask flags of a product, as one byte per grid pixel or as a bitmap painted from those
 * bytes. Calculate chooses between the two by the request's mode. Both paths open the product
 * first and ask it for its own mask, and only when it has none do they turn to the same window of
 * an auxiliary data set. The result stays in a member until a getter takes it, and what is left
 * there is deleted with the job.
 */
#include "WvMask/WvProcLoadingMask.h"

#include "PaintRows.h"

#include "WvDC/WvDCShape.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvDataSet/WvProductIds.h"

#include <new>
#include <utility>

IMPLEMENT_DYNAMIC(WvProcLoadingMask, WvProcessGUI)

namespace {

// The bit of the mask byte a mask index draws; 0 draws nothing.
unsigned char MaskBit(int maskIndex) { return maskIndex == 1 ? 1 : maskIndex == 3 ? 2 : 0; }

// The product's window of the auxiliary mask, into buffer or, for a null
// buffer, the auxiliary data set's own bytes. The product's window is in
// grid pixels, the read's in the auxiliary file's own; a window the file
// does not cover is refused by the read.
unsigned char* ReadAuxWindow(const WvDataSet& product, WvDataSet& aux, unsigned char* buffer)
{
    int start[2] = {0, 0}, edge[2] = {0, 0};
    product.GetStartEdge(start, edge);
    // A product that starts at grid column 1000, read from an auxiliary file that starts at column
    // 400, is found at column 600 of that file. The extent in edge needs no such shift.
    start[0] -= aux.GetStartX();
    start[1] -= aux.GetStartY();
    return aux.ReadFileMask(start, edge, buffer);
}

}  // namespace

WvProcLoadingMask::WvProcLoadingMask(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "Loading Mask Data";
}

// Results never taken go with the job.
WvProcLoadingMask::~WvProcLoadingMask()
{
    DestroyForDeletion();
    delete[] m_pMaskBuf;
    delete m_pMaskDC;
}

// The caller becomes the owner and must release the bytes with delete[]. The member is null
// afterwards, so a second call returns null and the destructor has nothing left to free.
unsigned char* WvProcLoadingMask::GetDataBuf() { return std::exchange(m_pMaskBuf, nullptr); }

WvDCMask* WvProcLoadingMask::GetDataDC() { return std::exchange(m_pMaskDC, nullptr); }

int WvProcLoadingMask::Calculate()
{
    // The pointer is only tested here; the bytes or the bitmap stay in their member for the
    // getters.
    return (m_request.mode ? ReadMaskBuf() != nullptr : ReadMaskDC() != nullptr) ? 1 : 0;
}

CString WvProcLoadingMask::Path() const { return m_request.folder + "/" + m_request.fileName; }

std::unique_ptr<WvDataSet> WvProcLoadingMask::OpenProduct()
{
    std::unique_ptr<WvDataSet> set;
    // A file of another type ends quietly with null, while one of a known type that does not open
    // is reported to the owner.
    switch (WvDataSetUtil::ReadDataSetType(Path())) {
    case DATASET_L1B:
        set = std::make_unique<WvDataSetL1B>(WvDataSet::kModeRead);
        break;
    case DATASET_L2:
        set = std::make_unique<WvDataSetL2>(WvDataSet::kModeRead, "");
        break;
    default:
        return nullptr;
    }
    if (!set->OpenDataSet(m_request.folder, m_request.fileName, 0)) {
        SendErrorLoadImage(Path(), -1);
        return nullptr;
    }
    return set;
}

std::unique_ptr<WvDataSet> WvProcLoadingMask::OpenAux() const
{
    // The fallback needs all three settings. Null tells the caller that there is no auxiliary
    // mask, and no error is sent for it.
    if (m_request.auxFolder.IsEmpty() || m_request.auxFile.IsEmpty() || m_request.configFolder.IsEmpty())
        return nullptr;
    auto aux = std::make_unique<WvDataSetL2>(WvDataSet::kModeRead, m_request.configFolder);
    if (!aux->OpenDataSet(m_request.auxFolder, CTime(2000, 1, 1, 0, 0, 0), 0, kAuxKind))
        return nullptr;
    return aux;
}

unsigned char* WvProcLoadingMask::ReadMaskBuf()
{
    const std::unique_ptr<WvDataSet> set = OpenProduct();
    if (!set)
        return nullptr;
    delete[] m_pMaskBuf;
    // Multiplied as size_t, because a grid of 50000 by 50000 has 2,500,000,000 pixels, more than a
    // 32-bit int can hold.
    const size_t size = static_cast<size_t>(set->GetXDim()) * static_cast<size_t>(set->GetYDim());
    m_pMaskBuf = new (std::nothrow) unsigned char[size];
    if (m_pMaskBuf == nullptr) {
        SendErrorLoadImage(Path(), -1);
        return nullptr;
    }
    if (set->ReadFileMask(nullptr, nullptr, m_pMaskBuf))
        return m_pMaskBuf;
    const std::unique_ptr<WvDataSet> aux = OpenAux();
    if (aux && ReadAuxWindow(*set, *aux, m_pMaskBuf))
        return m_pMaskBuf;
    // A buffer that was never filled is nobody's mask.
    delete[] std::exchange(m_pMaskBuf, nullptr);
    return nullptr;
}

WvDCMask* WvProcLoadingMask::ReadMaskDC()
{
    const std::unique_ptr<WvDataSet> set = OpenProduct();
    if (!set)
        return nullptr;
    // The bytes belong to the data set they came from, kept open meanwhile.
    const unsigned char* mask = set->ReadFileMask(nullptr, nullptr, nullptr);
    // Declared outside the branch so that it lives until the painting is done: mask may point into
    // bytes this data set owns.
    std::unique_ptr<WvDataSet> aux;
    if (mask == nullptr) {
        aux = OpenAux();
        mask = aux ? ReadAuxWindow(*set, *aux, nullptr) : nullptr;
        if (mask == nullptr)
            return nullptr;
    }
    const int width = set->GetXDim(), height = set->GetYDim();
    delete m_pMaskDC;
    const CRect rect(0, 0, width, height);
    m_pMaskDC = new (std::nothrow) WvDCMask(nullptr, &rect);
    if (m_pMaskDC == nullptr || m_pMaskDC->GetSurfaceImage().isNull()) {
        // Deletes the bitmap and clears the member in one step, so neither GetDataDC nor the
        // destructor meets a dangling pointer.
        delete std::exchange(m_pMaskDC, nullptr);
        SendErrorCreateImage(Path(), -1);
        return nullptr;
    }
    const COLORREF colour = static_cast<COLORREF>(m_request.maskColor & 0xFFFFFF);
    // The background is black unless the mask colour itself is black. It is white then, as flagged
    // pixels could not be told from the rest otherwise.
    m_pMaskDC->SetBackgroundColor(colour == RGB(0, 0, 0) ? RGB(255, 255, 255) : RGB(0, 0, 0), TRUE);
    // Index 1 tests bit 1 and index 3 tests bit 2. Another index gives 0, no pixel passes the test
    // below and the bitmap keeps its background.
    const unsigned char bit = MaskBit(m_request.maskIndex);
    const size_t stride = static_cast<size_t>(width);
    const int step = wvmask::ProgressStep(height, 0.001);
    wvmask::PaintRows(
        *m_pMaskDC, width, height, step,
        [&](int n) { SendProgress(static_cast<float>(n) * 100.0f / static_cast<float>(height)); },
        [&](int c, int r, uint8_t* bgr) {
            if (mask[c + r * stride] & bit)
                wvmask::PutColorRef(colour, bgr);
        });
    return m_pMaskDC;
}
