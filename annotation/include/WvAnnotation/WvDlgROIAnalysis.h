// "ROI Analysis": the average, deviation, minimum and maximum of an image
// inside one annotation's shape and the histogram of those pixels. Showing
// the dialog starts the region job, then the histogram job; the values and
// the histogram appear when both have ended. OK and closing wait for them.
#pragma once

#include "WvCommonCtrl/WvJobRunner.h"

#include "platform/afx.h"

#include <QDialog>

#include <memory>
#include <vector>

class QLineEdit;
class WvDataHistogram;
class WvDCHistogram;
class WvObjectTreeItem;
class WvParmAnnotation;

class WvDlgROIAnalysis : public QDialog {
public:
    explicit WvDlgROIAnalysis(QWidget* parent = nullptr);
    ~WvDlgROIAnalysis() override;

    // Neither is owned; call before the dialog is shown.
    void SetData(WvObjectTreeItem* item, WvParmAnnotation* annotation);

    // True while a job of the dialog runs.
    bool IsRunning() const { return m_runner.IsRunning(); }
    // The last histogram drawn: bin positions and counts (empty before).
    const std::vector<float>& GetBinPositions() const { return m_binX; }
    const std::vector<float>& GetBinCounts() const { return m_binY; }

    // Refused with "Process is still running." while a job runs.
    void reject() override;
    void accept() override;

    static constexpr int kBins = 500;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Starts the region job; false when nothing was started.
    bool Start();
    bool CalcROIData();
    void CalcHistogram();
    void DrawHistogram();
    void OnHistogramEnded(int result);
    // True (after the message) while a job runs.
    bool RefuseWhileRunning();
    void ShowValues();

    WvObjectTreeItem* m_pItem = nullptr;
    WvParmAnnotation* m_pAnnotation = nullptr;
    WvJobRunner::Progress m_progress;  // the region's, then the histogram's
    std::unique_ptr<float[]> m_pBuffer;
    std::unique_ptr<WvDataHistogram> m_pHistogram;
    std::unique_ptr<WvDCHistogram> m_pDrawing;
    std::vector<float> m_binX, m_binY;
    CRect m_rectHistogram;
    bool m_bStarted = false;
    int m_nCount = 0;
    float m_fFillValue = 0.0f;
    CString m_strName;
    float m_fMax = 0.0f, m_fMin = 0.0f, m_fAvg = -1.0f, m_fStd = -1.0f;
    QLineEdit* m_edit[5] = {};
    // Last: jobs go before the buffer and the histogram they write.
    WvJobRunner m_runner{this};
};
