// "Run Divide": every area with the file that will be written for it. A
// double click on a row chooses another file; "Run" starts the division
// with a progress window, and the dialog ends with OK when the division
// has ended. Given a save path (a batch entry) it shows that one row and
// runs by itself. Whether the division succeeded is kept for the caller.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"
#include "WvCommonCtrl/WvJobRunner.h"
#include "WvMask/WvProcGUIDivideArea.h"

#include "platform/afx.h"
#include "platform/carray.h"

#include <memory>
#include <string>
#include <vector>

class QTableWidget;
class WvDataParmDP;

struct RunDivideRow {
    CString name;
    CString path;
};

struct RunDivideData {
    std::vector<RunDivideRow> rows;
};

class WvUIRunDivide : public WvDataDialog<RunDivideData> {
    Q_OBJECT
public:
    // kind: the file's data-set type (1 level-1B, 2 level-2); areas stay the
    // caller's and must not change while the dialog runs.
    WvUIRunDivide(CString inputPath, int kind, WvDataParmDP* areas, CString savePath, QWidget* parent = nullptr);
    ~WvUIRunDivide() override;

    // The opened file's folder, its name and the product indexes of the
    // bands to copy; fills the rows. Returns 1.
    int SetRunInfo(CString folder, CString fileName, const CArray<int, const int&>& bands);

    // A file the division reads besides the opened one (a batch run's
    // list): no output may replace it.
    void AddInput(const CString& path) { m_otherInputs.push_back(path.str()); }
    // The areas, once all are written, go into held rather than in place:
    // a batch list puts its whole run's files in place as one set.
    void HoldAreas(WvStagedAreas* held) { m_pHeld = held; }

    void SetData(const RunDivideData& data) override;
    RunDivideData GetData() const override;
    QString Validate(const RunDivideData& data) const override;

    // Double click on a row: a save-file dialog for its path.
    void OnChangePath(int row);
    bool IsRunning() const { return m_runner.IsRunning(); }
    // After the dialog ended with OK: whether every area was written, and
    // what the division reported when not.
    bool Succeeded() const { return m_bSucceeded; }
    CString GetFailure() const { return m_strFailure; }

    void reject() override;

protected:
    bool OnAccepted(const RunDivideData& data) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // False when an output is the opened file or cannot be made, or the
    // user keeps a file it would replace; the reason is kept, shown in the
    // window and given to a batch entry's caller.
    bool CheckOutputs(const RunDivideData& data);
    // "Still Process Running" and true while the division runs.
    bool RefuseWhileRunning();
    void OnDivided(WvProcessGUI* job, int result);

    CString m_strInputPath;
    std::vector<std::string> m_otherInputs;
    int m_nKind;
    WvDataParmDP* m_pAreas;
    CArray<int, const int&> m_arBands;
    CString m_strSavePath;
    QTableWidget* m_pList;
    CString m_strInputFolder;
    CString m_strInputBase;
    bool m_bAutoRunPosted = false;
    bool m_bSucceeded = false;
    CString m_strFailure;
    WvStagedAreas* m_pHeld = nullptr;
    // Last: a division still running ends before the areas it reads go.
    WvJobRunner m_runner{this};
};
