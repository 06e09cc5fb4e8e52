/*
 * Copies an annotated region of an image into a buffer and shows its name, maximum, minimum,
 * average and deviation next to a histogram. The first show event starts a job that fills the
 * buffer and yields the average and deviation. Its callback then starts a histogram job over the
 * same buffer, and the bins of that job give the range and the drawing. SetData has to come before
 * the first show. Both jobs share one runner and work on memory this dialog owns, so closing is
 * refused while the runner is busy.
 */
#include "WvAnnotation/WvDlgROIAnalysis.h"

#include "WvAnnotation/WvProcROIAnalysis.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIProgress.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvDCHistogram.h"
#include "WvParm/WvParmAnnotation.h"
#include "WvProc/WvDataHistogram.h"
#include "WvProc/WvProcHistogram.h"
#include "WvUtil/TALVLog.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <new>

namespace {

// Top left corner of the histogram in dialog pixels. At the initial size of 715 by 327 the drawing
// is 500 by 300, so it ends at x 505 and y 320.
constexpr int kOriginX = 5, kOriginY = 20;
// The value fields: name, maximum, minimum, average, deviation.
constexpr const char* kIds[5] = {"idc_15008", "idc_15009", "idc_15010", "idc_15011", "idc_15012"};
constexpr const char* kLabels[5] = {"Name :", "Max :", "Min :", "Average :", "Std. Dev. :"};

}  // namespace

WvDlgROIAnalysis::WvDlgROIAnalysis(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("ROI Analysis");
    resize(715, 327);
    connect(&m_runner, &WvJobRunner::Failed, this,
            [this](WvProcessGUI*, const QString& message) { m_runner.ShowInfo(ToCString(message)); });
    auto* layout = new QHBoxLayout(this);
    // The stretch keeps the left side free of widgets, because paintEvent draws the histogram
    // there on the dialog itself.
    layout->addStretch(1);
    auto* side = new QVBoxLayout;
    auto* form = new QFormLayout;
    for (int k = 0; k < 5; ++k) {
        m_edit[k] = wvkit::Named(new QLineEdit, kIds[k]);
        m_edit[k]->setReadOnly(true);
        form->addRow(kLabels[k], m_edit[k]);
    }
    side->addLayout(form);
    side->addStretch(1);
    wvkit::AddDialogFoot(this, side, QDialogButtonBox::Ok, [] { return true; });
    auto* box = new QWidget;
    box->setFixedWidth(205);
    box->setLayout(side);
    layout->addWidget(box);
}

WvDlgROIAnalysis::~WvDlgROIAnalysis() = default;

// Only the pointers are kept. Both objects must stay alive until the histogram is drawn, since
// DrawHistogram reads the item again after the jobs.
void WvDlgROIAnalysis::SetData(WvObjectTreeItem* item, WvParmAnnotation* annotation)
{
    m_pItem = item;
    m_pAnnotation = annotation;
}

void WvDlgROIAnalysis::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events repeat when the dialog is hidden and shown again, so the flag limits the
    // analysis to one run. It is set before Start, so a failed start is not retried either.
    if (!m_bStarted) {
        m_bStarted = true;
        Start();
    }
}

bool WvDlgROIAnalysis::Start()
{
    if (m_pItem == nullptr) {
        WvUtil::AfxMessageBox("%s", "No selected item");
        return false;
    }
    if (m_pAnnotation == nullptr) {
        WvUtil::AfxMessageBox("%s", "No annotation parameter");
        return false;
    }
    const int sequence = m_pItem->GetMeta() != nullptr ? m_pItem->GetMeta()->GetFileOpenSequence() : 0;
    CString caption;
    caption.Format("ROI Analysis - [%d]%s", sequence, m_pItem->GetImageName().GetString());
    setWindowTitle(QString::fromStdString(caption.GetString()));
    // Fixed once here: a later resize of the dialog does not change the size of the drawing. The
    // lower bound of 1 keeps the rectangle from being empty or inverted in a very small window.
    m_rectHistogram = CRect(0, 0, std::max(width() - 215, 1), std::max(height() - 27, 1));
    m_strName = m_pAnnotation->GetName();
    m_edit[0]->setText(QString::fromStdString(m_strName.GetString()));
    // The job derives the same count from the annotation again and gives up if the two differ, so
    // the region must not change in between.
    m_nCount = WvProcROIAnalysis::BlockCount(WvProcROIAnalysis::RegionBlock(m_pAnnotation));
    m_fFillValue = m_pItem->GetFillValue();

    m_progress = {caption, "Wait for a while Analysis ROI Area", true};
    m_runner.ShowProgress(m_progress);
    if (!CalcROIData()) {
        m_runner.CloseProgress();
        return false;
    }
    return true;
}

bool WvDlgROIAnalysis::CalcROIData()
{
    // A count of 0 stands for an inverted block or one with more pixels than an int can hold.
    if (m_nCount <= 0)
        return false;
    // The fill value everywhere first: a failed run leaves no garbage.
    m_pBuffer.reset(new (std::nothrow) float[static_cast<size_t>(m_nCount)]);
    // The nothrow form gives null for a region too large for memory, which ends in a log line and
    // a closed progress window instead of an exception.
    if (!m_pBuffer) {
        TALVLog::PrintTagged("WvAnnotation", "WvDlgROIAnalysis::CalcROIData() [Failed to memory assignment. [memory=%zu]]",
                        sizeof(float) * static_cast<size_t>(m_nCount));
        return false;
    }
    std::fill(m_pBuffer.get(), m_pBuffer.get() + m_nCount, m_fFillValue);
    auto job = std::make_unique<WvProcROIAnalysis>(&m_runner);
    // The job gets a raw pointer into m_pBuffer, so the buffer must not be replaced or released
    // before the job has ended.
    job->SetData(m_pItem, m_pAnnotation, m_pBuffer.get(), m_nCount);
    return m_runner.Start(std::move(job), [this](WvProcROIAnalysis& roi, int result) {
        m_fAvg = roi.GetAvg();
        m_fStd = roi.GetStd();
        // A failed region shows no histogram of what it did not read.
        if (result == RESULT_FINISHED)
            CalcHistogram();
        else
            ShowValues();
    });
}

void WvDlgROIAnalysis::CalcHistogram()
{
    if (!m_pBuffer)
        return;
    // This override needs one matching restore: in DrawHistogram after success, in
    // OnHistogramEnded after a failed run, or below when the job does not start. A path without it
    // would leave the wait cursor on the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pHistogram = std::make_unique<WvDataHistogram>(m_nCount, kBins, m_pBuffer.get(), m_fFillValue, 1, 1, 0.0f,
                                                     0.0f, 0, 0);
    // The histogram follows under the region's caption.
    m_runner.ShowProgress(m_progress);
    auto job = std::make_unique<WvProcHistogram>(&m_runner, m_pHistogram.get(), WV_HISTOGRAM_BINS);
    if (!m_runner.Start(std::move(job), [this](WvProcessGUI&, int result) { OnHistogramEnded(result); }))
        QApplication::restoreOverrideCursor();
}

void WvDlgROIAnalysis::DrawHistogram()
{
    if (!m_pHistogram)
        return;
    m_pDrawing = std::make_unique<WvDCHistogram>(nullptr, &m_rectHistogram);
    CString title = m_pItem->GetImageName() + "[" + m_pItem->GetImageUnitPhysical() + "]";
    m_pDrawing->SetAxisX(title);
    m_pDrawing->SetMargin(6, 6);
    m_pDrawing->SetPlotColor(RGB(200, 200, 255));
    m_pDrawing->SetLineColor(RGB(0, 0, 100));
    m_pDrawing->SetLineWidth(1);
    const int bins = m_pHistogram->GetCount();
    // The bins are copied into members because m_pHistogram is released further down, while
    // m_pDrawing stays for later paints.
    m_binX.assign(m_pHistogram->GetX(), m_pHistogram->GetX() + bins);
    m_binY.assign(m_pHistogram->GetY(), m_pHistogram->GetY() + bins);
    // The range shown is the first and last bin position, not a scan of the pixels. This needs at
    // least one bin and positions in ascending order.
    m_fMin = m_binX.front();
    m_fMax = m_binX.back();
    m_pDrawing->DrawHistogram(m_binX.data(), m_binY.data(), bins, m_fMin, m_fMax);
    // Comes after the range is set, because ShowValues reads m_fMin and m_fMax.
    ShowValues();
    m_pHistogram.reset();
    QApplication::restoreOverrideCursor();
    update();
}

void WvDlgROIAnalysis::ShowValues()
{
    // Same order as kIds from its second entry on, as field 0 holds the name: k = 0 writes the
    // maximum to m_edit[1]. Seven significant digits suit a float, so 1234.5678 appears as
    // 1234.568.
    const float values[4] = {m_fMax, m_fMin, m_fAvg, m_fStd};
    for (int k = 0; k < 4; ++k)
        m_edit[k + 1]->setText(QString::number(static_cast<double>(values[k]), 'g', 7));
}

void WvDlgROIAnalysis::OnHistogramEnded(int result)
{
    if (result == RESULT_FINISHED) {
        DrawHistogram();
        return;
    }
    // No valid pixel: no bins, the values as they are.
    m_pHistogram.reset();
    ShowValues();
    QApplication::restoreOverrideCursor();
}

// True means the caller must not close. The progress window is brought back so that the user can
// see what is still running.
bool WvDlgROIAnalysis::RefuseWhileRunning()
{
    if (!m_runner.IsRunning())
        return false;
    WvUtil::AfxMessageBox("%s", "Process is still running.");
    if (WvUIProgress* progress = m_runner.GetProgress())
        progress->show();
    return true;
}

void WvDlgROIAnalysis::accept()
{
    if (!RefuseWhileRunning())
        QDialog::accept();
}

void WvDlgROIAnalysis::reject()
{
    if (!RefuseWhileRunning())
        QDialog::reject();
}

void WvDlgROIAnalysis::closeEvent(QCloseEvent* event)
{
    if (RefuseWhileRunning()) {
        // Without ignore() the window would close although the jobs still use its buffer.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void WvDlgROIAnalysis::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // There is no drawing until the histogram job has finished, so earlier paints leave the area
    // blank.
    if (m_pDrawing)
        QPainter(this).drawImage(kOriginX, kOriginY, m_pDrawing->GetSurfaceImage());
}
