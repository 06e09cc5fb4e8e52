// What the three-band composite and browse-image dialogs share: the "Select
// band" group (red, green and blue colour samples with a band combo each,
// preselecting the bands chosen when the dialog was last closed), and one
// background job at a time with an animated progress dialog, after which
// the dialog is enabled again and the job's message shown.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"
#include "WvCommonCtrl/WvJobRunner.h"
#include "WvCommonCtrl/WvParmBandInfo.h"
#include "WvDialogJob.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QGroupBox;
class WvComboBoxDataset;
class WvDataSet;
class WvObjectHDFMeta;
class WvUIDataHeaderManager;

// The entered values: the red, green and blue rows chosen (none while no
// file is open), and the output folder of a dialog that has one.
struct WvThreeBandData {
    std::array<std::optional<WvParmBandInfo>, 3> bands;
    CString output;
};

// What the job reads: the three bands, the output folder and the settings
// file of a dialog that has them.
struct WvThreeBandRequest {
    WvParmBandInfo bands[3]{};
    CString outputFolder{};
    CString settingsFile{};
};

class WvDlgThreeBand : public WvDataDialog<WvThreeBandData> {
public:
    ~WvDlgThreeBand() override;

    void SetData(const WvThreeBandData& data) override;
    WvThreeBandData GetData() const override;
    // Each chosen row a band, not a file's row.
    QString Validate(const WvThreeBandData& data) const override;

    int GetJobResult() const { return m_nJobResult; }
    bool IsRunning() const { return m_runner.IsRunning(); }

    // Close, Esc and the close box: the chosen bands are remembered.
    void reject() override;

protected:
    // remembered: the process-wide red, green and blue choices.
    WvDlgThreeBand(WvUIDataHeaderManager* files, WvParmBandInfo* remembered, const char* title, QWidget* parent);

    QGroupBox* BandGroup() const { return m_bandGroup; }
    void ShowMessage(const QString& text) override;
    // Copies the three accepted bands into request; false when a combo has
    // nothing selected (no file open), which leaves nothing to do.
    static bool TakeBands(const WvThreeBandData& data, WvThreeBandRequest& request);
    // Opens each band's file anew (on the worker) into metas and their data
    // sets into sets; 0 with the outcome's message set when one fails.
    static int OpenBands(const WvThreeBandRequest& request, WvDialogJobOutcome& outcome,
                         std::unique_ptr<WvObjectHDFMeta> metas[3], WvDataSet* sets[3], const char* missing);
    // Runs work over request in a worker behind a progress dialog titled
    // progressTitle; the dialog is disabled until the job ends.
    void StartJob(const char* progressTitle, const char* jobName, WvDialogJob<WvThreeBandRequest>::Work work,
                  WvThreeBandRequest request);
    // GUI thread, when the job has ended, before its message is shown:
    // path is the product it wrote.
    virtual void OnJobEnded(const CString&) {}

private:
    int m_nJobResult = 0;

    WvUIDataHeaderManager* m_pFiles;
    WvParmBandInfo* m_pRemembered;
    WvComboBoxDataset* m_combo[3];
    QGroupBox* m_bandGroup;
    // Last: a job still running ends before the dialog goes.
    WvJobRunner m_runner{this};
};
