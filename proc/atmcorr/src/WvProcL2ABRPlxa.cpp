// Mode 2 of the atmospheric correction: the outside library WvPLXA corrects
// the observation; the step hands it the inputs and copies its water-leaving
// radiance and bit mask, band by band, into the level-2 files.
#include "WvProc/WvProcL2ABR.h"

#include "WvProc/WvProcL2Mask.h"

#include "WvPLXA/WvPLXAGate.h"
#include "WvParm/WvDataParmAC.h"
#include "WvUtil/WvImager.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <atomic>

namespace {

// The step whose progress line and stop flag the library's callbacks reach.
// One correction runs per process at a time; it stays set after the run.
std::atomic<WvProcL2ABR*> g_plxaStep{nullptr};

}  // namespace

// The library receives a bare function with no object, so the step is found through g_plxaStep. It
// is loaded once, so the pointer tested is also the one used.
void WvProcL2ABR::PlxaLog(const char* text)
{
    if (WvProcL2ABR* step = g_plxaStep.load(); step != nullptr && text != nullptr)
        step->SendProgress(CString(text));
}

// Polled by the library; reports no stop until a step has been registered.
int WvProcL2ABR::PlxaStop()
{
    return g_plxaStep.load() != nullptr ? IsForceStop() : 0;
}

// Checks the inputs, registers the step, then opens the input and creates the output before
// running the library. The caller owns `output` and reads the bands from it afterwards; `input`
// and the scales are needed only until Run returns.
int WvProcL2ABR::RunPlxa(plxa::WvHdfEos& output)
{
    plxa::WvHdfEos input;
    plxa::WvScaleOffset scaleOffset;
    if (m_pL1B == nullptr || m_pL2A == nullptr || m_pL2P == nullptr || m_pL1B->GetFileName().IsEmpty() ||
        m_pL2A->GetFileName().IsEmpty() || m_plxa.m_strConfigFile.IsEmpty() || m_plxa.m_strConfigFolder.IsEmpty())
        return 0;
    // Has to precede CreatePlxa, which hands over the two callbacks that look the step up.
    g_plxaStep = this;
    double scale[WvImager::kBandCount], offset[WvImager::kBandCount];
    for (int b = 0; b < WvImager::kBandCount; ++b) {
        // Neutral values: a band whose scale and offset are left unset passes through unchanged.
        float s = 1.0f, o = 0.0f;
        m_pL1B->GetScaleOffset(m_pL1B->GetImageIndex(WvProductId::L1B_BAND + b), s, o);
        scale[b] = s;
        offset[b] = o;
    }
    scaleOffset.SetScaleOffset(scale, offset);
    if (!input.Open(m_pL1B->GetFileName(), 0))
        return 0;
    if (!CreatePlxa(output))
        return 0;
    return plxa::WvPLXAGate::Run(m_plxa.m_strConfigFile, m_plxa.m_strConfigFolder, input, m_pL2P, output,
                                 scaleOffset) != 0;
}

// Sizes the output by the full level-1B image, not the window, which is why GenerateLwPlxa has to
// pass an origin and size when copying.
int WvProcL2ABR::CreatePlxa(plxa::WvHdfEos& output)
{
    tagHDFPROJ_S projection{};
    projection.projCode = 14;
    projection.zoneCode = 52;
    projection.sphereCode = 12;
    // Called after the three codes are set, so whatever it fills in takes precedence over them.
    m_pL1B->GetProjection(&projection);
    CString configFile, outputFile;
    configFile.Format("%s/%s/%s", m_plxa.m_strAuxFolder.GetString(), "plxa", "plxa.ini");
    outputFile.Format("%s/%s", m_plxa.m_strOutFolder.GetString(), "plxa_out.he5");
    return plxa::WvPLXAGate::Create(configFile, outputFile, output, projection,
                                    CSize(m_pL1B->GetXDim(), m_pL1B->GetYDim()), &PlxaLog, &PlxaStop) != 0;
}

// Takes the band's Lw from the library instead of computing it; the coefficients and radiance
// serve only the trace line.
int WvProcL2ABR::GenerateLwPlxa(int mode, int optionBit, plxa::WvHdfEos& output, WvDataParmAC* ac, int b,
                                float* radiance, float* lw, const float* alpha, const float* beta, const float* td)
{
    // Pixels in the window, and the length given for both copies: an edge of 500 by 400 gives
    // 200000.
    const int count = m_nEdge[0] * m_nEdge[1];
    const CPoint origin(m_nStart[0], m_nStart[1]);
    const CSize size(m_nEdge[0], m_nEdge[1]);
    if (!plxa::WvPLXAGate::CopyLw(output, b, lw, count, origin, size))
        return 0;
    // Overwrites the mask read earlier, so GenerateNLw and GenerateRrs, which run after this,
    // leave out the pixels the library flagged.
    if (!plxa::WvPLXAGate::CopyBitmask(output, m_pMaskBuffer, count, origin, size))
        return 0;
    if (!WvProcL2Mask::WriteMask(m_pL2A, m_pL2B, m_pL2C, m_pL2P, m_nStart, m_nEdge, m_pMaskBuffer)) {
        SendErrorWriteImage("L2B_MASK", -1);
        return 0;
    }
    CString inputs;
    inputs.Format("[\u03b1]=%f [\u03b2]=%f [td]=%f [LwT]=%f", alpha[b], beta[b], td[b], radiance[m_nCenterPixel]);
    TraceCentre(inputs, "Lw", lw[m_nCenterPixel]);
    const int written = WriteProductLw(mode, optionBit, b, lw, ac->GetImageFormat(), ac->GetJpgQuality(0, nullptr),
                                       GetProcessModeName(mode));
    // WvPLXA uses no coefficients of the parameter file.
    m_pL2A->SetProductAttr(WvProductId::L2A_LW + b, "PLXA", "0", "NONE", "W/m2/nm/sr");
    return written;
}
