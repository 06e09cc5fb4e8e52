/*
 * Computes BF for one band at a chosen tau and chl, so that parameter settings can be analysed
 * without a full run. SetData must come first: it copies the request, settles the window and
 * derives the Earth-Sun multiplier. Calculate then works out the angles, writes them to the
 * temporary L2 set and has GetBFTable fill the caller's output buffer, which it finally writes as
 * L2TEMP_BF.
 */
#include "WvProc/WvProcParmBF.h"

#include "WvProc/WvDataBFTable.h"
#include "WvProc/WvDataTCosTHS.h"
#include "WvProc/WvSolarPos.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvUtil.h"

#include <cmath>
#include <new>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcParmBF, WvProcessGUI)

WvProcParmBF::WvProcParmBF(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "[L2 Parameter BF]";
}

WvProcParmBF::~WvProcParmBF() { DestroyForDeletion(); }

// The request is copied, but the data sets and the output buffer it points to must stay alive
// until Calculate has returned.
int WvProcParmBF::SetData(const WvParmBFRequest& request)
{
    m_request = request;
    // An edge of 0, 0 stands for the full size: a 1000 x 800 request gets the edge 1000, 800. The
    // start is kept as given.
    if (request.edge[0] == 0 && request.edge[1] == 0) {
        m_request.edge[0] = request.width;
        m_request.edge[1] = request.height;
    }
    // The factor the geometry step multiplies by for a scan at this time,
    // so the analysis shows what production would store.
    WvSolarPos sun;
    sun.Calculate(request.time, 0.0f, 0.0f);
    m_fMultiplier = sun.GetEarthSunDistanceFactor();
    return 1;
}

int WvProcParmBF::Calculate()
{
    if (m_request.aux == nullptr || m_request.temp == nullptr) {
        SendErrorOpenDataSet("DataSet is NULL: L2 AUX or L2 Temp");
        return 0;
    }
    const size_t pixels = static_cast<size_t>(m_request.width) * m_request.height;
    std::vector<float> lat, lon, thetav, satelliteAzimuth;
    try {
        lat.assign(pixels, 0.0f);
        lon.assign(pixels, 0.0f);
        thetav.assign(pixels, 0.0f);
        satelliteAzimuth.assign(pixels, 0.0f);
    } catch (const std::bad_alloc&) {
        SendErrorLoadImage("Failed in memory assignment for latitude and latitude.", -1);
        return 0;
    }
    SendProgress("Longitude and Latitude calculation.");
    // The job's own window, so that exactly width x height values arrive.
    if (!m_request.aux->GetLatLonDegree(lat.data(), lon.data(), m_request.start, m_request.edge)) {
        SendErrorLoadImage("Fail Longitude or Latitude calculation.", -1);
        return 0;
    }

    // Removes the temporary angle products on every way out of Calculate, including early returns.
    // An id of -1 marks one that is already gone.
    struct Held {
        WvDataSetL2* set;
        int ids[3] = {WvProductId::L2TEMP_DPH, WvProductId::L2TEMP_THS, WvProductId::L2TEMP_PHS};
        ~Held()
        {
            for (int id : ids)
                if (id >= 0)
                    set->RemoveProduct(id);
        }
    } held{m_request.temp};
    struct Product {
        int id;
        const char* name;
        const char* creating;
        const char* writing;
    };
    // The order matters: buffers[k] belongs to products[k], and held.ids lists the same three in
    // the same order.
    const Product products[3] = {
        {WvProductId::L2TEMP_DPH, "L2TEMP_DPH", "Creating Sun-Satellite Azimuth Diff Data",
         "Writing Sun-Satellite Azimuth Diff Data"},
        {WvProductId::L2TEMP_THS, "L2TEMP_THS", "Createing Solar Zenith Data", "Writing Solar Zenith Data"},
        {WvProductId::L2TEMP_PHS, "L2TEMP_PHS", "Creating Solar Azimuth Data", "Writing Solar Azimuth Data"},
    };
    float* buffers[3];
    for (int k = 0; k < 3; ++k) {
        SendProgress(CString(products[k].creating));
        buffers[k] =
            static_cast<float*>(m_request.temp->CreateProduct(products[k].id, m_request.start, m_request.edge));
        if (buffers[k] == nullptr) {
            SendErrorLoadImage(products[k].name, -1);
            return 0;
        }
    }
    float* dph = buffers[0];
    float* ths = buffers[1];
    float* phs = buffers[2];

    const int count = static_cast<int>(pixels);
    m_request.aux->GetSatellitePos(lat.data(), lon.data(), satelliteAzimuth.data(), nullptr, thetav.data(), count);
    m_request.aux->GetSolarPos(m_request.time, lat.data(), lon.data(), phs, ths, count);
    for (size_t i = 0; i < pixels; ++i) {
        // Folds the difference into 0..180 for azimuths given within one turn: 350 and 20 differ
        // by 330, which becomes 30.
        dph[i] = std::fabs(phs[i] - satelliteAzimuth[i]);
        if (dph[i] > 180.0f)
            dph[i] = 360.0f - dph[i];
    }
    // Swapping with an empty vector gives the memory back, which clear() would not do. Nothing
    // below needs the coordinates.
    std::vector<float>().swap(lat);
    std::vector<float>().swap(lon);

    for (int k = 0; k < 3; ++k) {
        SendProgress(CString(products[k].writing));
        m_request.temp->WriteProduct(products[k].id, m_request.start, m_request.edge, buffers[k]);
    }
    // The solar azimuth is finished once dph is computed and written. The other two stay, because
    // GetBFTable reads ths and dph from their buffers.
    m_request.temp->RemoveProduct(WvProductId::L2TEMP_PHS);
    // Keeps the destructor of held from removing the same product twice.
    held.ids[2] = -1;

    if (!GetBFTable(thetav.data(), ths, dph)) {
        SendErrorCalcData("Fail to Get BF Tables");
        return 0;
    }
    SendProgress("Writing Temp BF Data");
    m_request.temp->WriteProduct(WvProductId::L2TEMP_BF, m_request.start, m_request.edge, m_request.output);
    return 1;
}

int WvProcParmBF::GetBFTable(float* thetav, float* thetas, float* dphi)
{
    WvDataTCosTHS term2;
    WvDataBFTable term3;
    // The tables are read before the band is compared with their counts; the order of the
    // conditions ensures that.
    if (m_request.output == nullptr || !term2.ReadTable(m_request.tableFolder) ||
        !term3.ReadTable(m_request.tableFolder) || m_request.band < 0 || m_request.band >= term2.GetBandsCount() ||
        m_request.band >= term3.GetBandCount())
        return 0;
    const CString text = WvUtil::GetThString(m_request.band + 1);
    SendProgressEx("Calculating %s Band", text.GetString());
    const int pixels = m_request.width * m_request.height;
    int step = static_cast<int>(pixels * 0.001);
    // Reports come about every 0.1 percent: 1000000 pixels give a step of 1000. Below 1000 pixels
    // the step would be 0 and the modulo below would divide by zero, so 500 pixels report once, at
    // the first.
    if (step < 1)
        step = pixels;
    for (int i = 0; i < pixels; ++i) {
        m_request.output[i] = m_fMultiplier * term2.GetTCosTHS(m_request.band, m_request.tau, thetas[i]) *
                              term3.GetBF(m_request.band, m_request.chl, thetas[i], thetav[i], dphi[i]);
        if (i % step == 0) {
            SendProgress(static_cast<float>(i) * (100.0f / static_cast<float>(pixels)));
            SendProgressEx("Calculating %s Band", text.GetString());
        }
    }
    return 1;
}
