/*
 * Shows the output files of a division in a table and runs the division as a job. SetRunInfo must
 * come before exec, as it fills the table that holds the paths. Run leads through Commit to
 * OnAccepted, which checks the files and starts the job but leaves the dialog open; the runner's
 * signals collect the errors and OnDivided closes the dialog. It closes as accepted even after a
 * failure, so the caller has to ask Succeeded. A save path given to the constructor means a batch
 * entry, which starts without a click.
 */
#include "WvUIRunDivide.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvMask/WvProcGUIDivideArea.h"
#include "WvParm/WvDataParmDP.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"
#include "platform/messagebox.h"
#include "platform/outputpath.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>


WvUIRunDivide::WvUIRunDivide(CString inputPath, int kind, WvDataParmDP* areas, CString savePath, QWidget* parent)
    : WvDataDialog<RunDivideData>(parent), m_strInputPath(inputPath), m_nKind(kind), m_pAreas(areas),
      m_strSavePath(savePath), m_pList(wvkit::Named(new QTableWidget(0, 2), "idc_1005"))
{
    setObjectName("IDD_RUN_DIVIDE");
    setWindowTitle("Run Divide");
    m_pList->setHorizontalHeaderLabels({"Name", "Path"});
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->verticalHeader()->hide();
    m_pList->setColumnWidth(0, 80);
    m_pList->horizontalHeader()->setStretchLastSection(true);
    m_pList->setMinimumSize(680, 260);
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OnChangePath(row); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addWidget(new QLabel("* To modify the path, Select (double-click) item."));
    QDialogButtonBox* foot =
        wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
    foot->button(QDialogButtonBox::Ok)->setText("Run");

    // Every reported error is kept: the caller tells the user (or the
    // batch's caller) that the division failed, and why.
    connect(&m_runner, &WvJobRunner::Failed, this, [this](WvProcessGUI*, const QString& message) {
        // One message a line: RunBatchStep takes the text after the last line break as the reason
        // it reports.
        if (!m_strFailure.IsEmpty())
            m_strFailure += "\n";
        m_strFailure += ToCString(message);
    });
    connect(&m_runner, &WvJobRunner::Finished, this, &WvUIRunDivide::OnDivided);
}

WvUIRunDivide::~WvUIRunDivide() = default;

int WvUIRunDivide::SetRunInfo(CString folder, CString fileName, const CArray<int, const int&>& bands)
{
    m_strInputFolder = folder;
    m_strInputBase = WvUIUtil::FilterFilenameWithOutExt(fileName);
    m_arBands.RemoveAll();
    for (INT_PTR i = 0; i < bands.GetSize(); ++i)
        m_arBands.Add(bands[i]);

    RunDivideData data;
    if (!m_strSavePath.IsEmpty()) {
        data.rows.push_back({"Area #1", m_strSavePath});
    } else if (m_pAreas) {
        // Beside the opened file, one file per area named after it.
        for (int i = 0; i < m_pAreas->GetCount(); ++i) {
            const CString& name = m_pAreas->GetParameter(i)->m_strName;
            CString path;
            // Folder /data, base scene and area A1 give /data/scene_A1.he5. Two areas with the
            // same name get the same path, and Validate refuses the run until one is changed.
            path.Format("%s/%s_%s.he5", m_strInputFolder.GetString(), m_strInputBase.GetString(), name.GetString());
            data.rows.push_back({name, path});
        }
    }
    SetData(data);
    return 1;
}

void WvUIRunDivide::SetData(const RunDivideData& data)
{
    m_pList->setRowCount(0);
    // The rows keep the order of the areas, since OnAccepted passes on the paths without names and
    // only their position ties them to an area.
    for (const RunDivideRow& row : data.rows) {
        const int at = WvUIUtil::InsertListItem(m_pList, -1, row.name);
        WvUIUtil::SetListItem(m_pList, at, 1, row.path);
    }
}

RunDivideData WvUIRunDivide::GetData() const
{
    RunDivideData data;
    for (int row = 0; row < m_pList->rowCount(); ++row) {
        const QTableWidgetItem* name = m_pList->item(row, 0);
        const QTableWidgetItem* path = m_pList->item(row, 1);
        data.rows.push_back({name ? ToCString(name->text()) : CString(), path ? ToCString(path->text()) : CString()});
    }
    return data;
}

QString WvUIRunDivide::Validate(const RunDivideData& data) const
{
    for (const RunDivideRow& row : data.rows)
        if (row.path.IsEmpty())
            return QString("Please Select %1 path").arg(ToQString(row.name));
    // A second area written to one file would replace the first one's
    // output: nothing is written while two rows name one file, however
    // each is spelled or reached.
    for (size_t i = 0; i < data.rows.size(); ++i) {
        // Starting at i + 1 compares each pair once: for three rows 0-1, 0-2 and 1-2.
        for (size_t j = i + 1; j < data.rows.size(); ++j)
            if (platform::IsSameFile(data.rows[i].path.str(), data.rows[j].path.str()))
                return QString("%1 and %2 are one file\n%3\n%4")
                    .arg(ToQString(data.rows[i].name), ToQString(data.rows[j].name), ToQString(data.rows[i].path),
                         ToQString(data.rows[j].path));
    }
    return {};
}

void WvUIRunDivide::OnChangePath(int row)
{
    // The paths are fixed while a job runs, so the table goes on showing the files being written.
    if (row < 0 || row >= m_pList->rowCount() || IsRunning())
        return;
    const RunDivideRow current = GetData().rows[static_cast<size_t>(row)];
    CString title;
    title.Format("Save L1B/L2/L3 Divide File[%s]", current.name.GetString());
    QFileDialog dialog(this, ToQString(title), ToQString(current.path), "VEXA Image File(*.he5)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("he5");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Run asks once for every file it would replace.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    WvUIUtil::SetListItem(m_pList, row, 1, ToCString(dialog.selectedFiles().first()));
}

bool WvUIRunDivide::CheckOutputs(const RunDivideData& data)
{
    const bool batch = !m_strSavePath.IsEmpty();
    // Every area's file at once: none of them an input, nor one another.
    platform::OutputSet set;
    set.inputs = {m_strInputPath.str()};
    set.inputs.insert(set.inputs.end(), m_otherInputs.begin(), m_otherInputs.end());
    // The first path becomes the main output and the later ones are derived: rows a, b, c give
    // output a and derived b, c. This counts on Validate having refused empty paths, as an empty
    // first one would leave its slot open for the second.
    for (const RunDivideRow& row : data.rows)
        (set.output.empty() ? set.output : set.derived.emplace_back()) = row.path.str();
    const platform::OutputPathCheck check = platform::CheckOutputs(set);
    if (check.Refused()) {
        m_bSucceeded = false;
        m_strFailure = check.text.c_str();
        // A batch entry's caller learns it from the failed division.
        if (batch)
            QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
        else
            wvkit::ShowError(ToQString(m_strFailure));
        return false;
    }
    // A batch entry's file was named by its caller; in the window one
    // question covers every file that would be replaced.
    if (batch || check.kind != platform::OutputPathCheck::kExists)
        return true;
    // No is the default button, so a bare Enter replaces nothing.
    return platform::MessageBox(check.text, {}, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Returns false on every path, so that Commit does not close the dialog; a started job closes it
// through OnDivided.
bool WvUIRunDivide::OnAccepted(const RunDivideData& data)
{
    // One division at a time; the dialog ends when it has ended.
    if (IsRunning() || !CheckOutputs(data))
        return false;
    m_runner.ShowProgress({"Divide Area"});

    // When a batch list runs, held points to the view's m_batchAreas, which PutAreasInPlace
    // commits together after the last entry.
    WvDivideAreaRequest request{.kind = m_nKind, .path = m_strInputPath, .areas = m_pAreas, .held = m_pHeld};
    for (const RunDivideRow& row : data.rows)
        request.outputs.push_back(row.path);
    request.bands.assign(m_arBands.GetData(), m_arBands.GetData() + m_arBands.GetSize());
    // Cleared for each run: after a failed start the dialog stays open in the window, and an old
    // reason would be mixed with the new one.
    m_bSucceeded = false;
    m_strFailure.Empty();
    auto job = std::make_unique<WvProcGUIDivideArea>(&m_runner);
    job->SetData(request);
    if (!m_runner.Start(std::move(job), {}, &m_strFailure)) {
        wvkit::ShowError(ToQString(m_strFailure));
        // Nobody waits at a batch entry's dialog: it ends, failed.
        if (!m_strSavePath.IsEmpty())
            QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
    }
    return false;
}

void WvUIRunDivide::OnDivided(WvProcessGUI* job, int result)
{
    m_bSucceeded = result == RESULT_FINISHED;
    // The job's own message is the fallback for a run that ended without a Failed signal; text
    // already collected is kept.
    if (!m_bSucceeded && m_strFailure.IsEmpty())
        m_strFailure = job->GetErrorMessage();
    // Accepted also after a failure: RunDivide in the view takes any other result as cancelled by
    // the user and returns 1.
    accept();
}

bool WvUIRunDivide::RefuseWhileRunning()
{
    if (!IsRunning())
        return false;
    WvUtil::AfxMessageBox("%s", "Still Process Running");
    return true;
}

// Escape calls this in a QDialog, so the refusal here keeps the dialog, and the runner it holds,
// in place under a running job.
void WvUIRunDivide::reject()
{
    if (!RefuseWhileRunning())
        WvDataDialog<RunDivideData>::reject();
}

void WvUIRunDivide::closeEvent(QCloseEvent* event)
{
    if (IsRunning()) {
        event->ignore();
        RefuseWhileRunning();
        return;
    }
    WvDataDialog<RunDivideData>::closeEvent(event);
}

void WvUIRunDivide::showEvent(QShowEvent* event)
{
    WvDataDialog<RunDivideData>::showEvent(event);
    // A batch entry's division starts as soon as the dialog is up.
    if (!m_strSavePath.IsEmpty() && !m_bAutoRunPosted) {
        // A dialog can get more than one show event, for instance after being minimised; the flag
        // keeps the division to one start.
        m_bAutoRunPosted = true;
        // Queued, so Commit runs from the event loop after the show event has been handled.
        QMetaObject::invokeMethod(this, [this] { Commit(); }, Qt::QueuedConnection);
    }
}
