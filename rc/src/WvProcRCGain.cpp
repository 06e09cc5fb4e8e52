/*
 * Computes two coefficients for each cell of eight bands, G and b, from two solar slots, and
 * writes them to one output file. Create checks and stores the paths, and GenerateRC does the
 * work. It loads both slots, reads the aging factors, rotates them into processing order, has
 * SolveGain solve a pair of equations for each cell, and rotates G and b back before writing. The
 * rotations must stay paired, since SolveGain indexes aging, G and b with the same
 * processing-order index. A step that fails stops the later ones, and GenerateRC returns 0.
 */
#include "WvRC/WvProcRCGain.h"

#include "CoefficientCells.h"

#include "WvRC/WvDiffuser.h"
#include "WvRC/WvLVCSlot.h"
#include "WvRC/WvProcRCAging.h"
#include "WvRC/WvRC.h"
#include "WvRC/WvRCPlane.h"
#include "WvRC/WvRCUtil.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvQRTSData.h"

#include <cmath>
#include <numbers>

IMPLEMENT_DYNAMIC(WvProcRCGain, WvProcRC)

namespace {

// The aging file must be of its kind, right and hold exactly one factor per
// cell; a shorter one would leave cells without a factor.
bool ReadAging(const CString& path, float* aging)
{
    WvQRTSData reader;
    bool ok = reader.ReadQRTS(WvQRTSData::QRTSID_INR, path, aging, kCoefficientBytes) != 0;
    // A read can succeed and still deliver fewer bytes than the buffer holds, so the length is
    // tested separately. Setting the last error here lets the log call below serve both kinds of
    // failure.
    if (ok && reader.GetDataLength() != kCoefficientBytes) {
        WvUtil_SetLastError("Length of the data is wrong. [ file_data(%lu) != want(%lu) ] [file:%s]",
                            reader.GetDataLength(), kCoefficientBytes, path.GetString());
        ok = false;
    }
    if (!ok)
        WvRCPrintLog("%s", WvUtil_GetLastError().GetString());
    return ok;
}

// G and b of every cell in processing order; false when a band or line is
// missing, the job was asked to stop, or cells were left without a value.
bool SolveGain(const WvLVCSlot& first, const WvLVCSlot& second, const float* aging, float* g, float* b)
{
    const WvDiffuserSolar solar;
    CellFaults faults;
    // The plane index is v - 1, so the loop relies on LVC_BAND_1 being 1 and on the enumerators
    // running without gaps.
    for (int v = LVC_BAND_1; v <= LVC_BAND_8; ++v) {
        const WvLVCBand* band1 = first.GetBand(v);
        const WvLVCBand* band2 = second.GetBand(v);
        if (!band1 || !band2)
            return false;
        // The diffuser model is asked with the real band number, which is zero-based and in
        // another order than v: band 1 is real band 4. The output planes stay in the order of v.
        const int rb = WvRCUtil::GetLVCRealBand(static_cast<tagLVCBAND_E>(v));
        // Double sums, because adding about two million floats into a float would lose the small
        // digits.
        double sumG = 0, sumB = 0;
        long cells = 0;
        for (int line = 1; line <= kLVCInnerLines; ++line) {
            // Polled once per line, so a stop request waits for at most one line of cells. The
            // false result keeps the half-filled planes from being written.
            if (WvProcess::IsForceStop())
                return false;
            const WvLVCLine* line1 = band1->GetLine(line);
            const WvLVCLine* line2 = band2->GetLine(line);
            if (!line1 || !line2 || !line1->GetOffsetCorrect() || !line2->GetOffsetCorrect())
                return false;
            const float* s1 = line1->GetOffsetCorrect();
            const float* s2 = line2->GetOffsetCorrect();
            float theta1 = 0, phi1 = 0, theta2 = 0, phi2 = 0;
            line1->GetSunAngle(theta1, phi1);
            line2->GetSunAngle(theta2, phi2);
            const float cos1 = std::cos(theta1), cos2 = std::cos(theta2);
            // The factor pi / irradiance takes the irradiance out of the cell equations: it enters
            // once for G and cubed for b. A zero irradiance makes it infinite, and the finite
            // tests below then reject every cell of the line.
            const float n = std::numbers::pi_v<float> / line1->GetSunIrradiance();
            const float n3 = n * n * n;
            size_t i = static_cast<size_t>(v - 1) * kCoefficientPlane + static_cast<size_t>(line - 1) * kLVCInnerCells;
            for (int cell = 1; cell <= kLVCInnerCells; ++cell, ++i) {
                const float a = aging[i];
                const float r1 = solar.Calc(theta1, phi1, rb, line, cell, nullptr) * a;
                const float r2 = solar.Calc(theta2, phi2, rb, line, cell, nullptr) * a;
                int high = 0;
                const int t1 = line1->GetHighLowTime(cell, &high);
                const int t2 = line2->GetHighLowTime(cell, &high);
                // k and m are the exposures of the two slots: time, aged diffuser value and cosine
                // of the sun angle. The response is taken as s = A * k + B * k^3, and likewise
                // with m, which gives two equations for A and B.
                const float k = static_cast<float>(t1) * r1 * cos1;
                const float m = static_cast<float>(t2) * r2 * cos2;
                // Determinant of the pair, equal to k * m * (m^2 - k^2). With k = 1, m = 2, s1 =
                // 3.5 and s2 = 10 it is 8 - 2 = 6; numG is 28 - 10 = 18 and numB is 10 - 7 = 3, so
                // A = 3 and B = 0.5.
                const float d = m * m * m * k - k * k * k * m;
                const float numG = m * m * m * s1[cell] - k * k * k * s2[cell];
                const float numB = k * s2[cell] - m * s1[cell];
                // Dividing before testing is deliberate order: a zero d yields infinity or NaN in
                // float arithmetic, which the flags below catch.
                float gv = n * numG / d;
                float bv = n3 * numB / d;
                // Equal integration times give the response curve one point
                // twice: the pair says nothing about G and b there.
                const bool sameTime = t1 == t2;
                // The time test is needed beside d == 0, because differing sun angles can leave d
                // nonzero at equal times. G and b are judged apart, so one can be kept while the
                // other is set to 0.
                const bool badG = sameTime || n == 0 || numG == 0 || d == 0 || !std::isfinite(gv);
                const bool badB = sameTime || n3 == 0 || numB == 0 || d == 0 || !std::isfinite(bv);
                if (badG) {
                    if (faults.Warn(v, 0))
                        WvRCPrintLog("warning> Gb::G value is zero => band:%d, line:%d, cell:%d "
                                     "[aging:%g],[%g * (%g / %g)]",
                                     v, line, cell, a, n, numG, d);
                    gv = 0;
                }
                if (badB) {
                    if (faults.Warn(v, 1))
                        WvRCPrintLog("warning> Gb::b value is zero => band:%d, line:%d, cell:%d "
                                     "[aging:%g],[%g * (%g / %g)]",
                                     v, line, cell, a, n3, numB, d);
                    bv = 0;
                }
                // Counted once per cell, even when both values are bad.
                if (badG || badB)
                    faults.CountCell(v);
                g[i] = gv;
                b[i] = bv;
                // Rejected cells enter the averages as zeros, so many of them pull the logged
                // averages down.
                sumG += gv;
                sumB += bv;
                ++cells;
                if (line == 707 && cell == 715)
                    WvRCPrintLog("Process %d band.  (G[%d:%d] = %g,  b[%d:%d] = %g)", v, line, cell, gv, line, cell,
                                 bv);
            }
        }
        WvRCPrintLog("Gb::Average... B(%d) => G(%g), b(%g)", v, sumG / static_cast<double>(cells),
                     sumB / static_cast<double>(cells));
    }
    if (faults.Errors() > 0)
        WvRCPrintLog("warning> Gb::The digit of infinity => error count:%d", faults.Errors());
    return faults.Report("Failed to compute gain parameters");
}

}  // namespace

WvProcRCGain::WvProcRCGain(WvWorkStatOwner* owner) : WvProcRC(owner) { m_strProcessName = "[RC In-Orbit]"; }

WvProcRCGain::~WvProcRCGain() { DestroyForDeletion(); }

int WvProcRCGain::Create(CString solarL0C1, CString solarL0C2, CString solarTM1, CString solarTM2, CString agingFile,
                         CString outputFile, int dump)
{
    // All six paths are tested before the first is stored, so a refused call leaves the earlier
    // settings as they were.
    for (const CString* path : {&solarL0C1, &solarL0C2, &solarTM1, &solarTM2, &agingFile, &outputFile})
        if (path->IsEmpty())
            return 0;
    m_SolarL0C1 = solarL0C1;
    m_SolarL0C2 = solarL0C2;
    m_SolarTM1 = solarTM1;
    m_SolarTM2 = solarTM2;
    m_Aging = agingFile;
    m_Output = outputFile;
    m_Dump = dump;
    return 1;
}

int WvProcRCGain::DumpGain(CString path, const float* g, const float* b, int n)
{
    if (!g || !b || n <= 0)
        return 0;
    // Both files are attempted before the results are combined, so a failed G dump does not
    // suppress the b dump.
    const int gOk = DumpCoefficientPlanes(path + "_dump_G.txt", "#G data", g, n);
    const int bOk = DumpCoefficientPlanes(path + "_dump_b.txt", "#b data", b, n);
    return gOk && bOk;
}

int WvProcRCGain::GenerateRC()
{
    WvRCPrintLog("Calculation of absolute gain parameters - Start");
    // These names must match the suffixes used in DumpGain, so that the check below covers the
    // files really written.
    const std::vector<CString> dumps = m_Dump ? std::vector<CString>{m_Output + "_dump_G.txt", m_Output + "_dump_b.txt"}
                                              : std::vector<CString>{};
    if (!MayWrite(m_Output, dumps, {m_SolarL0C1, m_SolarL0C2, m_SolarTM1, m_SolarTM2, m_Aging})) {
        WvRCPrintLog("Calculation of absolute gain parameters - Fail");
        return 0;
    }
    WvRCPrintLog("Load Solar L0C #1 : %s", m_SolarL0C1.GetString());
    WvRCPrintLog("Load Solar TM #1   : %s", m_SolarTM1.GetString());
    WvLVCSlot first;
    if (!first.Create(m_Dump, m_SolarL0C1, m_SolarTM1, kLVCBands, kLVCLines, kLVCCells))
        return 0;
    WvRCPrintLog("Load Solar L0C #2 : %s", m_SolarL0C2.GetString());
    WvRCPrintLog("Load Solar TM #2   : %s", m_SolarTM2.GetString());
    WvLVCSlot second;
    if (!second.Create(m_Dump, m_SolarL0C2, m_SolarTM2, kLVCBands, kLVCLines, kLVCCells))
        return 0;

    bool ok = false;
    // G in the first half, b in the second, as the file holds them.
    const WvRCPlane<float> gb = WvRCAllocPlane<float>(2 * size_t{kCoefficientCells});
    const WvRCPlane<float> aging = WvRCAllocPlane<float>(kCoefficientCells);
    if (!gb || !aging) {
        WvRCPrintLog("Failed to memory allocation. [size=%lu]", 3 * kCoefficientBytes);
    } else {
        WvRCPrintLog("Load aging factor  : %s", m_Aging.GetString());
        ok = ReadAging(m_Aging, aging.get());
        // Dumped before the rotation, while the factors are still in the order of the aging file.
        if (ok && m_Dump)
            WvProcRCAging::DumpAgingFactor(m_Aging + "_dump_aging.txt", aging.get(), kCoefficientCells);
        float* g = gb.get();
        float* b = gb.get() + kCoefficientCells;
        // The order is fixed: SolveGain needs rotated factors, and G and b may be turned back only
        // once complete. Each rotation works in place, so running one twice would scramble the
        // planes.
        ok = ok && WvRCUtil::RightRotation(aging.get(), kCoefficientCells) &&
             SolveGain(first, second, aging.get(), g, b) && WvRCUtil::LeftRotation(g, kCoefficientCells) &&
             WvRCUtil::LeftRotation(b, kCoefficientCells);
        if (ok) {
            WvRCPrintLog("Save Output : %s", m_Output.GetString());
            const CTime now = CTime::GetCurrentTime();
            WvQRTSData writer;
            ok = writer.WriteQRTS(WvQRTSData::QRTSID_GAIN, m_Output, gb.get(), 2 * kCoefficientBytes, now, now) != 0;
            if (!ok)
                WvRCPrintLog("%s", WvUtil_GetLastError().GetString());
            else if (m_Dump)
                DumpGain(m_Output, g, b, kCoefficientCells);
        }
    }
    WvRCPrintLog(ok ? "Calculation of absolute gain parameters - End"
                    : "Calculation of absolute gain parameters - Fail");
    return ok ? 1 : 0;
}
