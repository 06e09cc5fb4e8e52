/*
 * Computes an aging factor for each inner cell of bands 1 to 8 from two solar and two DAMD
 * acquisitions and saves them as one QRTS file. Create only stores the paths; GenerateRC checks
 * the output, builds a WvLVCSlot per acquisition, passes the dark-corrected lines to CalcMethod2,
 * rotates the result and writes it. Each of these steps runs only if the ones before it succeeded.
 * All four slots stay in memory together, because each factor needs the same cell from all of
 * them.
 */
#include "WvRC/WvProcRCAging.h"

#include "CoefficientCells.h"

#include "WvRC/WvDiffuser.h"
#include "WvRC/WvLVCSlot.h"
#include "WvRC/WvRC.h"
#include "WvRC/WvRCPlane.h"
#include "WvRC/WvRCUtil.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvQRTSData.h"

#include <cmath>

IMPLEMENT_DYNAMIC(WvProcRCAging, WvProcRC)

namespace {

float Cube(float x) { return x * x * x; }

// The four lines of one band and line number, with what the cells need.
struct AgingLine {
    // Both pointers are borrowed from the band and hold only as long as its slot does.
    const WvLVCLine* line = nullptr;
    const float* corrected = nullptr;
    float theta = 0, phi = 0, cosTheta = 0;

    // Must have returned true before Time is called, which uses the line without a test.
    bool Take(const WvLVCBand& band, int index)
    {
        line = band.GetLine(index);
        corrected = line ? line->GetOffsetCorrect() : nullptr;
        if (!corrected)
            return false;
        line->GetSunAngle(theta, phi);
        // std::cos takes radians, so the angle from GetSunAngle is used as radians.
        cosTheta = std::cos(theta);
        return true;
    }
    float Time(int cell) const
    {
        // The gain flag is required by the call but not used; only the time counts here.
        int high = 0;
        return static_cast<float>(line->GetHighLowTime(cell, &high));
    }
};

}  // namespace

WvProcRCAging::WvProcRCAging(WvWorkStatOwner* owner) : WvProcRC(owner) { m_strProcessName = "[RC On-Ground]"; }

WvProcRCAging::~WvProcRCAging() { DestroyForDeletion(); }

// Stores nothing unless all nine paths are given, so a rejected call leaves the earlier settings
// as they were.
int WvProcRCAging::Create(CString solarL0C1, CString solarL0C2, CString damdL0C1, CString damdL0C2, CString solarTM1,
                          CString solarTM2, CString damdTM1, CString damdTM2, CString outputFile, int dump)
{
    for (const CString* path :
         {&solarL0C1, &solarL0C2, &damdL0C1, &damdL0C2, &solarTM1, &solarTM2, &damdTM1, &damdTM2, &outputFile})
        if (path->IsEmpty())
            return 0;
    m_SolarL0C1 = solarL0C1;
    m_SolarL0C2 = solarL0C2;
    m_DamdL0C1 = damdL0C1;
    m_DamdL0C2 = damdL0C2;
    m_SolarTM1 = solarTM1;
    m_SolarTM2 = solarTM2;
    m_DamdTM1 = damdTM1;
    m_DamdTM2 = damdTM2;
    m_Output = outputFile;
    m_Dump = dump;
    return 1;
}

int WvProcRCAging::DumpAgingFactor(CString path, const float* values, int n)
{
    if (!values || n <= 0)
        return 0;
    DumpCoefficientPlanes(path, "#aging factor data", values, n);
    return 1;
}

// Treats a signal as g * x + q * x^3 and combines two exposures so that the cubic term cancels,
// leaving g. For times 1 and 2 with g = 3 and q = 1 the signals are 4 and 14: p1 = 8 * 4 - 14 =
// 18, p2 = 8 - 2 = 6, and p1 / p2 = 3. The solar pair gives g this way, the DAMD pair gives its
// inverse as p3 / p4, and w divides by the cosine and diffuser value of the first solar line.
int WvProcRCAging::CalcMethod2(WvLVCSlot& solar1, WvLVCSlot& solar2, WvLVCSlot& damd1, WvLVCSlot& damd2,
                               float* values, int n)
{
    // The index below runs through eight full planes, so any other length is refused.
    if (!values || n != kCoefficientCells)
        return 0;
    const WvDiffuserSolar solar;
    const WvDiffuserDamd damd;
    CellFaults faults;
    for (int v = LVC_BAND_1; v <= LVC_BAND_8; ++v) {
        const WvLVCBand* bands[4] = {solar1.GetBand(v), solar2.GetBand(v), damd1.GetBand(v), damd2.GetBand(v)};
        for (const WvLVCBand* band : bands)
            if (!band)
                return 0;
        // The diffuser models are asked with this mapped number, while slots, output plane and log
        // keep v.
        const int rb = WvRCUtil::GetLVCRealBand(static_cast<tagLVCBAND_E>(v));
        double sumAging = 0, sumFA = 0, sumFB = 0;
        long cells = 0;
        for (int line = 1; line <= kLVCInnerLines; ++line) {
            // Checked once per line, so a stop takes effect soon. The values written so far stay
            // in the array, but the 0 tells the caller not to use them.
            if (WvProcess::IsForceStop())
                return 0;
            AgingLine a, b, c, d;
            if (!a.Take(*bands[0], line) || !b.Take(*bands[1], line) || !c.Take(*bands[2], line) ||
                !d.Take(*bands[3], line))
                return 0;
            // The DAMD model depends on the zenith alone: once per line.
            const float fa = damd.Calc(c.theta, rb, nullptr);
            const float fb = damd.Calc(d.theta, rb, nullptr);
            size_t i = static_cast<size_t>(v - 1) * kCoefficientPlane + static_cast<size_t>(line - 1) * kLVCInnerCells;
            for (int cell = 1; cell <= kLVCInnerCells; ++cell, ++i) {
                const float ra = solar.Calc(a.theta, a.phi, rb, line, cell, nullptr);
                const float rc = solar.Calc(c.theta, c.phi, rb, line, cell, nullptr);
                const float rd = solar.Calc(d.theta, d.phi, rb, line, cell, nullptr);
                // Scales the DAMD time to the light that arrives: cosine of the zenith times the
                // solar model, divided by the DAMD model. The product with the time takes the
                // place of x in the DAMD pair.
                const float kc = c.cosTheta * rc / fa;
                const float kd = d.cosTheta * rd / fb;
                const float ta = a.Time(cell), tb = b.Time(cell), tc = c.Time(cell), td = d.Time(cell);
                const float sa = a.corrected[cell], sb = b.corrected[cell];
                const float sc = c.corrected[cell], sd = d.corrected[cell];
                const float w = 1.0f / (a.cosTheta * ra);
                const float p1 = Cube(tb) * sa - Cube(ta) * sb;
                const float p2 = Cube(tb) * ta - Cube(ta) * tb;
                const float xc = tc * kc, xd = td * kd;
                const float p3 = Cube(xd) * xc - Cube(xc) * xd;
                const float p4 = Cube(xd) * sc - Cube(xc) * sd;
                float aging = w * (p1 / p2) * (p3 / p4);
                // A DAMD pair of equal integration times differs only by its
                // geometry: far too little to separate the two terms.
                if (tc == td || w == 0 || p1 == 0 || p2 == 0 || p3 == 0 || p4 == 0 || !std::isfinite(aging)) {
                    if (faults.Warn(v, 0))
                        WvRCPrintLog("warning> Aging::Aging value is zero => band:%d, line:%d, cell:%d, "
                                     "[%g * (%g / %g) * (%g / %g)]",
                                     v, line, cell, w, p1, p2, p3, p4);
                    faults.CountCell(v);
                    // An unusable cell is stored as 0 and still enters the band averages below,
                    // which it pulls down.
                    aging = 0;
                }
                values[i] = aging;
                sumAging += aging;
                sumFA += fa;
                sumFB += fb;
                ++cells;
                if (line == 707 && cell == 715)
                    WvRCPrintLog("Process %d band.  (aging factor[%d:%d] = %g)", v, line, cell, aging);
            }
        }
        WvRCPrintLog("Aging::Average... B(%d) => aging(%g), FMD_A(%g), FMD_B(%g)", v,
                     sumAging / static_cast<double>(cells), sumFA / static_cast<double>(cells),
                     sumFB / static_cast<double>(cells));
    }
    if (faults.Errors() > 0)
        WvRCPrintLog("warning> Aging::The digit of infinity. => error count:%d", faults.Errors());
    // The verdict on faulty cells comes only after all eight bands are filled, so a failing run
    // has logged the averages of each.
    return faults.Report("Failed to compute aging factors") ? 1 : 0;
}

// Returns 1 once the factors are saved. A failure at any earlier step skips the rest and ends in
// the Fail message.
int WvProcRCAging::GenerateRC()
{
    WvRCPrintLog("Calculation of diffuser aging factor - Start");
    // The dump file is named beforehand so that MayWrite checks it together with the output,
    // before the long computation starts.
    const std::vector<CString> dumps = m_Dump ? std::vector<CString>{m_Output + "_dump_aging.txt"} : std::vector<CString>{};
    if (!MayWrite(m_Output, dumps,
                  {m_SolarL0C1, m_SolarL0C2, m_DamdL0C1, m_DamdL0C2, m_SolarTM1, m_SolarTM2, m_DamdTM1, m_DamdTM2})) {
        WvRCPrintLog("Calculation of diffuser aging factor - Fail");
        return 0;
    }
    struct Acquisition {
        const char* l0cLabel;
        const char* tmLabel;
        // References to this object's members, so the table copies no path.
        const CString& l0c;
        const CString& tm;
    };
    const Acquisition acquisitions[4] = {
        {"Load Solar L0C #1  ", "Load Solar TM #1   ", m_SolarL0C1, m_SolarTM1},
        {"Load Solar L0C #2  ", "Load Solar TM #2   ", m_SolarL0C2, m_SolarTM2},
        {"Load DAMD L0C #1   ", "Load DAMD TM #1    ", m_DamdL0C1, m_DamdTM1},
        {"Load DAMD L0C #2   ", "Load DAMD TM #2    ", m_DamdL0C2, m_DamdTM2},
    };
    WvLVCSlot slots[4];
    bool ok = true;
    for (int k = 0; ok && k < 4; ++k) {
        WvRCPrintLog("%s: %s", acquisitions[k].l0cLabel, acquisitions[k].l0c.GetString());
        WvRCPrintLog("%s: %s", acquisitions[k].tmLabel, acquisitions[k].tm.GetString());
        // The first slot that fails ends the loop, and the remaining acquisitions are not loaded.
        ok = slots[k].Create(m_Dump, acquisitions[k].l0c, acquisitions[k].tm, kLVCBands, kLVCLines, kLVCCells) != 0;
    }
    WvRCPlane<float> values;
    if (ok) {
        values = WvRCAllocPlane<float>(kCoefficientCells);
        if (!values)
            WvRCPrintLog("Failed to memory allocation. [size=%lu]", kCoefficientBytes);
        // The rotation works on the same array and must follow the computation, which addresses
        // cells by their unrotated position.
        ok = values && CalcMethod2(slots[0], slots[1], slots[2], slots[3], values.get(), kCoefficientCells) &&
             WvRCUtil::LeftRotation(values.get(), kCoefficientCells);
    }
    if (ok) {
        WvRCPrintLog("Save Output : %s", m_Output.GetString());
        const CTime now = CTime::GetCurrentTime();
        WvQRTSData writer;
        ok = writer.WriteQRTS(WvQRTSData::QRTSID_INR, m_Output, values.get(), kCoefficientBytes, now, now) != 0;
        if (!ok)
            WvRCPrintLog("%s", WvUtil_GetLastError().GetString());
    }
    // Runs after the output is saved, and its results are not tested: a failed dump here does not
    // fail the job, unlike those inside WvLVCSlot::Create. The factors are dumped as saved, after
    // the rotation.
    if (ok && m_Dump) {
        for (int k = 0; k < 4; ++k)
            slots[k].DumpTemperaturePixel(acquisitions[k].l0c + "_dump_temperature.txt");
        DumpAgingFactor(m_Output + "_dump_aging.txt", values.get(), kCoefficientCells);
    }
    WvRCPrintLog(ok ? "Calculation of diffuser aging factor - End" : "Calculation of diffuser aging factor - Fail");
    return ok ? 1 : 0;
}
