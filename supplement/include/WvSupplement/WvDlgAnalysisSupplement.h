// "Analysis Supplement": the bidirectional factor of one band over a pixel
// window of the auxiliary level-2 file, for a chosen observation time,
// aerosol optical thickness and chlorophyll. Draw computes the factors in
// a job (into a temporary level-2 file of the auxiliary folder), draws them
// as a coloured table in a second job, and paints the table.
//
// While a job runs, Draw and Close are disabled: the jobs use the factor
// buffer and the data sets until they end. A failed computation is reported
// and nothing is drawn.
#pragma once

#include "WvCommonCtrl/WvJobRunner.h"
#include "platform/afx.h"

#include <QDialog>
#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

class QPushButton;
class QSpinBox;
class WvComboBoxEx;
class WvDCMain;
class WvDataSetL2;
class WvUITALVOption;

class WvDlgAnalysisSupplement : public QDialog {
    Q_OBJECT
public:
    // The table is painted into this rectangle of the dialog.
    static constexpr QRect kDrawRect{10, 135, 470, 365};

    // option is required and outlives the dialog. Opens the auxiliary file
    // at once; without it every Draw does nothing.
    explicit WvDlgAnalysisSupplement(WvUITALVOption* option, QWidget* parent = nullptr);
    ~WvDlgAnalysisSupplement() override;

    // Refused while a job runs.
    void reject() override;

    // The factors of the last Draw, row-major over the window.
    const std::vector<float>& GetFactors() const { return m_factors; }
    // The drawn table; null before the first drawing.
    const WvDCMain* GetImage() const { return m_image.get(); }
    bool IsRunning() const { return m_runner->IsRunning(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void InitControls();
    void SetData();
    // The values for a Draw; 0 (focus on the field at fault) when the
    // window leaves the image or ends before it starts.
    int GetData();
    void OnBnClickedBtnBfDraw();
    void DrawImage();
    // Takes the drawn table; nullptr for a failed run, which is reported.
    void ShowImage(WvDCMain* drawn);
    void ShowProgress(const char* title);
    // The factor job's temporary file in the auxiliary folder goes once the
    // job has ended: each Draw made one and left it behind.
    void DropTemp();
    void SetRunning(bool running);

    WvUITALVOption* m_pOption;
    WvComboBoxEx* m_band = nullptr;
    WvComboBoxEx* m_tau = nullptr;
    WvComboBoxEx* m_chl = nullptr;
    // year, month, day, hour, minute, second
    QSpinBox* m_timeFields[6] = {};
    // X start, Y start, X end, Y end
    QSpinBox* m_window[4] = {};
    QPushButton* m_draw = nullptr;
    QPushButton* m_close = nullptr;

    int m_nBand = -1;
    float m_fTau = 0.0f;
    float m_fChl = 0.0f;
    CTime m_time;
    int m_start[2] = {0, 0};
    int m_edge[2] = {0, 0};
    CString m_strError;  // the last error a job reported

    std::vector<float> m_factors;
    std::unique_ptr<WvDataSetL2> m_aux;
    std::unique_ptr<WvDataSetL2> m_temp;
    std::unique_ptr<WvDCMain> m_image;
    QSize m_imageSize;  // the table's, within the image
    // Ended first in the destructor: a job still going uses the buffer and
    // the data sets.
    std::unique_ptr<WvJobRunner> m_runner = std::make_unique<WvJobRunner>(this);
};
