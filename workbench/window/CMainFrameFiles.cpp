// Opening files into the manager and the tree, the tree's forwarded
// commands, and the programs the workbench starts.
#include "CMainFrame.h"

#include "TALVCommandIds.h"
#include "TALVTrace.h"
#include "WvTreeControl.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvScatterDiagram/WvUIDlgScatterDiagram.h"

#include <QApplication>
#include <QFileDialog>

#include <filesystem>
#include <system_error>

// Turns paths into opened files with a tree node each, dispatches the commands given on a file or
// an image, and starts external programs. AddDataFiles checks a path, adds it to the manager and
// passes the header to AddFileToTree, which numbers it. Both command handlers fall back on the
// same tool table and end in LaunchTool, which keeps what it started in m_launched; RunningTools
// and TerminateTools work from that list.
int CMainFrame::AddDataFiles(const CStringArray& paths, int temporary)
{
    if (!m_manager)
        return 0;
    int opened = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int i = 0; i < static_cast<int>(paths.GetSize()); ++i) {
        // A name given relative to the working folder is opened from there.
        std::error_code ignored;
        // With an error code passed, a failure gives an empty path instead of an exception. From
        // the working folder /data, "a.he5" becomes "/data/a.he5".
        const CString path = std::filesystem::absolute(paths[i].GetString(), ignored).c_str();
        CString folder, name;
        WvUIUtil::FilterFolderandFilename(path, &folder, &name);
        const CString reason = WvObjectHDFMeta::GetProductFileError(path);
        if (!reason.IsEmpty()) {
            // The reader's reason names the file itself as a rule: said once.
            if (reason.Find(path) >= 0)
                TraceLogAndShow("%s", reason.GetString());
            else
                TraceLogAndShow("Cannot open %s\n%s", path.GetString(), reason.GetString());
            // One refused file does not stop the rest: of three paths with one refused, two can
            // still open and the call returns 2.
            continue;
        }
        const int index = m_manager->AddHeader(folder, name, GetColorTables());
        // A negative index means the manager took no file, so it must not reach GetHeader.
        WvUIDataHeader* header = index < 0 ? nullptr : m_manager->GetHeader(index);
        if (!header || !header->GetMeta()) {
            // Past the check the reader has shown the library's reason.
            TraceLog("Cannot open %s", path.GetString());
            continue;
        }
        AddFileToTree(header, name, temporary);
        ++opened;
    }
    QApplication::restoreOverrideCursor();
    Commands()->Refresh();
    return opened;
}

// Uses the header and its meta unchecked, so callers test both first. The temporary mark set here
// decides whether the file is the workbench's to delete.
void CMainFrame::AddFileToTree(WvUIDataHeader* header, const CString& name, int temporary)
{
    // A result is the workbench's to delete only in its own folder; where
    // the user put one, it stays the user's.
    header->GetMeta()->SetTempFile(temporary && InTempFolder(header->GetMeta()->GetFilePath()) ? 1 : 0);
    // The counter only rises here, so closing a file does not free its number for the next one.
    // Image window titles show the same number.
    header->GetMeta()->SetFileOpenSequence(++m_nOpenCounter);
    // With the counter at 5, a.he5 is shown as "[5]a.he5". The name is put in last, so a percent
    // sign in it is not taken for a place marker.
    m_tree->AddFileNode(header, QString("[%1]%2").arg(m_nOpenCounter).arg(QString::fromUtf8(name.GetString())));
}

void CMainFrame::OnOpenFile()
{
    const QStringList chosen = QFileDialog::getOpenFileNames(this, "Open VEXA L1B/L2/L3 Image File",
                                                             QString::fromUtf8(GetOutputFolder().GetString()),
                                                             "L1B/L2/L3 Image File (*.he5)");
    CStringArray paths;
    for (const QString& path : chosen)
        paths.Add(path.toUtf8().constData());
    // A cancelled dialog gives an empty list and opens nothing. The 0 keeps the chosen files the
    // user's own.
    if (paths.GetSize() > 0)
        AddDataFiles(paths, 0);
}

WvUIDataHeader* CMainFrame::GetDataHeader(WvObjectTreeItem* item) const
{
    if (!item || !item->GetMeta() || !m_manager)
        return nullptr;
    return m_manager->GetHeader(item->GetMeta());
}

namespace {

// Tools started with a product file; the data generator is also told the
// image when it starts from an image node.
struct FileTool {
    UINT id;
    const char* program;
    bool passesImage;
};
// Both command handlers look here after their own cases, so a further tool needs a row and its
// program in the program folder, but no new case.
const FileTool kFileTools[] = {
    {ID_TOOL_GENERATE_L2L3, "WvL2Generator", false},
    {ID_TOOL_DATA_GENERATOR, "WvDataGen", true},
    {ID_TOOL_DIVIDE_AREA, "WvAreaDivider", false},
};

const FileTool* FindFileTool(UINT id)
{
    for (const FileTool& tool : kFileTools)
        if (tool.id == id)
            return &tool;
    return nullptr;
}

// "-autorun" and the path behind a dash, each one argument whatever the
// path holds.
std::vector<std::string> AutorunArguments(WvObjectHDFMeta* meta)
{
    // For /data/a.he5 the arguments are "-autorun" and "-/data/a.he5". No shell quoting is added,
    // as each string stays a separate argument.
    return {"-autorun", "-" + std::string(meta->GetFullPath().GetString())};
}

}  // namespace

// Works in two stages: the conversions accept a null header, everything after the check needs a
// file with its meta. The result is 0 on every path, whatever the command did.
int CMainFrame::OnHeaderCommand(UINT id, WvUIDataHeader* header)
{
    // The File menu's conversions come without a file: the dialog asks.
    const CArray<int> none;
    switch (id) {
    case ID_CONVERT_ASCII:
        // The comma drops the conversion's own result, so a cancelled or failed one also returns
        // 0.
        return ConvertToAscii(header, CString(), none, CString(), 0, 0), 0;
    case ID_CONVERT_IMAGE:
        return ConvertToImage(header, CString(), none, 0), 0;
    case ID_CONVERT_BINARY:
        return ConvertToBinary(header, CString(), none, 0), 0;
    case ID_EXPORT_OTHER:
        return ExportToOtherFormat(header, CString(), none, 0), 0;
    default:
        break;
    }
    if (!header || !header->GetMeta())
        return 0;
    switch (id) {
    case ID_SAVE_AS:
        SaveAs(header);
        return 0;
    case ID_BANDMATH:
        RunBandMath();
        return 0;
    case ID_SCATTER_DIAGRAM:
        WvUIDlgScatterDiagram(m_manager.get(), nullptr).DoModal();
        return 0;
    case ID_FILE_INFORMATION:
        ShowFileInformation(header->GetMeta());
        return 0;
    case ID_CLOSE_FILE:
        // Closing can remove the header from the manager, so nothing after this call may touch it.
        CloseFile(header);
        return 0;
    case ID_CLOSE_ALL_FILES:
        CloseAllFiles();
        return 0;
    case ID_CONVERT_GEOTIFF:
        ConvertToGeoTiff(header);
        return 0;
    case ID_CONVERT_MAP_PROJECTION:
        ConvertMapProjection(header);
        return 0;
    default:
        break;
    }
    if (const FileTool* tool = FindFileTool(id))
        LaunchTool(tool->program, AutorunArguments(header->GetMeta()));
    return 0;
}

int CMainFrame::OnItemCommand(UINT id, WvObjectTreeItem* item)
{
    if (!item || !item->GetMeta())
        return 0;
    switch (id) {
    case ID_OPEN_DATA_IMAGE:
        OpenItemWindow(item);
        return 0;
    case ID_DATA_PROPERTIES:
    // On an image node this id shows the image's properties; on a file node OnHeaderCommand
    // answers it with the file's information.
    case ID_FILE_INFORMATION:
        ShowItemProperties(item);
        return 0;
    case ID_SPECTRAL_PROFILE:
        ShowSpectralProfile(item);
        return 0;
    default:
        break;
    }
    if (const FileTool* tool = FindFileTool(id)) {
        std::vector<std::string> args = AutorunArguments(item->GetMeta());
        if (tool->passesImage)
            args.push_back("-" + std::to_string(item->GetIndex()));
        LaunchTool(tool->program, args);
    }
    return 0;
}

// Returns null when the program is missing or does not start. Otherwise the pointer is only lent:
// m_launched owns the process, and the pointer is valid until TerminateTools clears that list.
platform::Process* CMainFrame::LaunchTool(const CString& program, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{std::string(m_strProgramFolder.GetString()) + "/" + program.GetString()};
    argv.insert(argv.end(), args.begin(), args.end());
    // The user asked for the tool: a missing or broken one is said so.
    std::error_code error;
    if (!std::filesystem::is_regular_file(argv[0], error)) {
        TraceLogAndShow("%s is not installed with this workbench (%s).", program.GetString(), argv[0].c_str());
        return nullptr;
    }
    auto process = std::make_unique<platform::Process>();
    if (!process->Start(argv)) {
        TraceLogAndShow("Cannot start %s.", argv[0].c_str());
        return nullptr;
    }
    // Taken before the unique_ptr is moved into the list; the move hands over ownership but leaves
    // the process object where it is, so the pointer stays good.
    platform::Process* started = process.get();
    std::unique_ptr<QSocketNotifier> reaper;
    // A negative value means there is no descriptor to watch, and the tool is then listed without
    // a notifier.
    if (started->EndNotice() >= 0) {
        reaper = std::make_unique<QSocketNotifier>(started->EndNotice(), QSocketNotifier::Read);
        QSocketNotifier* notifier = reaper.get();
        // The notifier is also the connection's context, so the lambda goes when the notifier
        // does.
        connect(notifier, &QSocketNotifier::activated, notifier, [started, notifier] {
            // The notifier would fire again for as long as the descriptor stays readable, so it is
            // switched off first.
            notifier->setEnabled(false);
            started->IsRunning();  // reaps the ended tool
        });
    }
    m_launched.push_back({program, std::move(process), std::move(reaper)});
    return started;
}

// Ended tools stay in m_launched and are passed over here. A program started twice and still
// running twice is named twice.
std::vector<CString> CMainFrame::RunningTools() const
{
    std::vector<CString> running;
    for (const LaunchedTool& tool : m_launched)
        if (tool.process->IsRunning())
            running.push_back(tool.program);
    return running;
}

void CMainFrame::TerminateTools()
{
    for (LaunchedTool& tool : m_launched)
        if (tool.process->IsRunning())
            tool.process->Terminate();
    // Destroys the process objects and their notifiers, so pointers that LaunchTool returned
    // earlier must not be used after this.
    m_launched.clear();
}
