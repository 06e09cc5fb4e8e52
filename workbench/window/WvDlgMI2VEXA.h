// "MI Projection Converter": chooses an MI file (its projection shown and
// editable) and a grid file, and converts in a background job; the dialog
// is disabled while the job runs and shows its message when it ends.
#pragma once

#include "TALVMIConvert/MIConvert.h"
#include "WvCommonCtrl/WvDataDialog.h"
#include "WvCommonCtrl/WvJobRunner.h"
#include "WvDialogJob.h"

#include <memory>
#include <string>
#include <vector>

class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class WvUITALVOption;

// The data is the conversion's request: the entered paths and projection,
// and the datasets of the chosen MI file.
class WvDlgMI2VEXA : public WvDataDialog<miconvert::MIConvertRequest> {
public:
    // option: the main frame's options object (folders); without it
    // Generate does nothing.
    explicit WvDlgMI2VEXA(WvUITALVOption* option, QWidget* parent = nullptr);
    ~WvDlgMI2VEXA() override;

    // 1 when the file's projection and datasets were read.
    int ReadMIFile(const QString& path);
    // The files open in the workbench: no output may replace one.
    void SetOpenFiles(std::vector<std::string> files) { m_openFiles = std::move(files); }

    void OnBnClickedGenerate();
    int GetJobResult() const { return m_nJobResult; }

    void SetData(const miconvert::MIConvertRequest& data) override;
    miconvert::MIConvertRequest GetData() const override;
    // Both paths, and a file whose projection and datasets were read.
    QString Validate(const miconvert::MIConvertRequest& data) const override;

protected:
    void ShowMessage(const QString& text) override;
    // Starts the conversion; false without the frame's folders.
    bool OnAccepted(const miconvert::MIConvertRequest& data) override;

private:
    // The worker's conversion.
    static int Convert(const miconvert::MIConvertRequest& request, WvDialogJobOutcome& outcome);

    WvUITALVOption* m_pOption;
    miconvert::MIConvertRequest m_request;  // the datasets read
    std::vector<std::string> m_openFiles;
    int m_nJobResult = 0;

    QLineEdit* m_editMI;
    QLineEdit* m_editGrid;
    QSpinBox* m_editColumnFactor;
    QSpinBox* m_editLineFactor;
    QSpinBox* m_editColumnOffset;
    QSpinBox* m_editLineOffset;
    QDoubleSpinBox* m_editLongitude;
    QDoubleSpinBox* m_editPolar;
    QDoubleSpinBox* m_editEquator;
    // Last: a conversion still running ends before the dialog goes.
    WvJobRunner m_runner{this};
};
