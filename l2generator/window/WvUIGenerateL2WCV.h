// "Generate L3 WCV": two level-2A scenes of one area taken at different
// times and the text file that receives the current vectors.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/afx.h"

struct WvWCVData {
    CString first, second, output;
};

class WvUIGenerateL2WCV : public WvDataDialog<WvWCVData> {
public:
    explicit WvUIGenerateL2WCV(QWidget* parent = nullptr);

    // An input (0 first, 1 second) is taken only when it is a level-2A
    // file; else "It's not L2A Image File" and the field keeps its value.
    bool ChooseInput(int index, const CString& path);
    void ChooseOutput(const CString& path);

    CString GetFirstPath() const { return m_data.first; }
    CString GetSecondPath() const { return m_data.second; }
    CString GetOutputFile() const { return m_data.output; }

    void SetData(const WvWCVData& data) override;
    // Blanks around the paths are trimmed away.
    WvWCVData GetData() const override;
    QString Validate(const WvWCVData& data) const override;

protected:
    void ShowMessage(const QString& text) override;
    bool OnAccepted(const WvWCVData& data) override;

private:
    WvWCVData m_data;
    QLineEdit* m_edits[3];
};
