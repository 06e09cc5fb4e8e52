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

int WvProcParmBF::SetData(const WvParmBFRequest& request)
{
    m_nReserved = request.reserved;
    m_nWidth = request.width;
    m_nHeight = request.height;
    m_nBand = request.band;
    m_fFill = request.fill;
    m_strTableFolder = request.tableFolder;
    m_fChl = request.chl;
    m_fTau = request.tau;
    m_time = request.time;
    m_pOutput = request.output;
    m_pAux = request.aux;
    m_pTemp = request.temp;
    const bool whole = request.edge[0] == 0 && request.edge[1] == 0;
    for (int k = 0; k < 2; ++k) {
        m_nStart[k] = request.start[k];
        m_nEdge[k] = whole ? (k == 0 ? request.width : request.height) : request.edge[k];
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
    if (m_pAux == nullptr || m_pTemp == nullptr) {
        SendErrorOpenDataSet("DataSet is NULL: L2 AUX or L2 Temp");
        return 0;
    }
    const size_t pixels = static_cast<size_t>(m_nWidth) * m_nHeight;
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
    if (!m_pAux->GetLatLonDegree(lat.data(), lon.data(), m_nStart, m_nEdge)) {
        SendErrorLoadImage("Fail Longitude or Latitude calculation.", -1);
        return 0;
    }

    struct Held {
        WvDataSetL2* set;
        int ids[3] = {WvProductId::L2TEMP_DPH, WvProductId::L2TEMP_THS, WvProductId::L2TEMP_PHS};
        ~Held()
        {
            for (int id : ids)
                if (id >= 0)
                    set->RemoveProduct(id);
        }
    } held{m_pTemp};
    struct Product {
        int id;
        const char* name;
        const char* creating;
        const char* writing;
    };
    const Product products[3] = {
        {WvProductId::L2TEMP_DPH, "L2TEMP_DPH", "Creating Sun-Satellite Azimuth Diff Data",
         "Writing Sun-Satellite Azimuth Diff Data"},
        {WvProductId::L2TEMP_THS, "L2TEMP_THS", "Createing Solar Zenith Data", "Writing Solar Zenith Data"},
        {WvProductId::L2TEMP_PHS, "L2TEMP_PHS", "Creating Solar Azimuth Data", "Writing Solar Azimuth Data"},
    };
    float* buffers[3];
    for (int k = 0; k < 3; ++k) {
        SendProgress(CString(products[k].creating));
        buffers[k] = static_cast<float*>(m_pTemp->CreateProduct(products[k].id, m_nStart, m_nEdge));
        if (buffers[k] == nullptr) {
            SendErrorLoadImage(products[k].name, -1);
            return 0;
        }
    }
    float* dph = buffers[0];
    float* ths = buffers[1];
    float* phs = buffers[2];

    const int count = static_cast<int>(pixels);
    m_pAux->GetSatellitePos(lat.data(), lon.data(), satelliteAzimuth.data(), nullptr, thetav.data(), count);
    m_pAux->GetSolarPos(m_time, lat.data(), lon.data(), phs, ths, count);
    for (size_t i = 0; i < pixels; ++i) {
        dph[i] = std::fabs(phs[i] - satelliteAzimuth[i]);
        if (dph[i] > 180.0f)
            dph[i] = 360.0f - dph[i];
    }
    std::vector<float>().swap(lat);
    std::vector<float>().swap(lon);

    for (int k = 0; k < 3; ++k) {
        SendProgress(CString(products[k].writing));
        m_pTemp->WriteProduct(products[k].id, m_nStart, m_nEdge, buffers[k]);
    }
    m_pTemp->RemoveProduct(WvProductId::L2TEMP_PHS);
    held.ids[2] = -1;

    if (!GetBFTable(thetav.data(), ths, dph)) {
        SendErrorCalcData("Fail to Get BF Tables");
        return 0;
    }
    SendProgress("Writing Temp BF Data");
    m_pTemp->WriteProduct(WvProductId::L2TEMP_BF, m_nStart, m_nEdge, m_pOutput);
    return 1;
}

int WvProcParmBF::GetBFTable(float* thetav, float* thetas, float* dphi)
{
    WvDataTCosTHS term2;
    WvDataBFTable term3;
    if (m_pOutput == nullptr || !term2.ReadTable(m_strTableFolder) || !term3.ReadTable(m_strTableFolder) ||
        m_nBand < 0 || m_nBand >= term2.GetBandsCount() || m_nBand >= term3.GetBandCount())
        return 0;
    const CString text = WvUtil::GetThString(m_nBand + 1);
    SendProgressEx("Calculating %s Band", text.GetString());
    const int pixels = m_nWidth * m_nHeight;
    int step = static_cast<int>(pixels * 0.001);
    if (step < 1)
        step = pixels;
    for (int i = 0; i < pixels; ++i) {
        m_pOutput[i] = m_fMultiplier * term2.GetTCosTHS(m_nBand, m_fTau, thetas[i]) *
                       term3.GetBF(m_nBand, m_fChl, thetas[i], thetav[i], dphi[i]);
        if (i % step == 0) {
            SendProgress(static_cast<float>(i) * (100.0f / static_cast<float>(pixels)));
            SendProgressEx("Calculating %s Band", text.GetString());
        }
    }
    return 1;
}
