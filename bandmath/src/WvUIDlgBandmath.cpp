/*
 * Computes a new band from an expression over bound images and writes it to a file as a data set.
 * Compute passes through OnCompute to OnAccepted, which loads the bands, starts the job and
 * returns with the dialog still open. When the runner reports the end, DoProcProcess releases the
 * bands, has CreatDataSet write the result and closes the dialog on success. The evaluator, the
 * output buffer and the loaded bands are members because the job uses them after OnAccepted has
 * returned, so they must stay untouched until it ends.
 */
#include "WvBandmath/WvUIDlgBandmath.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIProgress.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvOpenFiles.h"
#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvDataSet/WvDataSet.h"
#include "WvDataSet/WvProductIds.h"
#include "WvProc/WvDataBandMath.h"
#include "WvProc/WvProcBandMath.h"
#include "WvProc/WvProcessGUI.h"
#include "WvUtil/TALVLog.h"
#include "WvUtil/WvQtBridge.h"
#include "platform/atomicfile.h"
#include "platform/messagebox.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr const char* kRunning = "Process is running.";
constexpr const char* kCreateFailed = "Error in Create the bandmath dataset. Try again.";
// Most bytes of the description that are copied into the file header.
constexpr size_t kDescriptionLength = 64;

}  // namespace

WvUIDlgBandmath::WvUIDlgBandmath(WvUIDataHeaderManager* headers, CString folder, QWidget* parent)
    : WvDataDialog(parent), m_strFolder(folder), m_pHeaders(headers)
{
    setWindowTitle("BandMath");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_editPath = wvkit::Named(new QLineEdit, 6005);
    m_editDescription = wvkit::Named(new QLineEdit, 6006);
    wvkit::ShowsAPath(m_editPath);
    m_editExpression = wvkit::Named(new QPlainTextEdit, 6007);
    m_editExpression->setReadOnly(true);
    wvkit::AddFormRow(form, "Output", m_editPath, {{"idc_6084", "...", [this] { OnFindFile(); }}});
    form->addRow("Description", m_editDescription);
    wvkit::AddFormRow(form, "Expression", m_editExpression,
                      {{"idc_6008", "Edit Expression", [this] { OnEditExpression(); }}});
    auto* foot = wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                      [this] { return OnCompute(); });
    foot->button(QDialogButtonBox::Ok)->setText("Compute");
    SetData({ToQString(folder + "/ARDE_VEXA_Bandmath.he5"), "Bandmath", {}, {}});
    // The evaluator's own progress text, not the job's.
    connect(m_runner.get(), &WvJobRunner::Progressed, this, [this](WvProcessGUI*, const QString&, float percent) {
        CString text;
        text.Format("[Compute BandMath]:%.2f%% Running...", percent);
        if (WvUIProgress* progress = m_runner->GetProgress())
            progress->SetInfo(text, percent);
    });
    connect(m_runner.get(), &WvJobRunner::Finished, this, [this](WvProcessGUI*, int result) { DoProcProcess(result); });
}

WvUIDlgBandmath::~WvUIDlgBandmath()
{
    m_runner.reset();  // joins a run still going before its evaluator goes
    // Whatever a finished run has released is no longer in the list, so only bands of a run cut
    // short are unloaded here.
    for (WvObjectTreeItem* item : m_loaded)
        item->UnLoadPhysicalData();
}

// Hands the written data set over to the caller, who then owns it. The member is cleared so that a
// later run does not delete it, and a second call returns null.
WvDataSet* WvUIDlgBandmath::GetOutDataSet()
{
    WvDataSet* out = m_pOutDataSet;
    m_pOutDataSet = nullptr;
    return out;
}

// Both parts are set by CreatDataSet, so they mean something only once a run has got as far as
// writing.
int WvUIDlgBandmath::GetOutFilename(CString& folder, CString& name) const
{
    folder = m_strOutFolder;
    name = m_strOutName;
    return 1;
}

// Escape and the window's close button end up here as well as Cancel, so none of them can close
// the dialog under a running job.
void WvUIDlgBandmath::reject()
{
    if (m_runner->IsRunning()) {
        wvkit::ShowError(kRunning);
        return;
    }
    QDialog::reject();
}

void WvUIDlgBandmath::OnFindFile()
{
    QFileDialog dialog(this, QString(), m_editPath->text(), "HDF Files(*.he5);;All Files (*.*)");
    dialog.setObjectName("FindFile");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("he5");
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // Compute's output check asks
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_editPath->setText(dialog.selectedFiles().first());
}

void WvUIDlgBandmath::OnEditExpression()
{
    // The editor gets the binding array itself and enters the chosen images there, so only text,
    // message and size need fetching afterwards.
    WvDlgEditExpression editor(m_pHeaders, m_bindings.data(), this);
    editor.SetExpression(m_strExpression);
    editor.SetInOutMsg(m_strMessage);
    editor.SetDim(m_nWidth, m_nHeight);
    if (editor.exec() != QDialog::Accepted)
        return;
    m_strExpression = editor.GetExpression();
    m_strMessage = editor.GetInOutMsg();
    editor.GetDim(m_nWidth, m_nHeight);
    m_editExpression->setPlainText(ToQString(m_strExpression));
}

void WvUIDlgBandmath::SetData(const WvBandmathData& data)
{
    m_editPath->setText(data.outputPath);
    m_editDescription->setText(data.description);
    m_strExpression = data.expression;
    m_editExpression->setPlainText(ToQString(m_strExpression));
    m_bindings = data.bindings;
}

WvBandmathData WvUIDlgBandmath::GetData() const
{
    return {m_editPath->text(), m_editDescription->text(), m_strExpression, m_bindings};
}

// Gives the first objection found, or an empty text. At least one image must be bound: OnAccepted
// takes the fill value and the metadata for the output from a bound one.
QString WvUIDlgBandmath::Validate(const WvBandmathData& data) const
{
    if (data.outputPath.isEmpty())
        return "Input result band name";
    if (data.description.isEmpty())
        return "Input result band description";
    if (std::none_of(data.bindings.begin(), data.bindings.end(), [](WvObjectTreeItem* item) { return item != nullptr; }))
        return "First, select target data image.";
    return {};
}

// Tests in the same order as Validate, so the focus goes to the field that the message was about.
void WvUIDlgBandmath::OnRefused(const WvBandmathData& data)
{
    if (data.outputPath.isEmpty())
        m_editPath->setFocus();
    else if (data.description.isEmpty())
        m_editDescription->setFocus();
}

// A second start during a run would replace the evaluator and the output buffer that the job is
// still using, so it is stopped before Commit.
bool WvUIDlgBandmath::OnCompute()
{
    if (m_runner->IsRunning()) {
        wvkit::ShowError(kRunning);
        return false;
    }
    return Commit();
}

bool WvUIDlgBandmath::MayWrite(const WvBandmathData& data) const
{
    platform::OutputSet set{data.outputPath.toStdString(), {}, {}, WvOpenFiles(m_pHeaders)};
    // The files of the bound images are listed as inputs, so that the output check can see when
    // the output names one of them.
    for (WvObjectTreeItem* item : data.bindings)
        if (item != nullptr && item->GetMeta() != nullptr)
            set.inputs.push_back(item->GetMeta()->GetFullPath().str());
    return WvUIUtil::MayWriteOutputs(set);
}

bool WvUIDlgBandmath::OnAccepted(const WvBandmathData& data)
{
    // Asked before any member changes, so a refusal leaves the dialog as it was.
    if (!MayWrite(data))
        return false;
    const size_t count = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
    // A buffer of the right size is used again: 30 x 20 needs 600 floats, and a second run at that
    // size allocates nothing.
    if (m_output.size() != count) {
        try {
            m_output.assign(count, 0.0f);
        } catch (const std::bad_alloc&) {
            TALVLog::PrintTagged("WvBandmath", "WvUIDlgBandmath::OnBnClickedOk()() [Failed to memory assignment. [memory=%zu]]",
                                 count * sizeof(float));
            return false;
        }
    }
    // The output is written from this copy, so edits made in the fields while the job runs do not
    // affect it.
    m_run = data;
    m_pEvaluator = std::make_unique<WvDataBandMath>();
    m_fFill = -999.0f;
    for (int k = 0; k < WvDlgEditExpression::kVariables; ++k) {
        WvObjectTreeItem* item = data.bindings[k];
        if (item == nullptr)
            continue;
        // The last bound image decides: with A and C bound, the fill value and the metadata for
        // the output come from C.
        m_fFill = item->GetFillValue();
        m_pSourceMeta = item->GetMeta();
        // A band whose values cannot be loaded stays unbound: the
        // evaluation then fails and says where.
        float* values = item->LoadPhysicalData();
        // Only successful loads are listed, as each entry is unloaded once, by DoProcProcess or
        // the destructor.
        if (values != nullptr)
            m_loaded.push_back(item);
        m_pEvaluator->SetFunctBand(k + 1, values);
    }
    m_runner->ShowProgress({"BandMath", "Wait for a while compute bandmath", true});
    // The evaluator writes straight into m_output, which must not be resized until the job has
    // ended. The fill value given here is also the one the mask is later made from.
    m_pEvaluator->SetOutBand(static_cast<int>(count), m_output.data(), m_fFill);
    m_pEvaluator->SetEquation(data.expression);
    // The job gets only a plain pointer to the evaluator; m_pEvaluator keeps it alive until
    // DoProcProcess.
    m_runner->Start(std::make_unique<WvProcBandMath>(m_runner.get(), m_pEvaluator.get()));
    return false;  // the dialog ends once the output is written
}

// Ends a run on the runner's signal. On any failure the dialog stays open, so the user can change
// the input and compute again.
void WvUIDlgBandmath::DoProcProcess(int result)
{
    if (!m_pEvaluator)
        return;
    const bool computed = result == RESULT_FINISHED;
    for (WvObjectTreeItem* item : m_loaded)
        item->UnLoadPhysicalData();
    m_loaded.clear();
    // Copied before the evaluator is destroyed, since the message is needed further down.
    const CString error = m_pEvaluator->GetErrorText();
    m_pEvaluator.reset();
    // The file is written only after a finished computation; otherwise an existing output is not
    // touched.
    const bool written = computed && CreatDataSet();
    if (!computed) {
        wvkit::ShowError(ToQString(error.IsEmpty() ? CString("Process is failed.") : error));
        return;
    }
    // CreatDataSet has already shown the reason.
    if (!written)
        return;
    platform::MessageBox("Process is completed.", {}, MB_OK | MB_ICONINFORMATION);
    // Deferred so that the handler of the runner's signal returns before the dialog closes.
    // QDialog::accept is called directly, so nothing is validated or started again.
    QTimer::singleShot(1, this, [this] { QDialog::accept(); });
}

void WvUIDlgBandmath::ShowWriteError(const char* text, const CString& reason)
{
    wvkit::ShowError(reason.IsEmpty() ? QString(text) : QString(text) + "\n" + ToQString(reason));
}

// Writes m_output as a data set of the source's type, under a temporary name until all of it is on
// disk. Success leaves the set in m_pOutDataSet for GetOutDataSet; each failure shows its reason
// and returns false.
bool WvUIDlgBandmath::CreatDataSet()
{
    WvDataSet* source = m_pSourceMeta ? m_pSourceMeta->GetDataSetObject() : nullptr;
    const int type = m_pSourceMeta ? m_pSourceMeta->GetDataSetType() : 0;
    int count = 0, subType = 0;
    std::unique_ptr<int[]> ids(WvUICommonObjUtil::CreateProductList(type, 0, count, subType));
    // A data set from an earlier run that nobody has taken still belongs to the dialog.
    delete m_pOutDataSet;
    m_pOutDataSet = nullptr;
    const CString path = ToCString(m_run.outputPath);
    WvUIUtil::FilterFolderandFilename(path, &m_strOutFolder, &m_strOutName);
    // Written beside the output and put in place whole: a failed write
    // leaves a file of that name as it was.
    platform::StagedFile staged(path.str());
    if (staged.Error() != 0) {
        ShowWriteError(kCreateFailed, platform::WriteFailureText(path.str(), staged.Error()).c_str());
        return false;
    }
    std::unique_ptr<WvDataSet> out(WvUICommonObjUtil::CreateDataSet(path, WvDataSet::kModeCreate, type));
    // Turns the writing to the temporary file; the real name is set again after the commit.
    if (out)
        out->SetFileName(staged.TempPath().c_str());
    if (!out || !ids || !WvUICommonObjUtil::CreateDataSetFile(out.get(), type, subType, count, ids.get(), source,
                                                             nullptr, nullptr)) {
        ShowWriteError(kCreateFailed, out ? path + ": " + staged.AsTarget(out->GetLastError().str()).c_str() : CString());
        return false;
    }
    char* description = out->GetHeaderFile()->description;
    const CString text = ToCString(m_run.description);
    // Zeroed first and filled to at most one byte short of its size, so the field always ends in a
    // zero. "Bandmath" copies 8 bytes; a text of 80 is cut to 64, or shorter in a smaller field.
    std::memset(description, 0, sizeof out->GetHeaderFile()->description);
    std::memcpy(description, text.GetString(),
                std::min({static_cast<size_t>(text.GetLength()), kDescriptionLength,
                          sizeof out->GetHeaderFile()->description - 1}));
    bool ok = out->WriteFileAttr(2) && out->WriteProduct(ids[0], nullptr, nullptr, m_output.data());
    if (ok && count > 1) {
        // Bit 0 of the mask: no value here.
        std::vector<unsigned char> mask(m_output.size());
        // Exact comparison works because the evaluator was given this same fill value for its
        // output.
        std::transform(m_output.begin(), m_output.end(), mask.begin(),
                       [fill = m_fFill](float v) { return static_cast<unsigned char>(v == fill ? 1 : 0); });
        ok = out->WriteProduct(WvProductId::BANDMATH_MASK, nullptr, nullptr, mask.data());
    }
    // A full disk often shows only at the close, when the last blocks go out.
    ok = out->CloseFile() && ok;
    CString reason = path + ": " + staged.AsTarget(out->GetLastError().str()).c_str();
    // Committed only after the file is closed and only if every step succeeded. After an earlier
    // failure the value is 0, so the reason from the data set is kept.
    if (const int committed = ok ? staged.Commit() : 0; committed != 0) {
        reason = platform::WriteFailureText(path.str(), committed).c_str();
        ok = false;
    }
    if (!ok) {
        ShowWriteError("Fail to write the bandmath output file.", reason);
        return false;
    }
    // The temporary name no longer applies after the commit, and whoever takes the set needs the
    // real one.
    out->SetFileName(path);
    m_pOutDataSet = out.release();
    return true;
}
