// "L3 Wizard": level-2A files through the production generator's daily
// run, eight files of one scene day at a time, with that day's SST and PAR
// files found by date in their folders.
#pragma once

#include "WvDlgRunFrame.h"

class QLineEdit;

class WvDlgRunL3 : public WvDlgRunFrame {
public:
    explicit WvDlgRunL3(const TempFileMaker& makeTemp, QWidget* parent = nullptr);
    ~WvDlgRunL3() override;

    void AddFiles(const CStringArray& chosen) override;
    void OnSstPath();
    void OnParPath();
    void OnOption();
    void SetSstFolder(const CString& folder);
    void SetParFolder(const CString& folder);
    CString GetScheduleCopy() const { return m_scheduleCopy; }
    const std::map<CString, CString>& SstIndex() const { return m_job.sstIndex; }
    const std::map<CString, CString>& ParIndex() const { return m_job.parIndex; }

private:
    bool CheckStart() override;
    bool PrepareStart() override;
    void OnRowChanged(int row) override;
    std::vector<QWidget*> RunControls() const override;

    CString m_scheduleCopy;
    QLineEdit* m_sst;
    QLineEdit* m_par;
    QPushButton* m_sstPath;
    QPushButton* m_parPath;
};
