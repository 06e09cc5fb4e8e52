/*
 * Joins the tree of open files, the grid windows and the menu commands in the program's main
 * window. Files from the Open dialog, the recent list, the command line, a drop or a new-file
 * request meet in OpenDataFile, which builds the model for the file's kind and hands it to the
 * tree. The tree calls back into the frame to choose paths and to open or activate grid windows.
 * Commands look up the active view and the current tree item when they run, so they follow what
 * the user has selected. HDF errors reach the status line and a message box through a callback
 * that lives as long as the frame.
 */
#include "CMainFrame.h"

#include "CWvDataGenView.h"
#include "WvDataGenApp.h"
#include "WvMainCtrlBar.h"
#include "WvDlgNewHdf.h"
#include "WvDlgScatter.h"
#include "WvMainTreeCtrl.h"
#include "platform/outputpath.h"

#include "WvDataSet/WvDataSetUtil.h"
#include "WvHdfEos/WvHdfBase.h"

#include "WvCommonCtrl/WvFrameCommands.h"
#include "WvCommonCtrl/WvCommandTable.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvLockIndicators.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvUtil/WvUtil.h"

#include "platform/atomicfile.h"
#include "platform/contained.h"
#include "platform/messagebox.h"

#include <cerrno>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

#include <strings.h>
#include <sys/stat.h>

namespace {

// SetStatusText cuts longer messages at this many characters.
constexpr int kMaxStatusText = 8191;
// The shift is done on a 64-bit value because 2 << 30 does not fit a 32-bit int.
constexpr platform::ContainLimits kProbeLimits{std::uint64_t{2} << 30, 120};

QString FilterOf(WvMainTreeCtrl::PathKind kind)
{
    const bool text = kind == WvMainTreeCtrl::PathKind::OpenText || kind == WvMainTreeCtrl::PathKind::SaveText;
    return text ? "txt Files(*.txt *.csv);;All Files (*.*)" : "bin Files(*.bin);;All Files (*.*)";
}

// Asks for the file of a tree transfer and returns an empty string when the dialog is cancelled. A
// save may name a file that does not exist yet, while an import must pick an existing one. A name
// typed without a suffix gets txt or bin to match the filter.
QString ChoosePath(QWidget* parent, WvMainTreeCtrl::PathKind kind)
{
    QFileDialog dialog(parent, {}, {}, FilterOf(kind));
    const bool save = kind == WvMainTreeCtrl::PathKind::SaveText || kind == WvMainTreeCtrl::PathKind::SaveBinary;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const bool text = kind == WvMainTreeCtrl::PathKind::OpenText || kind == WvMainTreeCtrl::PathKind::SaveText;
    dialog.setDefaultSuffix(text ? "txt" : "bin");
    // The export asks about replacing, after its own checks.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, save);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : WvMdiFrame(parent), m_status(wvkit::PlainLabel()), m_scatter(new WvDlgScatter(this)),
      m_option(std::make_unique<WvUITALVOption>())
{
    setWindowTitle(kDataGenTitle);
    setAcceptDrops(true);
    // The callback asks the tree only when it is run. It must not run before m_bar is created
    // further down, since Tree() goes through it.
    m_scatter->SetOpenFiles([this] { return Tree()->OpenPaths(); });
    m_status->setObjectName("IDS_STATUS_MESSAGE");
    statusBar()->addWidget(m_status, 1);
    // The wide pane: room for 104 characters, empty.
    wvkit::AddSizedStatusPane(statusBar(), "idc_59142", QString(104, QChar(' ')));
    new WvLockIndicators(statusBar());
    // The calls to Tree() below need this object, so it has to come before them.
    m_bar = new WvMainCtrlBar(this);
    Tree()->SetPopupMenu([this](const QPoint& pos) { ShowTreePopup(pos); });
    Tree()->SetPathChooser([this](WvMainTreeCtrl::PathKind kind) { return ChoosePath(this, kind); });
    // The first callback opens a window for an item, the second brings an existing view to the
    // front. Both capture the frame, so the tree must not call them once the frame is gone.
    Tree()->SetViewPlace({[this](CWvDataGenDoc* document, WvHdfItem* item) { return OpenGridWindow(document, item); },
                          [this](CWvDataGenView* view) { ActivateView(view); }});
    // The commands come first because AddRecentFileMenu looks up the Exit action and the menu that
    // holds it.
    SetCommands(CreateCommands());
    AddRecentFileMenu();
    // The callback captures this frame, so the destructor has to unset it; otherwise a later HDF
    // error would call into a destroyed window.
    WvHdfEos_Init([this](const CString& text) { OnHdfEosError(text); });
    // Every file HDF5 parses in this process passed the product check first.
    WvHdfEos_SetFileCheck([](const CString& path, int descriptor) {
        return WvDataSetUtil::CheckOpenedProductFile(path, descriptor);
    });
    resize(900, 600);
}

CMainFrame::~CMainFrame()
{
    // The frame's base deletes the views before the tree and its models.
    WvHdfEos_Init(nullptr);
    WvHdfEos_SetFileCheck(nullptr);
}

WvMainTreeCtrl* CMainFrame::Tree() const
{
    return m_bar->Tree();
}

// Builds the table of commands for the menus, the toolbar and the tree's popup. Where an entry has
// a second function, it tells whether the command is enabled, and a third tells whether it is
// checked. The actions that use view() directly, such as saving, rely on their enable function to
// rule out a null view.
std::vector<WvCommand> CMainFrame::CreateCommands()
{
    // The lambdas keep the frame and look things up on each call; a view or item stored here would
    // go stale as soon as the user moved on.
    auto view = [this] { return ActiveDataView(); };
    auto current = [this] { return WvMainTreeCtrl::ItemOf(Tree()->CurrentItem()); };
    // The null test comes first, since the tree may have no current item. openable guards field in
    // the same way, so GetRank() is not called on a null item.
    auto openable = [current] { return current() && current()->IsEnableOpen(); };
    auto field = [current, openable] { return openable() && current()->GetRank() == WvHdfItem::kRankField; };
    using Kind = WvMainTreeCtrl::PathKind;
    return {
        // The shortcut shows beside the menu text; the toolbar shows the text.
        {"ID_FILE_NEW", "&New", "Create a new document\nNew", QKeySequence("Ctrl+N"), {}, "&File", 0,
         [this] { OnNewHdf(); }},
        {"ID_FILE_OPEN", "&Open...", "Open an existing document\nOpen", QKeySequence("Ctrl+O"), {}, "&File", 1,
         [this] {
             // The dialog returns an empty string when it is cancelled, and then nothing is
             // opened.
             const QString path = QFileDialog::getOpenFileName(this, {}, {}, "HDF Files(*.he5);;All Files (*.*)");
             if (!path.isEmpty())
                 OpenDataFile(CString(path.toUtf8().constData()));
         }},
        // Ctrl+S saves the active window's item: the one save the editor has.
        {"ID_FILE_SAVE_DATA", "&Save", "Save the active document\nSave", QKeySequence("Ctrl+S"), {},
         "&File", 2, [view] { view()->SaveItem(); }, [view] { return view() != nullptr; }},
        {"ID_FILE_SAVE_ALL", "Save &All...", "Save all the active document with a new name\nSave All", {}, {},
         "&File", 3, [this] { Tree()->SaveAll(); }, [view] { return view() != nullptr; }},
        {"ID_FILE_CLOSE", "&Close", "Close the active document\nClose", {}, {}, "&File", -1,
         [this] { MdiArea()->closeActiveSubWindow(); }, [view] { return view() != nullptr; }},
        wvkit::ExitCommand(this, {"E&xit", "Quit the application\nExit", "&File", -1, true}),
        {"ID_TOOL_SCATTER", "Scatter diagram", "Scatter diagram\nScatter diagram", {}, {}, "&Tool", 5,
         [this] {
             if (m_scatter->isHidden())
                 m_scatter->show();
         }},
        wvkit::ToolbarCommand({"&Toolbar", "Show or hide the toolbar\nToggle ToolBar", "&View"},
                              [this] { return MainToolBar(); }),
        wvkit::StatusBarCommand(this, {"&Status Bar", "Show or hide the status bar\nToggle StatusBar", "&View"}),
        {"ID_VIEW_HDFBAR", "Hdf Bar", "Show or hide the hdf bar\nShow or hide the hdf bar", {}, {}, "&View", 7,
         [this] { m_bar->setVisible(!m_bar->isVisible()); }, {}, [this] { return m_bar->isVisible(); }},
        {"ID_VIEW_SEARCHBAR", "Search Bar", "Show or hide the Search bar\nShow or hide the Search bar", {}, {},
         "&View", 8, [view] { view()->SearchBar()->OnToggle(); }, [view] { return view() != nullptr; },
         [view] { return view() && view()->SearchBar()->isVisible(); }},
        {"ID_WINDOW_NEW", "&New Window", "Open another window for the active document\nNew Window", {}, {},
         "&Window", -1, [this] { OnWindowNew(); }, [view] { return view() != nullptr; }},
        wvkit::ArrangeCommand(this, WvArrange::Cascade,
                              {"&Cascade", "Arrange windows so they overlap\nCascade Windows", "&Window"}, true,
                              [view] { return view() != nullptr; }),
        wvkit::ArrangeCommand(this, WvArrange::Tile,
                              {"&Tile", "Arrange windows as non-overlapping tiles\nTile Windows", "&Window"}, true,
                              [view] { return view() != nullptr; }),
        {"ID_HELP_CONTENTS", "Contents", "TALV Manual\nTALV Manual", {}, {}, "&Help", 12, [this] { ShowHelp(); }},
        wvkit::AboutCommand(
            this, {"&About WvDataGen...", "Display program information, version number and copyright\nAbout", "&Help", 10},
            "About WvDataGen",
            QString("WvDataGen Version %1\n%2\nEdits the items of HDF-EOS5 product files.").arg(kDataGenVersion, kDataGenTitle)),
        // The tree's popup menu, on the item it was opened on.
        {"ID_TREE_FOLD", "Fold", "", {}, {}, {}, -1, [this] { Tree()->OnFold(); }},
        {"ID_TREE_UNFOLD", "Unfold", "", {}, {}, {}, -1, [this] { Tree()->OnUnfold(); }},
        {"ID_IMPORT_TEXT", "Import text ...", "", {}, {}, {}, -1, [this] { Tree()->OnTransfer(Kind::OpenText); },
         openable},
        {"ID_IMPORT_BINARY", "Import binary ...", "", {}, {}, {}, -1,
         [this] { Tree()->OnTransfer(Kind::OpenBinary); }, field},
        {"ID_EXPORT_TEXT", "Export text ...", "", {}, {}, {}, -1, [this] { Tree()->OnTransfer(Kind::SaveText); },
         openable},
        {"ID_EXPORT_BINARY", "Export binary ...", "", {}, {}, {}, -1,
         [this] { Tree()->OnTransfer(Kind::SaveBinary); }, field},
        {"ID_SET_FILLVALUE", "Sets fill value...", "", {}, {}, {}, -1, [this] { Tree()->OnFillValue(); }, openable},
        {"ID_PROPERTIES", "Properties...", "", {}, {}, {}, -1, [this] { Tree()->OnProperties(); }, openable},
        {"ID_CLOSE_HDF", "Close", "", {}, {}, {}, -1, [this] { Tree()->OnClose(); },
         [current] { return current() && current()->GetRank() == WvHdfItem::kRankFile; }},
        {"ID_CLOSE_ALL_HDF", "Close All", "", {}, {}, {}, -1, [this] { Tree()->CloseAllFiles(); }},
    };
}

void CMainFrame::ShowTreePopup(const QPoint& globalPos)
{
    // The enabled state of several entries depends on the current tree item, so it is brought up
    // to date before the menu is shown.
    Commands()->Refresh();
    QMenu* menu = Commands()->BuildContextMenu({"ID_TREE_FOLD", "ID_TREE_UNFOLD", "-", "ID_IMPORT_TEXT",
                                                "ID_IMPORT_BINARY", "ID_EXPORT_TEXT", "ID_EXPORT_BINARY", "-",
                                                "ID_SET_FILLVALUE", "ID_PROPERTIES", "-", "ID_CLOSE_HDF",
                                                "ID_CLOSE_ALL_HDF"},
                                               this);
    menu->setObjectName("IDR_POPUP_TREE");
    // popup() returns at once, so the menu must outlive this method; this attribute deletes it
    // when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

// Returns a new, empty model that the caller owns. An HDF4 file uses the base class itself, and a
// kind not listed gets the general model, so the result is not null for an unknown kind.
std::unique_ptr<WvHdfBase> CMainFrame::CreateHdfObject(int kind)
{
    switch (kind) {
    case WvHdfBase::kL1B: return std::make_unique<WvHdfL1B>();
    case WvHdfBase::kL2A: return std::make_unique<WvHdfL2A>();
    case WvHdfBase::kL2B: return std::make_unique<WvHdfL2B>();
    case WvHdfBase::kL2C: return std::make_unique<WvHdfL2C>();
    case WvHdfBase::kL2P: return std::make_unique<WvHdfL2P>();
    case WvHdfBase::kL2AUX: return std::make_unique<WvHdfL2AUX>();
    case WvHdfBase::kHdf4: return std::make_unique<WvHdfBase>(WvHdfBase::kHdf4);
    default: return std::make_unique<WvHdfGeneral>();
    }
}

// Returns 1 once the file is in the tree and 0 on failure. Opening stops at the first step that
// fails, so a file that cannot be parsed never reaches the tree and is not added to the recent
// list.
int CMainFrame::OpenDataFile(const CString& path)
{
    wvkit::WaitCursor wait;
    // An HDF5 file passes the product check where the library opens it. An
    // HDF4 file, which that check does not walk, is read through once in a
    // child process first, and opened here only when that child did not die
    // on it; its ordinary errors are told by the open below.
    const int kind = WvHdfBase::ReadVEXADataType(path);
    if (kind == WvHdfBase::kHdf4) {
        const platform::ContainedRun probe = platform::RunContained(
            [&path](const std::function<void(const std::string&)>&) {
                // The child inherits the frame's error callback. It is dropped here so that the
                // child does not try to show a message box; the parent tells the errors.
                WvHdfEos_Init(nullptr);
                WvHdfBase model(WvHdfBase::kHdf4);
                return model.OnOpenHdf(path, 0) && model.ReadEveryItem();
            },
            kProbeLimits);
        // Only a failure of the run itself stops here. A probe that merely returned false goes on,
        // and the open below meets the same error with the callback in place.
        if (!probe.failure.empty()) {
            OnHdfEosError(CString((std::string(path.GetString()) + " cannot be read: " + probe.failure).c_str()));
            return 0;
        }
    }
    std::unique_ptr<WvHdfBase> model = CreateHdfObject(kind);
    if (!model || !model->OnOpenHdf(path, 0) || !Tree()->AddHdfFile(model))
        return 0;
    TraceLog("Opened %s", path.GetString());
    // Stored as an absolute path, so the entry still finds the file when the program is later
    // started from another folder.
    m_recent.Add(QFileInfo(QString::fromUtf8(path.GetString())).absoluteFilePath().toStdString());
    return 1;
}

// "Recent File" above "Exit": entry n opens the n-th path; it stays in the
// list whether or not the file opens.
void CMainFrame::AddRecentFileMenu()
{
    QAction* exit = Commands()->Action("ID_APP_EXIT");
    // The menu is found by the action it holds and not by its title, so renaming "&File" does not
    // break this.
    for (QAction* top : menuBar()->actions()) {
        QMenu* file = top->menu();
        if (!file || !file->actions().contains(exit))
            continue;
        QMenu* recent = new QMenu("Recent File", file);
        recent->setObjectName("ID_FILE_MRU_FILE1");
        // Both inserts go directly before Exit, which gives the order Recent File, separator,
        // Exit.
        file->insertMenu(exit, recent);
        file->insertSeparator(exit);
        // The entries are rebuilt each time the submenu is about to show, so files opened since
        // then appear without further notice.
        connect(recent, &QMenu::aboutToShow, this, [this, recent] {
            recent->clear();
            const auto& paths = m_recent.Paths();
            recent->setEnabled(!paths.empty());
            for (size_t i = 0; i < paths.size(); ++i) {
                // The entry's lambda needs its own copy of the path: the list may change before it
                // is clicked, and opening the file changes the list again. The path is also filled
                // into the text last, so a percent sign in it is not taken for a placeholder.
                const std::string path = paths[i];
                QAction* entry = recent->addAction(QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(path)));
                entry->setObjectName(QString("ID_FILE_MRU_FILE%1").arg(i + 1));
                connect(entry, &QAction::triggered, this, [this, path] { OpenDataFile(CString(path.c_str())); });
            }
        });
        return;
    }
}

CWvDataGenView* CMainFrame::ActiveDataView() const
{
    return qobject_cast<CWvDataGenView*>(ActiveView());
}

// Opens a grid window on an item and returns its view, or null when the view does not accept the
// item. The tree calls this through its view callback, and OnWindowNew calls it for a second
// window.
CWvDataGenView* CMainFrame::OpenGridWindow(CWvDataGenDoc* document, WvHdfItem* item)
{
    auto* view = new CWvDataGenView(document, Tree());
    if (!view->SetItem(item)) {
        // The view has no parent window yet, so it must be deleted here.
        delete view;
        return nullptr;
    }
    connect(view->Grid(), &CGridCtrl::StatusText, this,
            [this](const QString& text) { SetStatusText(CString(text.toUtf8().constData())); });
    QMdiSubWindow* sub = AddView(view);
    sub->setWindowTitle(document->DisplayTitle());
    // Only a side below the minimum grows: a window of 180 x 300 becomes 200 x 300.
    sub->resize(std::max(sub->width(), 200), std::max(sub->height(), 150));
    return view;
}

// Another window on the active window's item and document.
void CMainFrame::OnWindowNew()
{
    CWvDataGenView* active = ActiveDataView();
    if (active == nullptr || active->GetItem() == nullptr)
        return;
    // A window opened from here is unknown to the tree, so it is registered with the file that
    // owns the item.
    if (CWvDataGenView* view = OpenGridWindow(active->GetDocument(), active->GetItem()))
        Tree()->AddChildFrame(active->GetItem()->GetOwner(), view);
}

void CMainFrame::OnNewHdf()
{
    WvDlgNewHdf dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const WvNewHdfData data = dialog.GetData();
    // The dialog may still hold a path while importing is switched off; an empty path tells
    // NewDataFile that there is no import.
    const QString importPath = data.importOn ? data.importPath : QString();
    NewDataFile(CString(data.newPath.toUtf8().constData()), data.kind, data.dataType, data.columns, data.rows,
                CString(data.fillValue.toUtf8().constData()), CString(importPath.toUtf8().constData()));
}

// Writes a new file of the given kind and opens it in the editor. Permission is asked before
// anything is read or written, and the result is 0 when the user declines, the write fails or the
// import file could not be read.
int CMainFrame::NewDataFile(const CString& path, int kind, int dataType, unsigned columns, unsigned rows,
                            const CString& fillText, const CString& importPath)
{
    if (!MayWriteNew(path, importPath))
        return 0;
    wvkit::WaitCursor wait;
    std::unique_ptr<WvHdfBase> model = CreateHdfObject(kind);
    // The import file is read before the new file is written, so that its
    // point part goes into the same write: the file the user agreed to
    // replace is replaced once, whole. One that cannot be read leaves the
    // new file without it.
    bool imported = true;
    if (!importPath.IsEmpty()) {
        // The source model is destroyed at the end of this block, so CopyPoint must leave nothing
        // in the new model that refers to it.
        std::unique_ptr<WvHdfBase> source = CreateHdfObject(WvHdfBase::ReadVEXADataType(importPath));
        imported = source->OnOpenHdf(importPath, 1) != 0;
        if (imported)
            model->CopyPoint(source.get());
    }
    const std::vector<CString> fields = WvDataSetUtil::GetImageNames(WvHdfBase::SubTypeOf(kind));
    if (!model->OnNewHdf(path, dataType, CSize(columns, rows), fillText, fields))
        return 0;
    // Told only after the write. The new file then exists without the imported part, but it is not
    // opened.
    if (!imported) {
        platform::MessageBox("Failed to open import file.", {}, MB_OK | MB_ICONERROR);
        return 0;
    }
    TraceLog("Created %s", path.GetString());
    // The model that wrote the file is not handed to the tree. The file is opened again from disk,
    // with the same checks and recent-list entry as any other.
    return OpenDataFile(path);
}

// A new file never replaces a file open in the tree nor its own import
// source, and replaces another existing file only when the user says so.
bool CMainFrame::MayWriteNew(const CString& path, const CString& importPath)
{
    // The first reason that applies is kept and the later tests are skipped. A refusal ends the
    // matter; the question about replacing is asked only when there is none.
    std::string refusal;
    if (!importPath.IsEmpty() && platform::IsSameFile(path.str(), importPath.str()))
        refusal = path.str() + " is the import file: the new file cannot replace it.";
    else if (Tree()->HoldsFile(path))
        refusal = path.str() + " is open in the editor: close it before replacing it.";
    else if (const int rc = platform::ReplaceError(path.str()); rc != 0)
        refusal = platform::WriteFailureText(path.str(), rc);
    if (!refusal.empty()) {
        TraceLog("%s", refusal.c_str());
        platform::MessageBox(refusal, {}, MB_OK | MB_ICONERROR);
        return false;
    }
    struct stat st {};
    // When stat() fails, the path is taken as free and no question is asked.
    if (stat(path.GetString(), &st) != 0)
        return true;
    const std::string question = path.str() + " already exists.\nDo you want to replace it?";
    // No is the default button, so pressing Enter by habit keeps the existing file.
    return platform::MessageBox(question, {}, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// args[0] is the program, so fewer than two entries leave nothing to do. Two forms are understood:
// plain file names, and -autorun with a file and an optional grid number, each written after a
// dash. For example, "-autorun -a.he5 -3" opens a.he5 and then its grid item 3.
void CMainFrame::ProcessCommandLine(const std::vector<std::string>& args)
{
    const size_t argc = args.size();
    if (argc > 2) {
        std::string line = "argc=" + std::to_string(argc);
        for (size_t i = 1; i < argc; ++i)
            line += "\n argv[" + std::to_string(i) + "]=" + args[i];
        TraceLog("%s", line.c_str());
    }
    if (argc < 2)
        return;
    // The word is matched in any letter case. An -autorun with too few or too many arguments fails
    // this test, is then treated as a file name, and is turned down for its leading dash.
    const bool autorun = (argc == 3 || argc == 4) && strcasecmp(args[1].c_str(), "-autorun") == 0 &&
                         args[2].size() >= 2 && args[2][0] == '-';
    long index = -1;
    if (autorun && argc == 4) {
        char* end = nullptr;
        // The text after the dash must be a whole decimal number: "-12" gives 12, while "-12x"
        // stops at the x and is refused. A lone "-" never reaches strtol, so end stays null and is
        // refused too. The upper bound keeps the later cast to int exact.
        index = args[3].size() >= 2 && args[3][0] == '-' ? std::strtol(args[3].c_str() + 1, &end, 10) : -1;
        if (!end || *end != '\0' || index < 0 || index > INT32_MAX)
            return NotUnderstood(args);
    }
    if (!autorun) {
        // Plain file names open in their order, as dropped files do.
        if (std::any_of(args.begin() + 1, args.end(), [](const std::string& a) { return a.empty() || a[0] == '-'; }))
            return NotUnderstood(args);
        for (size_t i = 1; i < argc; ++i)
            OpenDataFile(CString(args[i].c_str()));
        return;
    }
    const CString path(args[2].substr(1).c_str());
    // Without a grid number index is still -1, and the work ends with the file open in the tree.
    if (!OpenDataFile(path) || index < 0)
        return;
    CString folder, name;
    WvUtil::ExtractFileName(path, folder, name, 1);
    // A number that matches no grid item is passed over without a message; the file stays open.
    if (QTreeWidgetItem* item = Tree()->FindGridItem(name, static_cast<int>(index))) {
        Tree()->setCurrentItem(item);
        Tree()->OpenItemView(item);
    }
}

// Tells the user how to start the program, in the log, the status line and a message box. The
// arguments are joined with single spaces, so the quoting used on the original command line is not
// shown.
void CMainFrame::NotUnderstood(const std::vector<std::string>& args)
{
    std::string given;
    for (size_t i = 1; i < args.size(); ++i)
        given += (i > 1 ? " " : "") + args[i];
    const std::string text = "The command line \"" + given +
                             "\" is not understood.\nStart the editor as WvDataGen FILE.he5 ..., "
                             "or WvDataGen -autorun -FILE [-N] to open grid N of the file too.";
    TraceLog("%s", text.c_str());
    SetStatusText(CString(text.c_str()));
    platform::MessageBox(text, {}, MB_OK | MB_ICONWARNING);
}

void CMainFrame::SetStatusText(const CString& text)
{
    m_status->setText(QString::fromUtf8(text.GetString()).left(kMaxStatusText));
    // Painted at once because the caller may keep the event loop busy, as a grid search does right
    // after "Searching...".
    m_status->repaint();
}

QString CMainFrame::StatusText() const
{
    return m_status->text();
}

// Receives the errors of the HDF layer through the callback set in the constructor. OpenDataFile
// also calls it directly when the HDF4 probe fails.
void CMainFrame::OnHdfEosError(const CString& text)
{
    SetStatusText(text);
    platform::MessageBox(text.GetString(), {}, MB_OK | MB_ICONERROR);
}

// A view that is in none of the windows changes nothing.
void CMainFrame::ActivateView(CWvDataGenView* view)
{
    for (QMdiSubWindow* sub : MdiArea()->subWindowList())
        if (sub->widget() == view)
            MdiArea()->setActiveSubWindow(sub);
}

void CMainFrame::CheckFolders()
{
    m_option->CheckParamater();
}

// Opened as a local file by the desktop, never through a command line.
void CMainFrame::ShowHelp()
{
    const QString path = QString::fromUtf8(m_option->GetHelpPath().GetString()) + "/TALV_HELP.html";
    // Tested first, so that a missing manual gives a message naming the path.
    if (!QFileInfo(path).isFile()) {
        platform::MessageBox("Cannot find the help file " + path.toStdString(), {}, MB_OK | MB_ICONERROR);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Every grid window is asked first; one that stays open keeps the program.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Each window may refuse to close. One that did is still in the list below, and the close is
    // then ignored; windows that were closed before it stay closed.
    MdiArea()->closeAllSubWindows();
    if (!MdiArea()->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the drop only if the drag was accepted here. The test is for URLs of any sort;
    // dropEvent sorts out the local ones.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // Several files open in the order they were dropped. One that fails does not stop the next,
    // since the result of OpenDataFile is not used here.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            OpenDataFile(CString(url.toLocalFile().toUtf8().constData()));
    event->acceptProposedAction();
}
