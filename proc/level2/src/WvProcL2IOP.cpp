/*
 * Holds two separate routes to absorption and backscattering. CalcIOP is static and works on the
 * caller's arrays alone: it reads five radiance bands, then solves each pixel on all cores.
 * GenerateL2_Old works on the step's own data sets: it reads the record and the mask, then runs
 * GenerateA and GenerateBb, which share the window, the mask buffer and the level-2B file. These
 * two create one product buffer per band, write and export it through WriteProduct, and remove it
 * on success and failure alike.
 */
#include "WvProc/WvProcL2IOP.h"

#include "WvProc/WvMemFile.h"
#include "WvProc/WvOceanOptics.h"
#include "WvProc/WvPixelLoop.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataParmIOP.h"
#include "WvUtil/WvUtil.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

using namespace wvproc;
using namespace WvProductId;

IMPLEMENT_DYNAMIC(WvProcL2IOP, WvProcL2)

namespace {

// A float array of n values; empty when there is no room.
std::vector<float> Floats(int64_t n)
{
    // Turns a failed allocation into an empty vector. A request for 0 values is empty too, so
    // callers compare the size with the count instead of testing for empty.
    try {
        return std::vector<float>(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace

WvProcL2IOP::WvProcL2IOP(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L2 IOP]";
}

int WvProcL2IOP::Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* l2a, WvDataSetL2* l2p,
                        WvDataSetL2* l2b, const int start[2], const int edge[2], CString tempFolder)
{
    CreateWithWindow(bands, xdim, ydim, parameterFile, start, edge);
    m_pL2A = l2a;
    m_pL2P = l2p;
    m_pL2B = l2b;
    m_strTempFolder = tempFolder;
    // The result is dropped on purpose: a folder that already exists is no failure, and one that
    // could not be made shows up when GenerateA opens its scratch files. Only the last level of
    // the path is created, so the parent must exist.
    std::error_code ignored;
    std::filesystem::create_directory(tempFolder.str(), ignored);
    return 1;
}

int WvProcL2IOP::GenerateL2() { return 1; }

int WvProcL2IOP::GenerateL2_Old()
{
    auto record = ReadParameterRecord<WvDataParmIOP>();
    if (!record)
        return 0;
    // The bounds are indexes with the end excluded: mode 1 gives 2 .. 3, which is band 3 alone;
    // any other mode gives 0 .. 4.
    const int firstBand = m_nSelectedMode == 1 ? 2 : 0;
    const int endBand = m_nSelectedMode == 1 ? 3 : 4;
    if (m_pL2B == nullptr) {
        SendErrorLoadImage("L2B_A", -1);
        return 0;
    }
    // This holder must live until both generators are done, since they and WriteProduct use the
    // mask buffer it read.
    ModeProducts mask(*this);
    if (!mask.ReadMask(m_pL2A, L2A_MASK, ReportName(SUBTYPE_L2A, L2A_MASK)))
        return 0;
    // Backscattering starts only after absorption succeeded; a failure in it leaves the absorption
    // products already written.
    return GenerateA(record.get(), firstBand, endBand) && GenerateBb(record.get(), firstBand, endBand) ? 1 : 0;
}

// Turns the reflectances into the ratios R34 and R14, derives the spectral slope of CDOM from R14,
// and then sums three absorption parts for each band. The ratios and the slope do not depend on
// the band, so they are computed once ahead of the band loop.
int WvProcL2IOP::GenerateA(WvDataParmIOP* record, int firstBand, int endBand)
{
    const float* chlAlpha = record->GetChlAlpha();
    const float* chlBeta = record->GetChlBeta();
    const float* ssAlpha = record->GetTssAlpha();
    const float* ssBeta = record->GetTssBeta();
    const float c1 = record->GetDom1Coeff(0);
    const float c2 = record->GetDom1Coeff(1);
    const float slope = record->GetDomSlope();
    const CString format = record->GetImageFormat();
    const int jpeg = record->GetJpgQuality(0, nullptr);
    // This one value marks missing pixels in the reflectances, the CDOM, the ratios, the slope and
    // the results, so the inputs must share it.
    const float fill = m_pL2A->GetProductFillValueF(L2A_CDOM);
    const int64_t count = static_cast<int64_t>(m_nEdge[0]) * m_nEdge[1];

    // Held here rather than in a ModeProducts, which would take the mask
    // of GenerateL2_Old's run with it.
    WvHeldProduct held[4] = {{m_pL2P, L2P_RRS}, {m_pL2P, L2P_RRS + 2}, {m_pL2P, L2P_RRS + 3}, {m_pL2A, L2A_CDOM}};
    const float* rrs1 = ReadHeld(held[0], ReportText(SUBTYPE_L2P, L2P_RRS).c_str());
    // Each read runs only if the one before succeeded, so a single failure is reported and the
    // test of rrs4 covers all three.
    const float* rrs3 = rrs1 ? ReadHeld(held[1], ReportText(SUBTYPE_L2P, L2P_RRS + 2).c_str()) : nullptr;
    const float* rrs4 = rrs3 ? ReadHeld(held[2], ReportText(SUBTYPE_L2P, L2P_RRS + 3).c_str()) : nullptr;
    if (rrs4 == nullptr)
        return 0;
    std::vector<float> r34 = Floats(count), r14 = Floats(count);
    if (r34.size() != static_cast<size_t>(count) || r14.size() != static_cast<size_t>(count)) {
        SendErrorMessage(RESULT_FAILED, "pR34 or pR14 memory alloc error.");
        return 0;
    }
    const bool ratios = ForEachPixelChunk(count, [&](int64_t begin, int64_t end) {
        for (int64_t j = begin; j < end; ++j) {
            // A zero rrs4 counts as missing because it divides both ratios. Otherwise 0.004 /
            // 0.002, for example, gives r34 = 2.
            const bool none = rrs1[j] == fill || rrs3[j] == fill || rrs4[j] == fill || rrs4[j] == 0.0f;
            r34[j] = none ? fill : rrs3[j] / rrs4[j];
            r14[j] = none ? fill : rrs1[j] / rrs4[j];
        }
    });
    if (!ratios)
        return 0;
    // The ratios replace the reflectances from here on. Releasing them first keeps three
    // whole-window buffers from standing beside the CDOM and the slope; rrs1, rrs3 and rrs4 must
    // not be read again.
    for (int k = 0; k < 3; ++k)
        held[k].Release();

    const float* cdom = ReadHeld(held[3], ReportName(SUBTYPE_L2A, L2A_CDOM));
    if (cdom == nullptr)
        return 0;
    std::vector<float> slp = Floats(count);
    if (slp.size() != static_cast<size_t>(count)) {
        SendErrorMessage(RESULT_FAILED, "pSlp memory alloc error.");
        return 0;
    }
    // Solves c1 * r14^c2 = cdom * exp(slp * slope) for slp. If the left side is twice the CDOM
    // value and slope were 10, slp would be ln 2 / 10, about 0.069.
    const bool sloped = ForEachPixelChunk(count, [&](int64_t begin, int64_t end) {
        for (int64_t j = begin; j < end; ++j)
            slp[j] = cdom[j] == fill || r14[j] == fill ? fill
                                                       : std::log(c1 * std::pow(r14[j], c2) / cdom[j]) / slope;
    });
    if (!sloped)
        return 0;

    // The parts of a go to scratch files chunk by chunk, in pixel order, and
    // come back whole once a is written.
    float parts[3][kPixelChunk];
    // The clamp keeps the trace inside the window: a centre index of 5000 in a window of 4000
    // pixels becomes 3999.
    const int c = static_cast<int>(std::min<int64_t>(m_nCenterPixel, count - 1));
    const int row = m_nXSize > 0 ? c / m_nXSize : 0;
    const int column = m_nXSize > 0 ? c % m_nXSize : 0;
    for (int band = firstBand; band < endBand; ++band) {
        // The level-2B data set keeps this buffer until RemoveProduct, so every way out of the
        // loop body has to call it. The buffer first holds the total and later each part in turn.
        auto* a = static_cast<float*>(m_pL2B->CreateProduct(L2B_A + band, m_nStart, m_nEdge));
        WvMemFile<float> files[3];
        // Once the buffer or one file is missing, the short-circuit below opens no further file.
        bool opened = a != nullptr;
        for (WvMemFile<float>& file : files)
            opened = opened && file.Open(WvUtil::MakeTempFile("IOP", m_strTempFolder), "wb+", 1);
        if (!opened) {
            m_pL2B->RemoveProduct(L2B_A + band);
            SendErrorLoadImage("L2B_A", band);
            return 0;
        }
        static constexpr struct {
            const char* name;
            int baseId;
        } kParts[] = {{"L2B_A_1_PHYTO", L2B_A_PHYTO}, {"L2B_A_1_SEDI", L2B_A_SEDI}, {"L2B_A_1_CDOM", L2B_A_CDOM}};
        // A part that did not reach its scratch file whole (a full disk)
        // cannot be written: the step fails with that part's write report.
        const auto failPart = [&](int k) {
            m_pL2B->RemoveProduct(L2B_A + band);
            SendErrorWriteImage(kParts[k].name, band);
            return 0;
        };
        const float lambda = WvUtil::GetWavelength(band);
        float centre[4] = {fill, fill, fill, fill};
        // Runs on one thread, unlike the loops above, because the scratch files are filled by
        // sequential writes. The last chunk may be short: with chunks of 4096, a window of 10000
        // pixels ends with n = 1808.
        for (int64_t begin = 0; begin < count; begin += kPixelChunk) {
            // A stop is noticed once per chunk and ends the step without an error report.
            if (IsForceStop()) {
                m_pL2B->RemoveProduct(L2B_A + band);
                return 0;
            }
            const int n = static_cast<int>(std::min<int64_t>(kPixelChunk, count - begin));
            for (int i = 0; i < n; ++i) {
                const int64_t j = begin + i;
                float phyto = fill, sedi = fill, dissolved = fill, total = fill;
                // A masked pixel or one with a missing input stays at fill in the total and in all
                // parts. The CDOM needs no test of its own, since slp is fill wherever cdom is.
                if (m_pMaskBuffer[j] == 0 && r34[j] != fill && r14[j] != fill && slp[j] != fill) {
                    phyto = chlAlpha[band] * std::pow(r34[j], chlBeta[band]);
                    sedi = ssAlpha[band] * std::pow(r14[j], ssBeta[band]);
                    // The CDOM value is taken as the absorption at 400 nm and decays exponentially
                    // from there: at 490 nm with slp = 0.015 the factor is exp(-1.35), about 0.26.
                    dissolved = cdom[j] * std::exp(-slp[j] * (lambda - 400.0f));
                    total = phyto + sedi + dissolved;
                }
                a[j] = total;
                parts[0][i] = phyto;
                parts[1][i] = sedi;
                parts[2][i] = dissolved;
                // The centre values are kept now because the next chunk overwrites parts, and the
                // read-back below overwrites a.
                if (j == c) {
                    centre[0] = total;
                    centre[1] = phyto;
                    centre[2] = sedi;
                    centre[3] = dissolved;
                }
            }
            for (int k = 0; k < 3; ++k)
                if (files[k].Write(parts[k], -1, n) != n)
                    return failPart(k);
        }
        SendProgressEx("[ROW]=%d [COL]=%d [αPH]=%f [βPH]=%f [αSS]=%f [βSS]=%f [R34]=%f [R14]=%f [SLP]=%f", row, column,
                       chlAlpha[band], chlBeta[band], ssAlpha[band], ssBeta[band], r34[c], r14[c], slp[c]);
        SendProgressEx("[ROW]=%d [COL]=%d >> [a]=%f, [a_phyto]=%f, [a_sedi]=%f, [a_cdom]=%f", row, column, centre[0],
                       centre[1], centre[2], centre[3]);
        // The total must be written before the parts are read back, since they reuse its buffer.
        if (!WriteProduct("L2B_A_1", L2B_A, band, m_nStart, m_nEdge, a, format, jpeg)) {
            m_pL2B->RemoveProduct(L2B_A + band);
            return 0;
        }
        for (int k = 0; k < 3; ++k) {
            // Reads the whole part from the start of its file over a. A short read fails like a
            // short write.
            if (files[k].Read(a, 0, static_cast<int>(count)) != count)
                return failPart(k);
            // The buffer belongs to the total, but the part's base id decides which product is
            // written.
            if (!WriteProduct(kParts[k].name, kParts[k].baseId, band, m_nStart, m_nEdge, a, format, jpeg)) {
                m_pL2B->RemoveProduct(L2B_A + band);
                return 0;
            }
        }
        CString text;
        text.Format("[c1]=%f\t[c2]=%f\t[αPH]=%f\t[βPH]=%f\t[αSS]=%f\t[βSS]=%f", c1, c2, chlAlpha[band], chlBeta[band],
                    ssAlpha[band], ssBeta[band]);
        // Only the total gets these attributes, not the parts, and it gets them before its buffer
        // is removed.
        m_pL2B->SetProductAttr(L2B_A + band, "NORMAL", "6", text, "/m");
        m_pL2B->RemoveProduct(L2B_A + band);
    }
    m_pL2B->WriteFileAttr(2);
    return 1;
}

// Derives scattering from chlorophyll by a power law and multiplies it by a backscattering ratio
// that depends on wavelength and chlorophyll. Every band uses the same chlorophyll, read once.
// Relies on the mask buffer read by GenerateL2_Old.
int WvProcL2IOP::GenerateBb(WvDataParmIOP* record, int firstBand, int endBand)
{
    const float* d = record->GetBbCoeff();
    const float* b = record->GetBCoeff();
    const CString format = record->GetImageFormat();
    const int jpeg = record->GetJpgQuality(0, nullptr);
    const float fill = m_pL2A->GetProductFillValueF(L2A_CHL);
    const int64_t count = static_cast<int64_t>(m_nEdge[0]) * m_nEdge[1];
    WvHeldProduct held(m_pL2A, L2A_CHL);
    const float* chl = ReadHeld(held, ReportName(SUBTYPE_L2A, L2A_CHL));
    if (chl == nullptr)
        return 0;
    const int c = static_cast<int>(std::min<int64_t>(m_nCenterPixel, count - 1));
    const int row = m_nXSize > 0 ? c / m_nXSize : 0;
    const int column = m_nXSize > 0 ? c % m_nXSize : 0;
    for (int band = firstBand; band < endBand; ++band) {
        if (IsForceStop())
            return 0;
        auto* bb = static_cast<float*>(m_pL2B->CreateProduct(L2B_BB + band, m_nStart, m_nEdge));
        if (bb == nullptr) {
            SendErrorLoadImage("L2A_BB", band);
            return 0;
        }
        // Above 1 for bands shorter than 550 nm and below 1 for longer ones; a band at 443 nm
        // gives about 1.24.
        const float ratio = 550.0f / WvUtil::GetWavelength(band);
        const bool done = ForEachPixelChunk(count, [&](int64_t begin, int64_t end) {
            for (int64_t j = begin; j < end; ++j) {
                if (m_pMaskBuffer[j] != 0 || chl[j] == fill) {
                    bb[j] = fill;
                    continue;
                }
                const float scattering = b[0] * std::pow(chl[j], b[1]);
                // The logarithm is natural. At chl = 1 it is 0 and the power is 1, which leaves
                // (d[2] * d[1] * ratio + d[0]) * b[0].
                bb[j] = ((d[3] * std::log(chl[j]) + d[2]) * d[1] * ratio + d[0]) * scattering;
            }
        });
        // An unfinished loop leaves part of the buffer unset, so it is dropped unwritten.
        if (!done) {
            m_pL2B->RemoveProduct(L2B_BB + band);
            return 0;
        }
        SendProgressEx("[ROW]=%d [COL]=%d [c0]=%f [c1]=%f [d0]=%f [d1]=%f [d2]=%f [d3]=%f [CHL]=%f", row, column, b[0],
                       b[1], d[0], d[1], d[2], d[3], chl[c]);
        SendProgressEx("[ROW]=%d [COL]=%d >> [bB]=%f", row, column, bb[c]);
        if (!WriteProduct("L2B_BB", L2B_BB, band, m_nStart, m_nEdge, bb, format, jpeg)) {
            m_pL2B->RemoveProduct(L2B_BB + band);
            return 0;
        }
        CString text;
        text.Format("[c0]=%f\t[c1]=%f\t[d0]=%f\t[d1]=%f\t[d2]=%f\t[d3]=%f", b[0], b[1], d[0], d[1], d[2], d[3]);
        m_pL2B->SetProductAttr(L2B_BB + band, "NORMAL", "6", text, "/m");
        m_pL2B->RemoveProduct(L2B_BB + band);
    }
    m_pL2B->WriteFileAttr(2);
    return 1;
}

// The values belong to the holder passed in, so the pointer serves only until that holder is
// released or destroyed.
const float* WvProcL2IOP::ReadHeld(WvHeldProduct& product, const CString& name)
{
    const auto* values = static_cast<const float*>(product.ReadFile(m_nStart, m_nEdge, 0));
    if (values == nullptr)
        SendErrorLoadImage(name, -1);
    return values;
}

// Writes before exporting, so a failed export returns 0 with the product already written. Both
// failures give the same report.
int WvProcL2IOP::WriteProduct(CString name, int baseId, int band, int start[2], int edge[2], float* buffer,
                              CString imageFormat, int jpegFlag)
{
    if (!m_pL2B->WriteProductFile(baseId + band, start, edge, buffer, "")) {
        SendErrorWriteImage(name, band);
        return 0;
    }
    if (!m_pL2B->ExportImage(baseId + band, imageFormat, jpegFlag, buffer, start, edge, m_pMaskBuffer, "")) {
        SendErrorWriteImage(name, band);
        return 0;
    }
    return 1;
}

int WvProcL2IOP::CalcIOP(int fromFile, WvDataSetL2* l2a, float* a, float* bb, int start[2], int edge[2],
                         float* aSum, float* aCount, float* bbSum, float* bbCount)
{
    using ocean::kQaaBands;
    if (l2a == nullptr)
        return 0;
    int window[2] = {0, 0};
    if (edge != nullptr) {
        window[0] = edge[0];
        window[1] = edge[1];
    } else {
        // Only the size is needed here, to allocate the buffers; the reads below still receive the
        // null edge.
        l2a->GetStartEdge(nullptr, window);
    }
    const int64_t count = static_cast<int64_t>(window[0]) * window[1];
    if (count < 0)
        return 0;

    // Every band is read before any output is touched.
    std::unique_ptr<float[]> nlw[kQaaBands];
    // The band ids are consecutive from L2A_NLW. A return from inside the loop frees the bands
    // read so far.
    for (int k = 0; k < kQaaBands; ++k) {
        nlw[k].reset(new (std::nothrow) float[static_cast<size_t>(count)]);
        if (!nlw[k])
            return 0;
        const int id = WvProductId::L2A_NLW + k;
        const void* read = fromFile ? l2a->ReadProductFile(id, start, edge, nlw[k].get(), 0)
                                    : l2a->ReadProduct(id, start, edge, nlw[k].get());
        if (read == nullptr)
            return 0;
    }
    // The fill value of the first band stands for all five.
    const float fill = l2a->GetProductFillValueF(WvProductId::L2A_NLW);
    const float* band[kQaaBands];
    for (int k = 0; k < kQaaBands; ++k)
        band[k] = nlw[k].get();

    // Each pixel falls in one chunk, so the additions below need no lock. Calls running at the
    // same time must not share output arrays.
    platform::RunOnAllCores(count, kPixelChunk, [&](platform::ChunkQueue& queue) {
        int64_t begin, end;
        while (queue.Next(begin, end)) {
            for (int64_t j = begin; j < end; ++j) {
                const float pixel[kQaaBands] = {band[0][j], band[1][j], band[2][j], band[3][j], band[4][j]};
                float a490, bb490;
                // Skipped pixels keep what the caller had there, so a and bb need their fill value
                // beforehand, and the sums and counts need zeros. After three files with one gap,
                // aCount is 2 and the mean is aSum / 2.
                if (!ocean::Iop490(pixel, fill, a490, bb490))
                    continue;
                if (a != nullptr)
                    a[j] = a490;
                if (bb != nullptr)
                    bb[j] = bb490;
                if (aSum != nullptr)
                    aSum[j] += a490;
                if (bbSum != nullptr)
                    bbSum[j] += bb490;
                if (aCount != nullptr)
                    aCount[j] += 1.0f;
                if (bbCount != nullptr)
                    bbCount[j] += 1.0f;
            }
        }
    });
    return 1;
}
