#include "WvImportL3AuxJob.h"

#include "WvProc/WvDataPAR.h"
#include "WvProc/WvDataSST.h"

#include "platform/outputpath.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

CString FileNameOf(const CString& path)
{
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}

}  // namespace

WvImportL3AuxJob::WvImportL3AuxJob(WvWorkStatOwner* owner, WvImportL3AuxRequest request, Listener listener)
    : WvProcessGUI(owner),
      m_request(std::move(request)),
      m_listener(std::move(listener)),
      m_outFiles(m_request.files.size())
{
    m_strProcessName = "Import L3 AUX";
}

int WvImportL3AuxJob::Calculate()
{
    for (size_t r = 0; r < m_request.files.size() && !Stopped(); ++r) {
        const int row = static_cast<int>(r);
        Tell(row, "Start");
        if (Stopped()) {
            Tell(row, "Fail");
            return 1;
        }
        if (m_request.type != WvImportL3AuxRequest::kSST && m_request.type != WvImportL3AuxRequest::kPAR)
            return 0;
        CString reason;
        const CString written = ConvertOne(m_request.files[r], &reason);
        if (written.IsEmpty()) {
            Tell(row, "Fail", Stopped() ? CString() : reason);
            continue;
        }
        m_outFiles[r] = FileNameOf(written);
        Tell(row, "Finish");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 1;
}

CString WvImportL3AuxJob::ConvertOne(const CString& path, CString* reason)
{
    const auto convert = [&](auto importer, auto run) {
        if (m_request.columns > 0)
            importer.SetSourceSize(m_request.columns, m_request.rows);
        importer.SetTargetCheck([this, &path](const std::string& target) { return Refusal(target, path); });
        const CString written = (importer.*run)(path, m_request.workPath);
        if (written.IsEmpty())
            *reason = importer.GetMessage();
        return written;
    };
    if (m_request.type == WvImportL3AuxRequest::kSST)
        return convert(WvDataSST(nullptr, &m_nStop), &WvDataSST::Sst2Vexa);
    return convert(WvDataPAR(nullptr, &m_nStop), &WvDataPAR::Par2Vexa);
}

std::string WvImportL3AuxJob::Refusal(const std::string& target, const CString& source) const
{
    const platform::OutputPathCheck check = platform::CheckOutputs({target, {}, {source.str()}, m_request.open});
    if (check.Refused())
        return check.text;
    if (check.kind == platform::OutputPathCheck::kExists)
        return target + " already exists; an import does not replace it.";
    return {};
}

void WvImportL3AuxJob::Tell(int row, const CString& status, const CString& reason)
{
    if (m_listener)
        m_listener(row, m_outFiles[static_cast<size_t>(row)], status, reason);
}
