// The conversions of the File menu, the tree and the command line: each
// runs its dialog, which converts at once in automatic mode and otherwise
// runs the user's conversion as a job under its progress window.
#include "CMainFrame.h"

#include "TALVTrace.h"

#include "WvConvertImageText/WvUIDlgConvertAscii.h"
#include "WvExportOtherFormat/WvUIDlgExportOtherFormat.h"

namespace {

// Runs the dialog; reports its end, naming the file, as the kind does when
// a user ran it, a failure whenever it ran by itself.
int RunConversion(WvUIDlgConvert& dialog, int automatic, const char* done)
{
    const bool written = dialog.exec() == QDialog::Accepted;
    if (!written && automatic)
        TraceLogAndShow("%s", dialog.GetErrorMessage().GetString());
    else if (written && !automatic) {
        CString files;
        for (const CString& file : dialog.GetOutputFiles())
            files += (files.IsEmpty() ? "" : ", ") + file;
        TraceLogAndInform("%s (file=%s)", done, files.GetString());
    }
    return written ? 1 : 0;
}

}  // namespace

int CMainFrame::ConvertToAscii(WvUIDataHeader* header, const CString& path, const CArray<int>& bands,
                               const CString& separator, int first, int automatic)
{
    WvUIDlgConvertAscii dialog(m_manager.get(), header, path, bands, separator, first, automatic);
    return RunConversion(dialog, automatic, "Complete");
}

int CMainFrame::ConvertToImage(WvUIDataHeader* header, const CString& path, const CArray<int>& bands, int automatic)
{
    WvUIDlgConvertImage dialog(m_manager.get(), header, path, bands, automatic);
    return RunConversion(dialog, automatic, "Complete");
}

int CMainFrame::ConvertToBinary(WvUIDataHeader* header, const CString& path, const CArray<int>& bands,
                                int automatic)
{
    WvUIDlgConvertBinary dialog(m_manager.get(), header, path, bands, automatic);
    return RunConversion(dialog, automatic, "Complete");
}

int CMainFrame::ExportToOtherFormat(WvUIDataHeader* header, const CString& path, const CArray<int>& bands,
                                    int automatic)
{
    WvUIDlgExportOtherFormat dialog(m_manager.get(), header, path, bands, automatic);
    return RunConversion(dialog, automatic, "Convert finished");
}
