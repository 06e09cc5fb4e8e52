#include "WvProc/cWvProcL2ABR_DefaultAC.h"

#include "WvProc/WvCorrectionLog.h"
#include "WvProc/WvPixelLoop.h"
#include "WvProc/WvProcL2GenACAerosol.h"
#include "WvProc/cL2Gen_Rayleigh.h"

#include <platform/parallel.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

namespace {

constexpr float kPiF = 3.1415927f;
constexpr float kScale[8] = {1, 1, 1, 1, 1, 1, 1, 1};
constexpr float kRrsLower[8] = {0.0f, -0.01f, -0.01f, -0.01f, -0.02f, -0.01f, -0.01f, -0.01f};
constexpr float kRrsUpper[8] = {0.05f, 0.07f, 0.07f, 0.07f, 0.07f, 0.05f, 0.05f, 0.05f};
constexpr float kCloud865 = 0.025f;
constexpr float kCloud745 = static_cast<float>(1.2 * 0.025);
constexpr float kCloud412Land = 0.12f;
const float kSolarLimit = std::cos(1.27409029f);  // cos 73 degrees
constexpr int kIterations = 10;
constexpr float kNirRatio = 0.5165289f;
const char* const kModels[] = {"AR00", "AR01", "AR02"};
constexpr int64_t kAcChunk = 4096;  // pixels a worker takes at a time

}  // namespace

const float cWvProcL2ABR_DefaultAC::kF0[kBands] = {1738.8f, 1922.1f, 1988.4f, 1869.9f,
                                                   1535.3f, 1508.3f, 1295.9f, 967.6f};
const float cWvProcL2ABR_DefaultAC::kTauR[kBands] = {0.315958f, 0.234481f, 0.154381f, 0.094014f,
                                                     0.047066f, 0.040687f, 0.028292f, 0.015448f};
const float cWvProcL2ABR_DefaultAC::kTauOz[kBands] = {0.0f, 0.0005f, 0.006f, 0.0285f, 0.0177f, 0.011f, 0.0027f, 0.0f};

cWvProcL2ABR_DefaultAC::cWvProcL2ABR_DefaultAC()
{
    for (int b = 0; b < kBands; ++b)
        m_f0[b] = kF0[b];
    WriteCorrectionLog("%s", "Class cWvProcL2ABR_DefaultAC created");
}

cWvProcL2ABR_DefaultAC::~cWvProcL2ABR_DefaultAC() { WriteCorrectionLog("%s", "Class cWvProcL2ABR_DefaultAC destroyed"); }

int cWvProcL2ABR_DefaultAC::DayOfYear(int year, int month, int day)
{
    static const int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    if (month < 1 || month > 12)
        return day;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kBefore[month - 1] + day + (leap && month >= 3 ? 1 : 0);
}

double cWvProcL2ABR_DefaultAC::EarthSunFactor(int dayOfYear)
{
    const double g = 2.0 * M_PI * (0.9856002831 * dayOfYear - 3.4532858) / 360.0;
    const double r = 1.00014 - 0.01671 * std::cos(g) - 0.00014 * std::cos(2.0 * g);
    return 1.0 / (r * r);
}

// Double precision throughout the per-pixel arithmetic: well beyond the
// float results, where x87 extended precision costs several times as much.
float cWvProcL2ABR_DefaultAC::NearInfraredModel(float x)
{
    const double v = x;
    const auto a = [v] { return static_cast<float>((1.8142f * v * v + 0.179441f * v) / 1.5); };
    const auto b = [v] {
        return static_cast<float>(
            (-8696.96 * v * v * v * v + 1800.29 * v * v * v - 112.121 * v * v + 3.03445 * v - 0.0269746) / 1.45f);
    };
    if (x < 0.025f)
        return a();
    if (x < 0.15f) {
        const double d = (0.15f - v) / 0.125;
        return static_cast<float>(d * a() + (1 - d) * b());
    }
    return b();  // also for a NaN
}

bool cWvProcL2ABR_DefaultAC::SetBlock(int xdim, int rows, float l1bFill, float fill, int year, int month, int day,
                                      int /*hour*/, int /*minute*/, int /*second*/, const char* /*workFolder*/,
                                      const char* lutRoot, float* radiance, unsigned char* mask, float* cosSolar,
                                      float* cosView, float* relAzimuth, float* output)
{
    m_xdim = xdim;
    m_rows = rows;
    m_l1bFill = l1bFill;
    m_fill = fill;
    m_radiance = radiance;
    m_mask = mask;
    m_cosSolar = cosSolar;
    m_cosView = cosView;
    m_relAzimuth = relAzimuth;
    m_output = output;
    const float factor = static_cast<float>(EarthSunFactor(DayOfYear(year, month, day)));
    for (int b = 0; b < kBands; ++b)
        m_f0[b] = kF0[b] * factor;
    m_lutRoot = lutRoot != nullptr ? lutRoot : "";
    m_rayleighPath = m_lutRoot + "Rayleigh/LUT_Ray.lut";
    return true;
}

// Whether pixel q or one of its four neighbours in the block (the cross
// around it) has `has(q)`.
template <class Has>
bool cWvProcL2ABR_DefaultAC::CrossHas(int64_t p, int64_t n, Has has) const
{
    const int64_t x = p % m_xdim;
    return has(p) || (x > 0 && has(p - 1)) || (x + 1 < m_xdim && has(p + 1)) || (p >= m_xdim && has(p - m_xdim)) ||
           (p + m_xdim < n && has(p + m_xdim));
}

// A land pixel marks the cross around it as land; a bright pixel, by the
// test of its own land bit, marks the cross around it as cloud. Each pixel
// gathers the marks of its cross, so the chunks write their own pixels
// only: land bits first, then the cloud bits that read them.
bool cWvProcL2ABR_DefaultAC::BuildCloudMask(int n)
{
    WriteCorrectionLog("%s", "Set Cloud Mask.\n");
    std::unique_ptr<unsigned char[]> land;
    try {
        land = std::make_unique_for_overwrite<unsigned char[]>(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        WriteCorrectionLog("%s", "Insufficient memory\n");
        return false;
    }
    unsigned char* const work = land.get();
    const unsigned char* const mask = m_mask;
    if (!wvproc::ForEachPixelChunk(n, [this, work, mask, n](int64_t begin, int64_t end) {
            for (int64_t p = begin; p < end; ++p)
                work[p] = (CrossHas(p, n, [mask](int64_t q) { return (mask[q] & kLand) != 0; }) ? kLand : 0) |
                          (mask[p] & kCarried);
        }))
        return false;
    const float* band0 = m_output;
    const float* band6 = m_output + 6 * static_cast<int64_t>(n);
    const float* band7 = m_output + 7 * static_cast<int64_t>(n);
    const float fill = m_fill;
    const auto bright = [=](int64_t q) {
        return (work[q] & kLand) ? band0[q] > kCloud412Land
                                 : band0[q] != fill && (band6[q] > kCloud745 || band7[q] > kCloud865);
    };
    if (!wvproc::ForEachPixelChunk(n, [this, work, n, bright](int64_t begin, int64_t end) {
            for (int64_t p = begin; p < end; ++p)
                m_mask[p] = work[p] | (CrossHas(p, n, bright) || m_cosSolar[p] < kSolarLimit ? kCloud : 0);
        }))
        return false;
    WriteCorrectionLog("%s", "Cloud mask completely created");
    return true;
}

bool cWvProcL2ABR_DefaultAC::Run()
{
    const int n = m_xdim * m_rows;
    if (n <= 0 || !m_radiance || !m_mask || !m_cosSolar || !m_cosView || !m_relAzimuth || !m_output)
        return false;
    if (!LoadTables(m_lutRoot))
        return false;
    WriteCorrectionLog("%s", "Removing Rayleigh reflectance.");
    if (!RemoveRayleigh(*m_rayleigh, n))
        return false;
    if (!BuildCloudMask(n))
        return false;

    WriteCorrectionLog("Aerosol LUT Root Directory : %sAerosol/", m_lutRoot.c_str());
    const WvProcL2GenACAerosol& aerosol = *m_aerosol;
    platform::RunOnAllCores(n, kAcChunk, [this, n, &aerosol](platform::ChunkQueue& queue) {
        WvProcL2GenACAerosol tables(aerosol);  // each worker its own geometry cache
        int64_t begin, end;
        while (queue.Next(begin, end))
            for (int64_t p = begin; p < end; ++p)
                CorrectPixel(tables, n, static_cast<int>(p));
    });
    WriteCorrectionLog("%s", "Rrs completely created");
    return true;
}

bool cWvProcL2ABR_DefaultAC::LoadTables(const std::string& lutRoot)
{
    if (m_rayleigh && m_aerosol && m_tablesRoot == lutRoot)
        return true;
    m_rayleigh.reset();
    m_aerosol.reset();
    auto rayleigh = std::make_unique<cL2Gen_Rayleigh>();
    if (!rayleigh->SetRayleighReflectanceLUTPath((lutRoot + "Rayleigh/LUT_Ray.lut").c_str()))
        return false;
    auto aerosol = std::make_unique<WvProcL2GenACAerosol>();
    aerosol->SetRootDirectory((lutRoot + "Aerosol/").c_str());
    for (const char* model : kModels) {
        if (!aerosol->AddAerosolModel(model)) {
            WriteCorrectionLog("Aerosol %s load fail%s", model, "");
            return false;
        }
    }
    m_rayleigh = std::move(rayleigh);
    m_aerosol = std::move(aerosol);
    m_tablesRoot = lutRoot;
    return true;
}

// rho_t - rho_r of every band of a pixel, from the Rayleigh reflectance of
// one table cell; fill where the sun is too low or the radiance missing.
bool cWvProcL2ABR_DefaultAC::RemoveRayleigh(const cL2Gen_Rayleigh& rayleigh, int n)
{
    const bool whole = wvproc::ForEachPixelChunk(n, [this, n, &rayleigh](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p) {
            const float mu0 = m_cosSolar[p];
            if (mu0 < kSolarLimit) {
                for (int b = 0; b < kBands; ++b)
                    m_output[b * n + p] = m_fill;
                continue;
            }
            float rho[kBands];
            rayleigh.GetReflectances(mu0, m_cosView[p], m_relAzimuth[p], rho);
            for (int b = 0; b < kBands; ++b) {
                const float radiance = m_radiance[b * n + p];
                if (radiance == m_l1bFill) {
                    m_output[b * n + p] = m_fill;
                    continue;
                }
                const float rhoT = static_cast<float>(static_cast<double>(radiance) * kPiF / mu0 / m_f0[b]);
                m_output[b * n + p] = rhoT - kScale[b] * rho[b];
            }
        }
    });
    if (!whole)
        return false;
    for (int b = 0; b < kBands; ++b)
        WriteCorrectionLog("band%d of 8 completed", b + 1);
    return true;
}

bool cWvProcL2ABR_DefaultAC::MissesRadiance(int n, int p) const
{
    for (int b = 0; b < kBands; ++b)
        if (m_radiance[b * n + p] == m_l1bFill)
            return true;
    return false;
}

// One pixel of the aerosol removal and the reflectance checks; touches
// only pixel p of the mask and the output planes.
void cWvProcL2ABR_DefaultAC::CorrectPixel(WvProcL2GenACAerosol& aerosol, int n, int p)
{
    unsigned char& m = m_mask[p];
    const bool carried = (m & kCarried) != 0;
    // A radiance missing in any band, not only in the first, rejects the
    // pixel (bit 0: cloud, bright target or missing radiance): every band's
    // reflectance depends on the aerosol of the near-infrared bands and on
    // the water model of 660 nm, and without one of them the pixel would get
    // a plainly wrong reflectance, with no aerosol removed.
    if (MissesRadiance(n, p))
        m |= kCloud;
    if (m != 0) {
        if (!(m & kCloud))
            m |= kLand;
    } else {
        const float mu0 = m_cosSolar[p];
        const float mu = m_cosView[p];
        const float phi = m_relAzimuth[p];
        float rho[kBands];
        float t0[kBands];
        float t[kBands];
        for (int b = 0; b < kBands; ++b) {
            rho[b] = m_output[b * n + p];
            t0[b] = std::exp(-(kTauR[b] / 2 + kTauOz[b]) / mu0);
            t[b] = std::exp(-(kTauR[b] / 2 + kTauOz[b]) / mu);
        }
        // The iterations need the aerosol and water reflectance of 660 nm
        // only; the other bands follow from the last iteration's input.
        float h = 0.0f;
        float l = 0.0f;
        float hIn = 0.0f;
        float lIn = 0.0f;
        for (int it = 0; it < kIterations; ++it) {
            hIn = h;
            lIn = l;
            const float rhoA4 = aerosol.GetAerosolReflectance(4, rho[6] - h, rho[7] - l, mu0, mu, phi);
            const float nir = NearInfraredModel((rho[4] - rhoA4) / t0[4] / t[4]);
            h = nir * t[6];
            l = kNirRatio * nir * t[7];
            if (h == hIn && l == lIn)  // a fixed point: every further iteration repeats this one
                break;
        }
        float rhoA[kBands];
        float rhoW[kBands];
        aerosol.GetAerosolReflectance(rho[6] - hIn, rho[7] - lIn, mu0, mu, phi, rhoA);
        for (int b = 0; b < kBands; ++b)
            rhoW[b] = (rho[b] - rhoA[b]) / t0[b] / t[b];
        rhoW[6] = h / std::exp(-kTauR[6] / (2 * mu));
        rhoW[7] = l / std::exp(-kTauR[7] / (2 * mu));
        for (int b = 0; b < kBands; ++b) {
            if (!std::isfinite(rhoW[b])) {
                m |= kCloud;
                break;
            }
        }
        if (m == 0) {
            for (int b = 0; b < kBands; ++b) {
                const double rrs = static_cast<double>(rhoW[b]) / kPiF;
                if (rrs > kRrsUpper[b] || rrs < kRrsLower[b]) {
                    m |= kCloud;
                    break;
                }
                m_output[b * n + p] = static_cast<float>(rrs);
            }
        }
    }
    if (m != 0)
        for (int b = 0; b < kBands; ++b)
            m_output[b * n + p] = m_fill;
    if (carried)
        m |= kCarried;
}
