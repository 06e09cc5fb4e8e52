// "Run Composite Time-Series": the files and bands to combine, ticked in
// two lists, and the output path; OK starts the time-composite job under a
// progress dialog, and the dialog closes by itself (OK) once its last job
// has ended. Every error a job reported is kept, so a failed composite is
// told as a failure.
#pragma once

#include "WvProc/WvWorkStat.h"

#include "platform/afx.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class WvDataParmCT;
class WvProcCompTime;
class WvUIDataHeaderManager;
class WvUIProgress;
class WvTickList;

// What one composite job is given.
struct CompositeTimeRequest {
    int kind = 0;  // data-set type of the reference file
    int width = 0, height = 0;
    int mode = 0;
    float background = 0.0f;
    CString output;
    std::vector<CString> inputs;  // full paths in row order
    std::vector<int> products;    // ids of the ticked bands; the band count is their number
};

class WvUIDlgCompositeTimeRun : public QDialog, public WvWorkStatOwner {
    Q_OBJECT
public:
    static constexpr const char* kSaveCaption = "Save Composite Time-series File";

    // files, options: the view's, not owned.
    WvUIDlgCompositeTimeRun(WvUIDataHeaderManager* files, WvDataParmCT* options, QWidget* parent = nullptr);
    ~WvUIDlgCompositeTimeRun() override;

    // The job's input from ticked file rows and band rows (row order): the
    // reference is the last ticked file, and a band without a product id
    // is left out. 0 when no file is ticked or the reference is missing.
    static BOOL MakeRequest(const WvUIDataHeaderManager& files, const std::vector<int>& fileRows,
                            const std::vector<int>& bandRows, const WvDataParmCT& options, CString output,
                            CompositeTimeRequest& request);

    // OK: the checks, then one more job.
    void OnOK();
    // "...": the save dialog; 1 when a path was chosen.
    int OnSavePath();
    void SetOutputPath(const QString& path);
    CString GetOutputPath() const;
    BOOL IsShowResult() const;
    // Some job reported an error or did not finish its products.
    bool IsFailed() const { return !m_errors.isEmpty(); }
    QStringList GetErrors() const { return m_errors; }
    int GetRunningCount() const { return static_cast<int>(m_jobs.size()); }

    WvTickList* GetFileList() const { return m_pFiles; }
    WvTickList* GetBandList() const { return m_pBands; }

    LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowCounts();

    WvUIDataHeaderManager* m_pHeaders;
    WvDataParmCT* m_pOptions;
    std::unique_ptr<WvUIProgress> m_pProgress;
    std::vector<std::unique_ptr<WvProcCompTime>> m_jobs;
    QStringList m_errors;
    QLineEdit* m_pOutput;
    WvTickList* m_pFiles;
    WvTickList* m_pBands;
    QCheckBox* m_pAllFiles;
    QCheckBox* m_pAllBands;
    QLineEdit* m_pFileCount;
    QLineEdit* m_pBandCount;
    QCheckBox* m_pShowResult;
};
