// One run of the dust stages: tables, per-pixel geometry, mask, the pieces
// of cells into three mosaic files, and AOT and FMF expanded to the window.
#include "WvProc/WvDustArrayFile.h"
#include "WvProc/WvDustGeometry.h"
#include "WvProc/WvDustGeometryStage.h"
#include "WvProc/WvDustLut.h"
#include "WvProc/WvDustMask.h"
#include "WvProc/WvDustRetrieval.h"
#include "WvProc/WvProcL2Dust.h"

#include <platform/tempfile.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kCellWindow = 12;  // cells per piece: the window in steps of 12 pixels
constexpr int kClasses = 4;
constexpr float kNotAveraged = 1.0f;  // land sum of a cell whose position was never averaged: no retrieval

// A raw float file written cell row by cell row at known places.
class MosaicFile {
public:
    ~MosaicFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Open(const std::string& path)
    {
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        return m_fd >= 0;
    }
    // count floats at float index `at`, little-endian as the host (x86-64, ARM64).
    bool Write(const float* values, int count, int64_t at)
    {
        const char* p = reinterpret_cast<const char*>(values);
        size_t left = static_cast<size_t>(count) * sizeof(float);
        off_t offset = static_cast<off_t>(at * static_cast<int64_t>(sizeof(float)));
        while (left > 0) {
            const ssize_t n = ::pwrite(m_fd, p, left, offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            p += n;
            left -= static_cast<size_t>(n);
            offset += n;
        }
        return true;
    }
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd >= 0 && ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

}  // namespace

class WvProcL2Dust::Run {
public:
    Run(WvProcL2Dust& step, int rateX, int rateY, float fill)
        : m_step(step), m_rateX(rateX), m_rateY(rateY), m_fill(fill), m_w(step.m_nEdge[0]), m_h(step.m_nEdge[1]),
          m_geometry(step.m_pL1B, step.m_pGeometry, step.m_nStart, step.m_nEdge)
    {
    }
    // The private folder and everything in it go, whatever the outcome.
    ~Run()
    {
        if (!m_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    int Execute(CTime scanTime, const CString& tempFolder);

private:
    int MakeFolder(const CString& tempFolder);
    int ReadBand(int band, WvArrayIDL<float>* out);
    // The band's reflectance, read on first use and kept for the run; null
    // after the read's report.
    const WvArrayIDL<float>* Band(int band);
    int Pieces();
    int Piece(int posL, int posM);
    int CellGeometry(WvArrayIDL<float>& cellLon, WvArrayIDL<float>& cellLat, WvArrayIDL<float>* solarZenith,
                     WvArrayIDL<float>* satelliteZenith, WvArrayIDL<float>* relativeAzimuth,
                     WvArrayIDL<float>* scattering);
    int WriteCells(int posL, int posM, const WvArrayIDL<float>& aot, const WvArrayIDL<float>& fmfStep,
                   const WvArrayIDL<float>& ssaClass);
    int Output();
    int ReadMosaic(WvArrayIDL<float>* array, int depth, const std::string& path);

    WvProcL2Dust& m_step;
    const int m_rateX, m_rateY;
    const float m_fill;
    const int m_w, m_h;
    WvDustGeometryStage m_geometry;
    WvDustLut m_lut;
    WvArrayIDL<unsigned char> m_mask;
    WvArrayIDL<float> m_bands[WvDustLut::kBands];
    WvArrayIDL<float> m_lat, m_lon, m_land;
    std::filesystem::path m_folder;
    std::string m_solarZenithFile, m_aotFile, m_fmfIndexFile, m_ssaClassFile;
    MosaicFile m_aot, m_fmfIndex, m_ssaClass;
    // Piece layout.
    int m_nx = 0, m_ny = 0, m_numL = 0, m_numM = 0, m_rangeL = 0, m_rangeM = 0, m_wm = 0, m_hm = 0;
};

int WvProcL2Dust::GenerateL2_sub(int rateX, int rateY, float fill, CTime scanTime, CString tempFolder)
{
    if (rateX < 1 || rateY < 1)
        return 0;
    Run run(*this, rateX, rateY, fill);
    return run.Execute(scanTime, tempFolder);
}

int WvProcL2Dust::Run::MakeFolder(const CString& tempFolder)
{
    const std::string folder = platform::MakeTempDir("DUS", tempFolder.GetString());
    if (folder.empty()) {
        m_step.SendErrorMessage("Cannot create a temporary folder in %s",
                                tempFolder.IsEmpty() ? platform::TempDir().c_str() : tempFolder.GetString());
        return 0;
    }
    m_folder = folder;
    m_solarZenithFile = (m_folder / "solz.bin").string();
    m_aotFile = (m_folder / "aot.bin").string();
    m_fmfIndexFile = (m_folder / "fmfidx.bin").string();
    m_ssaClassFile = (m_folder / "ssa.bin").string();
    return 1;
}

int WvProcL2Dust::Run::ReadBand(int band, WvArrayIDL<float>* out)
{
    if (m_geometry.ReadL1B(band, out, m_solarZenithFile.c_str(), m_geometry.GetScene().earthSun))
        return 1;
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
    if (!kept.IsValid() && (!kept.Create2D(m_w, m_h) || !ReadBand(band, &kept))) {
        kept.Free();
        return nullptr;
    }
    return &kept;
}

int WvProcL2Dust::Run::Execute(CTime scanTime, const CString& tempFolder)
{
    if (m_w < kCellWindow || m_h < kCellWindow) {
        m_step.SendErrorMessage("The window %d x %d is smaller than one cell of 12 x 12 pixels", m_w, m_h);
        return 0;
    }
    if (!MakeFolder(tempFolder) || !m_lut.ReadLut(m_step.m_tables))
        return 0;
    if (!m_geometry.Build(scanTime, m_solarZenithFile.c_str(), &m_lat, &m_lon, &m_land)) {
        if (!m_geometry.GetMissingProduct().IsEmpty())
            m_step.SendErrorLoadImage(m_geometry.GetMissingProduct(), -1);
        return 0;
    }
    WvDustMask mask;
    const int made = mask.Make(m_lut, m_geometry.GetSolarZenith(), m_geometry.GetSatelliteZenith(),
                               m_geometry.GetRelativeAzimuth(), [this](int band) { return Band(band); }, &m_mask);
    m_geometry.Release();
    if (!made || !Pieces())
        return 0;
    m_mask.Free();
    m_lat.Free();
    m_lon.Free();
    m_land.Free();
    for (WvArrayIDL<float>& band : m_bands)
        band.Free();
    return Output();
}

int WvProcL2Dust::Run::Pieces()
{
    m_nx = m_w / kCellWindow;
    m_ny = m_h / kCellWindow;
    m_numL = (kCellWindow + m_rateX - 1) / m_rateX;
    m_numM = (kCellWindow + m_rateY - 1) / m_rateY;
    m_rangeL = m_nx * (m_rateX >= kCellWindow ? kCellWindow : m_rateX);
    m_rangeM = m_ny * (m_rateY >= kCellWindow ? kCellWindow : m_rateY);
    m_wm = m_nx * m_numL;
    m_hm = m_ny * m_numM;
    m_step.SendProgressEx("rateX: %d", m_rateX);
    m_step.SendProgressEx("rateY: %d", m_rateY);
    m_step.SendProgressEx("numOfPieceL: %d", m_numL);
    m_step.SendProgressEx("numOfPieceM: %d", m_numM);
    m_step.SendProgressEx("rangeOfPieceL: %f", static_cast<double>(m_rangeL));
    m_step.SendProgressEx("rangeOfPieceM: %f", static_cast<double>(m_rangeM));
    const struct {
        MosaicFile& file;
        const std::string& path;
        const char* error;
    } mosaics[] = {{m_aot, m_aotFile, "Write AOT_fin Error"},
                   {m_fmfIndex, m_fmfIndexFile, "Write FMF idx Error"},
                   {m_ssaClass, m_ssaClassFile, "Write SSA idx Error"}};
    for (const auto& mosaic : mosaics) {
        if (!mosaic.file.Open(mosaic.path)) {
            m_step.SendErrorMessage("%s", mosaic.error);
            return 0;
        }
    }
    for (int posM = 0; posM < m_numM; ++posM)
        for (int posL = 0; posL < m_numL; ++posL)
            if (!Piece(posL, posM))
                return 0;
    for (const auto& mosaic : mosaics) {
        if (!mosaic.file.Close()) {
            m_step.SendErrorMessage("%s", mosaic.error);
            return 0;
        }
    }
    return 1;
}

int WvProcL2Dust::Run::Piece(int posL, int posM)
{
    if (IsForceStop())
        return 0;
    m_step.SendProgressEx("posL: %d", posL);
    m_step.SendProgressEx("posM: %d", posM);

    WvArrayIDL<float> cellLon, cellLat, cellLand;
    if (!cellLon.Create2D(m_nx, m_ny) || !cellLat.Create2D(m_nx, m_ny) || !cellLand.Create2D(m_nx, m_ny))
        return 0;
    for (int c = 0; c < cellLand.GetCount(); ++c)
        cellLand.GetBuffer()[c] = kNotAveraged;
    m_step.SendProgress(CString("Makes the average. (lat, lon, land_mask)"));
    if (!MakeAverage(m_lat, m_lon, m_land, &cellLon, &cellLat, &cellLand, posM, m_rangeM, m_rateY, posL, m_rangeL,
                     m_rateX))
        return 0;

    WvArrayIDL<float> cells;
    if (!cells.Create3D(m_nx, m_ny, WvDustLut::kBands))
        return 0;
    for (int c = 0; c < cells.GetCount(); ++c)
        cells.GetBuffer()[c] = m_fill;
    const WvArrayIDL<float>* key = Band(WvDustLut::kBands);
    if (!key)
        return 0;
    for (int b = 1; b <= WvDustLut::kBands; ++b) {
        m_step.SendProgressEx("Make ref_%d", b);
        const WvArrayIDL<float>* rho = Band(b);
        if (!rho || !MakeRefAll(b, rho, key, &cells, &m_mask, m_rateX, m_rateY, posL, posM))
            return 0;
    }

    WvArrayIDL<float> solarZenith, satelliteZenith, relativeAzimuth, scattering;
    if (!CellGeometry(cellLon, cellLat, &solarZenith, &satelliteZenith, &relativeAzimuth, &scattering))
        return 0;
    WvDustCells in;
    in.reflectance = &cells;
    in.land = &cellLand;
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
    WvArrayIDL<float> solarAzimuth, satelliteAzimuth;
    if (!solarZenith->Create2D(m_nx, m_ny) || !solarAzimuth.Create2D(m_nx, m_ny) ||
        !satelliteZenith->Create2D(m_nx, m_ny) || !satelliteAzimuth.Create2D(m_nx, m_ny) ||
        !relativeAzimuth->Create2D(m_nx, m_ny) || !scattering->Create2D(m_nx, m_ny))
        return 0;
    if (!WvDustGeometry::SolarAngleMTSAT(&cellLon, &cellLat, scene.month, scene.day, scene.year, scene.decimalHour,
                                         solarZenith, &solarAzimuth) ||
        !WvDustGeometry::SatelliteAngle(&cellLon, &cellLat, &satelliteAzimuth, satelliteZenith))
        return 0;
    for (int c = 0; c < solarZenith->GetCount(); ++c) {
        const float phi = WvDustGeometry::RelativeAzimuth(solarAzimuth.GetAt(c), satelliteAzimuth.GetAt(c));
        relativeAzimuth->SetAt(phi, c);
        scattering->SetAt(WvDustGeometry::ScatteringAngle(solarZenith->GetAt(c), satelliteZenith->GetAt(c), phi), c);
    }
    return 1;
}

int WvProcL2Dust::Run::WriteCells(int posL, int posM, const WvArrayIDL<float>& aot, const WvArrayIDL<float>& fmfStep,
                                  const WvArrayIDL<float>& ssaClass)
{
    const int64_t column = static_cast<int64_t>(posL) * m_nx;
    for (int y = 0; y < m_ny; ++y) {
        const int64_t row = static_cast<int64_t>(posM) * m_ny + y;
        if (!m_aot.Write(aot.GetBuffer() + static_cast<int64_t>(y) * m_nx, m_nx, column + m_wm * row)) {
            m_step.SendErrorMessage("%s", "Write AOT_fin Error");
            return 0;
        }
        if (!m_ssaClass.Write(ssaClass.GetBuffer() + static_cast<int64_t>(y) * m_nx, m_nx, column + m_wm * row)) {
            m_step.SendErrorMessage("%s", "Write SSA idx Error");
            return 0;
        }
        for (int c = 0; c < kClasses; ++c) {
            const float* values = fmfStep.GetBuffer() + (static_cast<int64_t>(c) * m_ny + y) * m_nx;
            if (!m_fmfIndex.Write(values, m_nx, column + m_wm * (row + static_cast<int64_t>(c) * m_hm))) {
                m_step.SendErrorMessage("%s", "Write FMF idx Error");
                return 0;
            }
        }
    }
    return 1;
}

int WvProcL2Dust::Run::ReadMosaic(WvArrayIDL<float>* array, int depth, const std::string& path)
{
    const int made = depth == 1 ? array->Create2D(m_wm, m_hm) : array->Create3D(m_wm, m_hm, depth);
    if (made && ArrayReadBin(array, path.c_str()))
        return 1;
    m_step.SendErrorMessage("Cannot read the temporary mosaic %s", path.c_str());
    return 0;
}

int WvProcL2Dust::Run::Output()
{
    m_step.SendProgress(CString("Make FMF for Projection"));
    WvArrayIDL<float> fmf;
    {
        WvArrayIDL<float> fmfIndex, ssaClass;
        if (!ReadMosaic(&fmfIndex, kClasses, m_fmfIndexFile) || !ReadMosaic(&ssaClass, 1, m_ssaClassFile) ||
            !MakeFMFFromIndex(m_wm, &fmfIndex, &ssaClass, &fmf, m_fill))
            return 0;
    }
    m_step.SendProgress(CString("Expand AOD and FMF to 5567 * 5685 size"));
    WvArrayIDL<float> image;
    if (!image.Create2D(m_w, m_h))
        return 0;
    {
        WvArrayIDL<float> aot;
        if (!ReadMosaic(&aot, 1, m_aotFile) ||
            !ExpandByBlock(&aot, &image, m_w / m_rateX, m_h / m_rateY, m_rateX, m_rateY, m_fill))
            return 0;
    }
    if (!m_step.WriteAOT(&image))
        return 0;
    if (!ExpandByBlock(&fmf, &image, m_w / m_rateX, m_h / m_rateY, m_rateX, m_rateY, m_fill))
        return 0;
    return m_step.WriteFMF(&image);
}
