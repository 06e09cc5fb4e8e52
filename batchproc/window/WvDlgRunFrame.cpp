/*
 * Builds the window the batch wizards share, checks a start, hands the listed rows to worker jobs
 * and shows their progress. A start runs CheckStart, then PrepareStart, then copies the rows into
 * a WvBatchFileList that the workers share together with the run flags. Status changes return as
 * queued calls, so the list control is updated from the window's event loop and not from a worker.
 * Each worker's end leads to OnWorkerEnded, which gives the controls back after the last one. The
 * stop flag is cleared as workers start and raised again when they have ended.
 */
#include "WvDlgRunFrame.h"

#include "WvBatchProcApp.h"
#include "WvBatchProcFileInfo.h"
#include "WvBatchProcLog.h"

#include "WvBatchProc/WvBatchRefusal.h"
#include "WvBatchProc/WvObserverData.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvListCtrl.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvSort.h"
#include "WvUtil/WvUtil.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWizardPage>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

WvDlgBase::~WvDlgBase() = default;

// The wizard deletes itself on closing, so it has to be created with new. Build finishes before a
// derived constructor's body runs, which is why derived wizards can insert their own controls into
// the rows there.
WvDlgRunFrame::WvDlgRunFrame(const Layout& layout, QWidget* parent)
    : WvPropertySheet(layout.caption, parent), m_layout(layout), m_programFolder(WvUtil::GetModuleDir())
{
    setAttribute(Qt::WA_DeleteOnClose);
    connect(m_workers.get(), &WvJobRunner::Finished, this, [this] { OnWorkerEnded(); });
    setWindowModality(Qt::NonModal);
    // One page holding the wizard's own buttons: the sheet's are not used.
    setButtonLayout({QWizard::Stretch});
    setOption(QWizard::NoDefaultButton);
    Build();
}

WvDlgRunFrame::~WvDlgRunFrame()
{
    // Raised before the runner is destroyed, so that loops watching the flag are already told to
    // end.
    m_flags->stop = 1;
    m_workers.reset();
}

void WvDlgRunFrame::showEvent(QShowEvent* event)
{
    // The first showing opens at the size the controls ask for (the
    // wizard's own default squeezes them), within the screen. The page is
    // laid out by now, and the window not yet mapped: a window manager
    // frames it at this size and never shows the list narrower first.
    if (!m_sized) {
        m_sized = true;
        if (layout())
            layout()->activate();
        // On a free area of 1920 by 1040 the wanted size is capped at 1880 by 980, which leaves
        // room for the frame. The later expandedTo(size()) keeps the window from shrinking below
        // its present size.
        QSize wanted = sizeHint().expandedTo(minimumSizeHint());
        if (const QScreen* screen = this->screen())
            wanted = wanted.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
        resize(wanted.expandedTo(size()));
        WidenForColumns();
        // A window manager frames, sizes and places the window after it
        // is mapped, in its own time: the size it settles at is kept on the
        // screen.
        m_settling = true;
        // With this as the context, the call is dropped if the wizard is destroyed within the two
        // seconds.
        QTimer::singleShot(2000, this, [this] { m_settling = false; });
    }
    // The dialog centres itself on its owner at the size it opens.
    WvPropertySheet::showEvent(event);
    // Comes after the base class has centred the window, since centring on an owner near an edge
    // can push part of the window off the screen.
    PlaceInScreen();
}

void WvDlgRunFrame::resizeEvent(QResizeEvent* event)
{
    WvPropertySheet::resizeEvent(event);
    if (m_settling)
        PlaceInScreen();
}

// A window manager may place the window after its last size, too.
void WvDlgRunFrame::moveEvent(QMoveEvent* event)
{
    WvPropertySheet::moveEvent(event);
    if (m_settling)
        PlaceInScreen();
}

// A negative spare is the width the columns lack: a viewport of 600 under headers of 680 gives
// -80, and the window grows by 80. The growth stops 40 pixels short of the free screen width, and
// the max with width() means the window is never made narrower here.
void WvDlgRunFrame::WidenForColumns()
{
    // Every column of the file list in sight, the status last of all.
    const int spare = m_list->viewport()->width() - m_list->header()->length();
    if (spare < 0) {
        int wanted = width() - spare;
        if (const QScreen* screen = this->screen())
            wanted = std::min(wanted, screen->availableGeometry().width() - 40);
        resize(std::max(width(), wanted), height());
    }
}

// Shifts the window just far enough to bring its framed rectangle into the free area. Left is
// tested after right, and top after bottom, and each replaces the earlier shift, so a window too
// large for the screen keeps its top left corner in sight. With free x from 0 to 1919 and a frame
// from 100 to 2099, the right edge asks for -180; that would put the left at -80, so the shift
// becomes -100.
void WvDlgRunFrame::PlaceInScreen()
{
    const QScreen* screen = this->screen();
    if (screen == nullptr)
        return;
    const QRect free = screen->availableGeometry();
    // The frame the window manager adds; until it has added one, the
    // frame of the window the wizard was opened from.
    QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                   frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    if (frame.isNull() && parentWidget() != nullptr) {
        const QWidget* owner = parentWidget()->window();
        const QRect inner = owner->geometry(), outer = owner->frameGeometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    const QRect outer = geometry().marginsAdded(frame);
    QPoint shift(0, 0);
    if (outer.right() > free.right())
        shift.rx() = free.right() - outer.right();
    if (outer.left() + shift.x() < free.left())
        shift.rx() = free.left() - outer.left();
    if (outer.bottom() > free.bottom())
        shift.ry() = free.bottom() - outer.bottom();
    if (outer.top() + shift.y() < free.top())
        shift.ry() = free.top() - outer.top();
    // move() brings a move event, which calls this method again while the window is settling. A
    // window already in place gives a null shift, and that ends the repetition.
    if (!shift.isNull())
        move(pos() + shift);
}

// Columns only grow here, to the widest cell measured. A negative row measures the whole list,
// while row 3 measures that row alone, so a status change need not walk all rows. Before the first
// showing just the column is set, as showEvent widens the window itself.
void WvDlgRunFrame::FitColumn(int column, int row)
{
    int wanted = 0;
    for (int r = row < 0 ? 0 : row; r < (row < 0 ? m_list->GetItemCount() : row + 1); ++r)
        wanted = std::max(wanted, m_list->sizeHintForIndex(m_list->model()->index(r, column)).width());
    if (wanted <= m_list->columnWidth(column))
        return;
    m_list->setColumnWidth(column, wanted);
    if (m_sized && isVisible()) {
        WidenForColumns();
        PlaceInScreen();
    }
}

// The body ends up as path row, top row, list, the band row if the layout asks for bands, and
// foot. Derived wizards insert by these positions, so a new or moved row here shifts their
// controls as well.
void WvDlgRunFrame::Build()
{
    auto* page = new QWizardPage;
    addPage(page);
    m_body = new QVBoxLayout(page);

    auto* pathRow = new QHBoxLayout;
    m_editWork = wvkit::Named(new QLineEdit, "idc_1008");
    m_path = wvkit::NamedButton("idc_1010", "Path...");
    connect(m_path, &QPushButton::clicked, this, [this] { OnPath(); });
    pathRow->addWidget(new QLabel("Work Path :"));
    pathRow->addWidget(m_editWork, 1);
    pathRow->addWidget(m_path);
    m_body->addLayout(pathRow);

    m_topRow = new QHBoxLayout;
    m_processors = wvkit::Named(new WvComboBoxEx, "idc_1004");
    // The item data is the worker count itself, which StartWorkers reads back; the first entry
    // stands for one worker.
    for (int i = 1; i <= 10; ++i)
        m_processors->InsertItemEx(-1, CString(std::to_string(i).c_str()).GetString(), i);
    m_processors->setCurrentIndex(0);
    m_count = wvkit::Named(new QLabel, "idc_1020");
    m_topRow->addWidget(new QLabel("Number of Processors :"));
    m_topRow->addWidget(m_processors);
    m_topRow->addStretch(1);
    m_topRow->addWidget(m_count);
    m_body->addLayout(m_topRow);

    m_list = wvkit::Named(new WvListCtrl, "idc_1001");
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setRootIsDecorated(false);
    for (size_t i = 0; i < m_layout.columns.size(); ++i)
        m_list->InsertColumnEx(static_cast<int>(i), m_layout.columns[i].heading, m_layout.columns[i].width);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu may be null, and otherwise belongs to the caller. Its parent would free it only
        // when the wizard goes, so it is deleted as soon as exec returns.
        if (QMenu* menu = MakePopupMenu()) {
            menu->exec(m_list->viewport()->mapToGlobal(pos));
            delete menu;
        }
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    m_body->addWidget(m_list, 1);

    if (m_layout.bands) {
        auto* bandRow = new QHBoxLayout;
        m_bands = wvkit::Named(new QListWidget, "idc_1074");
        m_selectAll = wvkit::Named(new QCheckBox("Select All"), "idc_1076");
        m_apply = wvkit::NamedButton("idc_1078", "Apply");
        connect(m_selectAll, &QCheckBox::clicked, this, [this] { OnSelectAll(); });
        // "Select All" says whether every band is ticked, however the ticks came.
        connect(m_bands, &QListWidget::itemChanged, this, [this] {
            // An empty band list counts as not all ticked. setChecked does not emit clicked, so
            // this does not set off OnSelectAll in turn.
            bool all = m_bands->count() > 0;
            for (int i = 0; all && i < m_bands->count(); ++i)
                all = m_bands->item(i)->checkState() == Qt::Checked;
            m_selectAll->setChecked(all);
        });
        connect(m_apply, &QPushButton::clicked, this, [this] { OnApply(); });
        auto* side = new QVBoxLayout;
        side->addWidget(new QLabel("Select Band"));
        side->addWidget(m_selectAll);
        side->addWidget(m_apply);
        side->addStretch(1);
        bandRow->addWidget(m_bands, 1);
        bandRow->addLayout(side);
        m_body->addLayout(bandRow);
    }

    auto* foot = new QHBoxLayout;
    m_add = wvkit::NamedButton("idc_1042", "Add...");
    m_remove = wvkit::NamedButton("idc_1043", "Remove");
    m_removeAll = wvkit::NamedButton("idc_1047", "Remove All");
    m_option = wvkit::NamedButton("idc_1040", m_layout.optionText != nullptr ? m_layout.optionText : "Option...");
    m_start = wvkit::NamedButton("idc_1002", "Start");
    m_stop = wvkit::NamedButton("idc_1003", "Stop");
    m_close = wvkit::NamedButton("IDOK", "Close");
    m_option->setVisible(m_layout.optionText != nullptr);
    for (QPushButton* b : {m_add, m_remove, m_removeAll, m_option})
        foot->addWidget(b);
    foot->addStretch(1);
    for (QPushButton* b : {m_start, m_stop, m_close})
        foot->addWidget(b);
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_removeAll, &QPushButton::clicked, this, [this] { OnRemoveAll(); });
    connect(m_start, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { OnStop(); });
    connect(m_close, &QPushButton::clicked, this, [this] { OnClose(); });
    m_body->addLayout(foot);
}

CString WvDlgRunFrame::GetWorkPath() const
{
    return ToCString(m_editWork->text());
}

void WvDlgRunFrame::SetWorkPath(const CString& path)
{
    m_editWork->setText(ToQString(path));
}

void WvDlgRunFrame::SetProcessors(int count)
{
    m_processors->SelecteItem(static_cast<unsigned long>(count));
}

CString WvDlgRunFrame::GetCountText() const
{
    return ToCString(m_count->text());
}

// row stays -1 when nothing is selected. The first listed file then stands in, and an empty list
// gives an empty path.
CString WvDlgRunFrame::AreaFile() const
{
    int row = -1;
    const CString selected = m_list->GetSelectedItemString(1, &row);
    if (row >= 0)
        return selected;
    return m_list->GetItemCount() > 0 ? m_list->GetItemText(0, 1) : CString();
}

// remembered is the caller's own variable, so the next dialog opens at the folder chosen here. A
// cancelled dialog changes neither it nor the edit field.
void WvDlgRunFrame::BrowseFolder(const char* title, QString& remembered, QLineEdit* edit)
{
    const QString folder = QFileDialog::getExistingDirectory(this, title, remembered);
    if (folder.isEmpty())
        return;
    remembered = folder;
    edit->setText(folder);
}

// An empty result means that no temporary name could be had. A failed copy is logged and a source
// that does not exist is passed over, yet both still return the temporary path, so a path returned
// does not prove that the schedule was copied.
CString WvDlgRunFrame::MakeScheduleCopy(const TempFileMaker& makeTemp, const char* prefix, const CString& source)
{
    const CString copy = makeTemp ? makeTemp(prefix) : CString();
    if (copy.IsEmpty())
        LogPrint("No temporary copy of %s could be made", source.GetString());
    else if (WvUtil::IsExistFile(source) && !WvUtil::CopyFile(source, copy, 0))
        LogPrint("Could not copy %s: %s", source.GetString(), WvUtil::GetLastError().GetString());
    return copy;
}

// Gathers the outputs of all rows before asking, so the user answers for the whole run at once.
// The first name becomes output and the rest go to derived: names a1, a2, b1, b2 give output a1
// and three derived. The listed files go along as inputs. Without any name there is nothing to
// ask, and the run may go on.
bool WvDlgRunFrame::MayWriteRows(const std::function<std::vector<CString>(const CString& file)>& namesOf) const
{
    platform::OutputSet set;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const CString file = m_list->GetItemText(row, 1);
        set.inputs.push_back(file.str());
        for (const CString& name : namesOf(file))
            (set.output.empty() ? set.output : set.derived.emplace_back()) = name.str();
    }
    return set.output.empty() || WvUIUtil::MayWriteOutputs(set, ToCString(windowTitle()));
}

bool WvDlgRunFrame::PassWorkFolder() const
{
    const CString folder = GetWorkPath();
    struct stat st {};
    // A path that exists but is no folder is turned into ENOTDIR, so a single message covers it
    // along with the errors stat itself reports.
    const int error = ::stat(folder.GetString(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (error == 0)
        return true;
    LogError("The work folder cannot be used: %s: %s", folder.GetString(), std::strerror(error));
    return false;
}

// The index is emptied first, so a failed check leaves no days of an earlier folder in it. The
// underscore belongs to the prefix: a kind of "ABC" looks for names that begin with "ABC_".
bool WvDlgRunFrame::PassDayIndex(const char* kind, const CString& folder, std::map<CString, CString>& index)
{
    index.clear();
    if (WvBatchBuildDayIndex(folder, (CString(kind) + "_").GetString(), index) != 0)
        return true;
    LogError("%s file is empty.\nThe %s folder holds no %s file of a day (%s_YYYYMMDD...):\n%s", kind, kind, kind,
               kind, folder.GetString());
    return false;
}

// Only the first fault is reported, so the order of the entries sets which message wins. All
// conditions are worked out before the call, so none of them may rely on an earlier one having
// passed.
bool WvDlgRunFrame::PassChecks(std::initializer_list<std::pair<bool, const char*>> faults)
{
    for (const auto& [fault, text] : faults) {
        if (fault) {
            LogError("%s", text);
            return false;
        }
    }
    return true;
}

void WvDlgRunFrame::OnPath()
{
    BrowseFolder("Please Select Folder:", Folders().work, m_editWork);
}

void WvDlgRunFrame::OnAdd()
{
    const QStringList paths = QFileDialog::getOpenFileNames(this, m_fileTitle, {}, m_fileFilter);
    if (paths.isEmpty())
        return;
    CStringArray chosen;
    for (const QString& path : paths)
        chosen.Add(ToCString(path));
    wvkit::WaitCursor wait;
    AddFiles(chosen);
}

void WvDlgRunFrame::AddFiles(const CStringArray& chosen)
{
    AppendFiles(chosen);
}

namespace {

bool Listed(const CStringArray& paths, const CString& path)
{
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        if (paths[i].CompareNoCase(path) == 0)
            return true;
    return false;
}

}  // namespace

// Adds files at the end in the order chosen. Accepted paths join taken at once, so a file chosen
// twice is added once, and names that differ only in case count as the same. A file whose type
// cannot be read is reported and skipped, and the others still go in.
void WvDlgRunFrame::AppendFiles(const CStringArray& chosen)
{
    CStringArray taken;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        taken.Add(m_list->GetItemText(row, 1));
    for (INT_PTR i = 0; i < chosen.GetSize(); ++i) {
        if (Listed(taken, chosen[i]))
            continue;
        if (WvDataSetUtil::ReadDataSetTypeSub(chosen[i]) < 0) {
            LogError("%s", WvBatchRefusalText(chosen[i], "data", WvBatchUnreadable(chosen[i])).GetString());
            continue;
        }
        taken.Add(chosen[i]);
        AddRow(chosen[i]);
    }
    UpdateCount();
}

// Rebuilds the whole list in sorted order, so statuses and band choices of rows already listed are
// lost and start afresh. Refused files are reported one by one. If sorting fails or nothing is
// left, the method returns before the list is cleared.
void WvDlgRunFrame::MergeSortedFiles(const CStringArray& chosen, const std::function<bool(const CString&)>& accept,
                                     const char* what)
{
    CStringArray paths;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        paths.Add(m_list->GetItemText(row, 1));
    for (INT_PTR i = 0; i < chosen.GetSize(); ++i) {
        if (Listed(paths, chosen[i]))
            continue;
        if (accept(chosen[i]))
            paths.Add(chosen[i]);
        else
            LogError("%s", WvBatchRefusalText(chosen[i], what, WvBatchUnreadable(chosen[i])).GetString());
    }
    CStringArray sorted;
    if (!WvSort::SortString(0, paths, sorted) || sorted.GetSize() == 0)
        return;
    m_list->clear();
    for (INT_PTR i = 0; i < sorted.GetSize(); ++i)
        AddRow(sorted[i]);
    UpdateCount();
}

// Column 0 creates the row and carries the band mask as its data, where -1 stands for all bands,
// so it has to be written before the other columns. A list without bands stores NoData instead.
void WvDlgRunFrame::AddRow(const CString& path)
{
    const int row = m_list->GetItemCount();
    CString order;
    order.Format("%d", row + 1);
    m_list->InsertItemEx(row, 0, -1, order.GetString(), m_layout.bands ? -1 : WvListCtrl::NoData);
    m_list->InsertItemEx(row, 1, -1, path.GetString());
    if (m_layout.bands)
        m_list->InsertItemEx(row, 2, -1, "All Bands");
}

void WvDlgRunFrame::UpdateCount()
{
    CString text;
    text.Format("Total Count : %d", m_list->GetItemCount());
    m_count->setText(ToQString(text));
    // A path cut before its name's hour tells files of a day apart no more.
    FitColumn(1);
}

void WvDlgRunFrame::OnRemove()
{
    m_list->DeleteSelectedAllItem();
    // Sub-item 0 of InsertItemEx would insert rows: the text is set itself.
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_list->topLevelItem(row)->setText(0, QString::number(row + 1));
    UpdateCount();
}

void WvDlgRunFrame::OnRemoveAll()
{
    m_list->clear();
    UpdateCount();
}

void WvDlgRunFrame::EmptyStatuses()
{
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_list->InsertItemEx(row, StatusColumn(), -1, "");
}

// The mask comes from the data of the row, not from the band text. Lists without bands report -1,
// the value for all bands.
WvBatchFileList::Row WvDlgRunFrame::RowOf(int row) const
{
    WvBatchFileList::Row out;
    out.path = m_list->GetItemText(row, 1);
    out.status = m_list->GetItemText(row, StatusColumn());
    out.mask = m_layout.bands ? static_cast<int>(m_list->GetItemData(row)) : -1;
    return out;
}

// The order matters. Statuses are emptied before PrepareStart, which may mark rows of its own, and
// the rows are copied after it, so that those marks reach the workers. The job needs its work
// folder before PrepareStart too, since output names are built from it. A refusal there leaves the
// statuses empty and starts nothing.
void WvDlgRunFrame::OnStart()
{
    if (!CheckStart())
        return;
    EmptyStatuses();
    m_job.programFolder = m_programFolder;
    m_job.workPath = GetWorkPath();
    m_job.log = [](const CString& line) { LogToView("%s", line.GetString()); };
    if (!PrepareStart())
        return;
    std::vector<WvBatchFileList::Row> rows;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        rows.push_back(RowOf(row));
    m_files = std::make_shared<WvBatchFileList>(std::move(rows));
    // The queued call moves the update into the event loop of the window's thread, whichever
    // thread reports the status. The row and text are captured by value, as the reporter may have
    // moved on by then.
    m_files->SetListener([this](int row, const CString& status) {
        QMetaObject::invokeMethod(
            this,
            [this, row, status] {
                m_list->InsertItemEx(row, StatusColumn(), -1, status.GetString());
                FitColumn(StatusColumn(), row);
                OnRowChanged(row);
            },
            Qt::QueuedConnection);
    });
    // Has to come before StartWorkers, which enables the controls again by itself when no worker
    // could be started.
    EnableRunControls(false);
    StartWorkers();
}

// The flags are reset before the first worker starts, or it could see the stop left over from the
// last run. All workers get the same request, and so share one file list and one set of flags. A
// failed start ends the loop, and the run goes on with the workers it has.
void WvDlgRunFrame::StartWorkers()
{
    const int count = static_cast<int>(m_processors->GetSelectedItemData());
    m_flags->stop = 0;
    m_flags->pause = 0;
    const WvBatchWorkerRequest request{m_files, m_flags, WorkerLoop()};
    for (int i = 0; i < count; ++i) {
        CString failure;
        if (!m_workers->Start(std::make_unique<WvBatchWorkerJob>(m_workers.get(), request), {}, &failure)) {
            // The workers already started go on and end as usual.
            LogError("Could not start a worker: %s", failure.GetString());
            break;
        }
    }
    // No worker means that no Finished signal will come to restore the controls, so it is done
    // here.
    if (!m_workers->IsRunning()) {
        m_flags->stop = 1;
        EnableRunControls(true);
    }
}

// The loop carries its own copy of the job, so later changes to m_job do not reach a run already
// started.
WvBatchWorkerRequest::Loop WvDlgRunFrame::WorkerLoop()
{
    return [job = m_job](WvBatchFileList& list, const WvBatchRunFlags& flags) {
        return WvBatchRunStage(job, list, flags);
    };
}

// Called as each worker ends; all but the last return at once because others are still running.
void WvDlgRunFrame::OnWorkerEnded()
{
    if (m_workers->IsRunning())
        return;
    // Stop sets the flag; workers that ran out of work leave it.
    const bool stopped = m_flags->stop.load() != 0;
    EnableRunControls(true);
    // Raised only after stopped was read above; the other way round, every run would be summed up
    // as stopped.
    m_flags->stop = 1;
    if (m_files && m_job.log)
        m_job.log(RunSummary(stopped));
}

CString WvDlgRunFrame::RunSummary(bool stopped) const
{
    return WvBatchRunSummary(m_files->Snapshot(), stopped);
}

// The Stop button is left out, so it can be used during a run, as are the file list and the band
// list, which can still be looked at. Controls of a derived wizard join through RunControls.
void WvDlgRunFrame::EnableRunControls(bool enable)
{
    std::vector<QWidget*> controls = {m_editWork, m_path, m_processors, m_add, m_remove,
                                      m_removeAll, m_option, m_start, m_close};
    if (m_layout.bands) {
        controls.push_back(m_selectAll);
        controls.push_back(m_apply);
    }
    for (QWidget* control : RunControls())
        controls.push_back(control);
    for (QWidget* control : controls)
        control->setEnabled(enable);
    // Comes after everything has been enabled, so an override can switch off again what should not
    // be available.
    if (enable)
        OnRunEnded();
}

void WvDlgRunFrame::OnStop()
{
    StopRun();
}

void WvDlgRunFrame::OnClose()
{
    // The running check is needed although the Close button is disabled during a run, because the
    // Enter key arrives here too. Queuing the close lets the current click or key handler return
    // first.
    if (!m_workers->IsRunning())
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void WvDlgRunFrame::closeEvent(QCloseEvent* event)
{
    // The wizard stays while its workers run: the user is told so and may
    // stop them.
    if (m_workers->IsRunning()) {
        // Refused before the question is shown, so the window stays whatever the answer is. No is
        // the default button, so a hasty Enter does not stop the run.
        event->ignore();
        if (platform::MessageBox("The run is still going; the wizard closes when it has ended.\nDo you want to stop "
                                 "the run?",
                                 ToCString(windowTitle()).str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
            StopRun();
        return;
    }
    // The view forgets a wizard as it goes (it keeps a guarded pointer).
    event->accept();
}

// Escape is swallowed, because QDialog would otherwise reject the dialog on it. Enter acts as the
// Close button and does nothing while workers run.
void WvDlgRunFrame::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnClose();
        return;
    default:
        WvPropertySheet::keyPressEvent(event);
    }
}

// Returns null for an empty list or during a run, and then no menu appears. The caller deletes the
// menu it gets.
QMenu* WvDlgRunFrame::MakePopupMenu()
{
    if (m_list->GetItemCount() == 0 || m_workers->IsRunning())
        return nullptr;
    auto* menu = new QMenu("File list", this);
    QAction* info = menu->addAction("File Information", this, [this] { OnFileInformation(); });
    info->setObjectName("ID_FILE_INFORMATION");
    info->setEnabled(!m_list->selectedItems().isEmpty());
    return menu;
}

void WvDlgRunFrame::OnFileInformation()
{
    int row = -1;
    const CString path = m_list->GetSelectedItemString(1, &row);
    if (row >= 0)
        ShowFileInformation(path);
}

// Offers the bands of the first selected file, provided all other selected files have the same
// band count and type; the first that differs empties the band list. With one file the ticks show
// its stored mask: 5 has bits 0 and 2 set and ticks the first and third band, while -1 ticks all.
// With several files everything starts unticked, as their masks may differ.
void WvDlgRunFrame::OnSelectionChanged()
{
    if (!m_layout.bands)
        return;
    CDWordArray rows;
    m_list->GetSelectedItemIndex(rows);
    CStringArray names;
    int firstCount = 0, firstType = 0;
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        const CString path = m_list->GetItemText(static_cast<int>(rows[i]), 1);
        int count = 0, subType = 0;
        CSize size;
        CStringArray fileNames;
        // Only the first file's names are kept for display; those of the others go into a
        // throwaway list. An unreadable file gets count 0 and type -1, so it does not match a
        // readable first one.
        if (!WvObjectHDFMeta::GetMetaInfo(path, &count, i == 0 ? &names : &fileNames, &size, &subType))
            count = 0, subType = -1;
        if (i == 0) {
            firstCount = count;
            firstType = subType;
        } else if (count != firstCount || subType != firstType) {
            m_bands->clear();
            return;
        }
    }
    if (names.GetSize() == 0)
        return;
    m_bands->clear();
    const long mask = rows.GetSize() == 1 ? m_list->GetItemData(static_cast<int>(rows[0])) : 0;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        auto* item = new QListWidgetItem(ToQString(names[i]), m_bands);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool ticked = rows.GetSize() == 1 && (mask == -1 || (i < 32 && (mask >> i) & 1));
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void WvDlgRunFrame::OnSelectAll()
{
    // Read once before the loop, because each tick fires itemChanged, whose handler rewrites the
    // "Select All" box while the loop is still going.
    const Qt::CheckState state = m_selectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < m_bands->count(); ++i)
        m_bands->item(i)->setCheckState(state);
}

// Turns the ticks into a mask and a text for all selected rows. Bands one and three of five give 1
// | 4 = 5 and "1,3"; the text counts from 1, the bits from 0.
void WvDlgRunFrame::OnApply()
{
    long mask = 0;
    CString text;
    int ticked = 0;
    for (int i = 0; i < m_bands->count(); ++i) {
        if (m_bands->item(i)->checkState() != Qt::Checked)
            continue;
        ++ticked;
        if (i < 32)
            mask |= 1L << i;
        CString number;
        number.Format("%d", i + 1);
        text += (text.IsEmpty() ? "" : ",") + number;
    }
    // A full set is stored as -1, the same value a new row gets. The test for ticked > 0 is needed
    // because an empty band list would otherwise compare 0 with 0 and pass as all bands.
    if (ticked > 0 && ticked == m_bands->count()) {
        mask = -1;
        text = "All Bands";
    }
    CDWordArray rows;
    m_list->GetSelectedItemIndex(rows);
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        m_list->InsertItemEx(static_cast<int>(rows[i]), 2, -1, text.GetString());
        m_list->SetItemData(static_cast<int>(rows[i]), mask);
    }
}
