/*
 * Lets the user pick an MI file, shows its projection in editable fields and converts it to a grid
 * file in a background job. Choosing a file runs ReadMIFile, which hands what it read to SetData;
 * m_request keeps what has no field of its own, such as the datasets, and GetData joins that with
 * the entered values. Generate goes through the base class's Commit to OnAccepted, which checks
 * the outputs and starts a job on its own copy of the request. The window stays disabled until the
 * job's callback has taken the result.
 */
#include "WvDlgMI2VEXA.h"

#include "TALVTrace.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvProc/WvProcessGUI.h"

#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

// A QSpinBox runs from 0 to 99 by default and setValue clamps silently, so without the full int
// range an offset of -5 would turn into 0.
QSpinBox* IntEdit(const char* id)
{
    auto* edit = wvkit::Named(new QSpinBox, id);
    edit->setRange(INT_MIN, INT_MAX);
    return edit;
}

QDoubleSpinBox* FloatEdit(const char* id, double low, double high)
{
    auto* edit = wvkit::Named(new QDoubleSpinBox, id);
    // Set before the range because QDoubleSpinBox rounds its limits and values to these decimals:
    // a radius of 6356.75231 is shown, and read back by GetData, as 6356.7523.
    edit->setDecimals(4);
    edit->setRange(low, high);
    return edit;
}

}  // namespace

WvDlgMI2VEXA::WvDlgMI2VEXA(WvUITALVOption* option, QWidget* parent) : WvDataDialog(parent), m_pOption(option)
{
    setWindowTitle("MI Projection Converter");
    auto* layout = new QVBoxLayout(this);

    auto* input = new QGroupBox("Input File");
    auto* inputForm = new QFormLayout(input);
    m_editMI = wvkit::AddPathRow(inputForm, "MI file :",
                                 {"idc_1167", "idc_1164", wvkit::PathKind::OpenFile, "Select hdf file.",
                                  "hdf file(*.h5);;All Files(*.*)", "file..."},
                                 [this](const QString& path) {
                                     // After a failed read the field goes back to the path last
                                     // stored in m_request.
                                     if (!ReadMIFile(path))
                                         m_editMI->setText(QString::fromStdString(m_request.miPath));
                                 });
    layout->addWidget(input);

    auto* projection = new QGroupBox("Projection Information.");
    auto* form = new QFormLayout(projection);
    form->addRow("Column scaling factor :", m_editColumnFactor = IntEdit("idc_1168"));
    form->addRow("Line scaling factor :", m_editLineFactor = IntEdit("idc_1169"));
    form->addRow("Column offset :", m_editColumnOffset = IntEdit("idc_1170"));
    form->addRow("Line offset :", m_editLineOffset = IntEdit("idc_1171"));
    form->addRow("Satellite longitude :", m_editLongitude = FloatEdit("idc_1172", -360.0, 360.0));
    // Both radius fields accept 0; Validate is what turns it down.
    form->addRow("Radius of polar (km):", m_editPolar = FloatEdit("idc_1174", 0.0, 100000.0));
    form->addRow("Radius of equator (km):", m_editEquator = FloatEdit("idc_1175", 0.0, 100000.0));
    layout->addWidget(projection);

    auto* output = new QGroupBox("Output File");
    auto* outputForm = new QFormLayout(output);
    m_editGrid = wvkit::Named(new QLineEdit, "idc_1166");
    wvkit::ShowsAPath(m_editGrid);
    // Generate's output check asks about an existing file, so the chooser does not.
    auto chooseGrid = [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Save file.", m_editGrid->text(),
                                                          "hdf file(*.he5);;All Files(*.*)", nullptr,
                                                          QFileDialog::DontConfirmOverwrite);
        // Cancelling the chooser gives an empty path, which leaves the entered one in place.
        if (!path.isEmpty())
            m_editGrid->setText(path);
    };
    wvkit::AddFormRow(outputForm, "VEXA file: ", m_editGrid, {{"idc_1165", "file...", chooseGrid}});
    layout->addWidget(output);

    auto* generate = wvkit::Named(new QPushButton("Generate"), "idc_1173");
    auto* close = wvkit::Named(new QPushButton("Close"), "IDCANCEL");
    connect(generate, &QPushButton::clicked, this, [this] { OnBnClickedGenerate(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(generate);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Has to come last, since SetData writes to the fields created above.
    SetData(m_request);
}

WvDlgMI2VEXA::~WvDlgMI2VEXA() = default;

int WvDlgMI2VEXA::ReadMIFile(const QString& path)
{
    // Reading into a copy means that a failure leaves the fields and m_request as they were, apart
    // from the datasets emptied below.
    miconvert::MIConvertRequest read = GetData();
    std::string error;
    if (!miconvert::ReadMIFile(path.toStdString(), read, error)) {
        // A file with a projection but no readable datasets empties the list.
        if (read.datasets.empty())
            m_request.datasets.clear();
        TraceLogAndShow("%s", error.c_str());
        return 0;
    }
    SetData(read);
    return 1;
}

void WvDlgMI2VEXA::SetData(const miconvert::MIConvertRequest& data)
{
    // Stored whole because the datasets have no field; GetData starts from this copy and would
    // lose them otherwise.
    m_request = data;
    m_editMI->setText(QString::fromStdString(data.miPath));
    m_editGrid->setText(QString::fromStdString(data.gridPath));
    m_editColumnFactor->setValue(data.columnFactor);
    m_editLineFactor->setValue(data.lineFactor);
    m_editColumnOffset->setValue(data.columnOffset);
    m_editLineOffset->setValue(data.lineOffset);
    m_editLongitude->setValue(data.subLongitude);
    m_editPolar->setValue(data.polarRadius);
    m_editEquator->setValue(data.equatorRadius);
}

miconvert::MIConvertRequest WvDlgMI2VEXA::GetData() const
{
    // Fields of the request without an edit come from m_request, the others are overwritten with
    // what is entered now, so edits count without a further SetData.
    miconvert::MIConvertRequest data = m_request;
    data.miPath = m_editMI->text().toStdString();
    data.gridPath = m_editGrid->text().toStdString();
    data.columnFactor = m_editColumnFactor->value();
    data.lineFactor = m_editLineFactor->value();
    data.columnOffset = m_editColumnOffset->value();
    data.lineOffset = m_editLineOffset->value();
    data.subLongitude = static_cast<float>(m_editLongitude->value());
    data.polarRadius = static_cast<float>(m_editPolar->value());
    data.equatorRadius = static_cast<float>(m_editEquator->value());
    return data;
}

QString WvDlgMI2VEXA::Validate(const miconvert::MIConvertRequest& data) const
{
    if (data.miPath.empty())
        return "MI filename is empty.";
    if (data.gridPath.empty())
        return "VEXA filename is empty.";
    // Without datasets no file has been read successfully. Longitude and offsets are not checked,
    // as 0 and negative values are allowed there.
    if (data.columnFactor == 0 || data.lineFactor == 0 || data.datasets.empty() || data.polarRadius <= 0 ||
        data.equatorRadius <= 0)
        return "MI file is invalid.";
    return {};
}

void WvDlgMI2VEXA::ShowMessage(const QString& text)
{
    // Passed as an argument, not as the format, so a percent sign in a path or message is printed
    // as it is.
    TraceLogAndShow("%s", text.toUtf8().constData());
}

void WvDlgMI2VEXA::OnBnClickedGenerate()
{
    // Keeps a second conversion from starting while one is running.
    if (!m_runner.IsRunning())
        Commit();
}

bool WvDlgMI2VEXA::OnAccepted(const miconvert::MIConvertRequest& data)
{
    if (m_pOption == nullptr)
        return false;
    platform::OutputSet outputs = miconvert::Outputs(data);
    // Has to be filled in before the check below, which otherwise would not know the files that
    // are open in the workbench.
    outputs.open = m_openFiles;
    if (!WvUIUtil::MayWriteOutputs(outputs))
        return false;
    using Job = WvDialogJob<miconvert::MIConvertRequest>;
    m_request = data;
    // Reset so that GetJobResult does not report the previous run while this one is going on.
    m_nJobResult = 0;
    miconvert::MIConvertRequest request = data;
    // The folders go into the job's copy only; m_request stays as entered.
    request.auxFolder = m_pOption->GetAuxPath().GetString();
    request.parameterFolder = m_pOption->GetConfigPath().GetString();
    m_runner.ShowProgress({"MI projection converter", "", true});
    // Disabled before Start, so that the callback's setEnabled(true) can't be undone by a later
    // disable.
    setEnabled(false);
    auto job = std::make_unique<Job>(&m_runner, "general", &WvDlgMI2VEXA::Convert, std::move(request));
    if (m_runner.Start(std::move(job), [this](Job& done, int) {
            m_nJobResult = done.GetResult();
            // Enabled again before the message is shown. Only a result of 1 is reported as
            // information.
            setEnabled(true);
            (done.GetResult() == 1 ? TraceLogAndInform : TraceLogAndShow)("%s", done.GetOutcome().message.c_str());
        }))
        return true;
    // The job was not started, so no callback will enable the dialog.
    setEnabled(true);
    return false;
}

int WvDlgMI2VEXA::Convert(const miconvert::MIConvertRequest& request, WvDialogJobOutcome& outcome)
{
    // The fallback text for a failure where MIConvert leaves the message alone. Being static, this
    // method has no access to the dialog's fields while it works.
    outcome.message = "Failed to convert.";
    return miconvert::MIConvert(request, outcome.message);
}
