// The spectral-profile tool: for up to 20 picked pixels of the current
// product file, the physical value of every chosen band of the current
// product family, plotted against the band and listed; the plot is saved
// as an image and the list as a CSV file. Modeless; Close hides it.
//
// CSV: one line per series, oldest first, no header, no quoting: x, y,
// longitude, latitude, then the value of each drawn band ("%d", "%d",
// "%g", "%g", "%g" ...), lines joined by "\n" (none after the last). The
// file is written whole or not at all.
#pragma once

#include "platform/afx.h"
#include "platform/outputpath.h"

#include <QDialog>

#include <memory>
#include <vector>

class CColorPicker;
class QCheckBox;
class QLineEdit;
class QPushButton;
class WvDCSpectralProfile;
class WvListCtrl;
class WvObjectHDFMeta;
class WvSpectralBand;
class WvUIDataHeaderManager;

class WvUIDlgSpectralProfile : public QDialog {
public:
    // The list is not owned.
    explicit WvUIDlgSpectralProfile(WvUIDataHeaderManager* headers, QWidget* parent = nullptr);
    ~WvUIDlgSpectralProfile() override;

    // Binds the dialog to a file's image; the series are recomputed there.
    void SetMetaInfo(WvObjectHDFMeta* meta, int image);
    // Adds the pixel as a new series (with the next automatic colour while
    // "Auto Color" is ticked); a pixel outside the image is ignored.
    void SetMousePixel(CPoint pixel);
    // Writes the CSV; 0 after the failure's message, with no file left.
    int SaveCsv(const CString& path);
    // Redraws the plot; 0 without a file or without a series.
    int DrawGraph();

    int GetSeriesCount() const { return static_cast<int>(m_series.size()); }
    const WvSpectralBand* GetSeries(int i) const;
    const std::vector<int>& GetBandList() const { return m_bands; }
    WvDCSpectralProfile* GetPlot() const { return m_pPlot.get(); }

    static constexpr int kMaxSeries = 20;
    static constexpr int kAutoColors = 20;
    // The colours picks take in turn while "Auto Color" is ticked.
    static const COLORREF kAutoColor[kAutoColors];

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnRemoveAll();
    void OnSelectBand();
    void OnSaveGraph();
    void OnSaveExcel();
    // The saves leave every file open in the program alone.
    platform::OutputSet Guard() const;
    void OnAutoRange();
    void OnRowSelected();
    void OnPixelEdited();
    void OnDegreeEdited();
    // The controls into the members; false when x or y is no integer.
    bool ReadControls();
    void ShowControls();
    // Values and draw flags of the series at its pixel in the current file.
    void Recompute(WvSpectralBand& series, bool append);
    void RecomputeAll();
    void SetRowTexts(int row, const WvSpectralBand& series);
    void ShowCount(int row);
    void OpenSaved(const CString& path);

    WvUIDataHeaderManager* m_pHeaders;
    WvObjectHDFMeta* m_pMeta = nullptr;
    std::unique_ptr<WvDCSpectralProfile> m_pPlot;
    std::vector<std::unique_ptr<WvSpectralBand>> m_series;
    WvSpectralBand* m_pSelected = nullptr;
    CRect m_rectPlot{0, 0, 450, 230};
    CPoint m_ptPlot{5, 5};
    int m_nWidth = 0, m_nHeight = 0;
    int m_nImage = -1;
    std::vector<int> m_bands;
    float m_fMin = 0.0f, m_fMax = 0.0f;
    int m_nX = 0, m_nY = 0;
    double m_dLon = 0.0, m_dLat = 0.0;

    QCheckBox* m_checkAutoRange;
    QCheckBox* m_checkAutoColor;
    QLineEdit* m_editMin;
    QLineEdit* m_editMax;
    QLineEdit* m_editCount;
    QLineEdit* m_editX;
    QLineEdit* m_editY;
    QLineEdit* m_editLon;
    QLineEdit* m_editLat;
    CColorPicker* m_btnColor;
    QPushButton* m_btnEdit;
    QPushButton* m_btnRemove;
    WvListCtrl* m_list;
};
