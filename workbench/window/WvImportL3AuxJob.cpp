#include "WvImportL3AuxJob.h"

#include "WvProc/WvDataPAR.h"
#include "WvProc/WvDataSST.h"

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
        const CString written = ConvertOne(m_request.files[r]);
        if (written.IsEmpty()) {
            Tell(row, "Fail");
            continue;
        }
        m_outFiles[r] = FileNameOf(written);
        Tell(row, "Finish");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 1;
}

CString WvImportL3AuxJob::ConvertOne(const CString& path)
{
    if (m_request.type == WvImportL3AuxRequest::kSST) {
        WvDataSST sst(nullptr, &m_nStop);
        if (m_request.columns > 0)
            sst.SetSourceSize(m_request.columns, m_request.rows);
        return sst.Sst2Vexa(path, m_request.workPath);
    }
    WvDataPAR par(nullptr, &m_nStop);
    if (m_request.columns > 0)
        par.SetSourceSize(m_request.columns, m_request.rows);
    return par.Par2Vexa(path, m_request.workPath);
}

void WvImportL3AuxJob::Tell(int row, const CString& status)
{
    if (m_listener)
        m_listener(row, m_outFiles[static_cast<size_t>(row)], status);
}
