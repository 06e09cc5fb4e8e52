// "Display Setting": the file and band to show, the zoom ratio with the
// size it gives the first file, or the animation frames instead.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class WvUIDataHeaderManager;

// The zoom ratio in percent, the file and band rows (-1 none), and whether
// the animation frames are shown instead.
struct WvSetDisplayImageData {
    int ratio = 100;
    int file = -1;
    int band = -1;
    bool showFrames = false;
};

class WvUISetDisplayImage : public WvDataDialog<WvSetDisplayImageData> {
    Q_OBJECT
public:
    static constexpr int kMinRatio = 5;
    static constexpr int kMaxRatio = 1600;

    explicit WvUISetDisplayImage(QWidget* parent = nullptr);

    // files: the view's, not owned. Lists the files and the first file's
    // bands (or shows "No File List" when there is no file); call before
    // SetData.
    void SetFiles(WvUIDataHeaderManager* files, bool framesExist);
    void SetData(const WvSetDisplayImageData& data) override;
    WvSetDisplayImageData GetData() const override;
    // The controls hold only what can be shown: nothing is refused.
    QString Validate(const WvSetDisplayImageData& data) const override;
    // "Info...": the chosen file's description.
    void OnInfo();

    QSpinBox* GetRatio() const { return m_pRatio; }
    QComboBox* GetFileCombo() const { return m_pFile; }
    QComboBox* GetBandCombo() const { return m_pBand; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The size edits from the ratio.
    void ShowSize();

    QComboBox* m_pFile;
    QComboBox* m_pBand;
    WvUIDataHeaderManager* m_pFiles = nullptr;
    int m_nWidth = 1000;
    int m_nHeight = 1000;
    QLineEdit* m_pWidth;
    QLineEdit* m_pHeight;
    QCheckBox* m_pShowFrames;
    QSpinBox* m_pRatio;
};
