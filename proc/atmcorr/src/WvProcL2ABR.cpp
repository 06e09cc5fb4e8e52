/*
 * Turns a window of level-1B radiance into water-leaving radiance (Lw), normalized radiance (nLw)
 * and reflectance (Rrs), band by band. Create stores the data sets, window and settings that every
 * later step reads, so it has to come first. GenerateL2_main then reads the parameter files and
 * the mask and picks a path: modes 0 and 2 share the band loop and differ only in where Lw comes
 * from, while mode 1 hands the window to WvProcL2ABR_Normal. Within the band loop each plane is
 * computed from the one before it, with one fill value marking missing pixels throughout. Both
 * paths take their output names from OutputSuffixes.
 */
#include "WvProc/WvProcL2ABR.h"

#include "WvProc/WvHeldProduct.h"
#include "WvProc/WvProcL2ABR_Normal.h"
#include "WvProc/WvProcL2Mask.h"
#include "WvProc/WvPixelLoop.h"

#include "WvPLXA/WvHdfEos.h"

#include "WvParm/WvDataParmAC.h"
#include "WvParm/WvDataParmF0.h"
#include "WvUtil/WvImager.h"
#include "WvUtil/WvUtil.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <memory>
#include <new>

IMPLEMENT_DYNAMIC(WvProcL2ABR, WvProcL2)

namespace {
// The index is the mode number that GenerateL2_main switches on, so reordering the names would
// label one method's files with another's name.
const char* const kModeNames[] = {"DOZI", "BELM", "PLXA"};
// Has to equal the length of kModeNames: it bounds the index in GetProcessModeName and is the
// count given to the mode loop.
constexpr int kModes = 3;
}  // namespace

WvProcL2ABR::WvProcL2ABR(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L2 ABR]";
}

WvProcL2ABR::~WvProcL2ABR() { DestroyForDeletion(); }

// For callers without PLXA settings. Mode 2 then works from a default-constructed WvPlxaParam, and
// RunPlxa refuses to start if that leaves the configuration file or folder empty.
int WvProcL2ABR::Create(int bands, int xdim, int ydim, CString acParameterFile, CString f0ParameterFile,
                        WvDataSetL1B* l1b, WvDataSetL2* l2a, WvDataSetL2* l2b, WvDataSetL2* l2c, WvDataSetL2* l2p,
                        int start[2], int edge[2], CString lutFolder, CString workFolder)
{
    WvPlxaParam none;
    return Create(bands, xdim, ydim, acParameterFile, f0ParameterFile, l1b, l2a, l2b, l2c, l2p, start, edge, none,
                  lutFolder, workFolder);
}

// The data sets are kept as plain pointers and used much later by the Generate and Write methods,
// so the caller has to keep them alive until the run is over.
int WvProcL2ABR::Create(int bands, int xdim, int ydim, CString acParameterFile, CString f0ParameterFile,
                        WvDataSetL1B* l1b, WvDataSetL2* l2a, WvDataSetL2* l2b, WvDataSetL2* l2c, WvDataSetL2* l2p,
                        int start[2], int edge[2], WvPlxaParam& plxa, CString lutFolder, CString /*workFolder*/)
{
    WvProcL2::Create(bands, xdim, ydim, acParameterFile);
    m_strF0File = f0ParameterFile;
    m_pL1B = l1b;
    m_pL2A = l2a;
    m_pL2B = l2b;
    m_pL2C = l2c;
    m_pL2P = l2p;
    SetWindow(start, edge);
    // Taken by assignment, because the shorter overload passes a local that is gone once Create
    // returns.
    m_plxa = plxa;
    m_strLutFolder = lutFolder;
    return 1;
}

// The range is tested before the table is indexed: mode 2 gives "PLXA", while 3 or -1 never
// reaches the array.
CString WvProcL2ABR::GetProcessModeName(int mode) { return mode >= 0 && mode < kModes ? kModeNames[mode] : ""; }

int WvProcL2ABR::GenerateL2() { return RunModeLoop(kModes); }

// Runs one mode and returns 0 on failure. Both parameter files and the mask are read before the
// mode is chosen, so an unreadable input ends the mode before any band is started.
int WvProcL2ABR::GenerateL2_main(int mode, int optionBit)
{
    auto ac = std::make_unique<WvDataParmAC>(m_strParameterFile, 1);
    auto f0 = std::make_unique<WvDataParmF0>(m_strF0File, 1);
    if (!ac->ReadParameters() || !f0->ReadParameters()) {
        SendErrorReadParm();
        return 0;
    }
    // Lives until the function returns, and so outlasts whichever path the switch takes.
    ModeProducts products(*this);
    if (products.ReadMask(m_pL2A, WvProductId::L2A_MASK, "L2A_MASK") == nullptr)
        return 0;
    switch (mode) {
    case 0:
        return RunBandLoop(mode, optionBit, ac.get(), f0.get(), nullptr);
    case 1:
        return RunNormal(mode, optionBit, ac.get(), f0.get());
    // The library corrects the whole window once, before the band loop; the loop then only copies
    // each band out of `output`, which therefore has to outlive it. Mode 2 arrives here, as would
    // any number other than 0 and 1.
    default: {
        plxa::WvHdfEos output;
        if (!RunPlxa(output)) {
            SendErrorCalcData("Plxa fail");
            return 0;
        }
        return RunBandLoop(mode, optionBit, ac.get(), f0.get(), &output);
    }
    }
}

// Returns 1 only if every band succeeded. A failed band still leaves the file attributes to be
// written for the others, whereas a stop request returns at once without them.
int WvProcL2ABR::RunBandLoop(int mode, int optionBit, WvDataParmAC* ac, WvDataParmF0* f0,
                             plxa::WvHdfEos* plxaOutput)
{
    int result = 1;
    for (int b = 0; b < m_nBands; ++b) {
        if (IsForceStop())
            return 0;
        SendProgressEx("Calculating %s Band", WvUtil::GetThString(b + 1).GetString());
        if (!CorrectBand(mode, optionBit, ac, f0, b, plxaOutput))
            result = 0;  // reported; the other bands still go on
    }
    // Asked again because a stop may arrive during the last band, after the loop's own test.
    if (IsForceStop())
        return 0;
    m_pL2A->WriteFileAttr(2);
    m_pL2P->WriteFileAttr(2);
    return result;
}

// Takes one band through the chain radiance, Lw, nLw, Rrs. Each product is handed to its writer
// before the next is computed, so a failure midway loses only the products from that point on.
int WvProcL2ABR::CorrectBand(int mode, int optionBit, WvDataParmAC* ac, WvDataParmF0* f0, int b,
                             plxa::WvHdfEos* plxaOutput)
{
    // Brought to float because GenerateLw compares it with the float radiance using ==.
    const float l1bFill = static_cast<float>(m_pL1B->GetImageFillValueI(b));
    // This one value marks missing pixels in all three planes, which lets each step recognise the
    // gaps of the step before by plain equality.
    const float fill = m_pL2A->GetProductFillValueF(b);
    const int n = m_nXSize * m_nYSize;
    // Overwritten whole by the read: not zeroed first.
    std::unique_ptr<float[]> radiance;
    try {
        radiance = std::make_unique_for_overwrite<float[]>(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        SendErrorMessage("Memory alloc error. [LwT[%d]]", n);
        return 0;
    }
    if (!m_pL1B->ReadProductPhy(radiance.get(), b, m_nStart, m_nEdge, 1)) {
        SendErrorLoadImage("L1B_BAND", b);
        return 0;
    }
    // GenerateLw divides by td, so a zero has to be caught before any pixel is computed.
    if (ac->GetTd()[b] == 0.0f) {
        SendErrorCalcData("Parameter [td] is Zero");
        return 0;
    }
    // Declared together at function level so that each plane is still held when the next step
    // reads it: GenerateNLw reads lw, and GenerateRrs reads nlw. Every early return releases the
    // holders as well.
    WvHeldProduct lwHold(m_pL2A, WvProductId::L2A_LW + b), nlwHold(m_pL2A, WvProductId::L2A_NLW + b),
        rrsHold(m_pL2P, WvProductId::L2P_RRS + b);
    auto* lw = static_cast<float*>(lwHold.Create(m_nStart, m_nEdge));
    if (lw == nullptr) {
        SendErrorLoadImage("L2A_LW", b);
        return 0;
    }
    // A library output selects the copying version, which needs the radiance only for its trace
    // line; without one, Lw is computed here from the radiance and the coefficients.
    const int made = plxaOutput != nullptr
                         ? GenerateLwPlxa(mode, optionBit, *plxaOutput, ac, b, radiance.get(), lw, ac->GetAlpha(),
                                          ac->GetBeta(), ac->GetTd())
                         : GenerateLw(mode, optionBit, ac, b, l1bFill, fill, radiance.get(), lw, ac->GetAlpha(),
                                      ac->GetBeta(), ac->GetTd());
    if (!made)
        return 0;
    auto* nlw = static_cast<float*>(nlwHold.Create(m_nStart, m_nEdge));
    if (nlw == nullptr) {
        SendErrorLoadImage("L2A_NLW", b);
        return 0;
    }
    if (!GenerateNLw(mode, optionBit, ac, b, fill, lw, nlw))
        return 0;
    auto* rrs = static_cast<float*>(rrsHold.Create(m_nStart, m_nEdge));
    if (rrs == nullptr) {
        SendErrorLoadImage("L2P_RRS", b);
        return 0;
    }
    // F0 is the divisor in GenerateRrs. By now Lw and nLw have been handed over, so a zero F0
    // costs the band only its Rrs.
    if (f0->GetF0()[b] == 0.0f) {
        SendErrorCalcData("Parameter [f0] is Zero");
        return 0;
    }
    return GenerateRrs(mode, optionBit, f0, b, fill, nlw, rrs, f0->GetF0());
}

// Reports the inputs and result at the window's centre pixel so a run can be checked by hand. The
// flat index is split by the row width: index 2050 in a window 1000 wide is row 2, column 50.
void WvProcL2ABR::TraceCentre(const CString& inputs, const char* output, float value)
{
    const int row = m_nCenterPixel / m_nXSize;
    const int column = m_nCenterPixel % m_nXSize;
    SendProgressEx("[ROW]=%d [COL]=%d %s", row, column, inputs.GetString());
    SendProgressEx("[ROW]=%d [COL]=%d >> [%s]=%f", row, column, output, value);
}

// Computes Lw = LwT - (alpha * LwT + beta) / td. With alpha 0.1, beta 0.5, td 0.8 and LwT 20, the
// subtracted part is 2.5 / 0.8 = 3.125 and Lw is 16.875. The caller guarantees a nonzero td.
int WvProcL2ABR::GenerateLw(int mode, int optionBit, WvDataParmAC* ac, int b, float l1bFill, float fill,
                            float* radiance, float* lw, const float* alpha, const float* beta, const float* td)
{
    // Widened so the whole formula is evaluated in long double and rounded to float just once, at
    // the end.
    const long double a = alpha[b], c = beta[b], t = td[b];
    const unsigned char* mask = m_pMaskBuffer;
    // Each call writes only the pixels from begin up to, but not including, end, so chunks never
    // touch the same element. The product is formed in 64 bits.
    if (!wvproc::ForEachPixelChunk(static_cast<int64_t>(m_nXSize) * m_nYSize, [=](int64_t begin, int64_t end) {
            for (int64_t p = begin; p < end; ++p) {
                const float lt = radiance[p];
                // Only pixels whose mask byte is 0 are corrected. The fill test has to come before
                // the formula, which would turn a missing radiance into a plausible number.
                if (mask[p] != 0 || lt == l1bFill) {
                    lw[p] = fill;
                    continue;
                }
                const float value = static_cast<float>(lt - (a * lt + c) / t);
                // Zero or negative radiance is treated as no result: if the subtracted part is 21
                // and LwT is 20, the -1 becomes fill and stays fill in nLw and Rrs.
                lw[p] = value <= 0.0f ? fill : value;
            }
        }))
        return 0;
    CString inputs;
    inputs.Format("[\u03b1]=%f [\u03b2]=%f [td]=%f [LwT]=%f", alpha[b], beta[b], td[b], radiance[m_nCenterPixel]);
    TraceCentre(inputs, "Lw", lw[m_nCenterPixel]);
    const int written = WriteProductLw(mode, optionBit, b, lw, ac->GetImageFormat(), ac->GetJpgQuality(0, nullptr),
                                       GetProcessModeName(mode));
    // Stores the coefficients with the product, so that the file itself tells how its Lw was made.
    CString text;
    text.Format("[\u03b1]=%f\t[\u03b2]=%f\t[td]=%f", alpha[b], beta[b], td[b]);
    m_pL2A->SetProductAttr(WvProductId::L2A_LW + b, "NORMAL", "3", text, "W/m2/nm/sr");
    return written;
}

// Multiplies Lw by the band's BF plane, read from the level-2P file: Lw 16.875 with BF 1.2 gives
// nLw 20.25.
int WvProcL2ABR::GenerateNLw(int mode, int optionBit, WvDataParmAC* ac, int b, float fill, float* lw, float* nlw)
{
    WvHeldProduct bfHold(m_pL2P, WvProductId::L2P_BF + b);
    const auto* bf = static_cast<const float*>(bfHold.ReadFile(m_nStart, m_nEdge, 0));
    if (bf == nullptr) {
        SendErrorLoadImage("L2P_BF", b);
        return 0;
    }
    const unsigned char* mask = m_pMaskBuffer;
    if (!wvproc::ForEachPixelChunk(static_cast<int64_t>(m_nXSize) * m_nYSize, [=](int64_t begin, int64_t end) {
            // The conditional binds more loosely than ||, so any one of the three gaps (mask, Lw,
            // BF) gives fill and the product is formed only when all are absent.
            for (int64_t p = begin; p < end; ++p)
                nlw[p] = mask[p] != 0 || lw[p] == fill || bf[p] == fill ? fill : lw[p] * bf[p];
        }))
        return 0;
    CString inputs;
    inputs.Format("[BF]=%f [Lw]=%f", bf[m_nCenterPixel], lw[m_nCenterPixel]);
    TraceCentre(inputs, "nLw", nlw[m_nCenterPixel]);
    const int written = WriteProductNLw(mode, optionBit, b, nlw, ac->GetImageFormat(), ac->GetJpgQuality(0, nullptr),
                                        GetProcessModeName(mode));
    m_pL2A->SetProductAttr(WvProductId::L2A_NLW + b, "NORMAL", "0", "NONE", "W/m2/nm");
    return written;
}

// Divides nLw by the band's F0, which CorrectBand has already found to be nonzero: nLw 20.25 with
// F0 150 gives Rrs 0.135. Fill passes through undivided, otherwise it would no longer equal the
// fill value.
int WvProcL2ABR::GenerateRrs(int mode, int optionBit, WvDataParmF0* f0Record, int b, float fill, float* nlw,
                             float* rrs, const float* f0)
{
    const unsigned char* mask = m_pMaskBuffer;
    const float f0b = f0[b];
    if (!wvproc::ForEachPixelChunk(static_cast<int64_t>(m_nXSize) * m_nYSize, [=](int64_t begin, int64_t end) {
            for (int64_t p = begin; p < end; ++p)
                rrs[p] = nlw[p] == fill || mask[p] != 0 ? fill : nlw[p] / f0b;
        }))
        return 0;
    CString inputs;
    inputs.Format("[F0]=%f [nLw]=%f", f0[b], nlw[m_nCenterPixel]);
    TraceCentre(inputs, "Rrs", rrs[m_nCenterPixel]);
    const int written = WriteProductRrs(mode, optionBit, b, rrs, f0Record->GetImageFormat(),
                                        f0Record->GetJpgQuality(0, nullptr), GetProcessModeName(mode));
    CString text;
    text.Format("[F0]=%f", f0[b]);
    m_pL2P->SetProductAttr(WvProductId::L2P_RRS + b, "NORMAL", "1", text, "-");
    return written;
}

// ---- writers ----

int WvProcL2ABR::WriteBand(WvDataSetL2* set, int id, const char* name, int mode, int optionBit, int band,
                           float* data, const CString& imageFormat, int jpegFlag, const CString& modeName,
                           bool exportImage)
{
    int ok = 1;
    for (const CString& suffix : OutputSuffixes(mode, optionBit, modeName)) {
        const WvDataSet::QueuedPicture picture{imageFormat, jpegFlag, m_pMaskBuffer};
        if (set == nullptr ||
            !set->QueueProductFile(id, m_nStart, m_nEdge, data, suffix, exportImage ? &picture : nullptr, name, band)) {
            SendWriteFailure(name, band);
            ok = 0;
        }
    }
    return ok;
}

// Decides how many copies of a product a mode writes. The selected mode adds one entry and a set
// option bit adds the mode name, so mode 0 with both gives two files, and a mode with neither
// gives none. WvProcL2ABR_Normal opens its streams from the same list.
std::vector<CString> WvProcL2ABR::OutputSuffixes(int mode, int optionBit, const CString& modeName) const
{
    std::vector<CString> suffixes;
    if (mode == m_nSelectedMode)
        suffixes.emplace_back("");
    if (optionBit != 0)
        suffixes.push_back(modeName);
    return suffixes;
}

int WvProcL2ABR::WriteProductLw(int mode, int optionBit, int band, float* data, CString imageFormat, int jpegFlag,
                                CString modeName)
{
    return WriteBand(m_pL2A, WvProductId::L2A_LW + band, "L2A_LW", mode, optionBit, band, data, imageFormat, jpegFlag,
                     modeName, true);
}

int WvProcL2ABR::WriteProductNLw(int mode, int optionBit, int band, float* data, CString imageFormat, int jpegFlag,
                                 CString modeName)
{
    return WriteBand(m_pL2A, WvProductId::L2A_NLW + band, "L2A_NLW", mode, optionBit, band, data, imageFormat, jpegFlag,
                     modeName, true);
}

// Unlike Lw and nLw, Rrs is queued without a picture.
int WvProcL2ABR::WriteProductRrs(int mode, int optionBit, int band, float* data, CString imageFormat, int jpegFlag,
                                 CString modeName)
{
    return WriteBand(m_pL2P, WvProductId::L2P_RRS + band, "L2P_RRS", mode, optionBit, band, data, imageFormat, jpegFlag,
                     modeName, false);
}

// WvProcL2ABR_Normal calls this through a member pointer, so the four band writers have to keep
// identical parameter lists.
int WvProcL2ABR::WriteProductRayleigh(int mode, int optionBit, int band, float* data, CString imageFormat,
                                      int jpegFlag, CString modeName)
{
    return WriteBand(m_pL2C, WvProductId::L2C_RCR + band, "L2C_RCR", mode, optionBit, band, data, imageFormat, jpegFlag,
                     modeName, false);
}

// Passes no start or edge, unlike the call in GenerateLwPlxa. WvProcL2ABR_Normal comes here with
// the mask of its whole window.
int WvProcL2ABR::WriteMaskProducts(unsigned char* mask)
{
    return WvProcL2Mask::WriteMask(m_pL2A, m_pL2B, m_pL2C, m_pL2P, nullptr, nullptr, mask);
}

// ---- the standard correction (mode 1) ----

int WvProcL2ABR::RunNormal(int /*mode*/, int /*optionBit*/, WvDataParmAC* ac, WvDataParmF0* /*f0*/)
{
    // Registers this step with the correction log on construction and clears it on destruction, so
    // log lines reach the step only while this local exists.
    WvProcL2ABR_Normal normal(this);
    const float l1bFill = static_cast<float>(static_cast<int>(m_pL1B->GetImageFillValue(0)));
    const float fill = m_pL2P->GetImageFillValue(0);
    // The folder has to end in a slash, because the Rayleigh table's relative path is appended to
    // it directly.
    normal.Set(l1bFill, fill, m_pL1B->GetScanTime(), m_strLutFolder + "/dozi1/", ac->GetImageFormat(),
               ac->GetJpgQuality(0, nullptr));
    return normal.Run();
}
