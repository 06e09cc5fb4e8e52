// "Export Wizard" and "Observation Point Wizard": listed product files
// converted by the main workbench, whole (image, text, binary or ENVI) or
// sampled at the observation points of an observation file.
#pragma once

#include "WvDlgRunFrame.h"

#include "WvBatchProc/WvObserverData.h"

class QLineEdit;

class WvDlgRunExport : public WvDlgRunFrame {
public:
    explicit WvDlgRunExport(QWidget* parent = nullptr);
    WvComboBoxEx* ExportType() const { return m_type; }

private:
    bool CheckStart() override;
    bool PrepareStart() override;
    std::vector<QWidget*> RunControls() const override;

    WvComboBoxEx* m_type;
};

class WvDlgRunObserver : public WvDlgRunFrame {
public:
    explicit WvDlgRunObserver(QWidget* parent = nullptr);
    WvComboBoxEx* WindowType() const { return m_type; }
    void OnFile();
    void SetObservationFile(const CString& path);
    // Every record's files from the list; rows that no record takes are
    // marked "Skip". 0 without records.
    int MatchObservationFiles();
    const std::vector<WvObserverData>& Observations() const { return m_job.points; }

private:
    bool CheckStart() override;
    bool PrepareStart() override;
    std::vector<QWidget*> RunControls() const override;

    WvComboBoxEx* m_type;
    QLineEdit* m_file;
    QPushButton* m_fileButton;
};
