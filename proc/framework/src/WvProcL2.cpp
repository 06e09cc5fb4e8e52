#include "WvProc/WvProcL2.h"

#include "WorkStatText.h"

#include "WvDataSet/WvDataSet.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <thread>

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcL2, WvProcess)

namespace {
constexpr int kProgress = 12;
}

WvProcL2::WvProcL2(WvWorkStatOwner* owner, const tagWvParmWork* work)
    : m_pOwner(owner), m_pWork(std::make_unique<tagWvParmWork>())
{
    m_bCommandsEnabled = TRUE;
    m_bSyncEnabled = TRUE;
    m_strSyncName = "WvProcL2";
    if (work != nullptr)
        *m_pWork = *work;
    m_nSelectedMode = m_pWork->processMode;
    m_dwOptionMask = static_cast<DWORD>(m_pWork->optionMask);
    SetResult(0, " ");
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

DWORD WvProcL2::ThreadHandler()
{
    return RunCommandLoop(
        [this] {
            SendProgressStart();
            return GenerateL2();
        },
        [this](int ok) {
            if (ok)
                SetResult(1, NamedText(m_strProcessName, "Success, Products Generated"));
            else
                SetResult(-1, NamedText(m_strProcessName, "Failed, None Products Generated"));
        });
}

void WvProcL2::OnExitThread() { SendToOwner(m_pOwner, WORK_STAT_EXIT); }

// ---- notifications ----

void WvProcL2::SendProgressStart()
{
    Notify(m_pOwner, 0, NamedText(m_strProcessName, kProcessStarted), WORK_STAT_PROGRESS);
}

void WvProcL2::SendProgress(CString text)
{
    Notify(m_pOwner, kProgress, NamedText(m_strProcessName, text), WORK_STAT_PROGRESS);
    // Trace lines come in bursts; let the owner's window keep up.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void WvProcL2::SendProgress(float percent)
{
    CString message;
    message.Format("%s: %f%%... Running", m_strProcessName.GetString(), percent);
    Notify(m_pOwner, kProgress, message, WORK_STAT_PROGRESS);
}

void WvProcL2::SendProgress(CString format, int index)
{
    Notify(m_pOwner, kProgress, IndexedText(m_strProcessName, format, index + 1), WORK_STAT_PROGRESS);
}

void WvProcL2::SendProgress(float percent, CString text)
{
    CString message;
    message.Format("%s: %s, %f%%... Running", m_strProcessName.GetString(), text.GetString(), percent);
    Notify(m_pOwner, kProgress, message, WORK_STAT_PROGRESS);
}

void WvProcL2::SendProgressEx(const char* format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    SendProgress(text);
}

void WvProcL2::SendErrorMessage(int code, CString text)
{
    Notify(m_pOwner, code, NamedText(m_strProcessName, text), WORK_STAT_ERROR);
}

void WvProcL2::SendErrorMessage(const char* format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    SendErrorMessage(-1, text);
}

void WvProcL2::SendErrorPixel(CString text, int x, int y)
{
    Notify(m_pOwner, 6, PixelText(m_strProcessName, text, x, y), WORK_STAT_ERROR);
}

void WvProcL2::SendErrorWriteImage(CString item, int index)
{
    Notify(m_pOwner, 5, ItemText(m_strProcessName, kFailedWriteImage, item, index), WORK_STAT_ERROR);
}

void WvProcL2::SendErrorLoadImage(CString item, int index)
{
    Notify(m_pOwner, 4, ItemText(m_strProcessName, kFailedLoadImage, item, index), WORK_STAT_ERROR);
}

void WvProcL2::SendErrorCreateImage(CString item, int index)
{
    Notify(m_pOwner, 4, ItemText(m_strProcessName, kFailedAllocate, item, index), WORK_STAT_ERROR);
}

void WvProcL2::SendErrorCalcData(CString text)
{
    Notify(m_pOwner, 6, NamedText(m_strProcessName, kFailedCalcData + text), WORK_STAT_ERROR);
}

void WvProcL2::SendErrorCalcParm(CString text)
{
    Notify(m_pOwner, 8, NamedText(m_strProcessName, kFailedCalcParm + text), WORK_STAT_ERROR);
}

void WvProcL2::SendErrorReadParm()
{
    Notify(m_pOwner, 7, NamedText(m_strProcessName, kFailedReadParm + m_strParameterFile), WORK_STAT_ERROR);
}

void WvProcL2::SendErrorOpenDataSet(CString path)
{
    Notify(m_pOwner, 3, NamedText(m_strProcessName, kFailedOpenDataSet + path), WORK_STAT_ERROR);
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

int WvProcL2::WriteAndExportProduct(WvDataSet* output, int id, const CString& name, void* buffer,
                                    const CString& suffix, const CString& imageFormat, int jpegQuality)
{
    if (output == nullptr || buffer == nullptr)
        return 0;
    if (!output->WriteProductFile(id, m_nStart, m_nEdge, buffer, suffix)) {
        SendErrorWriteImage(name, -1);
        return 0;
    }
    output->ExportImage(id, imageFormat, jpegQuality, buffer, m_nStart, m_nEdge, m_pMaskBuffer, suffix);
    return 1;
}

// ---- products of a mode run ----

WvProcL2::ModeProducts::~ModeProducts()
{
    for (const auto& [set, id] : m_held)
        set->RemoveProduct(id);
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
    void* buffer = set != nullptr ? set->ReadProductFile(id, m_step.m_nStart, m_step.m_nEdge, nullptr, 0) : nullptr;
    return Hold(set, id, buffer, name);
}

void* WvProcL2::ModeProducts::CreateProduct(WvDataSet* set, int id, const CString& name)
{
    void* buffer = set != nullptr ? set->CreateProduct(id, m_step.m_nStart, m_step.m_nEdge) : nullptr;
    return Hold(set, id, buffer, name);
}

void* WvProcL2::ModeProducts::Hold(WvDataSet* set, int id, void* buffer, const CString& name)
{
    if (buffer == nullptr) {
        m_step.SendErrorLoadImage(name, -1);
        return nullptr;
    }
    m_held.emplace_back(set, id);
    return buffer;
}

void WvProcL2::ModeProducts::Release(WvDataSet* set, int id)
{
    const auto held = std::find(m_held.begin(), m_held.end(), std::make_pair(set, id));
    if (held == m_held.end())
        return;
    set->RemoveProduct(id);
    m_held.erase(held);
    if (m_mask == std::make_pair(set, id))
        m_step.m_pMaskBuffer = nullptr;
}
