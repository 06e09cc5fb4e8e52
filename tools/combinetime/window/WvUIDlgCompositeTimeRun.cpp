/*
 * Gathers the files, bands and output path of a time composite and turns them into one job for
 * each accepted OK. The rows come from the header manager at construction; a commit passes
 * GetData's values to Validate, and OnAccepted then builds a WvCompositeRequest, checks the output
 * path and hands the job to m_runner. The runner reports back through two signals: Failed collects
 * messages per job, and Finished sorts them into errors or skipped inputs. The dialog accepts
 * itself once the runner is idle, so the caller reads the outcome from the getters afterwards.
 */
#include "WvUIDlgCompositeTimeRun.h"

#include "WvTickList.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDataSet/WvDataSet.h"
#include "WvParm/WvDataParmComposite.h"
#include "WvProc/WvProcCompTime.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"
#include "platform/outputpath.h"

#include "platform/messagebox.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QLineEdit* CountEdit(const char* id)
{
    auto* edit = wvkit::Named(new QLineEdit("0"), id);
    edit->setReadOnly(true);
    return edit;
}

// A list group: the list, "Select &all" and the count row.
QGroupBox* ListGroup(const QString& title, QListWidget* list, QCheckBox* all, const QString& countLabel,
                     QLineEdit* count)
{
    // The widgets arrive without a parent; putting them into this layout makes the group their
    // owner.
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(list, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(all);
    foot->addStretch(1);
    foot->addWidget(new QLabel(countLabel));
    foot->addWidget(count);
    layout->addLayout(foot);
    return group;
}
}  // namespace

WvUIDlgCompositeTimeRun::WvUIDlgCompositeTimeRun(WvUIDataHeaderManager* files, WvDataParmCT* options,
                                                 QWidget* parent)
    : WvDataDialog(parent), m_pHeaders(files), m_pOptions(options),
      m_pOutput(wvkit::Named(new QLineEdit, "idc_25037")), m_pFiles(new WvTickList("idc_1008")),
      m_pBands(new WvTickList("idc_1014")), m_pAllFiles(wvkit::Named(new QCheckBox("Select &all"), "idc_1012")),
      m_pAllBands(wvkit::Named(new QCheckBox("Select &all"), "idc_25017")), m_pFileCount(CountEdit("idc_1013")),
      m_pBandCount(CountEdit("idc_25027")), m_pShowResult(wvkit::Named(new QCheckBox("Show Result"), "idc_1016"))
{
    setObjectName("IDD_25006");
    setWindowTitle("Run Composite Time-Series");
    // The path can be typed as well as chosen with "...".
    auto* save = new QGroupBox("Save Path");
    auto* saveRow = new QHBoxLayout(save);
    saveRow->addWidget(m_pOutput, 1);
    auto* browse = wvkit::Named(new QPushButton("..."), "idc_25036");
    saveRow->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(save);
    auto* lists = new QHBoxLayout;
    lists->addWidget(ListGroup("Select File", m_pFiles, m_pAllFiles, "Selected Files #:", m_pFileCount), 1);
    lists->addWidget(ListGroup("Select Band", m_pBands, m_pAllBands, "Selected Band #:", m_pBandCount), 1);
    layout->addLayout(lists, 1);
    layout->addWidget(m_pShowResult);
    // OK starts a job and keeps the dialog; it closes when the last job ends.
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] {
        Commit();
        return false;
    });

    connect(browse, &QPushButton::clicked, this, [this] { OnSavePath(); });
    for (WvTickList* list : {m_pFiles, m_pBands})
        connect(list, &WvTickList::Counted, this, &WvUIDlgCompositeTimeRun::ShowCounts);
    m_pFiles->ShowAllTickedIn(m_pAllFiles);
    m_pBands->ShowAllTickedIn(m_pAllBands);
    // The clicked signal comes from the user alone, not from setChecked, so a box updated by code
    // does not tick or untick the list in turn.
    connect(m_pAllFiles, &QCheckBox::clicked, this, [this](bool on) { m_pFiles->SetAllTicks(on, true); });
    connect(m_pAllBands, &QCheckBox::clicked, this, [this](bool on) { m_pBands->SetAllTicks(on, true); });
    connect(m_pShowResult, &QCheckBox::clicked, this, [this](bool on) {
        // A result with every band passes the view's file check.
        if (on) {
            // setChecked emits no clicked, so the rows have to be ticked by a call of their own.
            // Switching "Show Result" off again leaves the bands as they are.
            m_pAllBands->setChecked(true);
            m_pBands->SetAllTicks(true, true);
        }
    });

    // Every error is shown while the job goes on and kept with its job:
    // the job's end tells whether it left an input out or failed.
    connect(&m_runner, &WvJobRunner::Failed, this, [this](WvProcessGUI* job, const QString& message) {
        // The first message of a job creates its entry; OnCompositeEnded takes it out again.
        m_reports[job].append(message);
        m_runner.ShowInfo(ToCString(message));
    });
    connect(&m_runner, &WvJobRunner::Finished, this, &WvUIDlgCompositeTimeRun::OnCompositeEnded);

    if (!m_pHeaders || !m_pOptions)
        return;
    for (int i = 0; i < m_pHeaders->GetCount(); ++i)
        m_pFiles->AddRow(m_pHeaders->GetHeaderName(i));
    // The first file alone supplies the band names. A ticked band is kept as a row number, which
    // MakeRequest later looks up in the last ticked file.
    if (WvUIDataHeader* first = m_pHeaders->GetHeader(0))
        for (int j = 0; j < first->GetItemCount(); ++j)
            m_pBands->AddRow(first->GetItemName(j));
}

WvUIDlgCompositeTimeRun::~WvUIDlgCompositeTimeRun() = default;

void WvUIDlgCompositeTimeRun::ShowCounts()
{
    // Both lists signal here and both counts are read afresh, so it does not matter which list
    // changed.
    m_pFileCount->setText(QString::number(m_pFiles->GetSelectedCount()));
    m_pBandCount->setText(QString::number(m_pBands->GetSelectedCount()));
}

// The output is a product file: a name typed without extension gets ".he5".
int WvUIDlgCompositeTimeRun::OnSavePath()
{
    QFileDialog dialog(this, kSaveCaption, QString(), "VEXA Image File(*.he5)");
    dialog.setObjectName("SaveCompositeDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("he5");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 0;
    // The path goes through the edit first, so that the one remembered below has been trimmed and
    // completed by GetOutputPath, the form MayReplace compares.
    SetOutputPath(dialog.selectedFiles().first());
    // The chooser asked already before replacing it.
    m_strConfirmed = GetOutputPath();
    return 1;
}

void WvUIDlgCompositeTimeRun::SetOutputPath(const QString& path) { m_pOutput->setText(path); }

// A typed name without extension gets ".he5", as a chosen one does.
CString WvUIDlgCompositeTimeRun::GetOutputPath() const
{
    // Only the part after the last dot of the file name counts as extension: "run" becomes
    // "run.he5", "run.h5" stays, and "a.b/run" becomes "a.b/run.he5". An empty field stays empty,
    // since Validate tells a missing path by that.
    const QString path = m_pOutput->text().trimmed();
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return ToCString(path);
    return ToCString(path + ".he5");
}

BOOL WvUIDlgCompositeTimeRun::IsShowResult() const { return m_pShowResult->isChecked(); }

void WvUIDlgCompositeTimeRun::SetData(const WvCompositeTimeRunData& data)
{
    SetOutputPath(ToQString(data.output));
    // Old ticks are cleared first, so the rows given replace the selection instead of adding to
    // it. A row beyond the list has no item and is passed over.
    m_pFiles->SetAllTicks(false, true);
    m_pBands->SetAllTicks(false, true);
    for (auto [list, rows] : {std::pair{m_pFiles, &data.fileRows}, std::pair{m_pBands, &data.bandRows}})
        for (int row : *rows)
            if (QListWidgetItem* item = list->item(row))
                item->setCheckState(Qt::Checked);
    // No clicked is emitted here, so restoring "Show Result" does not widen the band ticks just
    // set to every band.
    m_pShowResult->setChecked(data.showResult);
}

WvCompositeTimeRunData WvUIDlgCompositeTimeRun::GetData() const
{
    // Filled by position: the order must follow the fields of WvCompositeTimeRunData.
    return {GetOutputPath(), m_pFiles->TickedRows(), m_pBands->TickedRows(), m_pShowResult->isChecked()};
}

QString WvUIDlgCompositeTimeRun::Validate(const WvCompositeTimeRunData& data) const
{
    // The path is tested before the files, so when both are missing the message is about the path,
    // which is also the case OnRefused acts on. An empty return means the data is accepted.
    if (data.output.IsEmpty())
        return "Select Composite Time-series OutFile Path";
    if (data.fileRows.size() <= 1)
        return "Above 2 to select";
    return {};
}

void WvUIDlgCompositeTimeRun::ShowMessage(const QString& text)
{
    // The text is passed as an argument, not as the format, so a percent sign in it is shown as it
    // is.
    WvUtil::AfxMessageBox("%s", ToCString(text).GetString());
}

void WvUIDlgCompositeTimeRun::OnRefused(const WvCompositeTimeRunData& data)
{
    if (data.output.IsEmpty())
        OnSavePath();
}

BOOL WvUIDlgCompositeTimeRun::MakeRequest(const WvUIDataHeaderManager& files, const std::vector<int>& fileRows,
                                          const std::vector<int>& bandRows, const WvDataParmCT& options,
                                          CString output, WvCompositeRequest& request)
{
    // Starts from a blank request, so nothing of an earlier call remains. When 0 is returned the
    // file paths may already be filled in, so the request must not be used then.
    request = WvCompositeRequest{};
    for (int row : fileRows)
        if (WvUIDataHeader* header = files.GetHeader(row))
            request.files.push_back(header->GetMeta()->GetFullPath());
    // The last ticked row decides kind, size and product ids: with rows 0, 2 and 5 it is file 5.
    WvUIDataHeader* reference = fileRows.empty() ? nullptr : files.GetHeader(fileRows.back());
    if (reference == nullptr || reference->GetMeta()->GetDataSetObject() == nullptr)
        return 0;
    const WvDataSet* set = reference->GetMeta()->GetDataSetObject();
    request.kind = reference->GetMeta()->GetDataSetType();
    request.width = set->GetXDim();
    request.height = set->GetYDim();
    // The band count the job is given is the number of ids it gets.
    for (int row : bandRows) {
        // Rows outside the reference's images count as having no id. With three images and rows 0
        // and 3 ticked, row 3 gives -1 and is dropped, so count is 1 if row 0 has an id.
        const int id = row >= 0 && row < set->GetImageCount() ? set->GetProductIndex(row) : -1;
        if (id != -1)
            request.products.push_back(id);
    }
    request.count = static_cast<int>(request.products.size());
    request.edge[0] = request.width;
    request.edge[1] = request.height;
    // Mode and background are copied at this moment; options changed later affect the next job,
    // not this one.
    request.mode = options.GetMode();
    request.fill = options.GetBgValue();
    request.output = output;
    return 1;
}

void WvUIDlgCompositeTimeRun::OnOK()
{
    Commit();
}

bool WvUIDlgCompositeTimeRun::OnAccepted(const WvCompositeTimeRunData& data)
{
    // The constructor leaves the lists empty in the same case; here it keeps the null pointers
    // from being dereferenced below.
    if (!m_pHeaders || !m_pOptions)
        return false;
    WvCompositeRequest request;
    if (!MakeRequest(*m_pHeaders, data.fileRows, data.bandRows, *m_pOptions, data.output, request))
        return false;
    // A typed path may name an input, which the job would replace while
    // reading it, or another file open here, unticked.
    platform::OutputSet set;
    set.output = request.output.str();
    for (const CString& input : request.files)
        set.inputs.push_back(input.str());
    set.open = m_pHeaders->GetFullPaths();
    // Comes before the replace question, so the user is not asked about a path that is refused
    // anyway.
    if (const platform::OutputPathCheck check = platform::CheckOutputs(set); check.Refused()) {
        wvkit::ShowError(QString::fromStdString(check.text));
        return false;
    }
    if (!MayReplace(request.output))
        return false;

    m_runner.ShowProgress({"Composite Time-series", "Composite Time-series"});
    auto job = std::make_unique<WvProcCompTime>(&m_runner);
    job->SetData(request);
    CString failure;
    if (m_runner.Start(std::move(job), {}, &failure))
        return true;
    // Kept as well as shown, so that IsFailed and GetErrors also cover a job that never started.
    // The dialog stays open for another try.
    m_errors.append(ToQString(failure));
    wvkit::ShowError(ToQString(failure));
    return false;
}

// A typed name of an existing file asks the chooser's question; a name
// the chooser confirmed is not asked again.
bool WvUIDlgCompositeTimeRun::MayReplace(const CString& output)
{
    // With the error_code argument a failing lookup does not throw. The agreement holds for one
    // exact path, so an edited path that exists is asked about again.
    std::error_code error;
    if (!std::filesystem::exists(output.str(), error) || output == m_strConfirmed)
        return true;
    CString question;
    question.Format("%s already exists.\nDo you want to replace it?", output.GetString());
    // "No" is the default button, so a hasty Enter keeps the existing file.
    if (platform::MessageBox(question.GetString(), kSaveCaption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return false;
    m_strConfirmed = output;
    return true;
}

void WvUIDlgCompositeTimeRun::OnCompositeEnded(WvProcessGUI* job, int result)
{
    // take also removes the entry, so a later job allocated at the same address starts without old
    // messages.
    const QStringList reports = m_reports.take(job);
    if (result == RESULT_FINISHED) {
        ++m_nWritten;
        m_skipped.append(reports);
    } else {
        m_errors.append(reports);
        // The job's own message may already have come through Failed; it is added only if it is
        // not listed yet.
        if (!m_errors.contains(ToQString(job->GetErrorMessage())))
            m_errors.append(ToQString(job->GetErrorMessage()));
    }
    // With two jobs under way the first end leaves the dialog open and the second closes it.
    if (!m_runner.IsRunning())
        accept();
}
