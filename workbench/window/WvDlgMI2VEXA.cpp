#include "WvDlgMI2VEXA.h"

#include "TALVTrace.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvProc/WvProcessGUI.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

QSpinBox* IntEdit(const char* id)
{
    auto* edit = wvkit::Named(new QSpinBox, id);
    edit->setRange(INT_MIN, INT_MAX);
    return edit;
}

QDoubleSpinBox* FloatEdit(const char* id, double low, double high)
{
    auto* edit = wvkit::Named(new QDoubleSpinBox, id);
    edit->setDecimals(4);
    edit->setRange(low, high);
    return edit;
}

}  // namespace

WvDlgMI2VEXA::WvDlgMI2VEXA(WvUITALVOption* option, QWidget* parent) : QDialog(parent), m_pOption(option)
{
    setWindowTitle("MI Projection Converter");
    connect(&m_runner, &WvJobRunner::Finished, this, [this] {
        setEnabled(true);
        TraceLogAndShow("%s", m_strJobMessage.c_str());
    });
    auto* layout = new QVBoxLayout(this);

    auto* input = new QGroupBox("Input File");
    auto* inputForm = new QFormLayout(input);
    m_editMI = wvkit::AddPathRow(inputForm, "MI file :",
                                 {"idc_1167", "idc_1164", wvkit::PathKind::OpenFile, "Select hdf file.",
                                  "hdf file(*.h5);;All Files(*.*)"},
                                 [this](const QString& path) {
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
    form->addRow("Radius of polar (km):", m_editPolar = FloatEdit("idc_1174", 0.0, 100000.0));
    form->addRow("Radius of equator (km):", m_editEquator = FloatEdit("idc_1175", 0.0, 100000.0));
    layout->addWidget(projection);

    auto* output = new QGroupBox("Output File");
    auto* outputForm = new QFormLayout(output);
    m_editGrid = wvkit::AddPathRow(outputForm, "VEXA file: ",
                                   {"idc_1166", "idc_1165", wvkit::PathKind::SaveFile, "Save file.",
                                    "hdf file(*.he5);;All Files(*.*)"});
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
    UpdateControls();
}

WvDlgMI2VEXA::~WvDlgMI2VEXA() = default;

int WvDlgMI2VEXA::ReadMIFile(const QString& path)
{
    miconvert::MIConvertRequest read = m_request;
    std::string error;
    if (!miconvert::ReadMIFile(path.toStdString(), read, error)) {
        // A file with a projection but no readable datasets empties the list.
        if (read.datasets.empty())
            m_request.datasets.clear();
        TraceLogAndShow("%s", error.c_str());
        return 0;
    }
    m_request = read;
    UpdateControls();
    return 1;
}

void WvDlgMI2VEXA::UpdateControls()
{
    m_editMI->setText(QString::fromStdString(m_request.miPath));
    m_editColumnFactor->setValue(m_request.columnFactor);
    m_editLineFactor->setValue(m_request.lineFactor);
    m_editColumnOffset->setValue(m_request.columnOffset);
    m_editLineOffset->setValue(m_request.lineOffset);
    m_editLongitude->setValue(m_request.subLongitude);
    m_editPolar->setValue(m_request.polarRadius);
    m_editEquator->setValue(m_request.equatorRadius);
}

bool WvDlgMI2VEXA::TakeControls()
{
    m_request.miPath = m_editMI->text().toStdString();
    m_request.gridPath = m_editGrid->text().toStdString();
    m_request.columnFactor = m_editColumnFactor->value();
    m_request.lineFactor = m_editLineFactor->value();
    m_request.columnOffset = m_editColumnOffset->value();
    m_request.lineOffset = m_editLineOffset->value();
    m_request.subLongitude = static_cast<float>(m_editLongitude->value());
    m_request.polarRadius = static_cast<float>(m_editPolar->value());
    m_request.equatorRadius = static_cast<float>(m_editEquator->value());
    const char* refusal = m_request.miPath.empty()                                   ? "MI filename is empty."
                          : m_request.gridPath.empty()                               ? "VEXA filename is empty."
                          : m_request.columnFactor == 0 || m_request.lineFactor == 0 ? "MI file is invalid."
                          : m_request.datasets.empty()                               ? "MI file is invalid."
                          : m_request.polarRadius <= 0 || m_request.equatorRadius <= 0 ? "MI file is invalid."
                                                                                       : nullptr;
    if (refusal != nullptr) {
        TraceLogAndShow("%s", refusal);
        return false;
    }
    return true;
}

void WvDlgMI2VEXA::OnBnClickedGenerate()
{
    if (m_runner.IsRunning() || !TakeControls() || m_pOption == nullptr)
        return;
    m_nJobResult = 0;
    m_strJobMessage.clear();
    m_request.auxFolder = m_pOption->GetAuxPath().GetString();
    m_request.parameterFolder = m_pOption->GetConfigPath().GetString();
    m_runner.ShowProgress({"MI projection converter", "", TRUE});
    setEnabled(false);
    if (!m_runner.Start(std::make_unique<WvProcessGUIGeneral>(&m_runner, &WvDlgMI2VEXA::ConvertCallback,
                                                              reinterpret_cast<long>(this), CString("general"))))
        setEnabled(true);
}

int WvDlgMI2VEXA::ConvertCallback(long dialog)
{
    auto* self = reinterpret_cast<WvDlgMI2VEXA*>(dialog);
    if (self == nullptr)
        return 0;
    self->m_nJobResult = 0;
    self->m_strJobMessage = "Failed to convert.";
    self->m_nJobResult = miconvert::MIConvert(self->m_request, self->m_strJobMessage);
    return self->m_nJobResult;
}
