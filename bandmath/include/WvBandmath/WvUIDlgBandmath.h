// "BandMath": computes a new image pixel by pixel from an expression over
// images of the opened files and writes it as the first product of a new
// product file, shaped like the file of the last bound image. After IDOK
// the caller takes the output data set (GetOutDataSet) and its path.
//
// A run needs a bound image, and writes its file only when the evaluation
// succeeded; otherwise the evaluator's error is shown and nothing is
// written. The output never replaces a bound image's file or a file open in
// the program, and replaces another file only after the user's yes.
#pragma once

#include "WvBandmath/WvDlgEditExpression.h"

#include "WvCommonCtrl/WvDataDialog.h"
#include "WvCommonCtrl/WvJobRunner.h"
#include "platform/afx.h"

#include <array>
#include <memory>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class WvDataBandMath;
class WvDataSet;
class WvObjectHDFMeta;

// The entered values: the output file and its description, the expression
// and the images the expression editor bound to its variables.
struct WvBandmathData {
    QString outputPath;
    QString description;
    CString expression;
    std::array<WvObjectTreeItem*, WvDlgEditExpression::kVariables> bindings{};
};

class WvUIDlgBandmath : public WvDataDialog<WvBandmathData> {
public:
    WvUIDlgBandmath(WvUIDataHeaderManager* headers, CString folder, QWidget* parent = nullptr);
    ~WvUIDlgBandmath() override;

    // The data set written by the last run; the caller takes it over.
    WvDataSet* GetOutDataSet();
    // The output path split at its last separator; 1.
    int GetOutFilename(CString& folder, CString& name) const;

    void reject() override;

    // The expression as the editor left it.
    CString GetExpression() const { return m_strExpression; }

    void SetData(const WvBandmathData& data) override;
    WvBandmathData GetData() const override;
    // An output path, a description and a bound image: the output takes
    // its shape from the file of a bound image.
    QString Validate(const WvBandmathData& data) const override;

protected:
    // Focus on the empty field.
    void OnRefused(const WvBandmathData& data) override;
    // Starts the run; false, as the dialog ends once the output is written.
    bool OnAccepted(const WvBandmathData& data) override;

private:
    void OnFindFile();
    void OnEditExpression();
    bool OnCompute();
    // The output is none of the bound images' files nor a file open in the
    // program, and an existing file is replaced only when the user says so.
    bool MayWrite(const WvBandmathData& data) const;
    // Writes the output file from the run's values, staged and renamed
    // only when whole; false after its message.
    bool CreatDataSet();
    static void ShowWriteError(const char* text, const CString& reason);
    void DoProcProcess(int result);

    QLineEdit* m_editPath;
    QLineEdit* m_editDescription;
    QPlainTextEdit* m_editExpression;
    CString m_strExpression;
    CString m_strMessage;
    CString m_strFolder;
    WvBandmathData m_run;  // the values of the run going or last run
    WvDataSet* m_pOutDataSet = nullptr;
    CString m_strOutFolder;
    CString m_strOutName;
    WvUIDataHeaderManager* m_pHeaders;
    std::array<WvObjectTreeItem*, WvDlgEditExpression::kVariables> m_bindings{};
    std::vector<WvObjectTreeItem*> m_loaded;  // the values held during a run
    std::vector<float> m_output;
    std::unique_ptr<WvDataBandMath> m_pEvaluator;
    int m_nWidth = 0;
    int m_nHeight = 0;
    float m_fFill = -999.0f;
    WvObjectHDFMeta* m_pSourceMeta = nullptr;
    // Ended first in the destructor: a run still going reads the bands.
    std::unique_ptr<WvJobRunner> m_runner = std::make_unique<WvJobRunner>(this);
};
