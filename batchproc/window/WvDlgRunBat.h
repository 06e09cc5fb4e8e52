// "Batch Processing Wizard": one list of product files through up to five
// stages in order (area division, level 2, level 3, export, observation
// point), each over the whole list before the next begins, what a stage
// makes being the input of the later ones.
#pragma once

#include "WvDlgRunFrame.h"

#include "WvBatchProc/WvBatchPipeline.h"

#include <array>

class QCheckBox;
class QLineEdit;

class WvDlgRunBat : public WvDlgRunFrame {
public:
    explicit WvDlgRunBat(const TempFileMaker& makeTemp, QWidget* parent = nullptr);
    ~WvDlgRunBat() override;

    void AddFiles(const CStringArray& chosen) override;
    // The "Enable" boxes: each stage's controls follow its box.
    void OnEnable();
    void OnDetail();
    // The first area of a divide-area preset; "Import Failed" when it does
    // not read.
    void ImportArea(const CString& path);
    void OnImport();
    void OnOptionL2();
    void OnOptionL3();
    void OnOptionExport();
    void OnOptionObserver();
    void OnSstPath();
    void OnParPath();
    void OnObservationFile();

    void SetEnabledStages(std::initializer_list<int> stages);
    void SetArea(const CRect& area);
    CRect GetArea() const;
    void SetSstFolder(const CString& folder);
    void SetParFolder(const CString& folder);
    void SetObservationFile(const CString& path);
    CString GetScheduleCopy(int stage) const { return stage == WvBatchPipeline::kL2 ? m_scheduleL2 : m_scheduleL3; }
    const CArray<int>& ExportCodes() const { return m_exportCodes; }
    const CArray<int>& ObserverCodes() const { return m_observerCodes; }
    // Tests set the pipeline's file probes here before Start.
    WvBatchPipeline& Pipeline() { return m_pipeline; }
    // Band dialogs end through this: (ended with IDOK, saved, codes).
    using BandDialog = std::function<void(CArray<int>& codes, int& result, int& saved)>;
    void SetBandDialog(BandDialog dialog) { m_bandDialog = std::move(dialog); }

private:
    bool CheckStart() override;
    bool PrepareStart() override;
    WvBatchWorkerRequest::Loop WorkerLoop() override;
    std::vector<QWidget*> RunControls() const override;
    void OnRunEnded() override;
    CString RunSummary(bool stopped) const override;
    // The band dialog over codes; the codes when Save was pressed and
    // needIdOk is false or the dialog ended with IDOK.
    bool EditCodes(CArray<int>& codes, bool needIdOk);

    CString m_scheduleL2, m_scheduleL3;
    CArray<int> m_exportCodes, m_observerCodes;
    WvBatchPipeline m_pipeline;
    BandDialog m_bandDialog;

    std::array<QCheckBox*, WvBatchPipeline::kStageCount> m_enable{};
    // Each stage's own controls, enabled with its box.
    std::array<std::vector<QWidget*>, WvBatchPipeline::kStageCount> m_stageControls;
    std::array<QLineEdit*, 4> m_area{};
    QLineEdit* m_sst = nullptr;
    QLineEdit* m_par = nullptr;
    QLineEdit* m_observationFile = nullptr;
    WvComboBoxEx* m_exportType = nullptr;
    WvComboBoxEx* m_window = nullptr;
};
