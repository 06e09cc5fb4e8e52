// The frame's commands on whole files: closing, Save As of a result the
// workbench made, the information boxes, and the GeoTIFF job with its
// progress.
#include "CMainFrame.h"

#include "CChildFrame.h"
#include "TALVTrace.h"
#include "WvChildTabCtrl.h"
#include "WvTreeControl.h"

#include "WvCommonCtrl/WvUIDlgProperty.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvConvertImageText/WvProcConvertGeoTiff.h"
#include "WvConvertMapProjection/WvUIDlgConvertMap.h"
#include "WvProc/WvProcessGUI.h"

#include "platform/messagebox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

QTreeWidgetItem* FileNode(WvTreeControl* tree, const WvUIDataHeader* header)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (WvTreeControl::HeaderOf(tree->topLevelItem(i)) == header)
            return tree->topLevelItem(i);
    return nullptr;
}

// Save As's move: across file systems it copies the whole file, so it runs
// on a thread of its own while the window shows its progress.
class MoveFileJob : public WvProcessGUI {
public:
    MoveFileJob(WvWorkStatOwner* owner, WvObjectHDFMeta* meta, const CString& folder, const CString& name)
        : WvProcessGUI(owner), m_pMeta(meta), m_strFolder(folder), m_strName(name)
    {
        m_strProcessName = "Save As";
    }
    ~MoveFileJob() override { DestroyForDeletion(); }

protected:
    int Calculate() override
    {
        const BOOL moved = m_pMeta->RenameFile(m_strFolder, m_strName);
        m_nReason = errno;
        m_strReopenFailure = m_pMeta->GetReopenFailure();
        return moved;
    }

public:
    // The system's reason of a move that failed.
    int Reason() const { return m_nReason; }
    // Why the moved file could not be opened again; empty when it was, or
    // when it did not move.
    const CString& ReopenFailure() const { return m_strReopenFailure; }

private:
    int m_nReason = 0;
    CString m_strReopenFailure;
    WvObjectHDFMeta* m_pMeta;
    CString m_strFolder;
    CString m_strName;
};

}  // namespace

WvUIDataHeader* CMainFrame::SelectedFile() const
{
    QTreeWidgetItem* node = m_tree->CurrentNode();
    if (node && node->parent())
        node = node->parent();
    return WvTreeControl::HeaderOf(node);
}

// The windows go now, not at the next turn of the event loop: their views
// hold the file's items.
void CMainFrame::CloseItemWindows(WvUIDataHeader* header)
{
    for (int i = 0; i < header->GetItemCount(); ++i)
        if (CChildFrame* child = FindItemWindow(header->GetItem(i))) {
            child->close();
            delete child;
        }
    m_tabs->Update();
}

int CMainFrame::CloseAllFiles()
{
    if (m_tree->topLevelItemCount() == 0)
        return 1;
    if (platform::MessageBox("Do you close all files?", "TALV", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;
    for (int i = 0; i < m_tree->topLevelItemCount();) {
        QTreeWidgetItem* node = m_tree->topLevelItem(i);
        WvUIDataHeader* header = WvTreeControl::HeaderOf(node);
        if (!header) {
            ++i;
            continue;
        }
        CloseItemWindows(header);
        if (m_manager->RemoveHeader(header)) {
            delete node;
        } else {
            TraceLogAndShow("%s", "Delete failed");
            ++i;
        }
    }
    Commands()->Refresh();
    return 1;
}

void CMainFrame::CloseFile(WvUIDataHeader* header)
{
    QTreeWidgetItem* node = header ? FileNode(m_tree, header) : nullptr;
    if (!node)
        return;
    CloseItemWindows(header);
    if (m_manager->RemoveHeader(header))
        delete node;
    else
        TraceLogAndShow("%s", "Delete failed");
    Commands()->Refresh();
}

void CMainFrame::SaveAs(WvUIDataHeader* header)
{
    if (!header || !header->GetMeta())
        return;
    QFileDialog dialog(this, "Save L1B/L2/L3 Image File");
    dialog.setObjectName("SaveAsDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("he5");
    dialog.setNameFilter("VEXA L1B/L2/L3 Image File (*.he5)");
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(QString::fromUtf8(header->GetFileName().GetString()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const CString path = dialog.selectedFiles().front().toUtf8().constData();
    if (!MaySaveAs(header, path))
        return;
    CString folder, name;
    WvUIUtil::FilterFolderandFilename(path, &folder, &name);
    SaveFileAs(header, folder, name);
}

int CMainFrame::SaveFileAs(WvUIDataHeader* header, const CString& folder, const CString& name)
{
    WvObjectHDFMeta* meta = header ? header->GetMeta() : nullptr;
    if (!meta)
        return 0;
    const CString from = meta->GetFullPath();
    // Kept from the start: a move that the end of the program waits for
    // leaves a file that nothing deletes as a temporary.
    meta->SetTempFile(0);
    struct Outcome {
        bool ended = false;
        bool moved = false;
        int reason = 0;
        CString reopenFailure;
    };
    const auto outcome = std::make_shared<Outcome>();
    CString failure;
    // The window waits greyed for the move (nothing may close or move the
    // file meanwhile) and keeps painting, its progress turning.
    m_runner->ShowProgress({"Save As" + name, name, true});
    setEnabled(false);
    m_bSaving = true;
    const bool started = m_runner->Start(
        std::make_unique<MoveFileJob>(m_runner.get(), meta, folder, name),
        [this, outcome](MoveFileJob& done, int result) {
            m_bSaving = false;
            outcome->ended = true;
            outcome->moved = result == RESULT_FINISHED;
            outcome->reason = done.Reason();
            outcome->reopenFailure = done.ReopenFailure();
        },
        &failure);
    m_bSaving = m_bSaving && started;
    // Not a QEventLoop: a quit of the application ends those at once while
    // the move goes on.
    while (started && !outcome->ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    setEnabled(true);
    // The file was read anew: its images' windows still show them.
    for (int i = 0; i < header->GetItemCount(); ++i)
        if (WvObjectTreeItem* item = header->GetItem(i); item && item->GetWindowPointer())
            item->SetLoad(1);
    // A file at the place the user chose is the user's, also when it cannot
    // be read there: it stays kept.
    if (!outcome->moved && !outcome->reopenFailure.IsEmpty()) {
        TraceLogAndShow("Save As: %s was saved to %s/%s, but it could not be opened again: %s", from.GetString(),
                        folder.GetString(), name.GetString(), outcome->reopenFailure.GetString());
        return 0;
    }
    // A file that did not move is still the workbench's own result: it
    // goes when it is closed.
    if (!outcome->moved) {
        meta->SetTempFile(1);
        const CString why = !started              ? failure
                            : outcome->reason != 0 ? CString(std::strerror(outcome->reason))
                                                   : CString("the move failed");
        TraceLogAndShow("Save As failed: %s could not be moved to %s/%s: %s", from.GetString(), folder.GetString(),
                        name.GetString(), why.GetString());
        return 0;
    }
    return 1;
}

void CMainFrame::ShowFileInformation(WvObjectHDFMeta* meta)
{
    if (!meta)
        return;
    WvUIDlgProperty dialog("File Information - " + meta->GetFilename(), meta->GetDataProperty());
    dialog.SetFilesInUse({meta->GetFullPath().str()}, m_manager->GetFullPaths());
    dialog.DoModal();
}

void CMainFrame::ShowItemProperties(WvObjectTreeItem* item)
{
    if (!item || !item->GetMeta())
        return;
    CString title;
    title.Format("Property - [%d]%s", item->GetMeta()->GetFileOpenSequence(), item->GetImageName().GetString());
    WvUIDlgProperty dialog(title, item->GetProperty());
    dialog.SetFilesInUse({item->GetMeta()->GetFullPath().str()}, m_manager->GetFullPaths());
    dialog.DoModal();
}

int CMainFrame::ConvertToGeoTiff(WvUIDataHeader* header)
{
    if (!header)
        header = SelectedFile();
    if (!header)
        return 0;
    const CString path = WvUIUtil::SaveImageGeoTiffFileDialog("Convert to Geo-Tiff", CString(), OutputGuard(header));
    if (path.IsEmpty())
        return 0;
    StartConvertToGeoTiff(header, path);
    return 1;
}

void CMainFrame::StartConvertToGeoTiff(WvUIDataHeader* header, const CString& path)
{
    auto job = std::make_unique<WvProcConvertGeoTiff>(m_runner.get());
    job->SetData({.header = header, .path = path});
    m_strJobError.Empty();
    m_tree->setFocus();
    m_runner->ShowProgress({"Progress of Convert To Goe-Tiff"});
    m_runner->Start(std::move(job));
}

// The new file joins the opened files; it stays where the dialog wrote it.
int CMainFrame::ConvertMapProjection(WvUIDataHeader* header)
{
    if (!header)
        return 0;
    WvUIDlgConvertMap dialog(header, nullptr, GetOutputFolder());
    dialog.SetOpenFiles(OutputGuard(nullptr).open);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    CString folder, name;
    WvUIUtil::FilterFolderandFilename(dialog.GetFilePath(), &folder, &name);
    WvDataSet* output = dialog.GetOutputDataSet();
    const int index = output ? m_manager->AddHeader(output, folder, name, GetColorTables()) : -1;
    WvUIDataHeader* result = index < 0 ? nullptr : m_manager->GetHeader(index);
    if (!result || !result->GetMeta()) {
        TraceLogAndShow("Cannot open %s", dialog.GetFilePath().GetString());
        return 0;
    }
    AddFileToTree(result, name, 0);
    Commands()->Refresh();
    return 1;
}

void CMainFrame::OnJobFinished(WvProcessGUI* job, int result)
{
    // Save As's moves end in their own reaction.
    auto* geoTiff = dynamic_cast<WvProcConvertGeoTiff*>(job);
    if (geoTiff == nullptr)
        return;
    if (result == RESULT_FINISHED)
        TraceLogAndInform("%s", "Convert Geo-Tif Finished");
    else
        TraceLogAndShow("Convert Geo-Tif Failed (%s): %s", geoTiff->GetPath().GetString(), m_strJobError.GetString());
}
