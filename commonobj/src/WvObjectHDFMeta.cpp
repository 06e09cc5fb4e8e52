#include "WvCommonObj/WvObjectHDFMeta.h"

#include "WvCommonObj/WvDataCoastLine.h"
#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvUtil.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

IMPLEMENT_DYNAMIC(WvObjectHDFMeta, CObject)

namespace {

CString JoinPath(const CString& folder, const CString& name)
{
    return folder + "/" + name;
}

// True when both names reach the same file on disk.
bool SameFile(const CString& a, const CString& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a.GetString(), b.GetString(), error) && !error;
}

}  // namespace

WvObjectHDFMeta::WvObjectHDFMeta() : m_coast(std::make_unique<WvDataCoastLine>()) {}

WvObjectHDFMeta::~WvObjectHDFMeta()
{
    DeleteDataSet();
    if (m_temporary)
        WvUICommonObjUtil::RemoveFile(GetFullPath());
}

void WvObjectHDFMeta::DeleteDataSet()
{
    delete m_dataSet;
    m_dataSet = nullptr;
}

BOOL WvObjectHDFMeta::ReadFileMeta(CString folder, CString name)
{
    m_folder = folder;
    m_name = name;
    const CString path = GetFullPath();
    // A damaged file reads as no product file at all: say why it is refused.
    if (const CString refused = WvDataSetUtil::CheckProductFile(path); !refused.IsEmpty()) {
        DeleteDataSet();
        m_dataSetType = 0;
        return DoPrintError(refused);
    }
    // Read-only, composites too: nothing is written into a kept file in
    // place (the colour stretch replaces the file whole).
    const int mode = WvDataSet::kModeRead;
    CString unread;
    m_dataSetType = WvDataSetUtil::ReadDataSetType(path, unread);
    DeleteDataSet();
    if (m_dataSetType == 1)
        m_dataSet = new WvDataSetL1B(mode);
    else if (m_dataSetType == 2)
        m_dataSet = new WvDataSetL2(mode, CString());
    else
        // A file put in the checked one's place since its check says why it
        // cannot be read; one not there at all is its caller's to mention
        // (an optional base map is looked for this way).
        return WvUtil::IsExistFile(path) ? DoPrintError(unread) : 0;
    return ReadFileMeta(mode);
}

BOOL WvObjectHDFMeta::ReadFileMeta(CString path)
{
    CString folder, name;
    WvUtil::ExtractFileName(path, folder, name, 0);
    return ReadFileMeta(folder, name);
}

BOOL WvObjectHDFMeta::ReadFileMeta(WvDataSet* dataSet, CString folder, CString name)
{
    if (!dataSet)
        return 0;
    m_folder = folder;
    m_name = name;
    DeleteDataSet();
    m_dataSet = dataSet;
    m_dataSetType = dataSet->IsKindOf(RUNTIME_CLASS(WvDataSetL2)) ? DATASET_L2 : DATASET_L1B;
    return ReadFileMeta(WvDataSet::kModeRead);
}

BOOL WvObjectHDFMeta::ReadFileMeta(int mode)
{
    if (!m_dataSet)
        return 0;
    if (!OpenDataSet(mode)) {
        DoPrintError(m_dataSet->GetLastError());
        return 0;
    }
    return ResetImageFlags();
}

bool WvObjectHDFMeta::OpenDataSet(int mode)
{
    m_dataSet->SetFileMode(mode);
    return (m_dataSetType == 1 || m_dataSetType == 2) && m_dataSet->OpenDataSet(m_folder, m_name, 0);
}

bool WvObjectHDFMeta::ResetImageFlags()
{
    const int count = GetDataCount();
    m_drawSpectral.reset(new (std::nothrow) int32_t[count > 0 ? count : 1]);
    m_loaded.reset(new (std::nothrow) int32_t[count > 0 ? count : 1]);
    m_count = 0;
    if (!m_drawSpectral || !m_loaded)
        return false;
    for (int i = 0; i < count; ++i) {
        m_drawSpectral[i] = 1;
        m_loaded[i] = 0;
    }
    m_count = count;
    return true;
}

BOOL WvObjectHDFMeta::RenameFile(CString newFolder, CString newName)
{
    m_reopenFailure.Empty();
    if (m_dataSet) {
        const CString from = GetFullPath();
        const CString to = JoinPath(newFolder, newName);
        m_dataSet->CloseFile();
        // Onto itself there is nothing to copy, and copying would empty it.
        const bool same = SameFile(from, to);
        if (same || WvUtil::CopyFile(from, to, 0)) {
            if (!same)
                WvUICommonObjUtil::RemoveFile(from);
            m_folder = newFolder;
            m_name = newName;
            m_dataSet->SetFileName(to);
            // The caller keeps using this object: it must read the moved
            // file. One that cannot be read is still where the user put it,
            // which the caller says once (this runs off the GUI thread).
            if (!OpenDataSet(WvDataSet::kModeRead)) {
                m_reopenFailure = m_dataSet->GetLastError();
                if (m_reopenFailure.IsEmpty())
                    m_reopenFailure = "it is no product file the workbench reads";
                return 0;
            }
            return ResetImageFlags();
        }
    }
    const int reason = errno;
    ReadFileMeta(m_folder, m_name);
    errno = reason;
    return 0;
}

CString WvObjectHDFMeta::GetFullPath() const
{
    return JoinPath(m_folder, m_name);
}

void WvObjectHDFMeta::SetFilePath(CString folder, CString name)
{
    m_folder = folder;
    m_name = name;
}

void WvObjectHDFMeta::AddCoastData(CPoint* points, int count)
{
    m_coast->AddData(points, count);
}

CString WvObjectHDFMeta::GetProductFileError(const CString& path)
{
    CString error;
    return WvDataSetUtil::ReadDataSetType(path, error) != 0 ? CString() : error;
}

int WvObjectHDFMeta::DoPrintError(CString text)
{
    WvUtil::AfxMessageBox("%s", text.GetString());
    return 0;
}

int WvObjectHDFMeta::GetDrawSpectral(int i) const
{
    return i >= 0 && i < m_count ? m_drawSpectral[i] : 0;
}

void WvObjectHDFMeta::SetDrawSpectral(int i, int value)
{
    if (i >= 0 && i < m_count)
        m_drawSpectral[i] = value;
}
