// "L2 Uploader": sends chosen level-2 (or level-3) product files to the
// first server of the transfer list and records each in the product
// database, through the upload process; a row a file with its status. No
// menu opens it: a host constructs it.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"
#include "WvCommonCtrl/WvJobRunner.h"

#include "platform/afx.h"

#include <QStringList>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTableWidget;
class WvDataParmTransfer;
class WvProcUploadMtdatauser;
class WvUITALVOption;

// The entered values: the listed files (folder and name, row by row), the
// description and the generation time recorded with them.
struct WvUploaderData {
    std::vector<CString> folders;
    std::vector<CString> names;
    QString description;
    QString time;
};

class WvUIUploader : public WvDataDialog<WvUploaderData> {
public:
    // level 0: level-2 files, else level-3 files. The transfer list is not
    // owned; the options are, and go with the dialog.
    WvUIUploader(int level, WvDataParmTransfer* transfer, WvUITALVOption* options, QWidget* parent = nullptr);
    ~WvUIUploader() override;

    int DoModal() { return exec(); }

    // "Add File" after the file dialog: the files of the accepted kinds.
    void AddFiles(const QStringList& paths);
    void OnStart();
    void OnFtpSetting();
    // A running upload keeps the dialog open.
    bool IsRunning() const { return m_runner.IsRunning(); }
    // "1,465KB" for 1,500,000 bytes: a kilobyte more than the whole ones.
    static CString SizeText(unsigned long long bytes);

    void reject() override;

    // The files become rows waiting to be sent.
    void SetData(const WvUploaderData& data) override;
    WvUploaderData GetData() const override;
    // A description, then a file.
    QString Validate(const WvUploaderData& data) const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void ShowMessage(const QString& text) override;
    // Reads the database settings and starts the upload.
    bool OnAccepted(const WvUploaderData& data) override;

private:
    // A row waiting to be sent.
    void ShowFile(const CString& folder, const CString& name);
    void ShowFileCount();
    void OnProgress(const WvProcUploadMtdatauser* upload, float percent);
    void SetStatus(int row, const CString& text);

    int m_nLevel;
    WvDataParmTransfer* m_pTransfer;
    std::unique_ptr<WvUITALVOption> m_pOptions;
    CStringArray m_arrFileNames;
    CStringArray m_arrFolders;
    QTableWidget* m_listFiles;
    QProgressBar* m_progress;
    QLabel* m_status;
    QLineEdit* m_editDescription;
    QLineEdit* m_editTime;
    WvJobRunner m_runner{this};  // last: the upload ends before what it reports into
};
