/*
 * Collects two source scenes and an output path in three line edits and hands them out once they
 * are accepted. Each source enters through ChooseInput, which reads the file's subtype first,
 * while the output path is taken as it is and looked at only on acceptance. The OK button runs the
 * base dialog's Commit; Validate asks for missing paths, and OnAccepted guards existing files
 * before it copies the paths to m_data. The path getters read m_data, not the fields.
 */
#include "WvUIGenerateL2WCV.h"

#include "WvL2GeneratorMessages.h"
#include "WvUIWizardPages.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvQtBridge.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A field holding only blanks comes back empty, so Validate treats it as missing.
CString Trimmed(const QLineEdit* edit)
{
    CString text = ToCString(edit->text());
    text.Trim();
    return text;
}

}  // namespace

WvUIGenerateL2WCV::WvUIGenerateL2WCV(QWidget* parent) : WvDataDialog(parent)
{
    setWindowTitle("Generate L3 WCV");
    auto* layout = new QVBoxLayout(this);
    auto* input = new QGroupBox("Input");
    auto* inputForm = new QFormLayout(input);
    auto* output = new QGroupBox("Output");
    auto* outputForm = new QFormLayout(output);
    // The index order is first source, second source, output; ChooseInput, SetData and GetData
    // rely on it.
    const char* ids[3] = {"idc_1011", "idc_138", "idc_139"};
    // The sources are checked when chosen; the output name may be typed.
    for (int i = 0; i < 3; ++i) {
        m_edits[i] = wvkit::Named(new QLineEdit, ids[i]);
        if (i < 2)
            wizardpages::ReadOnlyField(m_edits[i]);
        // Room for a path of some length; the field scrolls through a longer one.
        m_edits[i]->setMinimumWidth(m_edits[i]->fontMetrics().averageCharWidth() * 48);
    }
    // Makes the click handler for one source button. Index and caption are captured by value
    // because the handler runs long after this call has returned.
    auto openInput = [this](int index, const char* caption) {
        return [this, index, caption] {
            const QString path = wizardpages::ChooseFile(this, caption, "VEXA L2A Image File (*.he5)",
                                                         wizardpages::Folders().wcvInput);
            if (!path.isEmpty())
                ChooseInput(index, ToCString(path));
        };
    };
    wvkit::AddFormRow(inputForm, "Source L2A File #1 :", m_edits[0],
                      {{"idc_1012", "...", openInput(0, "Select Input L1B/L2/L3 Image File")}});
    wvkit::AddFormRow(inputForm, "Source L2A File #2 :", m_edits[1],
                      {{"idc_152", "...", openInput(1, "Select Input L2A Image File")}});
    auto openOutput = [this] {
        const QString path =
            wizardpages::ChooseSaveFile(this, "Select WCV Output Text File", "WCV Output Text File (*.txt)", "txt",
                                        wizardpages::Folders().wcvOutput);
        if (!path.isEmpty())
            ChooseOutput(ToCString(path));
    };
    wvkit::AddFormRow(outputForm, "WCV File :", m_edits[2], {{"idc_153", "...", openOutput}});
    layout->addWidget(input);
    layout->addWidget(output);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
}

bool WvUIGenerateL2WCV::ChooseInput(int index, const CString& path)
{
    // The subtype is read from the file itself, since the *.he5 filter of the file dialog says
    // nothing about the level.
    if (WvDataSetUtil::ReadDataSetTypeSub(path) != SUBTYPE_L2A) {
        ShowMessage("It's not L2A Image File");
        return false;
    }
    m_edits[index]->setText(ToQString(path));
    return true;
}

void WvUIGenerateL2WCV::ChooseOutput(const CString& path) { m_edits[2]->setText(ToQString(path)); }

// Fills the fields only; m_data changes in OnAccepted.
void WvUIGenerateL2WCV::SetData(const WvWCVData& data)
{
    m_edits[0]->setText(ToQString(data.first));
    m_edits[1]->setText(ToQString(data.second));
    m_edits[2]->setText(ToQString(data.output));
}

WvWCVData WvUIGenerateL2WCV::GetData() const { return {Trimmed(m_edits[0]), Trimmed(m_edits[1]), Trimmed(m_edits[2])}; }

// Only the first gap is reported: with all three paths empty the user is asked for file #1. An
// empty string means nothing is missing.
QString WvUIGenerateL2WCV::Validate(const WvWCVData& data) const
{
    if (data.first.IsEmpty())
        return "Please input Input File #1";
    if (data.second.IsEmpty())
        return "Please input Input File #2";
    if (data.output.IsEmpty())
        return "Please input Output File";
    return {};
}

// The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
void WvUIGenerateL2WCV::ShowMessage(const QString& text) { ShowError("%s", ToCString(text).GetString()); }

bool WvUIGenerateL2WCV::OnAccepted(const WvWCVData& data)
{
    // The fields show the paths as they were taken, without outer blanks, before the question
    // about them comes up.
    SetData(data);
    // The vectors never replace a scene they are read from; an existing
    // text file is asked about here, once.
    if (!WvUIUtil::MayWriteOutputs({data.output.str(), {}, {data.first.str(), data.second.str()}, {}},
                                   ToCString(windowTitle())))
        return false;
    // Reached only when the files may be written; after a refusal the getters still return the
    // earlier paths.
    m_data = data;
    return true;
}
