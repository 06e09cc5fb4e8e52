/*
 * Shows one image's histogram as a chart picture with a line of figures below it. SetData drives
 * the work: it loads the values, has ComputeHistogram fill m_bins, writes the summary and calls
 * Draw, which renders m_bins into the chart label.
 */
#include "WvHistogram/WvDlgHistogram.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvDCHistogram.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// Sizes both the label and the drawing surface, so the picture fits without scaling.
const CRect kChart(0, 0, 480, 320);

}  // namespace

WvDlgHistogram::WvDlgHistogram(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Histogram");
    setObjectName("IDD_HISTOGRAM");
    auto* layout = new QVBoxLayout(this);
    m_chart = wvkit::Named(new QLabel, "idc_histogram_chart");
    m_chart->setFixedSize(kChart.Width(), kChart.Height());
    m_summary = wvkit::Named(new QLabel, "idc_histogram_summary");
    layout->addWidget(m_chart);
    layout->addWidget(m_summary);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok, [] { return true; });
}

WvDlgHistogram::~WvDlgHistogram() = default;

void WvDlgHistogram::SetTitle(CString title) { setWindowTitle(QString::fromStdString(title.GetString())); }

int WvDlgHistogram::SetData(WvObjectTreeItem* item)
{
    // A null item takes the same path as a failed load.
    const float* values = item != nullptr ? item->LoadData(0, 1, nullptr, nullptr) : nullptr;
    if (values == nullptr) {
        m_summary->setText("Failed to load data.");
        return 0;
    }
    const CSize size = item->GetMeta()->GetDimSize();
    // Widened before the product, so a large image's pixel count does not overflow int.
    m_bins = ComputeHistogram(values, static_cast<int64_t>(size.cx) * size.cy, item->GetFillValue(), kBins);
    m_summary->setText(QString("Min = %1, Max = %2, Pixels = %3")
                           .arg(static_cast<double>(m_bins.min), 0, 'g', 7)
                           .arg(static_cast<double>(m_bins.max), 0, 'g', 7)
                           .arg(m_bins.valid));
    Draw();
    return 1;
}

void WvDlgHistogram::Draw()
{
    // Without a valid pixel there is no range to plot.
    if (m_bins.valid == 0)
        return;
    WvDCHistogram chart(nullptr, &kChart);
    chart.DrawHistogram(m_bins.centres.data(), m_bins.counts.data(), static_cast<int>(m_bins.counts.size()),
                        m_bins.min, m_bins.max);
    // The pixmap has its own copy of the picture, so the chart may end with this call.
    m_chart->setPixmap(QPixmap::fromImage(chart.GetSurfaceImage()));
}
