#include "WvProc/WvProcL2ABR_Normal.h"

#include "WvProc/WvCorrectionLog.h"
#include "WvProc/WvProcL2ABR.h"
#include "WvProc/cL2Gen_Rayleigh.h"
#include "WvProc/cWvProcL2ABR_DefaultAC.h"
#include "WvUtil/WvImager.h"

#include <platform/parallel.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kBlockRows = 500;
constexpr int kBands = WvImager::kBandCount;
constexpr float kPi = 3.1415927f;
constexpr float kDegToRad = 0.017453292f;
constexpr int64_t kChunk = 16384;  // pixels a worker takes at a time

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// A buffer every element of which is written before it is read: no
// zero-fill of hundreds of megabytes. Throws std::bad_alloc.
template <class T>
std::unique_ptr<T[]> Buffer(size_t n)
{
    return std::make_unique_for_overwrite<T[]>(n);
}

File Open(const CString& path, const char* mode) { return File(std::fopen(path.GetString(), mode), std::fclose); }

bool ReadAt(std::FILE* file, long long offset, void* out, size_t size, size_t count)
{
    return std::fseek(file, offset, SEEK_SET) == 0 && std::fread(out, size, count, file) == count;
}

// |satellite azimuth - solar azimuth|; the tables fold it into 0..180.
void RelativeAzimuth(const float* sat, const float* sun, float* phi, size_t n)
{
    for (size_t p = 0; p < n; ++p)
        phi[p] = std::fabs(sat[p] - sun[p]);
}

void AltitudeToCosine(float* values, size_t n)
{
    platform::ForEachChunk(static_cast<int64_t>(n), kChunk, [values](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p)
            values[p] = std::cos((90.0f - values[p]) * kDegToRad);
    });
}

// The relative azimuth of the whole window from the two azimuth files, the
// solar one read a piece at a time.
bool ReadRelativeAzimuth(std::FILE* satellite, std::FILE* sun, float* phi, size_t n)
{
    if (std::fread(phi, 4, n, satellite) != n)
        return false;
    std::vector<float> piece(std::min<size_t>(n, static_cast<size_t>(kChunk)));
    for (size_t done = 0; done < n; done += piece.size()) {
        const size_t count = std::min(piece.size(), n - done);
        if (std::fread(piece.data(), 4, count, sun) != count)
            return false;
        RelativeAzimuth(phi + done, piece.data(), phi + done, count);
    }
    return true;
}

}  // namespace

WvProcL2ABR_Normal::WvProcL2ABR_Normal(WvProcL2ABR* step) : m_step(step) { SetCorrectionLogStep(step); }

WvProcL2ABR_Normal::~WvProcL2ABR_Normal() { SetCorrectionLogStep(nullptr); }

int WvProcL2ABR_Normal::Set(int xdim, int ydim, float l1bFill, float fill, CTime scanTime, CString lutRoot,
                            CString workPath, CString l1bFile, CString maskFile, CString satAzimuthFile,
                            CString satAltitudeFile, CString sunAzimuthFile, CString sunZenithCosFile,
                            CString imageFormat, int jpegFlag)
{
    m_xdim = xdim;
    m_ydim = ydim;
    m_l1bFill = l1bFill;
    m_fill = fill;
    m_scanTime = scanTime;
    m_lutRoot = lutRoot;
    m_workPath = workPath;
    m_l1bFile = l1bFile;
    m_maskFile = maskFile;
    m_satAzimuthFile = satAzimuthFile;
    m_satAltitudeFile = satAltitudeFile;
    m_sunAzimuthFile = sunAzimuthFile;
    m_sunZenithCosFile = sunZenithCosFile;
    m_imageFormat = imageFormat;
    m_jpegFlag = jpegFlag;
    return 1;
}

int WvProcL2ABR_Normal::Run() { return Process() ? 1 : 0; }

// The block loop. The pixel files live in the run's private folder, so no
// other run can see or replace them; a block that fails ends the run before
// anything is written.
bool WvProcL2ABR_Normal::Process()
{
    const int year = m_scanTime.GetYear(), month = m_scanTime.GetMonth(), day = m_scanTime.GetDay();
    const int hour = m_scanTime.GetHour(), minute = m_scanTime.GetMinute(), second = m_scanTime.GetSecond();
    WriteCorrectionLog("scan time : %d / %d / %d   %d : %d : %d", year, month, day, hour, minute, second);
    const size_t blockPixels = static_cast<size_t>(kBlockRows) * m_xdim;
    const size_t n = static_cast<size_t>(m_xdim) * m_ydim;
    std::unique_ptr<float[]> radiance, output, mu0, mu, phi, sunAzimuth;
    std::unique_ptr<unsigned char[]> mask;
    try {
        radiance = Buffer<float>(kBands * blockPixels);
        output = Buffer<float>(kBands * blockPixels);
        mu0 = Buffer<float>(blockPixels);
        mu = Buffer<float>(blockPixels);
        phi = Buffer<float>(blockPixels);
        sunAzimuth = Buffer<float>(blockPixels);
        mask = Buffer<unsigned char>(blockPixels);
    } catch (const std::bad_alloc&) {
        WriteCorrectionLog("%s", "Memory Allocation failed");
        return false;
    }
    const struct {
        const CString& path;
        const char* failure;
    } inputs[] = {{m_l1bFile, "Cannot open L1B file"},
                  {m_maskFile, "Cannot open MASK file"},
                  {m_satAzimuthFile, "Cannot open VAA file"},
                  {m_satAltitudeFile, "Cannot open Satellite Altitude angle file"},
                  {m_sunAzimuthFile, "Cannot open SAA file"},
                  {m_sunZenithCosFile, "Cannot open CosSza file"}};
    std::vector<File> in;
    for (const auto& input : inputs) {
        in.push_back(Open(input.path, "rb"));
        if (!in.back()) {
            WriteCorrectionLog("%s : %s", input.failure, input.path.GetString());
            return false;
        }
    }
    std::FILE* l1b = in[0].get();
    std::FILE* maskIn = in[1].get();
    std::FILE* satAz = in[2].get();
    std::FILE* satAlt = in[3].get();
    std::FILE* sunAz = in[4].get();
    std::FILE* cosSza = in[5].get();

    CString stamp;
    stamp.Format("%04d%02d%02d%02d%02d%02d", year, month, day, hour, minute, second);
    std::vector<CString> pixelPaths;
    std::vector<File> pixelFiles;
    for (int b = 0; b <= kBands; ++b) {
        CString path;
        if (b < kBands)
            path.Format("%sRrsTempB%d%s.pxl", m_workPath.GetString(), b + 1, stamp.GetString());
        else
            path.Format("%sMaskTemp%s.pxl", m_workPath.GetString(), stamp.GetString());
        pixelPaths.push_back(path);
        pixelFiles.push_back(Open(path, "wbx"));  // the folder is new: nothing to replace
        if (!pixelFiles.back()) {
            if (b < kBands)
                WriteCorrectionLog("Cannot write to the TempRrsB%d file : %s", b + 1, path.GetString());
            else
                WriteCorrectionLog("Cannot write to the TempMask file : %s", path.GetString());
            return false;
        }
    }

    {
        cWvProcL2ABR_DefaultAC correction;
        const std::string lutRoot = m_lutRoot.GetString();
        for (int start = 0; start < m_ydim; start += kBlockRows) {
            const int rows = std::min(kBlockRows, m_ydim - start);
            const size_t count = static_cast<size_t>(rows) * m_xdim;
            const long long first = static_cast<long long>(start) * m_xdim;
            WriteCorrectionLog("%d : %d", start, rows);
            for (int b = 0; b < kBands; ++b)
                if (!ReadAt(l1b, 4 * (first + static_cast<long long>(b) * static_cast<long long>(n)),
                            radiance.get() + b * count, 4, count)) {
                    WriteCorrectionLog("Cannot read L1B file : %s", m_l1bFile.GetString());
                    return false;
                }
            WriteCorrectionLog("%s", "L1B file Loaded");
            if (!ReadAt(maskIn, first, mask.get(), 1, count) || !ReadAt(cosSza, 4 * first, mu0.get(), 4, count) ||
                !ReadAt(satAlt, 4 * first, mu.get(), 4, count) || !ReadAt(satAz, 4 * first, phi.get(), 4, count) ||
                !ReadAt(sunAz, 4 * first, sunAzimuth.get(), 4, count)) {
                WriteCorrectionLog("%s", "Cannot read the geometry files");
                return false;
            }
            WriteCorrectionLog("%s", "Mask file Loaded");
            WriteCorrectionLog("%s", "CosSZA file Loaded");
            AltitudeToCosine(mu.get(), count);
            WriteCorrectionLog("%s", "CosVZA file Loaded");
            RelativeAzimuth(phi.get(), sunAzimuth.get(), phi.get(), count);
            correction.SetBlock(m_xdim, rows, m_l1bFill, m_fill, year, month, day, hour, minute, second,
                                m_workPath.GetString(), lutRoot.c_str(), radiance.get(), mask.get(), mu0.get(),
                                mu.get(), phi.get(), output.get());
            if (!correction.Run()) {
                WriteCorrectionLog("Block %d : %d failed", start, rows);
                return false;
            }
            for (int b = 0; b < kBands; ++b) {
                if (std::fwrite(output.get() + b * count, 4, count, pixelFiles[b].get()) != count)
                    return false;
                WriteCorrectionLog("%d bytes wrote", static_cast<int>(4 * count));
            }
            if (std::fwrite(mask.get(), 1, count, pixelFiles[kBands].get()) != count)
                return false;
            WriteCorrectionLog("%d bytes wrote", static_cast<int>(count));
        }
    }
    for (auto& file : pixelFiles)
        if (std::fflush(file.get()) != 0)
            return false;
    pixelFiles.clear();
    in.clear();
    radiance.reset();
    output.reset();

    std::unique_ptr<unsigned char[]> fullMask;
    std::unique_ptr<float[]> values, cosine;
    try {
        fullMask = Buffer<unsigned char>(n);
        values = Buffer<float>(n);
        cosine = Buffer<float>(n);
    } catch (const std::bad_alloc&) {
        WriteCorrectionLog("%s", "Memory allocation failed");
        return false;
    }
    {
        File maskFile = Open(pixelPaths[kBands], "rb");
        if (!maskFile || std::fread(fullMask.get(), 1, n, maskFile.get()) != n) {
            WriteCorrectionLog("%s", "Cannot read Mask file");
            return false;
        }
    }
    if (!WriteMaskImage(fullMask.get()))
        return false;
    fullMask.reset();
    {
        File cos = Open(m_sunZenithCosFile, "rb");
        if (!cos || std::fread(cosine.get(), 4, n, cos.get()) != n) {
            WriteCorrectionLog("%s", "Cannot read cos(sza) file");
            return false;
        }
    }
    for (int b = 0; b < kBands; ++b) {
        File rrs = Open(pixelPaths[b], "rb");
        if (!rrs || std::fread(values.get(), 4, n, rrs.get()) != n) {
            WriteCorrectionLog("%s", "Temporay Rrs files read error");
            return false;
        }
        if (!WriteRrsBand(b, values.get()))
            return false;
        for (size_t p = 0; p < n; ++p)
            if (values[p] != m_fill)
                values[p] *= cWvProcL2ABR_DefaultAC::kF0[b];
        if (!WriteNLwBand(b, values.get()))
            return false;
        for (size_t p = 0; p < n; ++p)
            if (values[p] != m_fill)
                values[p] *= cosine[p];
        if (!WriteLwBand(b, values.get()))
            return false;
    }
    WriteCorrectionLog("%s", "Generate L2C file");
    if (!GenerateRayleighCorrected(cosine.get(), values.get())) {
        WriteCorrectionLog("%s", "L2C generation is failed");
        return false;
    }
    for (const CString& path : pixelPaths)
        std::remove(path.GetString());
    return true;
}

// mu0 holds the window's solar-zenith cosines; output is the window's
// scratch buffer for each band.
bool WvProcL2ABR_Normal::GenerateRayleighCorrected(const float* mu0, float* output)
{
    const double factor = cWvProcL2ABR_DefaultAC::EarthSunFactor(
        cWvProcL2ABR_DefaultAC::DayOfYear(m_scanTime.GetYear(), m_scanTime.GetMonth(), m_scanTime.GetDay()));
    const size_t n = static_cast<size_t>(m_xdim) * m_ydim;
    std::unique_ptr<float[]> mu, phi, radiance;
    try {
        mu = Buffer<float>(n);
        phi = Buffer<float>(n);
        radiance = Buffer<float>(n);
    } catch (const std::bad_alloc&) {
        WriteCorrectionLog("%s", "Memory Allocation failed");
        return false;
    }
    File l1b = Open(m_l1bFile, "rb");
    File satAz = Open(m_satAzimuthFile, "rb"), satAlt = Open(m_satAltitudeFile, "rb");
    File sunAz = Open(m_sunAzimuthFile, "rb");
    if (!l1b || !satAz || !satAlt || !sunAz || std::fread(mu.get(), 4, n, satAlt.get()) != n ||
        !ReadRelativeAzimuth(satAz.get(), sunAz.get(), phi.get(), n)) {
        WriteCorrectionLog("%s", "Cannot read the geometry files");
        return false;
    }
    AltitudeToCosine(mu.get(), n);
    // Without its table the product would not be Rayleigh-corrected at all.
    cL2Gen_Rayleigh rayleigh;
    const CString tablePath = m_lutRoot + "Rayleigh/LUT_Ray.lut";
    if (!rayleigh.SetRayleighReflectanceLUTPath(tablePath.GetString()))
        return false;
    for (int b = 0; b < kBands; ++b) {
        if (std::fread(radiance.get(), 4, n, l1b.get()) != n)
            return false;
        const float f0 = cWvProcL2ABR_DefaultAC::kF0[b] * static_cast<float>(factor);
        const float tau = cWvProcL2ABR_DefaultAC::kTauR[b] / 2 + cWvProcL2ABR_DefaultAC::kTauOz[b];
        platform::ForEachChunk(static_cast<int64_t>(n), kChunk, [&](int64_t begin, int64_t end) {
            for (int64_t p = begin; p < end; ++p) {
                const float l = radiance[p];
                if (!(mu0[p] >= 0.1f) || !(mu[p] >= 0.1f) || l < 0.0f || l >= 99999.8984375f) {
                    output[p] = m_fill;
                    continue;
                }
                const float rho = rayleigh.GetReflectance(b, mu0[p], mu[p], phi[p]);
                output[p] = static_cast<float>((static_cast<double>(l) * kPi / mu0[p] / f0 - rho) /
                                               std::exp(-tau / mu[p]));
            }
        });
        if (!WriteRayleighBand(b, output))
            return false;
    }
    return true;
}

int WvProcL2ABR_Normal::WriteBand(int (WvProcL2ABR::*writer)(int, int, int, float*, CString, int, CString),
                                  const char* line, int band, float* buffer)
{
    if (m_step == nullptr || buffer == nullptr || band >= m_step->GetBandCount() || WvProcess::IsForceStop())
        return 0;
    const int optionBit = WvProcess::IsEnableOption(m_step->GetOptionMask(), 1);
    if (!(m_step->*writer)(1, optionBit, band, buffer, m_imageFormat, m_jpegFlag, WvProcL2ABR::GetProcessModeName(1)))
        return 0;
    m_step->SendProgressEx("It was over to write a %s%d", line, band + 1);
    return 1;
}

int WvProcL2ABR_Normal::WriteRayleighBand(int band, float* buffer)
{
    return WriteBand(&WvProcL2ABR::WriteProductRayleigh, "RCR", band, buffer);
}

int WvProcL2ABR_Normal::WriteRrsBand(int band, float* buffer)
{
    return WriteBand(&WvProcL2ABR::WriteProductRrs, "RRS", band, buffer);
}

int WvProcL2ABR_Normal::WriteNLwBand(int band, float* buffer)
{
    return WriteBand(&WvProcL2ABR::WriteProductNLw, "NLW", band, buffer);
}

int WvProcL2ABR_Normal::WriteLwBand(int band, float* buffer)
{
    return WriteBand(&WvProcL2ABR::WriteProductLw, "LW", band, buffer);
}

int WvProcL2ABR_Normal::WriteMaskImage(unsigned char* mask)
{
    if (m_step == nullptr || mask == nullptr || WvProcess::IsForceStop())
        return 0;
    if (!m_step->WriteMaskProducts(mask)) {
        m_step->SendErrorWriteImage("L2B_MASK", -1);
        return 0;
    }
    m_step->SendProgress(CString("It was over to write a MASK"));
    return 1;
}
