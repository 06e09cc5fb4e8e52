/*
 * Plots one image against another, pixel by pixel, and keeps the last chart for repainting. Combo
 * box rows double as indices into the manager and its headers: FillImages lists a file's images in
 * item order and Chosen turns the rows back into an item. Draw checks the pair, loads both images
 * for the length of the call, counts the pairs, renders a new chart and asks the view to repaint.
 */
#include "WvScatterDiagram/WvUIDlgScatterDiagram.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDC/WvDCScatterDiagram.h"
#include "WvDCPaint/WvQtBridge.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Shared by the view and the chart surface, so the picture painted at the origin fills the widget.
constexpr int kChartWidth = 520;
constexpr int kChartHeight = 420;

// Paints the dialog's chart surface.
class ChartView : public QWidget {
public:
    // Keeps a reference to the dialog's pointer, not to the chart, so the view finds each new
    // chart without being told.
    explicit ChartView(const std::unique_ptr<WvDCScatterDiagram>& chart) : m_chart(chart)
    {
        setObjectName("IDC_STATIC_CHART");
        setFixedSize(kChartWidth, kChartHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The pointer is null until the first successful Draw, and the area is then plain white.
        if (m_chart)
            painter.drawImage(0, 0, m_chart->GetSurfaceImage());
        else
            painter.fillRect(rect(), Qt::white);
    }

private:
    const std::unique_ptr<WvDCScatterDiagram>& m_chart;
};


// Holds an image's physical values while it lives.
class Loaded {
public:
    // The item must not be null. One reference is taken here, and the destructor gives it back
    // only if the load succeeded.
    explicit Loaded(WvObjectTreeItem* item) : m_item(item), m_values(item->LoadData(0, 1, nullptr, nullptr)) {}
    ~Loaded()
    {
        if (m_values)
            m_item->UnLoadData(1);
    }
    // A copy would release the same reference twice.
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    float* Values() const { return m_values; }

private:
    WvObjectTreeItem* m_item;
    float* m_values;
};

}  // namespace

// m_chart is declared after m_chartView, so it is not yet constructed when ChartView binds to it:
// the view's constructor may store the reference but must not read through it.
WvUIDlgScatterDiagram::WvUIDlgScatterDiagram(WvUIDataHeaderManager* headers, QWidget* parent)
    : QDialog(parent), m_pHeaders(headers), m_comboFileX(wvkit::Named(new QComboBox, "IDC_COMBO_FILE_X")),
      m_comboImageX(wvkit::Named(new QComboBox, "IDC_COMBO_IMAGE_X")),
      m_comboFileY(wvkit::Named(new QComboBox, "IDC_COMBO_FILE_Y")),
      m_comboImageY(wvkit::Named(new QComboBox, "IDC_COMBO_IMAGE_Y")),
      m_spinStep(wvkit::Named(new QSpinBox, "IDC_EDIT_STEP")),
      m_labelCount(wvkit::Named(new QLabel, "IDC_STATIC_COUNT")), m_chartView(new ChartView(m_chart))
{
    setObjectName("WvUIDlgScatterDiagram");
    setWindowTitle("Scatter Diagram");
    // The step must be at least 1, or the loop in Draw would not advance. Setting the range also
    // lifts the box's initial 0 to 1.
    m_spinStep->setRange(1, 1000);
    auto* layout = new QHBoxLayout(this);
    auto* side = new QVBoxLayout;
    auto* form = new QFormLayout;
    form->addRow("X File :", m_comboFileX);
    form->addRow("X Image :", m_comboImageX);
    form->addRow("Y File :", m_comboFileY);
    form->addRow("Y Image :", m_comboImageY);
    form->addRow("Sampling Step :", m_spinStep);
    side->addLayout(form);
    auto* draw = wvkit::Named(new QPushButton("Draw"), "IDC_BUTTON_DRAW");
    connect(draw, &QPushButton::clicked, this, [this] { Draw(); });
    side->addWidget(draw);
    side->addWidget(m_labelCount);
    side->addStretch();
    auto* close = wvkit::Named(new QPushButton("Close"), "IDCANCEL");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    side->addWidget(close);
    layout->addLayout(side);
    layout->addWidget(m_chartView);

    // Filled before the signals are connected, since the first entry added becomes current and
    // would already trigger FillImages. Row i must stay the manager's index i; the rows are not
    // refreshed later.
    for (QComboBox* files : {m_comboFileX, m_comboFileY})
        for (int i = 0; headers && i < headers->GetCount(); ++i) {
            WvUIDataHeader* header = headers->GetHeader(i);
            // A file without meta is numbered by its position, counted from 1.
            const int sequence = header->GetMeta() ? header->GetMeta()->GetFileOpenSequence() : i + 1;
            // The name goes in last, so a percent sign in it is not taken for a placeholder.
            files->addItem(QString("[%1]%2").arg(sequence).arg(ToQString(header->GetFileName())));
        }
    connect(m_comboFileX, &QComboBox::currentIndexChanged, this, [this] { FillImages(m_comboFileX, m_comboImageX); });
    connect(m_comboFileY, &QComboBox::currentIndexChanged, this, [this] { FillImages(m_comboFileY, m_comboImageY); });
    // The first fill is called by hand, because the selection was made before the connections. It
    // must come before the choice of the second Y image, as FillImages clears the list.
    FillImages(m_comboFileX, m_comboImageX);
    FillImages(m_comboFileY, m_comboImageY);
    // Two different images to start with, when the file has them.
    if (m_comboImageY->count() > 1)
        m_comboImageY->setCurrentIndex(1);
}

WvUIDlgScatterDiagram::~WvUIDlgScatterDiagram() = default;

void WvUIDlgScatterDiagram::FillImages(QComboBox* files, QComboBox* images)
{
    images->clear();
    WvUIDataHeader* header = m_pHeaders ? m_pHeaders->GetHeader(files->currentIndex()) : nullptr;
    for (int i = 0; header && i < header->GetItemCount(); ++i)
        images->addItem(ToQString(header->GetItemName(i)));
}

WvObjectTreeItem* WvUIDlgScatterDiagram::Chosen(QComboBox* files, QComboBox* images) const
{
    WvUIDataHeader* header = m_pHeaders ? m_pHeaders->GetHeader(files->currentIndex()) : nullptr;
    return header ? header->GetItem(images->currentIndex()) : nullptr;
}

int WvUIDlgScatterDiagram::Draw()
{
    WvObjectTreeItem* itemX = Chosen(m_comboFileX, m_comboImageX);
    WvObjectTreeItem* itemY = Chosen(m_comboFileY, m_comboImageY);
    // The meta is checked too, because the sizes are read from it.
    if (!itemX || !itemY || !itemX->GetMeta() || !itemY->GetMeta()) {
        wvkit::ShowError("Select an image for each axis.");
        return 0;
    }
    const CSize size = itemX->GetMeta()->GetDimSize();
    // Pixels are paired by linear index, so an equal pixel count is not enough: 100 x 200 against
    // 200 x 100 is refused.
    if (size != itemY->GetMeta()->GetDimSize()) {
        wvkit::ShowError("The two images differ in size.");
        return 0;
    }
    // Both are released on every return below, also when only one loaded. The same image on both
    // axes is loaded twice and released twice.
    const Loaded x(itemX), y(itemY);
    if (!x.Values() || !y.Values()) {
        // Names the image that failed, or the X image when both did.
        wvkit::ShowError(QString("Cannot read %1.").arg(ToQString((x.Values() ? itemY : itemX)->GetImageName())));
        return 0;
    }
    const long long pixels = static_cast<long long>(size.cx) * size.cy;
    const int step = m_spinStep->value();
    const float fillX = itemX->GetFillValue(), fillY = itemY->GetFillValue();
    // Reset only after the checks, so a refused draw leaves the earlier chart and its count
    // together.
    m_plotted = 0;
    // With 10 pixels and step 4 the candidates are 0, 4 and 8; a pair counts only if neither value
    // is its own image's fill.
    for (long long i = 0; i < pixels; i += step)
        m_plotted += x.Values()[i] != fillX && y.Values()[i] != fillY;
    const CRect rect(0, 0, kChartWidth, kChartHeight);
    // Each draw starts a new chart, and the assignment frees the previous one.
    m_chart = std::make_unique<WvDCScatterDiagram>(nullptr, &rect);
    m_chart->SetMargin(6, 6);
    m_chart->SetPlotColor(RGB(255, 255, 255));
    m_chart->SetAxisX(itemX->GetImageName() + "[" + itemX->GetImageUnitPhysical() + "]");
    m_chart->SetAxisY(itemY->GetImageName() + "[" + itemY->GetImageUnitPhysical() + "]");
    m_chart->DrawScatterDiagram(x.Values(), y.Values(), static_cast<int>(pixels), step, fillX, fillY);
    m_labelCount->setText(QString("%1 points").arg(m_plotted));
    // Replacing the chart repaints nothing by itself; this schedules the paintEvent that shows it.
    m_chartView->update();
    return 1;
}
