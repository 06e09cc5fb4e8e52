// The radiometric correction of a level-0 slot: dark-signal estimation,
// dark-signal removal and radiance. The loops do single-precision
// arithmetic only; anomalies are counted there and logged after each pass
// (the first few one line each, then the count), so that a slot full of
// them does not turn the pass into a stream of log lines.
#include "WvRC/WvL0Slot.h"

#include "WvRC/WvL1AGain.h"
#include "WvRC/WvL1ASlot.h"
#include "WvRC/WvRC.h"

#include "platform/parallel.h"

#include <cmath>

namespace {

// The scale of a band's high-gain samples per zone and its two integration
// times. A record with a zero AccImageNumber or AvgCoeff gives a
// non-finite scale, which the passes below catch per pixel.
struct BandScale {
    float k[4];
    float highTime;
    float lowTime;
    // False when a zone's denominator is zero; WarnScale reports it once per band, whatever the
    // number of pixels affected.
    bool valid;
};

// Turns a band's record into factors: 1024 over the product of AccImageNumber and the zone's
// AvgCoeff. With 4 and 512 the product is 2048 and the factor 0.5. The division is done in double
// and narrowed once, so the pixel loops stay in single precision.
BandScale ScaleOf(const tagL0HDR_S& r)
{
    BandScale s{};
    s.valid = true;
    for (int z = 0; z < 4; ++z) {
        const double denominator = static_cast<double>(r.AccImageNumber) * static_cast<double>(r.AvgCoeff[z]);
        s.valid = s.valid && denominator != 0.0;
        s.k[z] = static_cast<float>(1024.0 / denominator);
    }
    s.highTime = static_cast<float>(r.HighTime);
    s.lowTime = static_cast<float>(r.LowTime);
    return s;
}

void WarnScale(const BandScale& s, int band)
{
    if (!s.valid)
        WvRCPrintLog("warning> AccImageNumber or AvgCoeff is zero: high-gain pixels have no signal => band:%d", band);
}

// Brings both gains to one scale: a high-gain count is multiplied by the zone's factor, a low-gain
// count is returned as it is. With k = 0.5 a high-gain count of 200 becomes 100, while a low-gain
// 200 stays 200.
inline float Scaled(WORD sample, float k)
{
    const float count = static_cast<float>(GetL0Count(sample));
    return IsL0HighGain(sample) ? count * k : count;
}

// The first pixels of one kind of anomaly and how many there were.
struct Anomalies {
    // Bounds both the stored pixels and the log lines. The arrays are not initialised, so only the
    // first Logged() entries may be read.
    static constexpr int kLogged = 8;
    int count = 0;
    int pixel[kLogged];
    float value[kLogged];
    void Add(int i, float v)
    {
        if (count < kLogged) {
            pixel[count] = i;
            value[count] = v;
        }
        // Counts on after the arrays are full: 20 calls leave count at 20 and Logged() at 8.
        ++count;
    }
    int Logged() const { return count < kLogged ? count : kLogged; }
};

}  // namespace

// Fits a straight line through two dark exposures at each pixel: signal = offset * time + fixed.
// Bands 8 and 9 supply the two points, each with its own integration time, and the result goes to
// m_pOffset and m_pFixed for CalcOffsetCorrect. Returns 0 only when planes are missing or their
// sizes disagree; pixels that cannot be fitted are set to 0, counted and logged.
int WvL0Slot::CalcOffsetFixed()
{
    WvL0Band* darkA = GetBand(8);
    WvL0Band* darkB = GetBand(9);
    if (!m_pOffset || !m_pFixed || darkA == nullptr || darkB == nullptr || darkA->GetPxlData() == nullptr ||
        darkB->GetPxlData() == nullptr || m_nLines <= 0 || m_nCells <= 0 || darkA->GetPxllLen() != m_nLines * m_nCells ||
        darkB->GetPxllLen() != m_nLines * m_nCells) {
        WvRCPrintLog("Fail to Offset parameter estimation.");
        return 0;
    }
    const BandScale a = ScaleOf(*darkA->GetL0Hdr());
    const BandScale b = ScaleOf(*darkB->GetL0Hdr());
    WarnScale(a, 8);
    WarnScale(b, 9);
    const WORD* samplesA = darkA->GetPxlData();
    const WORD* samplesB = darkB->GetPxlData();
    float* offset = m_pOffset.get();
    float* fixed = m_pFixed.get();
    Anomalies lowA;
    Anomalies lowB;
    Anomalies infinite;
    for (int l = 0; l < m_nLines; ++l) {
        const unsigned zone = CalcZone(l + 1);
        const float kA = a.k[zone];
        const float kB = b.k[zone];
        for (int c = 0; c < m_nCells; ++c) {
            const int i = l * m_nCells + c;
            const WORD sA = samplesA[i];
            const WORD sB = samplesB[i];
            // A low-gain dark sample is reported but still used, unscaled and with the low-gain
            // time.
            if (!IsL0HighGain(sA))
                lowA.Add(i, sA);
            if (!IsL0HighGain(sB))
                lowB.Add(i, sB);
            const float eA = Scaled(sA, kA);
            const float eB = Scaled(sB, kB);
            const float tA = IsL0HighGain(sA) ? a.highTime : a.lowTime;
            const float tB = IsL0HighGain(sB) ? b.highTime : b.lowTime;
            float o = 0.0f;
            float f = 0.0f;
            // Two points at the same time fix no line, and the division would be by zero.
            // Otherwise, eA = 30 at time 10 and eB = 50 at time 20 give o = -20 / -10 = 2 and f =
            // (600 - 500) / 10 = 10, and indeed 2 * 10 + 10 = 30.
            if (tA != tB) {
                o = (eA - eB) / (tA - tB);
                f = (tB * eA - tA * eB) / (tB - tA);
            }
            // Also catches a non-finite scale from ScaleOf, which reaches this point through eA or
            // eB. With both values at 0, CalcOffsetCorrect subtracts nothing at this pixel.
            if (tA == tB || !std::isfinite(o) || !std::isfinite(f)) {
                o = 0.0f;
                f = 0.0f;
                infinite.Add(i, 0.0f);
            }
            offset[i] = o;
            fixed[i] = f;
        }
    }
    for (int n = 0; n < lowA.Logged(); ++n)
        WvRCPrintLog("warning> OffsetFixed::DarkA pixel is low gain => line=%d, cell=%d, pixel=%d",
                     lowA.pixel[n] / m_nCells, lowA.pixel[n] % m_nCells, static_cast<int>(lowA.value[n]));
    for (int n = 0; n < lowB.Logged(); ++n)
        WvRCPrintLog("warning> OffsetFixed::DarkB pixel is low gain => line=%d, cell=%d, pixel=%d",
                     lowB.pixel[n] / m_nCells, lowB.pixel[n] % m_nCells, static_cast<int>(lowB.value[n]));
    for (int n = 0; n < infinite.Logged(); ++n) {
        const int i = infinite.pixel[n];
        WvRCPrintLog("warning> OffsetFixed::The digit of infinity => offset[%d]=%g, fixed[%d]=%g, line=%d, cell=%d", i,
                     0.0, i, 0.0, i / m_nCells, i % m_nCells);
    }
    // The total adds the low-gain samples of both dark planes to the failed fits, so one pixel can
    // count up to three times.
    const int errors = lowA.count + lowB.count + infinite.count;
    if (errors != 0)
        WvRCPrintLog("warning> OffsetFixed::The digit of infinity => error count:%d", errors);
    return 1;
}

// Subtracts the dark signal from the spectral bands, using the line CalcOffsetFixed fitted for
// each pixel and the integration time of that pixel's own gain. The corrected planes it fills are
// what Calc turns into radiance.
int WvL0Slot::CalcOffsetCorrect()
{
    if (!m_pOffset || !m_pFixed) {
        WvRCPrintLog("Fail to Offset correction for sun images.");
        return 0;
    }
    const int bands = m_nBands < 8 ? m_nBands : 8;
    // All bands are checked before any is written, so a mismatch leaves every corrected plane as
    // it was. A band that does not exist is tolerated here and skipped in the passes below.
    for (int band = 0; band < bands; ++band) {
        const WvL0Band* b = GetBand(band);
        if (b != nullptr && (b->GetPxlData() == nullptr || b->GetOffsetCorrectData() == nullptr ||
                             b->GetPxllLen() != m_nLines * m_nCells)) {
            WvRCPrintLog("Fail to Offset correction for sun images.");
            return 0;
        }
    }
    const float* offset = m_pOffset.get();
    const float* fixed = m_pFixed.get();
    BandScale scale[8];
    Anomalies zero[8];
    Anomalies infinite[8];
    // The bands are independent: one to a processor, their anomalies logged
    // after in band order.
    platform::ForEachChunk(bands, 1, [&](int64_t first, int64_t last) {
        // Each band writes only its own entries of scale, zero and infinite and its own corrected
        // plane, while the offset and fixed planes are just read. That is why the chunks need no
        // lock; a counter shared between bands would need one.
        for (int band = static_cast<int>(first); band < last; ++band) {
            const WvL0Band* b = GetBand(band);
            if (b == nullptr)
                continue;
            const WORD* samples = b->GetPxlData();
            float* corrected = b->GetOffsetCorrectData();
            // A copy is kept in scale[] so that WarnScale can run after the parallel part, in band
            // order.
            const BandScale s = scale[band] = ScaleOf(*b->GetL0Hdr());
            for (int l = 0; l < m_nLines; ++l) {
                const float k = s.k[CalcZone(l + 1)];
                for (int c = 0; c < m_nCells; ++c) {
                    const int i = l * m_nCells + c;
                    const WORD sample = samples[i];
                    const float t = IsL0HighGain(sample) ? s.highTime : s.lowTime;
                    const float signal = Scaled(sample, k);
                    // With offset 2, fixed 10 and time 10, a signal of 100 becomes 100 - 20 - 10 =
                    // 70. Results below zero are kept as they are.
                    float v = signal - offset[i] * t - fixed[i];
                    if (!std::isfinite(v)) {
                        v = 0.0f;
                        infinite[band].Add(i, v);
                    } else if (v == 0.0f) {
                        // An exact zero is a valid result and stays in the plane; it is only
                        // reported, along with the signal before subtraction.
                        zero[band].Add(i, signal);
                    }
                    corrected[i] = v;
                }
            }
        }
    });
    int errors = 0;
    for (int band = 0; band < bands; ++band) {
        // A skipped band never had its scale[] entry set, so it must be passed over before
        // WarnScale reads it.
        if (GetBand(band) == nullptr)
            continue;
        WarnScale(scale[band], band);
        for (int n = 0; n < zero[band].Logged(); ++n)
            WvRCPrintLog("warning> OffsetCorrect::Value is zero. => band:%d, line:%d, cell:%d, image=%g ", band,
                         zero[band].pixel[n] / m_nCells, zero[band].pixel[n] % m_nCells,
                         static_cast<double>(zero[band].value[n]));
        for (int n = 0; n < infinite[band].Logged(); ++n)
            WvRCPrintLog("warning> OffsetCorrect::The digit of infinity. => band:%d, line:%d, cell:%d, value:%g", band,
                         infinite[band].pixel[n] / m_nCells, infinite[band].pixel[n] % m_nCells,
                         static_cast<double>(infinite[band].value[n]));
        // Exact zeros and non-finite results go into the same total.
        errors += zero[band].count + infinite[band].count;
    }
    if (errors != 0)
        WvRCPrintLog("warning> OffsetCorrect::The digit of infinity => error count:%d", errors);
    return 1;
}

// Converts the slot to level 1A: bands 0 to 7 become radiance, the dark bands are copied as raw
// samples. CalcOffsetCorrect must have filled the corrected planes before. `l1a` must already have
// its bands allocated with the same band count and sizes, and `gain` must match in lines and
// cells.
int WvL0Slot::Calc(WvL1ASlot& l1a, const WvL1AGain& gain)
{
    if (!m_pOffset || !m_pFixed || l1a.GetMaxBand() != m_nBands) {
        WvRCPrintLog("Fail to radiance calculation.");
        return 0;
    }
    for (int band = 0; band < m_nBands; ++band) {
        const WvL0Band* b = GetBand(band);
        if (b == nullptr)
            continue;
        WvL1ABand* out = l1a.GetBand(band);
        // The parallel pass uses these pointers and lengths without testing them again, so
        // everything it touches is checked here. For a dark band the output band is enough, as
        // SetPixlData checks the samples and the length itself.
        const bool ready =
            band >= 8 ? out != nullptr
                      : gain.GetG(band) != nullptr && gain.Getb(band) != nullptr && b->GetPxlData() != nullptr &&
                            b->GetOffsetCorrectData() != nullptr && out != nullptr && out->GetPxlData() != nullptr &&
                            out->GetPxlDataLen() == b->GetPxllLen() && gain.GetMaxLine() == b->GetMaxLine() &&
                            gain.GetMaxCell() == b->GetMaxCell();
        // Bands are visited in rising order, so the spectral bands have all passed before the
        // first dark band is copied into l1a.
        if (!ready || (band >= 8 && !out->SetPixlData(b->GetPxlData(), b->GetPxllLen()))) {
            WvRCPrintLog("Fail to radiance calculation.");
            return 0;
        }
    }
    const int bands = m_nBands < 8 ? m_nBands : 8;
    Anomalies infinite[8];
    // The bands are independent: one to a processor, their lines logged
    // after in band order.
    platform::ForEachChunk(bands, 1, [&](int64_t first, int64_t last) {
        for (int band = static_cast<int>(first); band < last; ++band) {
            const WvL0Band* b = GetBand(band);
            if (b == nullptr)
                continue;
            const float* G = gain.GetG(band);
            const float* B = gain.Getb(band);
            const WORD* samples = b->GetPxlData();
            const float* corrected = b->GetOffsetCorrectData();
            const int count = b->GetPxllLen();
            const tagL0HDR_S& r = *b->GetL0Hdr();
            // Divides once per band and multiplies per pixel. A zero time gives infinity here,
            // which the isfinite test in the loop picks up.
            const float invHigh = 1.0f / static_cast<float>(r.HighTime);
            const float invLow = 1.0f / static_cast<float>(r.LowTime);
            float* radiance = l1a.GetBand(band)->GetPxlData();
            for (int j = 0; j < count; ++j) {
                const float S = corrected[j];
                const float g = G[j];
                const float beta = B[j];
                const float S2 = S * S;
                const float g3 = g * g * g;
                // Solves g * x + beta * x^3 = S for x, starting from the linear answer S / g and
                // applying a single third-order correction, x = (S / g) * (1 - u - 3u^3). For g =
                // 2, beta = 1, S = 2: u = 4 / (12 + 8) = 0.2, the factor is 1 - 0.2 * 1.12 =
                // 0.776, and x = 0.776 gives back 1.552 + 0.467 = 2.019, close to 2. With beta at
                // 0, u is 0 and the linear answer stands.
                const float u = beta * S2 / (3.0f * beta * S2 + g3);
                const float u2 = u * u;
                // The time belongs to the gain of the raw sample, so the level-0 plane is needed
                // here beside the corrected one.
                float L = (IsL0HighGain(samples[j]) ? invHigh : invLow) * (S / g) * (1.0f - u * (1.0f + 3.0f * u2));
                // A zero G or integration time has no radiance: the cell is
                // reported and kept at 0 rather than stored as a non-number.
                if (!std::isfinite(L)) {
                    infinite[band].Add(j, L);
                    L = 0.0f;
                }
                radiance[j] = L;
            }
        }
    });
    for (int band = 0; band < bands; ++band) {
        const WvL0Band* b = GetBand(band);
        if (b == nullptr)
            continue;
        const float* G = gain.GetG(band);
        const float* B = gain.Getb(band);
        const int lines = b->GetMaxLine();
        const int cells = b->GetMaxCell();
        for (int n = 0; n < infinite[band].Logged(); ++n) {
            const int j = infinite[band].pixel[n];
            WvRCPrintLog("warning> Radiance::The digit of infinity. => band:%d, line:%d, cell:%d, G=%g, time=%g", band,
                         j / cells, j % cells, static_cast<double>(G[j]),
                         static_cast<double>(b->GetHighLowTime(j)));
        }
        if (infinite[band].count != 0)
            WvRCPrintLog("warning> Radiance::The digit of infinity => error count:%d", infinite[band].count);
        // Logs one sample pixel per band from the middle of the plane: 4 lines by 6 cells give 2 *
        // 6 + 3 = 15.
        const int centre = lines / 2 * cells + cells / 2;
        WvRCPrintLog("band(%d), line(%d), cell(%d),  G=%g, b=%g, L0=%d, L1A=%g", band, lines / 2, cells / 2,
                     static_cast<double>(G[centre]), static_cast<double>(B[centre]), b->GetPxlData()[centre],
                     static_cast<double>(l1a.GetBand(band)->GetPxlData()[centre]));
    }
    return 1;
}
