/*
 * Computes the viewing and solar geometry of an image window and, from it and two lookup tables,
 * one BF value per pixel and band. GenerateL2 runs the steps in a fixed order, because the later
 * ones read their angles back from the L2P products that the earlier ones wrote. Two things bypass
 * the products: the relative azimuth, passed along in a buffer, and the Earth-Sun factor, which
 * GetSolarPos leaves in a member for GetBFTable. Each step returns 1 on success and 0 on failure,
 * and the first 0 ends the run.
 */
#include "WvProc/WvProcL2BF.h"

#include "WvProc/WvDataBFTable.h"
#include "WvProc/WvDataTCosTHS.h"
#include "WvProc/WvPixelLoop.h"
#include "WvProc/WvProcBrowsing.h"
#include "WvProc/WvSolarPos.h"

#include "WvParm/WvDataParmBF.h"
#include "WvUtil/WvUtil.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcL2BF, WvProcL2)

namespace {

// First of a run of consecutive ids: band b is stored under kBF + b.
constexpr int kBF = WvProductId::L2P_BF;
constexpr int kLon = WvProductId::L2P_LON;
constexpr int kLat = WvProductId::L2P_LAT;
constexpr int kLandMask = WvProductId::L2P_LANDMASK;
constexpr int kPhv = WvProductId::L2P_PHV;
constexpr int kThv = WvProductId::L2P_THV;
constexpr int kSola = WvProductId::L2P_SOLA;
constexpr int kSolz = WvProductId::L2P_SOLZ;
constexpr int kCosSz = WvProductId::L2P_COSSZ;

constexpr double kDegreesToRadians = 0.017453292519943295;

// A float buffer of the window, or null when memory runs out. Every user
// overwrites it whole, so it is not zeroed first.
std::unique_ptr<float[]> Allocate(size_t count)
{
    try {
        return std::make_unique_for_overwrite<float[]>(count);
    } catch (const std::bad_alloc&) {
        // Callers test for null, so running out of memory ends the step with a message instead of
        // an exception.
        return nullptr;
    }
}

}  // namespace

WvProcL2BF::WvProcL2BF(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L2 BF]";
}

WvProcL2BF::~WvProcL2BF() { DestroyForDeletion(); }

// The start and edge arrays are optional as a pair: if either is null, SetWindow is not called.
// GenerateL2 later insists that the window's edge equals width and height. A nonzero browse makes
// it generate the browsing image first.
int WvProcL2BF::Create(int bands, int width, int height, CString parameterFile, CString auxFolder,
                       CString outputFolder, CString configFolder, WvDataSetL1B* l1b, WvDataSetL2* l2a,
                       WvDataSetL2* l2p, int start[2], int edge[2], int browse)
{
    WvProcL2::Create(bands, width, height, parameterFile);
    m_strAuxFolder = auxFolder;
    m_strOutputFolder = outputFolder;
    m_strConfigFolder = configFolder;
    m_pL1B = l1b;
    m_pL2A = l2a;
    m_pL2P = l2p;
    if (start != nullptr && edge != nullptr)
        SetWindow(start, edge);
    m_nBrowse = browse;
    return 1;
}

// Returns 1 only when every step has succeeded. A stop request also returns 0, but without an
// error message, so the caller cannot tell the two apart by the result alone.
int WvProcL2BF::GenerateL2()
{
    WvDataParmBF parm(m_strParameterFile, 1);
    if (!parm.ReadParameters()) {
        SendErrorReadParm();
        return 0;
    }
    // The buffers are sized from m_nXSize and m_nYSize while the data sets fill them by m_nEdge,
    // so the two must agree: a larger edge would run past the buffers. Index 0 is the width, index
    // 1 the height.
    if (m_pL2A == nullptr || m_pL2P == nullptr || m_nXSize <= 0 || m_nYSize <= 0 || m_nXSize != m_nEdge[0] ||
        m_nYSize != m_nEdge[1]) {
        SendErrorCalcParm("No data sets, or the image size is not the window's");
        return 0;
    }
    // A stop is polled here only between steps; products already written by then stay as they are.
    if (IsForceStop())
        return 0;
    if (m_nBrowse && !GetBrowsingImage()) {
        SendErrorCalcParm("Fail to Get BrowsingImage");
        return 0;
    }
    if (IsForceStop())
        return 0;
    if (!GetLandmask()) {
        SendErrorCalcParm("Fail to Get Landmask");
        return 0;
    }
    if (IsForceStop())
        return 0;

    // Widened before multiplying, so the product is not formed in int.
    const size_t pixels = static_cast<size_t>(m_nXSize) * static_cast<size_t>(m_nYSize);
    {
        // Only the two position steps need the coordinates. The enclosing block frees both buffers
        // before the relative azimuth buffer is allocated, which keeps the peak memory down.
        const std::unique_ptr<float[]> lon = Allocate(pixels), lat = Allocate(pixels);
        if (!lon || !lat) {
            SendProgressEx("Failed to memory assignment. [ Lon, lat [%d] ]", m_nXSize * m_nYSize);
            return 0;
        }
        if (!GetLonLat(lon.get(), lat.get())) {
            SendErrorCalcParm("Failed to Get Lon/Lat");
            return 0;
        }
        if (IsForceStop())
            return 0;
        if (!GetSatellitePos(lon.get(), lat.get())) {
            SendErrorCalcParm("Failed to Get satellite phv/thv");
            return 0;
        }
        if (IsForceStop())
            return 0;
        // Must precede the relative azimuth and the table step: it writes the solar angles they
        // read and sets m_fEarthSunFactor.
        if (!GetSolarPos(lon.get(), lat.get())) {
            SendErrorCalcParm("Failed to get solar position");
            return 0;
        }
    }
    if (IsForceStop())
        return 0;

    // Working data only: it is handed to GetBFTable and not written as a product.
    const std::unique_ptr<float[]> dphi = Allocate(pixels);
    if (!dphi) {
        SendProgressEx("Failed to memory assignment.. [ Dph[%d] ]", m_nXSize * m_nYSize);
        return 0;
    }
    if (!GetDeltaAzimuth(dphi.get())) {
        SendErrorCalcParm("Failed to get delta azimuth");
        return 0;
    }
    if (IsForceStop())
        return 0;
    if (!GetBFTable(dphi.get(), &parm)) {
        SendErrorCalcData("Failed to get BF tables");
        return 0;
    }
    return 1;
}

void WvProcL2BF::SendProbes(const char* label, const float* first, const float* second)
{
    const int w = m_nXSize, h = m_nYSize;
    // Index is row * w + column. For w = 4 and h = 3 the five probes are 0, 3, 8, 11 and 6. Both
    // sizes must be at least 1, which GenerateL2 has checked, or the indices turn negative.
    const int at[5] = {0, w - 1, (h - 1) * w, w * h - 1, (h / 2) * w + w / 2};
    SendProgressEx("%s : up-left(%g, %g), up-right(%g, %g), low-left(%g, %g), low-right(%g, %g), center(%g, %g)",
                   label, first[at[0]], second[at[0]], first[at[1]], second[at[1]], first[at[2]], second[at[2]],
                   first[at[3]], second[at[3]], first[at[4]], second[at[4]]);
}

// Common exit for the products of this step: it writes the window and reports a failure under the
// product's name and band, so callers need only return 0.
int WvProcL2BF::WriteWithAttributes(int id, const CString& name, void* buffer, const char* unit, int band)
{
    if (!m_pL2P->QueueProductFile(id, m_nStart, m_nEdge, buffer, "", nullptr, name, band)) {
        SendWriteFailure(name, band);
        return 0;
    }
    // A null unit leaves the product's attributes untouched.
    if (unit != nullptr)
        m_pL2P->SetProductAttr(id, "NORMAL", "0", "NONE", unit);
    return 1;
}

int WvProcL2BF::GetLandmask()
{
    SendProgress(CString("Calculating landmask."));
    ModeProducts products(*this);
    auto* mask = products.Create<unsigned char>(m_pL2P, kLandMask, "L2P_LANDMASK");
    if (mask == nullptr)
        return 0;
    // The buffer covers the window, so the mask must too (not the whole file).
    if (!m_pL2P->GetLandMask(mask, m_strAuxFolder, m_nStart, m_nEdge)) {
        SendProgress(CString("Failed to calculation of masking of land."));
        return 0;
    }
    return WriteWithAttributes(kLandMask, "L2P_LANDMASK", mask, nullptr);
}

int WvProcL2BF::GetLonLat(float* lon, float* lat)
{
    if (lon == nullptr || lat == nullptr)
        return 0;
    SendProgress(CString("Calculating Lon/Lat."));
    // The data set takes latitude first, while this method takes longitude first; both are float
    // pointers, so the compiler would not notice a swap.
    if (!m_pL2P->GetLatLonDegree(lat, lon, m_nStart, m_nEdge)) {
        SendProgress(CString("Failed to calculation of latitude and longitude."));
        return 0;
    }
    if (!WriteWithAttributes(kLat, "L2P_LAT", lat, nullptr) || !WriteWithAttributes(kLon, "L2P_LON", lon, nullptr))
        return 0;
    SendProbes("Lon, Lat range", lon, lat);
    return 1;
}

// Fills and writes the satellite azimuth and angle products. GetDeltaAzimuth later reads L2P_PHV
// back, and GetBFTable reads L2P_THV.
int WvProcL2BF::GetSatellitePos(float* lon, float* lat)
{
    if (lon == nullptr || lat == nullptr)
        return 0;
    SendProgress(CString("Calculating satellite azimuth and altitude."));
    ModeProducts products(*this);
    auto* phv = products.Create<float>(m_pL2P, kPhv, "L2P_PHV");
    // Each buffer is requested only if the one before it was obtained, so testing the last one
    // covers them all.
    auto* thv = phv ? products.Create<float>(m_pL2P, kThv, "L2P_THV") : nullptr;
    if (thv == nullptr)
        return 0;
    if (!m_pL2P->GetSatellitePos(lat, lon, phv, nullptr, thv)) {
        SendProgress(CString("Failed to satellite azimuth and altitude calculation"));
        return 0;
    }
    if (!WriteWithAttributes(kPhv, "L2P_PHV", phv, nullptr) || !WriteWithAttributes(kThv, "L2P_THV", thv, nullptr))
        return 0;
    SendProbes("Satellite azimuth and altitude", phv, thv);
    return 1;
}

// One time, the scan centre of the L2A set, serves the whole window, so solar angles differ
// between pixels only by position.
int WvProcL2BF::GetSolarPos(float* lon, float* lat)
{
    if (lon == nullptr || lat == nullptr)
        return 0;
    SendProgress(CString("Calculating Solar Position"));
    const CTime t = m_pL2A->GetScanCenterTime();
    WvSolarPos sun;
    // Only the distance factor is taken from this object, hence the fixed 0, 0 position; the
    // angles per pixel come from the data set below.
    sun.Calculate(t, 0.0f, 0.0f);
    m_fEarthSunFactor = sun.GetEarthSunDistanceFactor();
    SendProgress("[Scan Local Time]=" + t.Format("%Y-%m-%d %H:%M:%S"));

    ModeProducts products(*this);
    auto* sola = products.Create<float>(m_pL2P, kSola, "L2P_SOLA");
    auto* solz = sola ? products.Create<float>(m_pL2P, kSolz, "L2P_SOLZ") : nullptr;
    auto* cossz = solz ? products.Create<float>(m_pL2P, kCosSz, "L2P_COSSZ") : nullptr;
    if (cossz == nullptr)
        return 0;
    if (!m_pL2P->GetSolarPos(t, lat, lon, sola, solz)) {
        SendProgress(CString("Failed to solar azimuth and zenith calculation"));
        return 0;
    }
    // A pixel without a zenith has no cosine either.
    const float zenithFill = m_pL2P->GetProductFillValueF(kSolz);
    // Without this test the cosine of the fill value would pass for a real result. A valid zenith
    // of 60 degrees gives 0.5.
    const float cosineFill = m_pL2P->GetProductFillValueF(kCosSz);
    // Each pixel depends only on its own index, so the chunks may run in any order. A false result
    // means the loop did not complete, and nothing is written.
    if (!wvproc::ForEachPixelChunk(static_cast<int64_t>(m_nXSize) * m_nYSize, [=](int64_t begin, int64_t end) {
            for (int64_t i = begin; i < end; ++i)
                cossz[i] = solz[i] == zenithFill ? cosineFill
                                                 : static_cast<float>(std::cos(solz[i] * kDegreesToRadians));
        }))
        return 0;

    if (!WriteWithAttributes(kSola, "L2P_SOLA", sola, "deg") || !WriteWithAttributes(kSolz, "L2P_SOLZ", solz, "deg") ||
        !WriteWithAttributes(kCosSz, "L2P_COSSZ", cossz, "-"))
        return 0;
    if (!m_pL2P->WriteFileAttr(2)) {
        SendErrorWriteImage("L2P_SOLA", -1);
        return 0;
    }
    SendProbes("Solar azimuth, zenith", sola, solz);
    return 1;
}

// Reads the two azimuths back from the products and folds their difference, so it can run only
// after both position steps.
int WvProcL2BF::GetDeltaAzimuth(float* dphi)
{
    if (dphi == nullptr)
        return 0;
    ModeProducts products(*this);
    const float* sola = products.Read<float>(m_pL2P, kSola, "L2P_SOLA");
    const float* phv = sola ? products.Read<float>(m_pL2P, kPhv, "L2P_PHV") : nullptr;
    if (phv == nullptr)
        return 0;
    const float solarFill = m_pL2P->GetProductFillValueF(kSola);
    const float satelliteFill = m_pL2P->GetProductFillValueF(kPhv);
    // Missing pixels get the fill value of the solar zenith, not of an azimuth, because that is
    // the one GetBFTable looks for in dphi.
    const float fill = m_pL2P->GetProductFillValueF(kSolz);
    return wvproc::ForEachPixelChunk(static_cast<int64_t>(m_nXSize) * m_nYSize, [=](int64_t begin, int64_t end) {
        for (int64_t i = begin; i < end; ++i) {
            // Tested before the subtraction, since a fill value would otherwise yield an ordinary
            // looking angle.
            if (sola[i] == solarFill || phv[i] == satelliteFill) {
                dphi[i] = fill;
                continue;
            }
            // Relative azimuth in 0..180, also for angles beyond one turn.
            float d = std::fmod(std::fabs(sola[i] - phv[i]), 360.0f);
            // Azimuths 350 and 10 differ by 340, which folds to 20. With 350 and -20 the
            // difference is 370, the remainder 10, and no fold is needed.
            if (d > 180.0f)
                d = 360.0f - d;
            dphi[i] = d;
        }
    });
}

// BF is the Earth-Sun factor times the TCosTHS term, found by tau and solar zenith, times the
// table term, found by chl and the three angles. All bands are computed in one pass over the
// pixels, then written one by one.
int WvProcL2BF::GetBFTable(float* dphi, WvDataParmBF* parm)
{
    if (dphi == nullptr || parm == nullptr)
        return 0;
    SendProgress(CString("Calculating BF table."));
    WvDataTCosTHS term2;
    WvDataBFTable term3;
    // Both tables must cover every band the step writes.
    if (!term2.ReadTable(m_strAuxFolder) || !term3.ReadTable(m_strAuxFolder) ||
        term2.GetBandsCount() < m_nBands || term3.GetBandCount() < m_nBands)
        return 0;

    ModeProducts products(*this);
    const float* thv = products.Read<float>(m_pL2P, kThv, "L2P_THV");
    const float* solz = thv ? products.Read<float>(m_pL2P, kSolz, "L2P_SOLZ") : nullptr;
    if (solz == nullptr)
        return 0;
    // This single value marks a missing input in all three angles and is also what the BF output
    // receives there.
    const float fill = m_pL2P->GetImageFillValueF(m_pL2P->GetImageIndex(kSolz));
    // tau and chl are single defaults from the parameter file, so across the image the table
    // positions vary with geometry alone.
    const float tau = parm->GetDefaultTau();
    const float chl = parm->GetDefaultChl();
    const float factor = m_fEarthSunFactor;
    const size_t pixels = static_cast<size_t>(m_nXSize) * static_cast<size_t>(m_nYSize);
    // Used only for the progress reports below, which split it into row and column: with a width
    // of 100, pixel 250 is row 2, column 50.
    const int p = m_nCenterPixel;

    // Every band at once: a pixel's geometry is located in the tables once
    // for all of them. A band without its buffer is reported and skipped.
    std::vector<float*> bands(static_cast<size_t>(std::max(0, m_nBands)));
    for (int b = 0; b < m_nBands; ++b)
        bands[static_cast<size_t>(b)] = products.Create<float>(m_pL2P, kBF + b, "L2P_BF");
    // Points into the vector's storage, so bands must not be resized from here on.
    float* const* const bf = bands.data();
    const int count = static_cast<int>(bands.size());
    const bool whole = wvproc::ForEachPixelChunk(static_cast<int64_t>(pixels), [&](int64_t begin, int64_t end) {
        for (int64_t i = begin; i < end; ++i) {
            // One missing angle is enough to blank the pixel in every band that has a buffer.
            if (solz[i] == fill || thv[i] == fill || dphi[i] == fill) {
                for (int b = 0; b < count; ++b)
                    if (bf[b] != nullptr)
                        bf[b][i] = fill;
                continue;
            }
            const WvDataTCosTHS::Where sun = term2.Locate(tau, solz[i]);
            const WvDataBFTable::Where view = term3.Locate(chl, solz[i], thv[i], dphi[i]);
            for (int b = 0; b < count; ++b)
                if (bf[b] != nullptr)
                    bf[b][i] = factor * term2.GetTCosTHS(b, sun) * term3.GetBF(b, view);
        }
    });
    if (!whole)
        return 0;
    for (int b = 0; b < m_nBands; ++b) {
        SendProgressEx("Calculating %s Band", WvUtil::GetThString(b + 1).GetString());
        if (bf[b] == nullptr)
            continue;
        SendProgressEx("[ROW]=%d [COL]=%d [θs]=%f [θv]=%f [Δφ]=%f [CHL]=%f [τ]=%f", p / m_nXSize, p % m_nXSize,
                       solz[p], thv[p], dphi[p], chl, tau);
        SendProgressEx("[ROW]=%d [COL]=%d >> [BF]=%f", p / m_nXSize, p % m_nXSize, bf[b][p]);
        // The result is kept rather than tested at once, so that the band's buffer is released on
        // failure as well. Release must follow the write, which still needs the buffer.
        const int written = WriteWithAttributes(kBF + b, "L2P_BF", bf[b], "--", b);
        products.Release(m_pL2P, kBF + b);
        if (!written)
            return 0;
    }
    if (!m_pL2P->WriteFileAttr(2)) {
        SendErrorWriteImage("L2P_BF", -1);
        return 0;
    }
    return 1;
}

// Runs a separate processor over the L1B set with the same window. It fails only if that processor
// cannot be created.
int WvProcL2BF::GetBrowsingImage()
{
    SendProgress(CString("Generating browsing image."));
    // Value-initialised, so the processor starts from zeroed work parameters. Declared before
    // browse, so it outlives it.
    const tagWvParmWork work{};
    WvProcBrowsing browse(m_pOwner, &work);
    if (!browse.Create(m_nBands, m_nXSize, m_nYSize, m_strConfigFolder + "/L2ParameterBrI.ini", m_pL1B,
                       m_strOutputFolder, m_nStart, m_nEdge))
        return 0;
    // Its own report reaches the owner; the geometry does not depend on it.
    browse.GenerateL2();
    return 1;
}
