/*
 * Runs the dialog that collects the settings of a conversion, starts the job and puts the finished
 * file in place. OnAccepted() lets ChooseOutput() settle the path and set up a staged temporary,
 * then starts the job that writes there while the dialog stays open; Finish() commits the
 * temporary to the chosen path and closes the dialog. m_strOutputPath, m_pStaged and m_bTakenName
 * describe one conversion at a time, so no second one starts while m_runner is busy. DropOutput()
 * undoes the staging when a step fails.
 */
#include "WvConvertMapProjection/WvUIDlgConvertMap.h"

#include "MapProjections.h"
#include "WvConvertMapProjection/WvProcConvertMap.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDataSet/WvDataSet.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvLastError.h"
#include "platform/atomicfile.h"
#include "platform/messagebox.h"
#include "platform/outputpath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

QDoubleSpinBox* Degrees(int id, double low, double high)
{
    auto* box = wvkit::Named(new QDoubleSpinBox, id);
    box->setRange(low, high);
    box->setDecimals(4);
    return box;
}

}  // namespace

// Made once per process and remembered, a failure included: after an empty result it is not tried
// again.
CString WvUIDlgConvertMap::UserTempFolder()
{
    static const CString folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. For user 1000 without TMPDIR the pattern is
        // "/tmp/talv-1000-XXXXXX"; mkdtemp() replaces the X's in place with a unique ending, hence
        // the writable string.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/talv-" + std::to_string(::getuid()) + "-XXXXXX";
        return ::mkdtemp(pattern.data()) ? CString(pattern.c_str()) : CString();
    }();
    return folder;
}

// Builds the form and fills it from the source's meta object. A null source or meta is accepted:
// the input fields stay empty and the reference pixel is fixed at 0, 0.
WvUIDlgConvertMap::WvUIDlgConvertMap(WvUIDataHeader* source, QWidget* parent, CString folder)
    : WvDataDialog(parent), m_pSource(source), m_strFolder(folder.IsEmpty() ? UserTempFolder() : folder)
{
    setWindowTitle("Convert Map Projection");
    // The last error the conversion reported says why it failed.
    connect(&m_runner, &WvJobRunner::Failed, this,
            [this](WvProcessGUI*, const QString& message) {
                // The job writes the staged temporary; the user knows the output.
                m_strLastError = m_pStaged ? CString(m_pStaged->AsTarget(ToCString(message).str()))
                                           : ToCString(message);
            });
    connect(&m_runner, &WvJobRunner::Finished, this, [this](WvProcessGUI* job, int) { Finish(job); });
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_editInput = wvkit::Named(new QLineEdit, 10001);
    m_editInputDescription = wvkit::Named(new QLineEdit, 10003);
    m_editInput->setReadOnly(true);
    m_editInputDescription->setReadOnly(true);
    m_editOutput = wvkit::Named(new QLineEdit, 10004);
    m_editOutputDescription = wvkit::Named(new QLineEdit, 10006);
    for (QLineEdit* edit : {m_editInput, m_editInputDescription, m_editOutput, m_editOutputDescription})
        wvkit::ShowsAPath(edit);
    m_comboProjection = wvkit::Named(new QComboBox, 10007);
    // Filled in table order, since the combo's row is later used directly as the index into
    // kProjections.
    for (const auto& row : mapprojection::kProjections)
        m_comboProjection->addItem(row.name);
    m_editRefX = wvkit::Named(new QSpinBox, 10013);
    m_editRefY = wvkit::Named(new QSpinBox, 10014);
    const CSize size = source && source->GetMeta() ? source->GetMeta()->GetDimSize() : CSize(0, 0);
    // Pixels count from 0: a width of 100 allows 0 to 99. The ranges must be set before SetData(),
    // because a spin box clamps its value to the range it has at that moment.
    m_editRefX->setRange(0, std::max<int>(0, size.cx - 1));
    m_editRefY->setRange(0, std::max<int>(0, size.cy - 1));
    m_editParallel1 = Degrees(10019, -90.0, 90.0);
    m_editParallel2 = Degrees(10021, -90.0, 90.0);
    m_checkGraticule = wvkit::Named(new QCheckBox("Show Graticule Overlay"), 10015);
    // The lower bound is the smallest step above zero at four decimals, which keeps a spacing of
    // zero out.
    m_editLatSpacing = Degrees(10016, 0.0001, 90.0);
    m_editLonSpacing = Degrees(10017, 0.0001, 180.0);
    form->addRow("Input", m_editInput);
    form->addRow("Input description", m_editInputDescription);
    form->addRow("Output", m_editOutput);
    form->addRow("Output description", m_editOutputDescription);
    form->addRow("Projection", m_comboProjection);
    form->addRow("Reference pixel X", m_editRefX);
    form->addRow("Reference pixel Y", m_editRefY);
    form->addRow("Latitude of intersection 1", m_editParallel1);
    form->addRow("Latitude of intersection 2", m_editParallel2);
    form->addRow(m_checkGraticule);
    form->addRow("Latitude spacing", m_editLatSpacing);
    form->addRow("Longitude spacing", m_editLonSpacing);
    auto* generate = wvkit::Named(new QPushButton("Generate"), 10022);
    layout->addWidget(generate);
    connect(generate, &QPushButton::clicked, this, [this] { Commit(); });
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Cancel, [] { return false; });
    connect(m_comboProjection, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabled(); });
    connect(m_checkGraticule, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });

    WvConvertMapData start;
    if (source && source->GetMeta()) {
        m_editInput->setText(ToQString(source->GetMeta()->GetFilename()));
        m_editInputDescription->setText(ToQString(source->GetMeta()->GetDescription()));
        // The scene's centre is the first proposal: 50, 40 for a scene of 100 x 80 pixels.
        start.refX = size.cx / 2;
        start.refY = size.cy / 2;
    }
    SetData(start);
}

// Frees an output the caller never took; after GetOutputDataSet() the pointer is null and nothing
// happens.
WvUIDlgConvertMap::~WvUIDlgConvertMap() { delete m_pOutput; }

void WvUIDlgConvertMap::SetData(const WvConvertMapData& data)
{
    m_editOutput->setText(data.outputName);
    m_editOutputDescription->setText(data.outputDescription);
    m_comboProjection->setCurrentIndex(data.projection);
    m_editRefX->setValue(data.refX);
    m_editRefY->setValue(data.refY);
    m_editParallel1->setValue(data.parallel1);
    m_editParallel2->setValue(data.parallel2);
    m_checkGraticule->setChecked(data.showGraticule);
    m_editLatSpacing->setValue(data.latSpacing);
    m_editLonSpacing->setValue(data.lonSpacing);
    // Needed although the signals are connected: they fire only on a change, and the first call
    // sets row 0 and an unchecked box, which are already there.
    UpdateEnabled();
}

WvConvertMapData WvUIDlgConvertMap::GetData() const
{
    WvConvertMapData data;
    data.outputName = m_editOutput->text();
    data.outputDescription = m_editOutputDescription->text();
    data.projection = m_comboProjection->currentIndex();
    data.refX = m_editRefX->value();
    data.refY = m_editRefY->value();
    data.parallel1 = m_editParallel1->value();
    data.parallel2 = m_editParallel2->value();
    data.showGraticule = m_checkGraticule->isChecked();
    data.latSpacing = m_editLatSpacing->value();
    data.lonSpacing = m_editLonSpacing->value();
    return data;
}

// Returns the text for the first rule broken, or an empty string when the data can be used.
// Parallels of 60 and 30 pass, 30 and 60 are refused.
QString WvUIDlgConvertMap::Validate(const WvConvertMapData& data) const
{
    if (data.outputName.isEmpty())
        return "Insert output DataSet name";
    if (data.outputDescription.isEmpty())
        return "Insert output DataSet description";
    if (data.parallel2 > data.parallel1)
        return "The \"Latitude of intersection 1\" value must be larger than the \"Latitude of intersection 2\" value.";
    return QString();
}

void WvUIDlgConvertMap::UpdateEnabled()
{
    // The combo gives -1 when no row is selected; that is read as row 0 to stay inside the table.
    const bool lambert = mapprojection::kProjections[std::max(0, m_comboProjection->currentIndex())].gctpCode == 4;
    m_editParallel1->setEnabled(lambert);
    m_editParallel2->setEnabled(lambert);
    m_editLatSpacing->setEnabled(m_checkGraticule->isChecked());
    m_editLonSpacing->setEnabled(m_checkGraticule->isChecked());
}

// Passes ownership to the caller and forgets the pointer, so a second call returns null and the
// destructor leaves the data set alone.
WvDataSet* WvUIDlgConvertMap::GetOutputDataSet()
{
    WvDataSet* out = m_pOutput;
    m_pOutput = nullptr;
    return out;
}

// Gives the spacings of the last accepted data, not what the fields show now.
void WvUIDlgConvertMap::GetGrid(float& lonSpacing, float& latSpacing) const
{
    lonSpacing = static_cast<float>(m_data.lonSpacing);
    latSpacing = static_cast<float>(m_data.latSpacing);
}

// Cancel, Escape and the window's close button all end up here; while a conversion runs they are
// ignored, so the dialog stays until Finish() has dealt with the output.
void WvUIDlgConvertMap::reject()
{
    if (!m_runner.IsRunning())
        QDialog::reject();
}

// With the folder "/out", "scene" and "scene.HE5" both give "/out/scene.he5", and "maps/a" gives
// "/out/maps/a.he5". An absolute path is kept as it is, because QDir::filePath() does not put the
// folder before it.
CString WvUIDlgConvertMap::OutputPath(const QString& typed) const
{
    // A bare name goes into the output folder, a relative path under it;
    // a name typed with its extension gets it once.
    QString path = QDir(ToQString(m_strFolder)).filePath(typed);
    // More than four characters means there is a name before the extension; a bare ".he5" is not
    // cut down to nothing but becomes ".he5.he5".
    if (path.endsWith(".he5", Qt::CaseInsensitive) && QFileInfo(path).fileName().size() > 4)
        path.chop(4);
    return ToCString(path + ".he5");
}

// On true, m_pStaged is ready and m_strOutputPath is final. On false the user has cancelled or
// seen the reason, and neither a staged file nor a taken name is left.
bool WvUIDlgConvertMap::ChooseOutput(const WvConvertMapData& data)
{
    m_strOutputPath = OutputPath(data.outputName);
    const CString source =
        m_pSource && m_pSource->GetMeta() ? m_pSource->GetMeta()->GetFilePath() + "/" + m_pSource->GetMeta()->GetFilename()
                                          : CString();
    // The opened source goes into the check beside the list of open files, so it is covered even
    // when SetOpenFiles() was not called.
    const platform::OutputPathCheck check =
        platform::CheckOutputs({m_strOutputPath.str(), {}, {source.str()}, m_openFiles});
    if (check.Refused()) {
        ShowMessage(ToQString(check.text.c_str()));
        return false;
    }
    platform::AtomicWriteOptions options;
    options.replace = false;
    if (check.kind == platform::OutputPathCheck::kExists) {
        // The second button, No, is the default: pressing Enter writes a new file and leaves the
        // existing one alone.
        const int answer = platform::MessageBox(check.text + "\n(No: write it under a new name beside it.)", {},
                                                MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDNO) {
            // The next free "name[n].he5", taken at once so that no other
            // writer can have it; the conversion then fills it.
            const QFileInfo info(ToQString(m_strOutputPath));
            m_strOutputPath = WvUICommonObjUtil::GetTempFilename(ToCString(info.absolutePath()),
                                                                 ToCString(info.completeBaseName()), "he5", 1);
            if (m_strOutputPath.IsEmpty()) {
                ShowMessage("Failed convert map projection\r\n" + ToQString(WvUtil_GetLastError()));
                return false;
            }
            // Set only once the name is really held. DropOutput() deletes the file at
            // m_strOutputPath when this is true, so it must stay false for a file the user agreed
            // to replace.
            m_bTakenName = true;
        }
        // Holds for both answers: after Yes the old file is there, after No the one just created
        // to hold the name. A path that was free keeps replace = false.
        options.replace = true;
    }
    m_pStaged = std::make_unique<platform::StagedFile>(m_strOutputPath.str(), options);
    if (m_pStaged->Error() != 0) {
        ShowMessage("Failed convert map projection\r\n" +
                    ToQString(platform::WriteFailureText(m_strOutputPath.str(), m_pStaged->Error()).c_str()));
        DropOutput();
        return false;
    }
    return true;
}

// Can be called at any stage, also with nothing staged. m_strOutputPath must still be the taken
// name at this point, as that is the file removed.
void WvUIDlgConvertMap::DropOutput()
{
    m_pStaged.reset();
    if (m_bTakenName)
        std::remove(m_strOutputPath.GetString());
    m_bTakenName = false;
}

bool WvUIDlgConvertMap::OnAccepted(const WvConvertMapData& data)
{
    // The running test comes first: ChooseOutput() would otherwise overwrite the path and the
    // staged file the current job depends on.
    if (m_runner.IsRunning() || !ChooseOutput(data))
        return false;
    // Kept for GetGrid() and IsShowGraticule(), which the caller asks after the dialog has closed.
    m_data = data;
    const auto& row = mapprojection::kProjections[data.projection];
    CString title;
    title.Format("Progress of Convert Map Projection [%s]", row.name);
    m_runner.ShowProgress({title, "Processing is still running. Wait, please."});
    // Cleared so that a failure without a message of its own does not show the text of an earlier
    // attempt.
    m_strLastError.Empty();
    auto job = std::make_unique<WvProcConvertMap>(&m_runner);
    // Written beside the output and put in place only when whole.
    job->SetData({m_pStaged->TempPath().c_str(), m_pSource, data.refX, data.refY, row.gctpCode,
                  static_cast<float>(data.parallel1), static_cast<float>(data.parallel2),
                  ToCString(data.outputDescription)});
    // If the job does not start, the staged file and a taken name are given back here.
    if (!m_runner.Start(std::move(job)))
        DropOutput();
    return false;  // the dialog ends once the file is written
}

// Ends a conversion, successful or not. The cast holds because OnAccepted() starts only
// WvProcConvertMap jobs on this runner.
void WvUIDlgConvertMap::Finish(WvProcessGUI* job)
{
    delete m_pOutput;
    m_pOutput = static_cast<WvProcConvertMap*>(job)->TakeOutput();
    // Commits only when the job delivered an output. After a failed job this stays 0, so the
    // message the job reported is not overwritten below.
    const int committed = m_pOutput && m_pStaged ? m_pStaged->Commit() : 0;
    if (m_pOutput == nullptr || committed != 0) {
        if (committed != 0)
            m_strLastError = platform::WriteFailureText(m_strOutputPath.str(), committed).c_str();
        // The data set goes before DropOutput() removes the files behind it. The dialog stays
        // open, so the user can change the settings and try again.
        delete m_pOutput;
        m_pOutput = nullptr;
        DropOutput();
        ShowMessage("Failed convert map projection" +
                    (m_strLastError.IsEmpty() ? QString() : "\r\n" + ToQString(m_strLastError)));
        return;
    }
    // The file now at the output path is the result: clearing the flag keeps a later DropOutput()
    // from deleting it.
    m_pStaged.reset();
    m_bTakenName = false;
    // The job created the data set under the temporary's path, which is no longer the file's name
    // after the commit.
    m_pOutput->SetFileName(m_strOutputPath);
    platform::MessageBox("OK. Processing is completed.\n" + m_strOutputPath.str(), {}, MB_OK | MB_ICONINFORMATION);
    // Closes from the event loop, after this handler and the signal that called it have returned.
    // With `this` as context the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(1, this, [this] { QDialog::accept(); });
}
