// One run of the dust stages: tables, per-pixel geometry, mask, the pieces
// of cells into the AOT and FMF mosaics, and both expanded to the window.
#include "WvProc/WvDustGeometry.h"
#include "WvProc/WvDustGeometryStage.h"
#include "WvProc/WvDustLut.h"
#include "WvProc/WvDustMask.h"
#include "WvProc/WvDustRetrieval.h"
#include "WvProc/WvPixelLoop.h"
#include "WvProc/WvProcL2Dust.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <platform/bigblock.h>
#include <platform/inputfile.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kCellWindow = 12;  // cells per piece: the window in steps of 12 pixels
constexpr float kNotAveraged = 1.0f;  // land sum of a cell whose position was never averaged: no retrieval
constexpr int kStripes = 6;  // of latitude and longitude rows, read while the angles of the stripe before are made

// Asks the kernel to read the input files into the page cache, one after
// the other in the order the stages need them, while the stages compute:
// the bands are read long after the run starts, and a file read whole
// from the front arrives faster than the chunks the reads ask for. Only a
// hint: a file it cannot open is read when needed, as always.
class ReadAhead {
public:
    explicit ReadAhead(std::vector<std::string> files)
    {
        if (files.empty())
            return;
        try {
            m_thread = std::thread([files = std::move(files)] {
                for (const std::string& file : files) {
                    const platform::InputFile held(file);
                    if (held.Open())
                        ::posix_fadvise(held.Descriptor(), 0, 0, POSIX_FADV_WILLNEED);
                }
            });
        } catch (const std::system_error&) {
            // No thread: the reads go as they would without the hint.
        }
    }
    ~ReadAhead()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

private:
    std::thread m_thread;
};

// The files a run reads, in the order it reads them; none for a window
// smaller than the grid, which reads only parts of them.
std::vector<std::string> InputFiles(WvDataSetL2* geometry, WvDataSetL1B* l1b, const int* edge)
{
    using namespace WvProductId;
    std::vector<std::string> files;
    if (edge[0] != l1b->GetXDim() || edge[1] != l1b->GetYDim())
        return files;
    for (int id : {L2P_LAT, L2P_LON, L2P_LANDMASK})
        files.emplace_back(geometry->MakeGridFileName(id, "", "he5").GetString());
    files.emplace_back(l1b->GetFileName().GetString());
    return files;
}

}  // namespace

class WvProcL2Dust::Run {
public:
    Run(WvProcL2Dust& step, int rateX, int rateY, float fill)
        : m_step(step), m_rateX(rateX), m_rateY(rateY), m_fill(fill), m_w(step.m_nEdge[0]), m_h(step.m_nEdge[1]),
          m_geometry(step.m_pL1B, step.m_pGeometry, step.m_nStart, step.m_nEdge)
    {
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    int Execute(CTime scanTime);

private:
    // Radiances read on a helper thread while the run computes. One that
    // fails there is read again, and reported, when it is first needed.
    struct Reading {
        std::vector<int> bands;
        std::unique_ptr<bool[]> read;
        // W x H arrays done with, whose memory the bands take before any
        // fresh (fresh pages cost their first touch).
        std::vector<WvArrayIDL<float>> spare;
        std::jthread thread;
    };
    // `first`, when given, runs on the helper thread before the bands; the
    // bands are not read when it fails.
    void StartReading(std::initializer_list<int> bands, Reading* reading,
                      std::function<bool(const std::stop_token&)> first = {});
    // Waits for the reads; true when every band was read.
    bool JoinReading(Reading* reading);
    // Makes the read radiances reflectances, after JoinReading.
    int ReflectRead(Reading* reading);
    int FinishReading(Reading* reading)
    {
        JoinReading(reading);
        return ReflectRead(reading);
    }
    // The last bands read on the helper, two into the memory of latitude
    // and longitude, done with once the positions are averaged.
    void StartLateReading(Reading* late);
    // The tables, while the pages of the angles' arrays are brought in on
    // the cores that would otherwise wait for the first stripe.
    int ReadTables();
    // Starts reading latitude, longitude, land mask and the first bands on
    // the helper; BuildGeometry makes the angles of the stripes as they come.
    int StartGeometry(Reading* early);
    int BuildGeometry(CTime scanTime, Reading* early);
    int ReadBand(int band, WvArrayIDL<float>* out);
    // The band's reflectance, read on first use and kept for the run; null
    // after the read's report.
    const WvArrayIDL<float>* Band(int band);
    void Layout();
    // The mean positions and land sums of every piece's cells, made at
    // once so that the memory of latitude and longitude can take the last
    // bands.
    int Averages();
    int Pieces();
    int Piece(int posL, int posM);
    int CellGeometry(WvArrayIDL<float>& cellLon, WvArrayIDL<float>& cellLat, WvArrayIDL<float>* solarZenith,
                     WvArrayIDL<float>* satelliteZenith, WvArrayIDL<float>* relativeAzimuth,
                     WvArrayIDL<float>* scattering);
    int WriteCells(int posL, int posM, const WvArrayIDL<float>& aot, const WvArrayIDL<float>& fmfStep,
                   const WvArrayIDL<float>& ssaClass);
    int Output();

    WvProcL2Dust& m_step;
    const int m_rateX, m_rateY;
    const float m_fill;
    const int m_w, m_h;
    WvDustGeometryStage m_geometry;
    WvDustLut m_lut;
    WvArrayIDL<unsigned char> m_mask;
    WvArrayIDL<float> m_bands[WvDustLut::kBands];
    WvArrayIDL<float> m_lat, m_lon;
    WvArrayIDL<unsigned char> m_land;  // as stored: bytes
    // The cells of every piece at their places, wm x hm each.
    WvArrayIDL<float> m_aot, m_fmf;
    // Latitude and longitude read in stripes of rows while the angles of
    // the stripes before are made; then the land mask.
    struct Stripes {
        std::mutex mutex;
        std::condition_variable changed;
        int read = 0;  // stripes read
        bool failed = false;
        int land = -1;  // the land mask: 1 read, 0 failed, -1 not yet
        bool reserved = false;  // the bands' memory is made and its pages are in
    } m_stripes;
    // Per piece (posM * numL + posL): cell longitude, latitude, land sum.
    struct PieceCells {
        WvArrayIDL<float> lon, lat, land;
    };
    std::vector<PieceCells> m_cells;
    // Piece layout.
    int m_nx = 0, m_ny = 0, m_numL = 0, m_numM = 0, m_rangeL = 0, m_rangeM = 0, m_wm = 0, m_hm = 0;
};

int WvProcL2Dust::GenerateL2_sub(int rateX, int rateY, float fill, CTime scanTime)
{
    if (rateX < 1 || rateY < 1)
        return 0;
    Run run(*this, rateX, rateY, fill);
    return run.Execute(scanTime);
}

int WvProcL2Dust::Run::ReadBand(int band, WvArrayIDL<float>* out)
{
    if (m_geometry.ReadL1B(band, out, m_geometry.GetScene().earthSun))
        return 1;
    if (IsForceStop())
        return 0;
    CString name;
    name.Format("L1B_BAND_%d", band);
    m_step.SendErrorLoadImage(name, -1);
    return 0;
}

const WvArrayIDL<float>* WvProcL2Dust::Run::Band(int band)
{
    if (band < 1 || band > WvDustLut::kBands)
        return nullptr;
    WvArrayIDL<float>& kept = m_bands[band - 1];
    if (!kept.IsValid() && (!kept.Create2DForOverwrite(m_w, m_h) || !ReadBand(band, &kept))) {
        kept.Free();
        return nullptr;
    }
    return &kept;
}

void WvProcL2Dust::Run::StartReading(std::initializer_list<int> bands, Reading* reading,
                                     std::function<bool(const std::stop_token&)> first)
{
    reading->bands.assign(bands);
    reading->read.reset(new (std::nothrow) bool[bands.size()]());
    try {
        reading->thread = std::jthread([this, reading, first](const std::stop_token& stop) {
            if (first && !first(stop))
                return;
            for (size_t i = 0; reading->read && i < reading->bands.size() && !stop.stop_requested(); ++i) {
                WvArrayIDL<float>& band = m_bands[reading->bands[i] - 1];
                if (!band.IsValid() && !reading->spare.empty()) {
                    band = std::move(reading->spare.back());
                    reading->spare.pop_back();
                }
                reading->read[i] = (band.IsValid() || band.Create2DForOverwrite(m_w, m_h)) &&
                                   m_geometry.ReadL1B(reading->bands[i], &band);
            }
        });
    } catch (const std::system_error&) {
        // No thread: `first` runs here and the bands are read when first needed.
        if (first)
            first(std::stop_token());
    }
}

bool WvProcL2Dust::Run::JoinReading(Reading* reading)
{
    if (reading->thread.joinable())
        reading->thread.join();
    reading->spare.clear();
    for (size_t i = 0; i < reading->bands.size(); ++i)
        if (!reading->read || !reading->read[i])
            return false;
    return true;
}

void WvProcL2Dust::Run::StartLateReading(Reading* late)
{
    try {
        for (WvArrayIDL<float>* done : {&m_lat, &m_lon})
            late->spare.push_back(std::move(*done));
    } catch (const std::bad_alloc&) {
        // The bands take fresh memory.
    }
    m_land.Free();
    StartReading({2, 4, 6, 7}, late);
}

int WvProcL2Dust::Run::ReflectRead(Reading* reading)
{
    int read[WvDustLut::kBands];
    WvArrayIDL<float>* radiances[WvDustLut::kBands];
    int count = 0;
    for (size_t i = 0; i < reading->bands.size(); ++i) {
        const int b = reading->bands[i];
        WvArrayIDL<float>& band = m_bands[b - 1];
        if (!reading->read || !reading->read[i]) {
            band.Free();
            continue;
        }
        read[count] = b;
        radiances[count++] = &band;
    }
    return count == 0 || m_geometry.Reflect(read, radiances, count, m_geometry.GetScene().earthSun);
}

int WvProcL2Dust::Run::StartGeometry(Reading* early)
{
    if (!m_lat.Create2DForOverwrite(m_w, m_h) || !m_lon.Create2DForOverwrite(m_w, m_h) ||
        !m_land.Create2DForOverwrite(m_w, m_h))
        return 0;
    // The helper reads latitude and longitude in stripes, the land mask,
    // then the radiances of the bands the mask tests; those become
    // reflectances once the solar zeniths are there.
    const int rows = (m_h + kStripes - 1) / kStripes;
    StartReading({8, 3, 1, 5}, early, [this, rows](const std::stop_token& stop) {
        for (int first = 0; first < m_h; first += rows) {
            const bool read = !stop.stop_requested() && m_geometry.ReadLatLonRows(&m_lat, &m_lon, first,
                                                                                  std::min(m_h, first + rows));
            std::lock_guard lock(m_stripes.mutex);
            m_stripes.failed = !read;
            m_stripes.read += read ? 1 : 0;
            m_stripes.changed.notify_all();
            if (!read)
                return false;
        }
        const bool land = m_geometry.ReadLand(&m_land);
        std::unique_lock lock(m_stripes.mutex);
        m_stripes.land = land ? 1 : 0;
        m_stripes.changed.notify_all();
        // The bands go into the memory ReadTables makes ready; run here
        // without a thread of its own (no stop possible), this reads none.
        if (stop.stop_possible())
            m_stripes.changed.wait(lock, [this] { return m_stripes.reserved; });
        return land;
    });
    return 1;
}

int WvProcL2Dust::Run::ReadTables()
{
    // Also the memory of the bands that latitude and longitude will not
    // lend: fresh pages cost the helper, which reads into them, more than
    // the copying.
    const auto reserve = [this] {
        m_geometry.ReserveAngles();
        for (int b : {8, 3, 1, 5, 6, 7}) {
            WvArrayIDL<float>& band = m_bands[b - 1];
            if (band.Create2DForOverwrite(m_w, m_h))
                platform::TouchBlock(band.GetBuffer(), static_cast<size_t>(band.GetCount()) * sizeof(float));
        }
        std::lock_guard lock(m_stripes.mutex);
        m_stripes.reserved = true;
        m_stripes.changed.notify_all();
    };
    std::thread reserving;
    try {
        reserving = std::thread(reserve);
    } catch (const std::system_error&) {
        // No thread: the pages are brought in before the tables are read.
        reserve();
    }
    const int read = m_lut.ReadLut(m_step.m_tables);
    if (reserving.joinable())
        reserving.join();
    return read;
}

int WvProcL2Dust::Run::BuildGeometry(CTime scanTime, Reading* early)
{
    if (!m_geometry.BeginAngles(scanTime))
        return 0;
    const int rows = (m_h + kStripes - 1) / kStripes;
    for (int stripe = 0, first = 0; first < m_h; ++stripe, first += rows) {
        {
            std::unique_lock lock(m_stripes.mutex);
            m_stripes.changed.wait(lock, [&] { return m_stripes.read > stripe || m_stripes.failed; });
            if (m_stripes.read <= stripe)
                break;
        }
        if (!m_geometry.MakeAngleRows(m_lat, m_lon, first, std::min(m_h, first + rows)))
            return 0;
    }
    // The bands may still be coming; the land mask is there or failed.
    bool read = false;
    {
        std::unique_lock lock(m_stripes.mutex);
        m_stripes.changed.wait(lock, [&] { return m_stripes.land >= 0 || m_stripes.failed; });
        read = m_stripes.read * rows >= m_h && m_stripes.land == 1;
    }
    if (read)
        return 1;
    // The helper has stopped: what it left unread it named.
    early->thread = {};
    if (!m_geometry.GetMissingProduct().IsEmpty())
        m_step.SendErrorLoadImage(m_geometry.GetMissingProduct(), -1);
    return 0;
}

int WvProcL2Dust::Run::Execute(CTime scanTime)
{
    if (m_w < kCellWindow || m_h < kCellWindow) {
        m_step.SendErrorMessage("The window %d x %d is smaller than one cell of 12 x 12 pixels", m_w, m_h);
        return 0;
    }
    const ReadAhead readAhead(InputFiles(m_step.m_pGeometry, m_step.m_pL1B, m_step.m_nEdge));
    Reading early, late;
    Layout();
    // The tables are read while the first stripe comes; the cell positions
    // are averaged while the first bands come.
    if (!StartGeometry(&early) || !ReadTables() || !BuildGeometry(scanTime, &early) || !Averages())
        return 0;
    // The other bands come while the first become reflectances and the mask
    // is made. Those the mask tests are there first: one that failed on the
    // helper this thread reads again, before the helper reads the set anew.
    const bool allRead = JoinReading(&early);
    if (allRead)
        StartLateReading(&late);
    if (!ReflectRead(&early))
        return 0;
    for (int b : {8, 3, 1, 5})
        if (!Band(b))
            return 0;
    if (!allRead)
        StartLateReading(&late);
    WvDustMask mask;
    const int made = mask.Make(m_lut, m_geometry.GetSolarZenith(), m_geometry.GetSatelliteZenith(),
                               m_geometry.GetRelativeAzimuth(), [this](int band) { return Band(band); }, &m_mask);
    m_geometry.ReleaseViewAngles();
    if (!made || !FinishReading(&late))
        return 0;
    // Every band's reflectance while the solar zeniths are at hand; a pixel
    // missing any of them is not usable.
    const WvArrayIDL<float>* bands[WvDustLut::kBands];
    for (int b = 1; b <= WvDustLut::kBands; ++b)
        if (!(bands[b - 1] = Band(b)))
            return 0;
    if (!WvDustMask::DropMissing(bands, &m_mask))
        return 0;
    m_geometry.Release();
    if (!Pieces())
        return 0;
    m_mask.Free();
    m_cells.clear();
    return Output();
}

void WvProcL2Dust::Run::Layout()
{
    m_nx = m_w / kCellWindow;
    m_ny = m_h / kCellWindow;
    m_numL = (kCellWindow + m_rateX - 1) / m_rateX;
    m_numM = (kCellWindow + m_rateY - 1) / m_rateY;
    m_rangeL = m_nx * (m_rateX >= kCellWindow ? kCellWindow : m_rateX);
    m_rangeM = m_ny * (m_rateY >= kCellWindow ? kCellWindow : m_rateY);
    m_wm = m_nx * m_numL;
    m_hm = m_ny * m_numM;
}

int WvProcL2Dust::Run::Averages()
{
    try {
        m_cells.resize(static_cast<size_t>(m_numL) * static_cast<size_t>(m_numM));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int posM = 0; posM < m_numM; ++posM) {
        for (int posL = 0; posL < m_numL; ++posL) {
            if (IsForceStop())
                return 0;
            PieceCells& c = m_cells[static_cast<size_t>(posM) * m_numL + posL];
            if (!c.lon.Create2D(m_nx, m_ny) || !c.lat.Create2D(m_nx, m_ny) || !c.land.Create2D(m_nx, m_ny))
                return 0;
            std::fill_n(c.land.GetBuffer(), c.land.GetCount(), kNotAveraged);
            if (!MakeAverage(m_lat, m_lon, m_land, &c.lon, &c.lat, &c.land, posM, m_rangeM, m_rateY, posL, m_rangeL,
                             m_rateX))
                return 0;
        }
    }
    return 1;
}

int WvProcL2Dust::Run::Pieces()
{
    m_step.SendProgressEx("rateX: %d", m_rateX);
    m_step.SendProgressEx("rateY: %d", m_rateY);
    m_step.SendProgressEx("numOfPieceL: %d", m_numL);
    m_step.SendProgressEx("numOfPieceM: %d", m_numM);
    m_step.SendProgressEx("rangeOfPieceL: %f", static_cast<double>(m_rangeL));
    m_step.SendProgressEx("rangeOfPieceM: %f", static_cast<double>(m_rangeM));
    // The pieces together cover every cell of both mosaics.
    if (!m_aot.Create2DForOverwrite(m_wm, m_hm) || !m_fmf.Create2DForOverwrite(m_wm, m_hm))
        return 0;
    for (int posM = 0; posM < m_numM; ++posM)
        for (int posL = 0; posL < m_numL; ++posL)
            if (!Piece(posL, posM))
                return 0;
    return 1;
}

int WvProcL2Dust::Run::Piece(int posL, int posM)
{
    if (IsForceStop())
        return 0;
    m_step.SendProgressEx("posL: %d", posL);
    m_step.SendProgressEx("posM: %d", posM);

    PieceCells& piece = m_cells[static_cast<size_t>(posM) * m_numL + posL];
    m_step.SendProgress(CString("Makes the average. (lat, lon, land_mask)"));

    WvArrayIDL<float> cells;
    if (!cells.Create3D(m_nx, m_ny, WvDustLut::kBands))
        return 0;
    for (int c = 0; c < cells.GetCount(); ++c)
        cells.GetBuffer()[c] = m_fill;
    BlockRanks ranks;
    if (!RankBlocks(Band(WvDustLut::kBands), &m_mask, m_nx, m_ny, m_rateX, m_rateY, posL, posM, &ranks))
        return 0;
    for (int b = 1; b <= WvDustLut::kBands; ++b) {
        m_step.SendProgressEx("Make ref_%d", b);
        if (!MakeRefAll(b, Band(b), ranks, &cells))
            return 0;
    }

    WvArrayIDL<float> solarZenith, satelliteZenith, relativeAzimuth, scattering;
    if (!CellGeometry(piece.lon, piece.lat, &solarZenith, &satelliteZenith, &relativeAzimuth, &scattering))
        return 0;
    WvDustCells in;
    in.reflectance = &cells;
    in.land = &piece.land;
    in.solarZenith = &solarZenith;
    in.satelliteZenith = &satelliteZenith;
    in.relativeAzimuth = &relativeAzimuth;
    in.scattering = &scattering;
    WvArrayIDL<float> aot, fmfStep, ssaClass;
    if (!WvDustRetrieval::Retrieve(m_lut, in, m_fill, &aot, &fmfStep, &ssaClass))
        return 0;
    return WriteCells(posL, posM, aot, fmfStep, ssaClass);
}

int WvProcL2Dust::Run::CellGeometry(WvArrayIDL<float>& cellLon, WvArrayIDL<float>& cellLat,
                                    WvArrayIDL<float>* solarZenith, WvArrayIDL<float>* satelliteZenith,
                                    WvArrayIDL<float>* relativeAzimuth, WvArrayIDL<float>* scattering)
{
    const WvDustSceneTime& scene = m_geometry.GetScene();
    if (!solarZenith->Create2D(m_nx, m_ny) || !satelliteZenith->Create2D(m_nx, m_ny) ||
        !relativeAzimuth->Create2D(m_nx, m_ny) || !scattering->Create2D(m_nx, m_ny) ||
        cellLon.GetCount() != solarZenith->GetCount() || cellLat.GetCount() != solarZenith->GetCount())
        return 0;
    // The cells' angles as the pixels' (AnglesPixel is the solar and the
    // satellite angles apart, bit for bit), on every core.
    const WvDustGeometry::Sun sun = WvDustGeometry::SunOf(scene.month, scene.day, scene.year, scene.decimalHour);
    const float* lo = cellLon.GetBuffer();
    const float* la = cellLat.GetBuffer();
    float* ts = solarZenith->GetBuffer();
    float* tv = satelliteZenith->GetBuffer();
    float* phi = relativeAzimuth->GetBuffer();
    float* theta = scattering->GetBuffer();
    return wvproc::ForEachPixelChunk(solarZenith->GetCount(), [&](int64_t begin, int64_t end) {
        for (int64_t c = begin; c < end; ++c) {
            WvDustGeometry::AnglesPixel(sun, lo[c], la[c], &ts[c], &tv[c], &phi[c]);
            theta[c] = WvDustGeometry::ScatteringAngle(ts[c], tv[c], phi[c]);
        }
    }) ? 1 : 0;
}

int WvProcL2Dust::Run::WriteCells(int posL, int posM, const WvArrayIDL<float>& aot, const WvArrayIDL<float>& fmfStep,
                                  const WvArrayIDL<float>& ssaClass)
{
    WvArrayIDL<float> fmf;
    if (!MakeFMFFromIndex(m_nx, &fmfStep, &ssaClass, &fmf, m_fill))
        return 0;
    const int64_t column = static_cast<int64_t>(posL) * m_nx;
    for (int y = 0; y < m_ny; ++y) {
        const int64_t cell = static_cast<int64_t>(y) * m_nx;
        const int64_t at = column + static_cast<int64_t>(m_wm) * (static_cast<int64_t>(posM) * m_ny + y);
        std::copy_n(aot.GetBuffer() + cell, m_nx, m_aot.GetBuffer() + at);
        std::copy_n(fmf.GetBuffer() + cell, m_nx, m_fmf.GetBuffer() + at);
    }
    return 1;
}

int WvProcL2Dust::Run::Output()
{
    m_step.SendProgress(CString("Make FMF for Projection"));
    m_step.SendProgress(CString("Expand AOD and FMF to 5567 * 5685 size"));
    // The memory of the first two bands, already in place, takes both
    // images. AOT is queued before FMF is expanded, so that the writer
    // starts on it at once; the pictures are still drawn nearly together.
    WvArrayIDL<float> aot = std::move(m_bands[0]), fmf = std::move(m_bands[1]);
    for (WvArrayIDL<float>& band : m_bands)
        band.Free();
    const int cols = m_w / m_rateX, rows = m_h / m_rateY;
    if (!aot.IsValid() || !fmf.IsValid() || !ExpandByBlock(&m_aot, &aot, cols, rows, m_rateX, m_rateY, m_fill))
        return 0;
    m_aot.Free();
    if (!m_step.WriteAOT(&aot) || !ExpandByBlock(&m_fmf, &fmf, cols, rows, m_rateX, m_rateY, m_fill))
        return 0;
    m_fmf.Free();
    return m_step.WriteFMF(&fmf);
}
