/*
 * Derives one water quality value per pixel from the chlorophyll, TSS and CDOM of a level-3 file
 * and writes it back to the same file. Create fixes the window and the file and has to succeed
 * before GenerateL2 runs. GenerateL2 reads the three inputs, computes the pixels in parallel
 * chunks from shared read-only tables, and stores the result only when the whole loop has
 * succeeded.
 */
#include "WvProc/WvProcL2WQL.h"

#include "WvProc/WvLevel3Pixel.h"
#include "WvProc/WvPixelLoop.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataParmWQL.h"

#include "L3Products.h"

IMPLEMENT_DYNAMIC(WvProcL2WQL, WvProcL2)
IMPLEMENT_DYNAMIC(WvProcL2LC, WvProcL2WQL)

WvProcL2WQL::WvProcL2WQL(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L3 WQL]";
}

WvProcL2WQL::~WvProcL2WQL() { DestroyForDeletion(); }

int WvProcL2WQL::Create(int bands, int width, int height, CString parameterFile, WvDataSetL2* level3,
                        const int start[2], const int edge[2])
{
    // The buffers are the window's: a window of another size would be
    // read and written past its end.
    if (start == nullptr || edge == nullptr || edge[0] != width || edge[1] != height || width <= 0 || height <= 0)
        return 0;
    // Reached only with a checked window; a refused one returns before anything is stored.
    CreateWithWindow(bands, width, height, parameterFile, start, edge);
    m_pL3 = level3;
    return 1;
}

int WvProcL2WQL::GenerateL2()
{
    using namespace WvProductId;
    if (m_pL3 == nullptr) {
        SendErrorLoadImage("L3_WQL", -1);
        return 0;
    }
    auto parm = ReadParameterRecord<WvDataParmWQL>();
    if (!parm)
        return 0;
    // Nothing below frees the buffers it hands out, so it must outlive the pointers in "in" and
    // wql.
    L3Products products(m_nStart, m_nEdge);
    const struct {
        int id;
        const char* name;
    } inputs[3] = {{L3_CHL, "L3_CHL"}, {L3_TSS, "L3_TSS"}, {L3_CDOM, "L3_CDOM"}};
    const float* in[3] = {};
    for (int i = 0; i < 3; ++i) {
        in[i] = products.Read(m_pL3, inputs[i].id);
        if (in[i] == nullptr) {
            SendErrorLoadImage(inputs[i].name, -1);
            return 0;
        }
    }
    // Read from the output product, not the inputs: the same value goes into the pixel formula and
    // the check for an empty result.
    const float fill = m_pL3->GetProductFillValueF(L3_WQL);
    float* wql = products.Create(m_pL3, L3_WQL);
    if (wql == nullptr) {
        SendErrorLoadImage("L3_WQL", -1);
        return 0;
    }
    // The indices follow the order of the inputs table; reordering that table would silently swap
    // the quantities.
    const float *chl = in[0], *tss = in[1], *cdom = in[2];
    const WvDataParmWQL& tables = *parm;
    // Each chunk writes its own range of wql, so no lock is needed. The count is widened first to
    // keep the product out of int.
    if (!wvproc::ForEachPixelChunk(static_cast<int64_t>(m_nXSize) * m_nYSize, [&](int64_t begin, int64_t end) {
            for (int64_t p = begin; p < end; ++p)
                wql[p] = level3::Wql(tables, chl[p], tss[p], cdom[p], fill);
        }))
        return 0;
    const int c = m_nCenterPixel;
    // The centre index is split by the row width: with 500 columns, 125250 is row 250, column 250.
    SendProgressEx("[ROW]=%d [COL]=%d [CHL]=%f, [CDOM]=%f, [TSS]=%f >> [WQL]=%f", c / m_nXSize, c % m_nXSize,
                   static_cast<double>(chl[c]), static_cast<double>(cdom[c]), static_cast<double>(tss[c]),
                   static_cast<double>(wql[c]));
    if (!m_pL3->WriteProduct(L3_WQL, m_nStart, m_nEdge, wql)) {
        SendWriteFailure("L3_WQL", -1);
        return 0;
    }
    // Only a note in the log: the product is already written and the step still succeeds.
    if (L3Products::OnlyFill(wql, static_cast<size_t>(m_nXSize) * m_nYSize, fill))
        SendProgress("L3_WQL holds fill only: no pixel has chlorophyll, TSS and CDOM");
    return 1;
}

WvProcL2LC::WvProcL2LC(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2WQL(owner, work)
{
    m_strProcessName = "[L3 LCC]";
}

WvProcL2LC::~WvProcL2LC() { DestroyForDeletion(); }

int WvProcL2LC::GenerateL2() { return 1; }
