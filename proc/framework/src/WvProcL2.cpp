#include "WvProc/WvProcL2.h"

#include "WvDataSet/WvDataSet.h"
#include "WvUtil/WvLastError.h"

#include <algorithm>
#include <utility>

IMPLEMENT_DYNAMIC(WvProcL2, WvProcessNotices)

namespace {

// Steps trace in bursts and say more in their outcome than interactive jobs.
constexpr WvNoticeRules kStepRules = {
    "WvProcL2", 6, RESULT_IMAGE_CALCULATE_ERROR, true, "Success, Products Generated", "Failed, None Products Generated",
};

}  // namespace

WvProcL2::WvProcL2(WvWorkStatOwner* owner, const tagWvParmWork* work)
    : WvProcessNotices(owner, kStepRules), m_pWork(std::make_unique<tagWvParmWork>())
{
    if (work != nullptr)
        *m_pWork = *work;
    m_nSelectedMode = m_pWork->processMode;
    m_dwOptionMask = static_cast<DWORD>(m_pWork->optionMask);
}

WvProcL2::~WvProcL2() { DestroyForDeletion(); }

int WvProcL2::Create(int bands, int xSize, int ySize, CString parameterFile)
{
    m_nBands = bands;
    m_nXSize = xSize;
    m_nYSize = ySize;
    m_strParameterFile = parameterFile;
    m_nCenterPixel = (ySize / 2) * xSize + xSize / 2;
    return 1;
}

int WvProcL2::IsProductSaving(int i) const
{
    if (i < 0 || i >= tagWvParmWork::kProductSaveCount)
        return 0;
    return m_pWork->productSave[i];
}

int WvProcL2::RunJob()
{
    SendProgressStart();
    int result = GenerateL2();
    // Products still being written are part of the step's outcome.
    for (const auto& failure : WvDataSet::FinishQueuedWrites()) {
        WvUtil_SetLastError("%s", failure.reason.GetString());
        SendWriteFailure(failure.label, failure.index);
        result = 0;
    }
    return result;
}

// ---- the frame of mode-driven steps ----

int WvProcL2::RunModeLoop(int modeCount)
{
    int result = 0;
    for (int mode = 0; mode < modeCount; ++mode) {
        if (IsForceStop())
            return 0;
        const int extra = IsEnableOption(m_dwOptionMask, mode);
        if (mode != m_nSelectedMode && !extra)
            continue;
        const int modeResult = GenerateL2_main(mode, extra);
        if (mode == m_nSelectedMode)
            result = modeResult;
    }
    return result;
}

int WvProcL2::GenerateL2_main(int, int) { return 0; }

void WvProcL2::SetWindow(const int* start, const int* edge)
{
    m_nStart[0] = start[0];
    m_nStart[1] = start[1];
    m_nEdge[0] = edge[0];
    m_nEdge[1] = edge[1];
}

int WvProcL2::CreateWithWindow(int bands, int xSize, int ySize, CString parameterFile, const int* start,
                               const int* edge)
{
    Create(bands, xSize, ySize, parameterFile);
    if (start != nullptr && edge != nullptr)
        SetWindow(start, edge);
    return 1;
}

int WvProcL2::WriteAndExportProduct(WvDataSet* output, int id, const CString& name, void* buffer,
                                    const CString& suffix, const CString& imageFormat, int jpegQuality)
{
    if (output == nullptr || buffer == nullptr)
        return 0;
    const WvDataSet::QueuedPicture picture{imageFormat, jpegQuality, m_pMaskBuffer};
    if (!output->QueueProductFile(id, m_nStart, m_nEdge, buffer, suffix, &picture, name, -1)) {
        SendWriteFailure(name, -1);
        return 0;
    }
    return 1;
}

void WvProcL2::SendWriteFailure(CString item, int index)
{
    const CString reason = WvUtil_GetLastError();
    if (!reason.IsEmpty())
        SendProgressEx("%s: %s", item.GetString(), reason.GetString());
    SendErrorWriteImage(item, index);
}

// ---- products of a mode run ----

WvProcL2::ModeProducts::~ModeProducts()
{
    m_held.clear();
    m_step.m_pMaskBuffer = nullptr;
}

unsigned char* WvProcL2::ModeProducts::ReadMask(WvDataSet* set, int id, const CString& name)
{
    m_step.m_pMaskBuffer = Read<unsigned char>(set, id, name);
    if (m_step.m_pMaskBuffer != nullptr)
        m_mask = {set, id};
    return m_step.m_pMaskBuffer;
}

void* WvProcL2::ModeProducts::ReadProduct(WvDataSet* set, int id, const CString& name)
{
    WvHeldProduct product(set, id);
    void* buffer = product.ReadFile(m_step.m_nStart, m_step.m_nEdge, 0);
    return Hold(std::move(product), buffer, name);
}

void* WvProcL2::ModeProducts::CreateProduct(WvDataSet* set, int id, const CString& name, bool memory)
{
    WvHeldProduct product(set, id);
    void* buffer = product.Create(m_step.m_nStart, m_step.m_nEdge);
    return Hold(std::move(product), buffer, name, memory);
}

void* WvProcL2::ModeProducts::Hold(WvHeldProduct product, void* buffer, const CString& name, bool memory)
{
    if (buffer == nullptr) {
        if (memory)
            m_step.SendErrorCreateImage(name, -1);
        else
            m_step.SendErrorLoadImage(name, -1);
        return nullptr;
    }
    m_held.push_back(std::move(product));
    return buffer;
}

void WvProcL2::ModeProducts::Release(WvDataSet* set, int id)
{
    const auto held = std::find_if(m_held.begin(), m_held.end(),
                                   [&](const WvHeldProduct& product) { return product.Holds(set, id); });
    if (held == m_held.end())
        return;
    m_held.erase(held);
    if (m_mask == std::make_pair(set, id))
        m_step.m_pMaskBuffer = nullptr;
}
