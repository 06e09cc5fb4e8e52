// "Run Composite Time-Series": the files and bands to combine, ticked in
// two lists, and the output path; OK starts the time-composite job under a
// progress dialog, and the dialog closes by itself (OK) once its last job
// has ended. What a job reported is kept by its end: the errors of a job
// that failed, the inputs left out of a composite that was written.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"
#include "WvCommonCtrl/WvJobRunner.h"
#include "WvProc/WvProcComposite.h"

#include "platform/afx.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class WvDataParmCT;
class WvUIDataHeaderManager;
class WvTickList;

// The entered values: the output path (".he5" added to a typed name without
// extension), the ticked file and band rows, and "Show Result".
struct WvCompositeTimeRunData {
    CString output;
    std::vector<int> fileRows;
    std::vector<int> bandRows;
    bool showResult = false;
};

class WvUIDlgCompositeTimeRun : public WvDataDialog<WvCompositeTimeRunData> {
    Q_OBJECT
public:
    static constexpr const char* kSaveCaption = "Save Composite Time-series File";

    // files, options: the view's, not owned.
    WvUIDlgCompositeTimeRun(WvUIDataHeaderManager* files, WvDataParmCT* options, QWidget* parent = nullptr);
    ~WvUIDlgCompositeTimeRun() override;

    // The job's input from ticked file rows and band rows (row order): the
    // files in row order, the kind and size of the reference (the last
    // ticked file) as the whole window, and the ids of the ticked bands (one
    // without a product id is left out; the count is their number). 0 when
    // no file is ticked or the reference is missing.
    static BOOL MakeRequest(const WvUIDataHeaderManager& files, const std::vector<int>& fileRows,
                            const std::vector<int>& bandRows, const WvDataParmCT& options, CString output,
                            WvCompositeRequest& request);

    // OK: the checks, then one more job.
    void OnOK();
    // "...": the save dialog; 1 when a path was chosen.
    int OnSavePath();
    void SetOutputPath(const QString& path);
    CString GetOutputPath() const;
    BOOL IsShowResult() const;
    // Some job failed: its output was not written.
    bool IsFailed() const { return !m_errors.isEmpty(); }
    QStringList GetErrors() const { return m_errors; }
    // Jobs whose output was written, and the inputs they left out.
    int GetWrittenCount() const { return m_nWritten; }
    QStringList GetSkipped() const { return m_skipped; }
    int GetRunningCount() const { return m_runner.GetCount(); }

    WvTickList* GetFileList() const { return m_pFiles; }
    WvTickList* GetBandList() const { return m_pBands; }

    void SetData(const WvCompositeTimeRunData& data) override;
    WvCompositeTimeRunData GetData() const override;
    // An output path and two files at least.
    QString Validate(const WvCompositeTimeRunData& data) const override;

protected:
    void ShowMessage(const QString& text) override;
    // Without an output path the save dialog follows the message.
    void OnRefused(const WvCompositeTimeRunData& data) override;
    // The output's checks against the files, then one more job.
    bool OnAccepted(const WvCompositeTimeRunData& data) override;

private:
    void ShowCounts();
    // An existing output is replaced only when the user said so.
    bool MayReplace(const CString& output);
    void OnCompositeEnded(WvProcessGUI* job, int result);

    WvUIDataHeaderManager* m_pHeaders;
    WvDataParmCT* m_pOptions;
    QStringList m_errors;
    QStringList m_skipped;
    int m_nWritten = 0;
    QHash<WvProcessGUI*, QStringList> m_reports;  // of the jobs running
    // The output path the user agreed to replace.
    CString m_strConfirmed;
    QLineEdit* m_pOutput;
    WvTickList* m_pFiles;
    WvTickList* m_pBands;
    QCheckBox* m_pAllFiles;
    QCheckBox* m_pAllBands;
    QLineEdit* m_pFileCount;
    QLineEdit* m_pBandCount;
    QCheckBox* m_pShowResult;
    // Last: a job still running ends before the files it reads go.
    WvJobRunner m_runner{this};
};
