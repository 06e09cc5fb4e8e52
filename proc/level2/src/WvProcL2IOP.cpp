#include "WvProc/WvProcL2IOP.h"

#include "WvProc/WvOceanOptics.h"
#include "WvProc/WvPixelLoop.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <memory>
#include <new>

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcL2IOP, WvProcL2)

WvProcL2IOP::WvProcL2IOP(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L2 IOP]";
}

int WvProcL2IOP::Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2*, WvDataSetL2*,
                        WvDataSetL2*, const int start[2], const int edge[2], CString)
{
    return CreateWithWindow(bands, xdim, ydim, parameterFile, start, edge);
}

int WvProcL2IOP::GenerateL2() { return 1; }

int WvProcL2IOP::CalcIOP(int fromFile, WvDataSetL2* l2a, float* a, float* bb, int start[2], int edge[2],
                         float* aSum, float* aCount, float* bbSum, float* bbCount)
{
    using ocean::kQaaBands;
    if (l2a == nullptr)
        return 0;
    int window[2] = {0, 0};
    if (edge != nullptr) {
        window[0] = edge[0];
        window[1] = edge[1];
    } else {
        l2a->GetStartEdge(nullptr, window);
    }
    const int64_t count = static_cast<int64_t>(window[0]) * window[1];
    if (count < 0)
        return 0;

    // Every band is read before any output is touched.
    std::unique_ptr<float[]> nlw[kQaaBands];
    for (int k = 0; k < kQaaBands; ++k) {
        nlw[k].reset(new (std::nothrow) float[static_cast<size_t>(count)]);
        if (!nlw[k])
            return 0;
        const int id = WvProductId::L2A_NLW + k;
        const void* read = fromFile ? l2a->ReadProductFile(id, start, edge, nlw[k].get(), 0)
                                    : l2a->ReadProduct(id, start, edge, nlw[k].get());
        if (read == nullptr)
            return 0;
    }
    const float fill = l2a->GetProductFillValueF(WvProductId::L2A_NLW);
    const float* band[kQaaBands];
    for (int k = 0; k < kQaaBands; ++k)
        band[k] = nlw[k].get();

    platform::RunOnAllCores(count, kPixelChunk, [&](platform::ChunkQueue& queue) {
        int64_t begin, end;
        while (queue.Next(begin, end)) {
            for (int64_t j = begin; j < end; ++j) {
                const float pixel[kQaaBands] = {band[0][j], band[1][j], band[2][j], band[3][j], band[4][j]};
                float a490, bb490;
                if (!ocean::Iop490(pixel, fill, a490, bb490))
                    continue;
                if (a != nullptr)
                    a[j] = a490;
                if (bb != nullptr)
                    bb[j] = bb490;
                if (aSum != nullptr)
                    aSum[j] += a490;
                if (bbSum != nullptr)
                    bbSum[j] += bb490;
                if (aCount != nullptr)
                    aCount[j] += 1.0f;
                if (bbCount != nullptr)
                    bbCount[j] += 1.0f;
            }
        }
    });
    return 1;
}
