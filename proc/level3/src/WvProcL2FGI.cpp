/*
 * Computes the L3_FGI product from the chlorophyll of the L3 set and the SST of the L3P set over
 * one window. Create stores the sets and the window, and GenerateL2 does the rest: it reads the
 * parameter record, picks the range limits for the species and the month of the scan, evaluates
 * the pixels chunk by chunk and writes the result.
 */
#include "WvProc/WvProcL2FGI.h"

#include "WvProc/WvLevel3Pixel.h"
#include "WvProc/WvPixelLoop.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataParmFGI.h"

#include "L3Products.h"

#include <ctime>

IMPLEMENT_DYNAMIC(WvProcL2FGI, WvProcL2)

WvProcL2FGI::WvProcL2FGI(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L3 FGI]";
}

WvProcL2FGI::~WvProcL2FGI() { DestroyForDeletion(); }

int WvProcL2FGI::Create(int bands, int width, int height, CString parameterFile, WvDataSetL2* level3,
                        WvDataSetL2* l3p, const int start[2], const int edge[2])
{
    // The buffers are the window's: a window of another size would be
    // read and written past its end.
    if (start == nullptr || edge == nullptr || edge[0] != width || edge[1] != height || width <= 0 || height <= 0)
        return 0;
    CreateWithWindow(bands, width, height, parameterFile, start, edge);
    m_pL3 = level3;
    m_pL3P = l3p;
    return 1;
}

int WvProcL2FGI::GenerateL2()
{
    using namespace WvProductId;
    if (m_pL3 == nullptr || m_pL3P == nullptr) {
        SendErrorLoadImage("L3_FGI", -1);
        return 0;
    }
    // The product's own fill value marks pixels without a result, and the check after the write
    // looks for the same value.
    const float fill = m_pL3->GetProductFillValueF(L3_FGI);
    auto parm = ReadParameterRecord<WvDataParmFGI>();
    if (!parm)
        return 0;
    const CTime scanTime = m_pL3->GetScanTime();
    SendProgress("[Scan Time]=" + scanTime.FormatGmt("%Y-%m-%d %H:%M:%S"));
    // The month is taken in UTC, so a scan near the turn of a month gets the same limits whatever
    // the time zone of the run.
    struct tm utc {};
    scanTime.GetGmtTm(&utc);
    const int month = utc.tm_mon;  // 0 January

    L3Products products(m_nStart, m_nEdge);
    const float* chl = products.Read(m_pL3, L3_CHL);
    if (chl == nullptr) {
        SendErrorLoadImage("L3_CHL", -1);
        return 0;
    }
    const float* sst = products.Read(m_pL3P, L3P_SST);
    if (sst == nullptr) {
        SendErrorLoadImage("L3_SST", -1);
        return 0;
    }
    float* fgi = products.Create(m_pL3, L3_FGI);
    if (fgi == nullptr) {
        SendErrorLoadImage("L3_FGI", -1);
        return 0;
    }
    // Mode 0 selects species 0 and any other mode selects species 1, which keeps the index within
    // two.
    const int species = m_nSelectedMode == 0 ? 0 : 1;
    const level3::FgiBoxes boxes{parm->GetChlLower(species, month), parm->GetChlUpper(species, month),
                                 parm->GetSstLower(species, month), parm->GetSstUpper(species, month)};
    // Checked once here, because the pixel loop uses the four limits without testing them.
    if (!boxes.chlLower || !boxes.chlUpper || !boxes.sstLower || !boxes.sstUpper) {
        SendErrorReadParm();
        return 0;
    }
    // When the loop reports failure the method ends before the write, so no partly computed image
    // is stored.
    if (!wvproc::ForEachPixelChunk(static_cast<int64_t>(m_nXSize) * m_nYSize, [&](int64_t begin, int64_t end) {
            for (int64_t p = begin; p < end; ++p)
                fgi[p] = level3::Fgi(boxes, chl[p], sst[p], fill);
        }))
        return 0;
    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [CHL]=%f, [SST]=%f >> [FGI]=%f", c / m_nXSize, c % m_nXSize,
                   static_cast<double>(chl[c]), static_cast<double>(sst[c]), static_cast<double>(fgi[c]));
    if (!m_pL3->WriteProduct(L3_FGI, m_nStart, m_nEdge, fgi)) {
        SendWriteFailure("L3_FGI", -1);
        return 0;
    }
    // A result of fill alone is still written and counts as success; the log only explains it. The
    // month is counted from 0, so 3 is shown as 4.
    if (L3Products::OnlyFill(fgi, static_cast<size_t>(m_nXSize) * m_nYSize, fill))
        SendProgressEx("L3_FGI holds fill only: no pixel lies in the chlorophyll and SST ranges of month %d",
                       month + 1);
    return 1;
}
