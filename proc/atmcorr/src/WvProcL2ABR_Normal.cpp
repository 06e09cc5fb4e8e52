#include "WvProc/WvProcL2ABR_Normal.h"

#include "WvProc/WvCorrectionLog.h"
#include "WvProc/WvPixelLoop.h"
#include "WvProc/WvProcL2ABR.h"
#include "WvProc/cL2Gen_Rayleigh.h"
#include "WvProc/cWvProcL2ABR_DefaultAC.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvImager.h"

#include <platform/parallel.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr int kBlockRows = 500;
constexpr int kImagerBands = WvImager::kBandCount;
constexpr float kPi = 3.1415927f;
constexpr float kDegToRad = 0.017453292f;
constexpr int64_t kChunk = 16384;  // pixels a worker takes at a time

// A buffer every element of which is written before it is read: no
// zero-fill of hundreds of megabytes. Throws std::bad_alloc.
template <class T>
std::unique_ptr<T[]> Buffer(size_t n)
{
    return std::make_unique_for_overwrite<T[]>(n);
}

// The file holds the satellite's zenith angle; the correction takes the
// cosine of the zenith back from the altitude 90 - zenith, bit for bit as
// the tables were made with.
void ZenithToCosine(float* values, size_t n)
{
    platform::ForEachChunk(static_cast<int64_t>(n), kChunk, [values](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p) {
            const float altitude = 90.0f - values[p];
            values[p] = std::cos((90.0f - altitude) * kDegToRad);
        }
    });
}

// |satellite azimuth - solar azimuth|; the tables fold it into 0..180.
void RelativeAzimuth(float* phi, const float* sun, size_t n)
{
    platform::ForEachChunk(static_cast<int64_t>(n), kChunk, [phi, sun](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p)
            phi[p] = std::fabs(phi[p] - sun[p]);
    });
}

// to = from * factor where a value is not the fill (to may be from).
void ScaleValid(const float* from, float* to, const float* factor, float scalar, float fill, size_t n)
{
    platform::ForEachChunk(static_cast<int64_t>(n), kChunk, [=](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p)
            to[p] = from[p] != fill ? from[p] * (factor != nullptr ? factor[p] : scalar) : from[p];
    });
}

// The band products written in rows while the window is corrected, in the
// order they are put in place: Rrs in the level-2P file, nLw and Lw in the
// level-2A one.
enum StreamedProduct { kRrs, kNLw, kLw, kStreamedProducts };
struct StreamedKind {
    int firstId;
    const char* name;
    const char* line;  // of the progress message
};
constexpr StreamedKind kStreamed[kStreamedProducts] = {
    {WvProductId::L2P_RRS, "L2P_RRS", "RRS"},
    {WvProductId::L2A_NLW, "L2A_NLW", "NLW"},
    {WvProductId::L2A_LW, "L2A_LW", "LW"},
};

// Rows of a band's product from its corrected plane: Rrs as it is, nLw =
// Rrs F0 and Lw = nLw cos(sza), each where the value is not the fill, as
// the whole plane would be scaled. On the writer thread.
WvDataSet::StreamRows ProductRows(int product, std::shared_ptr<const float[]> plane,
                                  std::shared_ptr<const float[]> cosine, float f0, float fill, int width)
{
    if (product == kRrs)
        return [plane, width](int row, int, float*) { return plane.get() + static_cast<size_t>(row) * width; };
    return [=](int row, int count, float* out) {
        const size_t first = static_cast<size_t>(row) * width, n = static_cast<size_t>(count) * width;
        const float* const rrs = plane.get() + first;
        const float* const cos = cosine.get() + first;
        for (size_t p = 0; p < n; ++p) {
            float value = rrs[p];
            if (value != fill)
                value *= f0;
            if (product == kLw && value != fill)
                value *= cos[p];
            out[p] = value;
        }
        return static_cast<const float*>(out);
    };
}

}  // namespace

WvProcL2ABR_Normal::WvProcL2ABR_Normal(WvProcL2ABR* step) : m_step(step) { SetCorrectionLogStep(step); }

WvProcL2ABR_Normal::~WvProcL2ABR_Normal() { SetCorrectionLogStep(nullptr); }

int WvProcL2ABR_Normal::Set(float l1bFill, float fill, CTime scanTime, CString lutRoot, CString imageFormat,
                            int jpegFlag)
{
    m_xdim = m_step != nullptr ? m_step->m_nXSize : 0;
    m_ydim = m_step != nullptr ? m_step->m_nYSize : 0;
    m_l1bFill = l1bFill;
    m_fill = fill;
    m_scanTime = scanTime;
    m_lutRoot = lutRoot;
    m_imageFormat = imageFormat;
    m_jpegFlag = jpegFlag;
    return 1;
}

int WvProcL2ABR_Normal::Run() { return m_step != nullptr && Process() ? 1 : 0; }

bool WvProcL2ABR_Normal::ReadRadiance(int band, int row, int rows, float* out) const
{
    int start[2] = {m_step->m_nStart[0], m_step->m_nStart[1] + row};
    int edge[2] = {m_xdim, rows};
    return m_step->m_pL1B->ReadProductPhy(out, band, start, edge, 1) != 0;
}

bool WvProcL2ABR_Normal::ReadGeometry(int id, int row, int rows, void* out) const
{
    int start[2] = {m_step->m_nStart[0], m_step->m_nStart[1] + row};
    int edge[2] = {m_xdim, rows};
    return m_step->m_pL2P->ReadProductFile(id, start, edge, out, 1) != nullptr;
}

bool WvProcL2ABR_Normal::ReadViewGeometry(int row, int rows, float* mu, float* phi, float* scratch) const
{
    const size_t count = static_cast<size_t>(rows) * m_xdim;
    if (!ReadGeometry(WvProductId::L2P_THV, row, rows, mu) || !ReadGeometry(WvProductId::L2P_PHV, row, rows, phi) ||
        !ReadGeometry(WvProductId::L2P_SOLA, row, rows, scratch))
        return false;
    ZenithToCosine(mu, count);
    RelativeAzimuth(phi, scratch, count);
    return true;
}

// The inputs of one block; two sets, one read while the other is corrected.
struct WvProcL2ABR_Normal::BlockInputs {
    std::unique_ptr<float[]> radiance, mu0, mu, phi, sunAzimuth;
};

int WvProcL2ABR_Normal::ReadBlock(int row, int rows, BlockInputs& in, unsigned char* mask) const
{
    const size_t count = static_cast<size_t>(rows) * m_xdim;
    for (int b = 0; b < kImagerBands; ++b)
        if (!ReadRadiance(b, row, rows, in.radiance.get() + b * count))
            return b + 1;
    if (!ReadGeometry(WvProductId::L2P_MASK, row, rows, mask + static_cast<size_t>(row) * m_xdim) ||
        !ReadGeometry(WvProductId::L2P_COSSZ, row, rows, in.mu0.get()) ||
        !ReadViewGeometry(row, rows, in.mu.get(), in.phi.get(), in.sunAzimuth.get()))
        return kGeometryUnread;
    return kBlockRead;
}

bool WvProcL2ABR_Normal::LogBlockRead(int read) const
{
    if (read > 0) {
        WriteCorrectionLog("Cannot read L1B band %d", read);
        return false;
    }
    WriteCorrectionLog("%s", "L1B file Loaded");
    if (read == kGeometryUnread) {
        WriteCorrectionLog("%s", "Cannot read the geometry files");
        return false;
    }
    WriteCorrectionLog("%s", "Mask file Loaded");
    WriteCorrectionLog("%s", "CosSZA file Loaded");
    WriteCorrectionLog("%s", "CosVZA file Loaded");
    return true;
}

WvDataSetL2* WvProcL2ABR_Normal::StreamSet(int product) const
{
    return product == kRrs ? m_step->m_pL2P : m_step->m_pL2A;
}

// Opens the streams of every band's products; their rows come from the
// corrected planes and the solar cosines while the block loop fills them.
bool WvProcL2ABR_Normal::OpenStreams(const std::shared_ptr<float[]>* corrected, const std::shared_ptr<float[]>& cosine,
                                     BandStreams* streams, Streams& all)
{
    const std::vector<CString> suffixes =
        m_step->OutputSuffixes(kMode, OptionBit(), WvProcL2ABR::GetProcessModeName(kMode));
    for (int b = 0; b < std::min(kImagerBands, m_step->GetBandCount()); ++b)
        for (int k = 0; k < kStreamedProducts; ++k) {
            const WvDataSet::StreamRows rows =
                ProductRows(k, corrected[b], cosine, cWvProcL2ABR_DefaultAC::kF0[b], m_fill, m_xdim);
            for (const CString& suffix : suffixes) {
                auto stream = StreamSet(k)->OpenProductStream(kStreamed[k].firstId + b, m_step->m_nStart,
                                                              m_step->m_nEdge, suffix, rows, kStreamed[k].name, b);
                if (stream == nullptr) {
                    m_step->SendWriteFailure(kStreamed[k].name, b);
                    return false;
                }
                streams[b][k].push_back(stream);
                all.push_back(std::move(stream));
            }
        }
    return true;
}

// Puts the band's products in place behind their rows, the pictures of nLw
// and Lw drawn from `plane` (the window's scratch), in the order the
// products were written whole before.
bool WvProcL2ABR_Normal::CloseBandStreams(int band, const BandStreams& streams, const float* rrs,
                                          const float* cosine, float* plane)
{
    const size_t n = static_cast<size_t>(m_xdim) * m_ydim;
    const WvDataSet::QueuedPicture picture{m_imageFormat, m_jpegFlag, m_step->m_pMaskBuffer};
    for (int k = 0; k < kStreamedProducts; ++k) {
        if (WvProcess::IsForceStop())
            return false;
        if (k == kNLw)
            ScaleValid(rrs, plane, nullptr, cWvProcL2ABR_DefaultAC::kF0[band], m_fill, n);
        else if (k == kLw)
            ScaleValid(plane, plane, cosine, 0.0f, m_fill, n);
        // Rrs goes without a picture.
        for (const auto& stream : streams[k])
            if (!StreamSet(k)->CloseProductStream(stream, k == kRrs ? rrs : plane, k == kRrs ? nullptr : &picture)) {
                m_step->SendWriteFailure(kStreamed[k].name, band);
                return false;
            }
        SendBandWritten(kStreamed[k].line, band);
    }
    return true;
}

// The block loop. A block that fails ends the run before any file is put
// in place; the products' rows are written while later blocks are corrected.
bool WvProcL2ABR_Normal::Process()
{
    const int year = m_scanTime.GetYear(), month = m_scanTime.GetMonth(), day = m_scanTime.GetDay();
    const int hour = m_scanTime.GetHour(), minute = m_scanTime.GetMinute(), second = m_scanTime.GetSecond();
    WriteCorrectionLog("scan time : %d / %d / %d   %d : %d : %d", year, month, day, hour, minute, second);
    const size_t blockPixels = static_cast<size_t>(std::min(kBlockRows, m_ydim)) * m_xdim;
    const size_t n = static_cast<size_t>(m_xdim) * m_ydim;
    BlockInputs inputs[2];
    std::unique_ptr<float[]> output;
    // Shared with the streams that write their rows.
    std::shared_ptr<float[]> corrected[kImagerBands];
    std::shared_ptr<float[]> cosine;
    std::unique_ptr<unsigned char[]> mask;
    try {
        for (BlockInputs& in : inputs) {
            in.radiance = Buffer<float>(kImagerBands * blockPixels);
            in.mu0 = Buffer<float>(blockPixels);
            in.mu = Buffer<float>(blockPixels);
            in.phi = Buffer<float>(blockPixels);
            in.sunAzimuth = Buffer<float>(blockPixels);
        }
        output = Buffer<float>(kImagerBands * blockPixels);
        mask = Buffer<unsigned char>(n);
        for (auto& band : corrected)
            band = std::make_shared_for_overwrite<float[]>(n);
        cosine = std::make_shared_for_overwrite<float[]>(n);
    } catch (const std::bad_alloc&) {
        WriteCorrectionLog("%s", "Memory Allocation failed");
        return false;
    }
    BandStreams streams[kImagerBands];
    Streams all;
    if (!OpenStreams(corrected, cosine, streams, all))
        return false;

    {
        cWvProcL2ABR_DefaultAC correction;
        const std::string lutRoot = m_lutRoot.GetString();
        // The tables, once for every block, load while the first block is
        // read; a table that failed fails the block's Run with its report.
        std::future<int> firstBlock = std::async(std::launch::async | std::launch::deferred, [&] {
            return m_ydim > 0 ? ReadBlock(0, std::min(kBlockRows, m_ydim), inputs[0], mask.get()) : kBlockRead;
        });
        correction.LoadTables(lutRoot);
        int read = firstBlock.get();
        for (int start = 0, k = 0; start < m_ydim; start += kBlockRows, ++k) {
            if (WvProcess::IsForceStop())
                return false;
            const int rows = std::min(kBlockRows, m_ydim - start);
            const size_t count = static_cast<size_t>(rows) * m_xdim;
            const size_t first = static_cast<size_t>(start) * m_xdim;
            unsigned char* const blockMask = mask.get() + first;
            WriteCorrectionLog("%d : %d", start, rows);
            if (!LogBlockRead(read))
                return false;
            // The next block comes from the files while this one is
            // corrected; the future waits for it however the loop is left.
            std::future<int> ahead;
            if (const int next = start + kBlockRows; next < m_ydim)
                ahead = std::async(std::launch::async | std::launch::deferred,
                                   [this, next, nextRows = std::min(kBlockRows, m_ydim - next),
                                    &nextInputs = inputs[(k + 1) % 2], rowsMask = mask.get()] {
                                       return ReadBlock(next, nextRows, nextInputs, rowsMask);
                                   });
            BlockInputs& in = inputs[k % 2];
            correction.SetBlock(m_xdim, rows, m_l1bFill, m_fill, year, month, day, hour, minute, second, "",
                                lutRoot.c_str(), in.radiance.get(), blockMask, in.mu0.get(), in.mu.get(),
                                in.phi.get(), output.get());
            if (!correction.Run()) {
                WriteCorrectionLog("Block %d : %d failed", start, rows);
                return false;
            }
            const float* const planes = output.get();
            const float* const mu0 = in.mu0.get();
            float* bands[kImagerBands];
            for (int b = 0; b < kImagerBands; ++b)
                bands[b] = corrected[b].get() + first;
            float* const cosines = cosine.get() + first;
            if (!wvproc::ForEachPixelChunk(static_cast<int64_t>(count), [=](int64_t begin, int64_t end) {
                    for (int b = 0; b < kImagerBands; ++b)
                        std::copy(planes + b * count + begin, planes + b * count + end, bands[b] + begin);
                    std::copy(mu0 + begin, mu0 + end, cosines + begin);
                }))
                return false;
            if (!WvDataSet::QueueStreamRows(all, start + rows))
                return false;  // told with the failed write when the step ends
            read = ahead.valid() ? ahead.get() : kBlockRead;
        }
    }
    inputs[0] = {};
    inputs[1] = {};
    output.reset();

    if (!WriteMaskImage(mask.get()))
        return false;
    mask.reset();
    std::unique_ptr<float[]> plane;
    try {
        plane = Buffer<float>(n);
    } catch (const std::bad_alloc&) {
        WriteCorrectionLog("%s", "Memory allocation failed");
        return false;
    }
    for (int b = 0; b < kImagerBands; ++b) {
        if (b >= m_step->GetBandCount() ||
            !CloseBandStreams(b, streams[b], corrected[b].get(), cosine.get(), plane.get()))
            return false;
        // The plane goes with its streams' last rows.
        corrected[b].reset();
        streams[b] = {};
    }
    all.clear();
    WriteCorrectionLog("%s", "Generate L2C file");
    if (!GenerateRayleighCorrected(cosine.get(), plane.get())) {
        WriteCorrectionLog("%s", "L2C generation is failed");
        return false;
    }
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
    if (!ReadViewGeometry(0, m_ydim, mu.get(), phi.get(), radiance.get())) {
        WriteCorrectionLog("%s", "Cannot read the geometry files");
        return false;
    }
    // Without its table the product would not be Rayleigh-corrected at all.
    cL2Gen_Rayleigh rayleigh;
    const CString tablePath = m_lutRoot + "Rayleigh/LUT_Ray.lut";
    if (!rayleigh.SetRayleighReflectanceLUTPath(tablePath.GetString()))
        return false;
    for (int b = 0; b < kImagerBands; ++b) {
        if (!ReadRadiance(b, 0, m_ydim, radiance.get()))
            return false;
        const float f0 = cWvProcL2ABR_DefaultAC::kF0[b] * static_cast<float>(factor);
        const float tau = cWvProcL2ABR_DefaultAC::kTauR[b] / 2 + cWvProcL2ABR_DefaultAC::kTauOz[b];
        platform::ForEachChunk(static_cast<int64_t>(n), kChunk, [&](int64_t begin, int64_t end) {
            for (int64_t p = begin; p < end; ++p) {
                const float l = radiance[p];
                // A missing radiance (the level-1B fill) would give a negative
                // reflectance that looks like data.
                if (!(mu0[p] >= 0.1f) || !(mu[p] >= 0.1f) || l < 0.0f || l >= 99999.8984375f || l == m_l1bFill) {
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
    if (!(m_step->*writer)(kMode, OptionBit(), band, buffer, m_imageFormat, m_jpegFlag,
                           WvProcL2ABR::GetProcessModeName(kMode)))
        return 0;
    SendBandWritten(line, band);
    return 1;
}

int WvProcL2ABR_Normal::OptionBit() const { return WvProcess::IsEnableOption(m_step->GetOptionMask(), kMode); }

void WvProcL2ABR_Normal::SendBandWritten(const char* line, int band) const
{
    m_step->SendProgressEx("It was over to write a %s%d", line, band + 1);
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
