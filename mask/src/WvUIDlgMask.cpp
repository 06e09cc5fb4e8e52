/*
 * Lets the user choose which mask classes are drawn over an image and in what look, then loads
 * what that choice needs before the dialog closes. The constructor fills the controls from the
 * item's mask configuration, and OnAccepted writes them back and queues up to two loading steps.
 * The runner takes one step at a time: the end of each starts the next through OnStepEnded, and
 * after the last one the dialog accepts. While a step runs, the dialog refuses to close. The
 * caller then collects the mask bytes with GetMask.
 */
#include "WvMask/WvUIDlgMask.h"

#include "WvMask/WvProcLoadingMask.h"

// The picker's header needs its palette window complete.
#include "WvCommonCtrl/CColorWnd.h"
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonCtrl/WvProcMakeCoastLineData.h"
#include "WvCommonObj/WvDataParmMaskConfig.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvDataSet/WvGshhs.h"
#include "WvUtil/WvUtil.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The controls of the four classes: coast line, cloud, turbid water
// (hidden), land.
struct RowIds {
    const char* check;
    const char* text;
    const char* colour;
    const char* slider;
    const char* edit;
};
// The order matters: the row number also indexes m_rows and the dialog data and is the class
// passed to the configuration, so it has to agree with MaskClass.
constexpr RowIds kRows[WvMaskDialogData::kClasses] = {
    {"idc_1002", "Coastline", "idc_1034", "idc_1021", "idc_1027"},
    {"idc_1003", "Cloud", "idc_1035", "idc_1023", "idc_1028"},
    {"idc_1005", "Turbid-water", "idc_1036", "idc_1024", "idc_1029"},
    {"idc_1008", "Land", "idc_1037", "idc_1026", "idc_1030"},
};
using enum WvDataParmMaskConfig::MaskClass;

QString TwoDecimals(float value) { return QString::asprintf("%.2f", static_cast<double>(value)); }

}  // namespace

WvUIDlgMask::WvUIDlgMask(WvObjectTreeItem* item, WvUITALVOption* option, WvGshhs* coast, QWidget* parent)
    : WvDataDialog<WvMaskDialogData>(parent), m_pItem(item), m_pOption(option), m_pCoast(coast),
      m_pConfig(item != nullptr ? item->GetMaskConfig() : nullptr)
{
    setWindowTitle("Mask Setting");
    // The message is only kept here. The coast line step shows it in its own reaction, and
    // OnStepEnded clears it before another step starts.
    connect(&m_runner, &WvJobRunner::Failed, this,
            [this](WvProcessGUI*, const QString& message) { m_strStepError = message.toStdString(); });
    // After each step's own reaction.
    connect(&m_runner, &WvJobRunner::Finished, this, &WvUIDlgMask::OnStepEnded);
    // The widgets have to exist first, as the next call and SetData use them without a null check.
    BuildRows();
    DisableCloudWithoutAMask();
    // Without a configuration the defaults of WvMaskDialogData are shown.
    WvMaskDialogData data;
    if (m_pConfig != nullptr) {
        for (int k = 0; k < WvMaskDialogData::kClasses; ++k) {
            data.draw[k] = m_pConfig->IsDraw(k);
            data.colour[k] = m_pConfig->GetColor(k);
            data.transparency[k] = m_pConfig->GetTransparency(k);
        }
        data.coastlineSize = m_pConfig->GetCoastlineSize();
    }
    SetData(data);
}

// Steps still queued stop with the dialog; mask bytes nobody took go too.
WvUIDlgMask::~WvUIDlgMask() { delete[] m_pMask; }

void WvUIDlgMask::BuildRows()
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const char* captions[] = {"Type", "Color", "Transparency", "", "Line size"};
    for (int column = 0; column < 5; ++column)
        grid->addWidget(new QLabel(captions[column]), 0, column);
    for (int k = 0; k < WvMaskDialogData::kClasses; ++k) {
        ClassRow& row = m_rows[k];
        row.draw = wvkit::Named(new QCheckBox(kRows[k].text), kRows[k].check);
        row.colour = wvkit::Named(new CColorPicker, kRows[k].colour);
        row.slider = wvkit::Named(new QSlider(Qt::Horizontal), kRows[k].slider);
        row.slider->setRange(0, 100);
        row.slider->setSingleStep(1);
        row.transparency = wvkit::Named(new QLineEdit, kRows[k].edit);
        row.transparency->installEventFilter(this);
        // The link runs one way: moving the slider rewrites the text, but typing does not move the
        // slider until Enter is pressed.
        connect(row.slider, &QSlider::valueChanged, this,
                [this, k](int position) { SetTransparencyText(k, static_cast<float>(position) / 100.0f); });
        QWidget* cells[] = {row.draw, row.colour, row.slider, row.transparency};
        for (int column = 0; column < 4; ++column) {
            grid->addWidget(cells[column], k + 1, column);
            // The turbid-water controls are hidden but still created, so loops over all classes
            // need no exception and the stored values of that class pass through the dialog.
            cells[column]->setVisible(k != kTurbid);
        }
    }
    m_rows[kCoast].colour->SetShape(2);
    // The coast line is drawn opaque.
    m_rows[kCoast].slider->setEnabled(false);
    m_rows[kCoast].transparency->setEnabled(false);
    m_editLineSize = wvkit::Named(new QLineEdit, "idc_3006");
    grid->addWidget(m_editLineSize, kCoast + 1, 4);
    layout->addLayout(grid);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
}

void WvUIDlgMask::DisableCloudWithoutAMask()
{
    // Without an item, its meta data or the options there are no paths to compare, and the cloud
    // row stays enabled.
    if (m_pItem == nullptr || m_pOption == nullptr || m_pItem->GetMeta() == nullptr)
        return;
    const CString aux = m_pOption->GetAuxPath() + "/" + m_pOption->GetAuxFile();
    const CString data = m_pItem->GetMeta()->GetFilePath() + "/" + m_pItem->GetMeta()->GetFilename();
    // The auxiliary file's own flags are land only.
    if (m_pItem->GetMaskIndex() == -1 || data.CompareNoCase(aux) == 0) {
        const ClassRow& cloud = m_rows[kCloud];
        for (QWidget* w : {static_cast<QWidget*>(cloud.draw), static_cast<QWidget*>(cloud.colour),
                           static_cast<QWidget*>(cloud.slider), static_cast<QWidget*>(cloud.transparency)})
            w->setEnabled(false);
    }
}

void WvUIDlgMask::SetTransparencyText(int k, float value) { m_rows[k].transparency->setText(TwoDecimals(value)); }

// Text that is not a finite number counts as 0, and other values are limited to 0 to 1: "1.7"
// gives 1, "-0.2", "abc" and an empty field give 0. The finite test is needed because clamp would
// let NaN through.
float WvUIDlgMask::ClampTransparency(const QString& text)
{
    bool number = false;
    const float value = text.trimmed().toFloat(&number);
    return number && std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

void WvUIDlgMask::SetData(const WvMaskDialogData& data)
{
    for (int k = 0; k < WvMaskDialogData::kClasses; ++k) {
        ClassRow& row = m_rows[k];
        row.draw->setChecked(data.draw[k] != 0);
        row.colour->SetColor(data.colour[k]);
        const float t = std::clamp(data.transparency[k], 0.0f, 1.0f);
        row.slider->setValue(static_cast<int>(t * 100.0f));
        // Has to follow the slider, whose signal writes its own whole-percent text: for 0.128 the
        // slider goes to 12 and writes 0.12, and this replaces it with 0.13. It also fills the
        // field when the slider already stood at that position and sends no signal.
        SetTransparencyText(k, t);
    }
    m_editLineSize->setText(QString::number(data.coastlineSize));
}

WvMaskDialogData WvUIDlgMask::GetData() const
{
    WvMaskDialogData data;
    for (int k = 0; k < WvMaskDialogData::kClasses; ++k) {
        data.draw[k] = m_rows[k].draw->isChecked() ? 1 : 0;
        data.colour[k] = m_rows[k].colour->GetColor();
        // Read from the text and not from the slider, so a value typed without Enter still counts.
        data.transparency[k] = ClampTransparency(m_rows[k].transparency->text());
    }
    bool number = false;
    const int size = m_editLineSize->text().trimmed().toInt(&number);
    // Text that is not a whole number, such as "3.5", becomes 0, which Validate refuses.
    data.coastlineSize = number ? size : 0;
    return data;
}

QString WvUIDlgMask::Validate(const WvMaskDialogData& data) const
{
    // OnAccepted stores the size in an unsigned char, where 300 would turn into 44.
    if (data.coastlineSize < 1 || data.coastlineSize > 255)
        return "Please enter an integer between 1 and 255.";
    return {};
}

// Saves the choices and queues the loading steps. The configuration is written before any step
// starts, so the chosen looks are kept even if a load fails.
bool WvUIDlgMask::OnAccepted(const WvMaskDialogData& data)
{
    m_nCoastlineSize = static_cast<unsigned char>(data.coastlineSize);
    if (m_pConfig != nullptr) {
        for (int k = 0; k < WvMaskDialogData::kClasses; ++k) {
            m_pConfig->SetDraw(k, data.draw[k]);
            m_pConfig->SetColor(k, data.colour[k]);
            m_pConfig->SetTransparency(k, data.transparency[k]);
        }
        m_pConfig->SetCoastlineSize(m_nCoastlineSize);
    }
    // The shoreline file is parsed only when the coast line is wanted and the shared object holds
    // no headers yet; once it has them, later dialogs skip this step.
    if (data.draw[kCoast] && m_pCoast != nullptr && m_pCoast->GetHdrCount() < 1 && m_pOption != nullptr) {
        auto coast = std::make_unique<WvProcMakeCoastLineData>(&m_runner);
        coast->SetData(m_pCoast, m_pOption->GetAuxPath() + "/" + kCoastFile);
        m_steps.push_back({std::move(coast), "Parsing CoastLine Data", [this](WvProcessGUI&, int result) {
                               // The user asked for the coast line: a missing or broken
                               // shoreline file is said, and the other steps still run.
                               if (result != RESULT_FINISHED)
                                   WvUtil::AfxMessageBox("Cannot draw the coast line: %s",
                                                         m_strStepError.GetString());
                           }});
    }
    // One read serves both classes, since cloud and land are flags in the same mask bytes.
    if ((data.draw[kCloud] || data.draw[kLand]) && m_pItem != nullptr && m_pItem->GetMeta() != nullptr &&
        m_pOption != nullptr) {
        auto mask = std::make_unique<WvProcLoadingMask>(&m_runner);
        mask->SetData({.mode = 1,
                       .folder = m_pItem->GetMeta()->GetFilePath(),
                       .fileName = m_pItem->GetMeta()->GetFilename(),
                       .auxFolder = m_pOption->GetAuxPath(),
                       .auxFile = m_pOption->GetAuxFile(),
                       .configFolder = m_pOption->GetConfigPath()});
        m_steps.push_back({std::move(mask), "Loading Mask Data",
                           WvJobRunner::Typed<WvProcLoadingMask>([this](WvProcLoadingMask& done, int) {
                               // Bytes from an earlier step are dropped before the new ones are
                               // taken over. After a read that found no mask the job holds null,
                               // and so does m_pMask.
                               delete[] m_pMask;
                               m_pMask = done.GetDataBuf();
                           })});
    }
    m_nStepCount = 0;
    // Nothing to load: the dialog closes at once; else after the last step.
    return !StartStep();
}

bool WvUIDlgMask::StartStep()
{
    // A step that cannot start is reported and the next one tried.
    while (!m_steps.empty()) {
        // Taken off the queue before it is started, so a step that is refused is not tried again
        // by the next round of the loop.
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        CString title;
        title.Format("%d Step : Process of %s", m_nStepCount + 1, step.name.GetString());
        m_runner.ShowProgress({title, step.name});
        if (m_runner.Start(std::move(step.process), std::move(step.onEnd))) {
            // Only started steps count, so the step after a refused one is shown under the same
            // number.
            ++m_nStepCount;
            return true;
        }
    }
    return false;
}

// Runs after the ended step's own reaction, so clearing the message here takes nothing from it. A
// failed step does not end the chain; the dialog accepts once no further step can be started.
void WvUIDlgMask::OnStepEnded()
{
    m_strStepError.Empty();
    if (!StartStep())
        accept();
}

// The caller owns the bytes from here on and frees them with delete[]. Null means that no mask was
// loaded or that it has already been taken.
unsigned char* WvUIDlgMask::GetMask() { return std::exchange(m_pMask, nullptr); }

unsigned char WvUIDlgMask::GetCoastlineSize() const { return m_nCoastlineSize; }

// Cancel and Escape arrive here. They are refused during a step, because the runner and the
// callbacks that write to this dialog are still in use.
void WvUIDlgMask::reject()
{
    if (m_runner.IsRunning()) {
        WvUtil::AfxMessageBox("%s", "Still Process is Running");
        return;
    }
    QDialog::reject();
}

void WvUIDlgMask::closeEvent(QCloseEvent* event)
{
    if (m_runner.IsRunning()) {
        // Ignoring the event keeps the window open; closing it by its frame is thus held back just
        // as reject holds back Cancel.
        event->ignore();
        WvUtil::AfxMessageBox("%s", "Still Process is Running");
        return;
    }
    QDialog::closeEvent(event);
}

// Enter in a transparency edit settles the typed value there and on the
// slider, and goes no further (it does not press OK).
bool WvUIDlgMask::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (int k = 0; k < WvMaskDialogData::kClasses; ++k) {
            if (watched != m_rows[k].transparency || (key != Qt::Key_Return && key != Qt::Key_Enter))
                continue;
            const float value = ClampTransparency(m_rows[k].transparency->text());
            // The slider goes first, as in SetData, so that its rounded-down text does not replace
            // the typed value.
            m_rows[k].slider->setValue(static_cast<int>(value * 100.0f));
            SetTransparencyText(k, value);
            return true;
        }
    }
    return WvDataDialog<WvMaskDialogData>::eventFilter(watched, event);
}
