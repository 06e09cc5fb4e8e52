// What the three-band composite and browse-image dialogs share: the "Select
// band" group (red, green and blue colour samples with a band combo each,
// preselecting the bands chosen when the dialog was last closed), and one
// background job at a time with an animated progress dialog, after which
// the dialog is enabled again and the job's message shown.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"
#include "WvCommonCtrl/WvJobRunner.h"
#include "WvCommonCtrl/WvParmBandInfo.h"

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
    // Takes the three accepted bands for the job; false when a combo has
    // nothing selected (no file open), which leaves nothing to do.
    bool TakeBands(const WvThreeBandData& data);
    // Opens each band's file anew (for the worker) into metas and their data
    // sets into sets; 0 with the job message set when one fails.
    int OpenBands(std::unique_ptr<WvObjectHDFMeta> metas[3], WvDataSet* sets[3], const char* missing);
    // Runs callback(this) in a worker behind a progress dialog titled
    // progressTitle; the dialog is disabled until the job ends.
    void StartJob(const char* progressTitle, const char* jobName, int (*callback)(long));
    // GUI thread, when the job has ended, before its message is shown.
    virtual void OnJobEnded() {}

    WvParmBandInfo m_band[3];  // the bands of the job, copied at its start
    int m_nJobResult = 0;
    std::string m_strJobMessage;

private:
    void OnJobFinished();

    WvUIDataHeaderManager* m_pFiles;
    WvParmBandInfo* m_pRemembered;
    WvComboBoxDataset* m_combo[3];
    QGroupBox* m_bandGroup;
    // Last: a job still running ends before the bands it reads go.
    WvJobRunner m_runner{this};
};
