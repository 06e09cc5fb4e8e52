// "Display Setting": the file and band to show, the zoom ratio with the
// size it gives the first file, or the animation frames instead.
#pragma once

#include "platform/afx.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class WvUIDataHeaderManager;

class WvUISetDisplayImage : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinRatio = 5;
    static constexpr int kMaxRatio = 1600;

    explicit WvUISetDisplayImage(QWidget* parent = nullptr);

    // files: the view's, not owned. Fills the controls (or shows "No File
    // List" when there is no file); call before exec.
    void SetData(WvUIDataHeaderManager* files, int ratio, int file, int band, int framesExist);
    void GetData(int* ratio, int* file, int* band, int* showFrames) const;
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
    void OnOK();

    QComboBox* m_pFile;
    QComboBox* m_pBand;
    WvUIDataHeaderManager* m_pFiles = nullptr;
    int m_nWidth = 1000;
    int m_nHeight = 1000;
    QLineEdit* m_pWidth;
    QLineEdit* m_pHeight;
    int m_nFile = -1;
    int m_nBand = -1;
    QCheckBox* m_pShowFrames;
    QSpinBox* m_pRatio;
};
