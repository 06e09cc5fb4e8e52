/*
 * Collects input files, a work folder and a type, and runs them as one background import job,
 * showing each file's state in a list. m_rows is the model and the list widget mirrors it, item r
 * for row r; the job reports by the same index, so the methods that change the rows do nothing
 * while it runs. Start goes through Commit and Validate's rules to OnAccepted, which copies all
 * inputs into a request. Results return to the dialog's thread as queued calls, and the end
 * callback unlocks the controls and shows the failures.
 */
#include "WvDlgImportL3Aux.h"

#include "TALVTrace.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvOpenFiles.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvListCtrl.h"
#include "WvUtil/WvSHBrowseDlg.h"
#include "WvUtil/WvSort.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The folder last chosen with "Path...", where the next chooser opens.
CString& LastFolder()
{
    // Lives as long as the program, so the choice outlasts the dialog; empty until a folder is
    // first chosen.
    static CString folder;
    return folder;
}

CString CountText(int count)
{
    CString text;
    text.Format("Total Count : %d", count);
    return text;
}
}  // namespace

WvDlgImportL3Aux::WvDlgImportL3Aux(const WvUIDataHeaderManager* headers, QWidget* parent)
    : WvDataDialog(parent), m_headers(headers)
{
    setWindowTitle("Import L3 AUX");
    // No progress dialog: each row shows its own state.
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    m_editPath = wvkit::Named(new QLineEdit, "idc_1008");
    auto* pathButton = wvkit::Named(new QPushButton("Path..."), "idc_1010");
    top->addWidget(new QLabel("Work Path :"), 0, 0);
    top->addWidget(m_editPath, 0, 1);
    top->addWidget(pathButton, 0, 2);
    m_typeCombo = wvkit::Named(new WvComboBoxEx, "idc_1004");
    m_countText = wvkit::Named(new QLabel(CountText(0).GetString()), "idc_1020");
    top->addWidget(new QLabel("Convert Type :"), 1, 0);
    top->addWidget(m_typeCombo, 1, 1);
    top->addWidget(m_countText, 1, 2);
    layout->addLayout(top);

    m_list = wvkit::Named(new WvListCtrl, "idc_1001");
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setRootIsDecorated(false);
    m_list->InsertColumnEx(kOrder, "Order");
    m_list->InsertColumnEx(kFilePath, "File Path", 380);
    m_list->InsertColumnEx(kOutFile, "Out File", 100);
    m_list->InsertColumnEx(kStatus, "Status");
    // Every column in sight, the status last of all, beside a scroll bar.
    m_list->setMinimumWidth(m_list->header()->length() + 2 * m_list->frameWidth() +
                            m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    layout->addWidget(m_list);

    // The codes stored with the entries are what GetData returns as type and what indexes
    // m_sourceSize.
    m_typeCombo->InsertItemEx(-1, "SST", kSST);
    m_typeCombo->InsertItemEx(-1, "PAR", kPAR);
    m_typeCombo->setCurrentIndex(0);

    struct ButtonRow {
        const char* id;
        const char* text;
        void (WvDlgImportL3Aux::*handler)();
        bool idleOnly;
    };
    // idleOnly marks the buttons locked during a job. Stop is the one exception, as it is of use
    // only then.
    const ButtonRow buttons[] = {
        {"idc_1042", "Add...", &WvDlgImportL3Aux::OnBnClickedAdd, true},
        {"idc_1043", "Remove", &WvDlgImportL3Aux::OnBnClickedRemove, true},
        {"idc_1047", "Remove All", &WvDlgImportL3Aux::OnBnClickedRemoveAll, true},
        {"idc_1002", "Start", &WvDlgImportL3Aux::OnBnClickedStart, true},
        {"idc_1003", "Stop", &WvDlgImportL3Aux::OnBnClickedStop, false},
        {"IDOK", "Close", &WvDlgImportL3Aux::OnBnClickedClose, true},
    };
    auto* foot = new QHBoxLayout;
    for (const ButtonRow& b : buttons) {
        auto* button = wvkit::Named(new QPushButton(b.text), b.id);
        // The handler is copied into the lambda because b refers to a local array that is gone
        // when the button is clicked.
        connect(button, &QPushButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
        foot->addWidget(button);
        if (b.idleOnly)
            m_idleOnly.push_back(button);
        if (b.handler == &WvDlgImportL3Aux::OnBnClickedClose)
            button->setDefault(true);
    }
    connect(pathButton, &QPushButton::clicked, this, [this] { OnBnClickedPath(); });
    m_idleOnly.insert(m_idleOnly.end(), {m_editPath, m_typeCombo, pathButton});
    layout->addLayout(foot);
}

WvDlgImportL3Aux::~WvDlgImportL3Aux()
{
    // A job still running is asked to stop; the runner then joins it.
    OnBnClickedStop();
}

void WvDlgImportL3Aux::SetSourceSize(int type, int columns, int rows)
{
    // type is used as an array index, so a value other than the two known ones is dropped.
    if (type == kSST || type == kPAR)
        m_sourceSize[type] = {columns, rows};
}

void WvDlgImportL3Aux::AddFiles(const CStringArray& paths)
{
    if (IsRunning())
        return;
    // Merges the listed and the new paths, then sorts them. merged grows as paths are accepted, so
    // a duplicate within the new paths is dropped too. Case is ignored and the first spelling
    // stays: with "a.hdf" listed, "A.HDF" adds nothing.
    CStringArray merged;
    for (const Row& row : m_rows)
        merged.Add(row.path);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        bool listed = false;
        for (INT_PTR j = 0; j < merged.GetSize() && !listed; ++j)
            listed = merged[j].CompareNoCase(paths[i]) == 0;
        if (!listed)
            merged.Add(paths[i]);
    }
    // Sorted into a second array, so a failed sort leaves the rows as they were.
    CStringArray sorted;
    if (!WvSort::SortString(1, merged, sorted))
        return;
    m_rows.clear();
    // The rows are made anew, so adding files also clears the output names and states of an
    // earlier run.
    for (INT_PTR i = 0; i < sorted.GetSize(); ++i)
        m_rows.push_back({sorted[i], CString(), CString(), CString()});
    RebuildList();
}

void WvDlgImportL3Aux::OnBnClickedAdd()
{
    const QStringList chosen = QFileDialog::getOpenFileNames(this, "Select File", QString(), "All Files(*.*) (*)",
                                                             nullptr, QFileDialog::ReadOnly);
    if (chosen.isEmpty())
        return;
    CStringArray paths;
    for (const QString& path : chosen)
        paths.Add(CString(path.toStdString()));
    AddFiles(paths);
}

void WvDlgImportL3Aux::OnBnClickedRemove()
{
    if (IsRunning())
        return;
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // Rows are marked first and filtered afterwards, since erasing one at a time would shift the
    // indices still to come. With rows 0 to 3 and 1 and 3 selected, 0 and 2 remain, with their
    // states.
    std::vector<bool> remove(m_rows.size(), false);
    for (QTreeWidgetItem* item : selected) {
        const int r = m_list->indexOfTopLevelItem(item);
        if (r >= 0 && static_cast<size_t>(r) < remove.size())
            remove[r] = true;
    }
    std::vector<Row> kept;
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (!remove[r])
            kept.push_back(m_rows[r]);
    m_rows.swap(kept);
    RebuildList();
}

void WvDlgImportL3Aux::OnBnClickedRemoveAll()
{
    if (IsRunning())
        return;
    m_rows.clear();
    RebuildList();
}

void WvDlgImportL3Aux::OnBnClickedPath()
{
    WvSHBrowseDlg chooser(this, "Please Select Folder:");
    // Anything but 1 leaves both the edit and the remembered folder unchanged.
    if (chooser.DoModal(LastFolder()) != 1)
        return;
    LastFolder() = chooser.GetFullPath();
    m_editPath->setText(QString::fromStdString(LastFolder().str()));
}

void WvDlgImportL3Aux::RebuildList()
{
    // Items are inserted in row order from an empty list, which keeps item index and row index
    // equal, as ShowRow and Remove rely on.
    m_list->clear();
    for (size_t r = 0; r < m_rows.size(); ++r) {
        m_list->InsertItemEx(static_cast<int>(r), 0, -1, "");
        ShowRow(static_cast<int>(r));
    }
    UpdateCount();
}

void WvDlgImportL3Aux::ShowRow(int r)
{
    if (r < 0 || static_cast<size_t>(r) >= m_rows.size())
        return;
    const Row& row = m_rows[r];
    QTreeWidgetItem* item = m_list->topLevelItem(r);
    if (item == nullptr)
        return;
    // Counted from 1 for the user; the row index starts at 0.
    item->setText(kOrder, QString::number(r + 1));
    item->setText(kFilePath, QString::fromStdString(row.path.str()));
    item->setText(kOutFile, QString::fromStdString(row.outFile.str()));
    item->setText(kStatus, QString::fromStdString(row.status.str()));
}

void WvDlgImportL3Aux::UpdateCount() { m_countText->setText(CountText(m_list->GetItemCount()).GetString()); }

void WvDlgImportL3Aux::EnableControls(bool enable)
{
    for (QWidget* w : m_idleOnly)
        w->setEnabled(enable);
}

void WvDlgImportL3Aux::SetData(const WvImportL3AuxData& data)
{
    if (IsRunning())
        return;
    m_editPath->setText(QString::fromStdString(data.workPath.str()));
    m_typeCombo->SelecteItem(static_cast<unsigned long>(data.type));
    m_rows.clear();
    // Files are taken as given: unlike AddFiles, this neither sorts nor drops duplicates.
    for (const CString& path : data.files)
        m_rows.push_back({path, CString(), CString(), CString()});
    RebuildList();
}

WvImportL3AuxData WvDlgImportL3Aux::GetData() const
{
    WvImportL3AuxData data;
    // Trimmed, so a path of blanks only is refused by Validate as empty.
    data.workPath = CString(m_editPath->text().trimmed().toStdString());
    data.type = static_cast<int>(m_typeCombo->GetSelectedItemData());
    for (const Row& row : m_rows)
        data.files.push_back(row.path);
    return data;
}

// Gives the first problem found, or an empty string when there is none.
QString WvDlgImportL3Aux::Validate(const WvImportL3AuxData& data) const
{
    if (data.workPath.IsEmpty())
        return "Work path is empty.";
    if (data.files.empty())
        return "Please select input data file.";
    return {};
}

void WvDlgImportL3Aux::ShowMessage(const QString& text)
{
    TraceLogAndShow("%s", text.toUtf8().constData());
}

void WvDlgImportL3Aux::OnBnClickedStart()
{
    if (!IsRunning())
        Commit();
}

bool WvDlgImportL3Aux::OnAccepted(const WvImportL3AuxData& data)
{
    // The job gets its own copy of all inputs, so it need not read the widgets or m_rows from its
    // thread.
    WvImportL3AuxRequest request{.type = data.type, .workPath = data.workPath, .open = WvOpenFiles(m_headers)};
    if (data.type == kSST || data.type == kPAR) {
        request.columns = m_sourceSize[data.type].columns;
        request.rows = m_sourceSize[data.type].rows;
    }
    // Files enter the request in row order, which makes the job's index the row index. Old reasons
    // are cleared because ShowFailures would otherwise report them again after this run.
    for (Row& row : m_rows) {
        row.status.Empty();
        row.reason.Empty();
        request.files.push_back(row.path);
    }
    RebuildList();
    EnableControls(false);
    // The job's rows come back through this thread's queue, in order, ahead
    // of its end.
    auto job = std::make_unique<WvImportL3AuxJob>(
        &m_runner, std::move(request),
        [this](int row, const CString& outFile, const CString& status, const CString& reason) {
            // The lambda holds copies of the strings, because it runs later, in the dialog's
            // thread, where the widgets may be touched. With this as context, Qt drops calls still
            // queued when the dialog is destroyed.
            QMetaObject::invokeMethod(
                this,
                [this, row, outFile, status, reason] {
                    // The cast turns a negative index into a huge one, so this single test covers
                    // both ends.
                    if (static_cast<size_t>(row) >= m_rows.size())
                        return;
                    m_rows[row].outFile = outFile;
                    m_rows[row].status = status;
                    m_rows[row].reason = reason;
                    ShowRow(row);
                },
                Qt::QueuedConnection);
        });
    // A borrowed pointer for Stop, taken before the move empties job. The end callback and the
    // failed start both clear it, so it does not outlast the job.
    m_pJob = job.get();
    if (m_runner.Start(std::move(job), [this](WvImportL3AuxJob&, int) {
            m_pJob = nullptr;
            EnableControls(true);
            ShowFailures();
        }))
        return true;
    m_pJob = nullptr;
    EnableControls(true);
    return false;
}

void WvDlgImportL3Aux::ShowFailures()
{
    // The reasons are joined one per line, so several failed files give one message instead of one
    // each.
    QString text;
    for (const Row& row : m_rows)
        if (!row.reason.IsEmpty())
            text += (text.isEmpty() ? "" : "\n") + QString::fromStdString(row.reason.str());
    if (!text.isEmpty())
        ShowMessage(text);
}

void WvDlgImportL3Aux::OnBnClickedStop()
{
    // Only asks the job to stop; the controls come back with the end callback. Without a job, as
    // when the destructor calls this after a finished run, nothing happens.
    if (m_pJob != nullptr)
        m_pJob->Stop();
}

void WvDlgImportL3Aux::OnBnClickedClose()
{
    if (!IsRunning())
        accept();
}

void WvDlgImportL3Aux::reject()
{
    // Escape arrives here in a QDialog, so it cannot close the dialog during a job.
    if (!IsRunning())
        QDialog::reject();
}

void WvDlgImportL3Aux::closeEvent(QCloseEvent* event)
{
    // The window's own close button arrives as this event and is held back in the same way.
    if (IsRunning())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
