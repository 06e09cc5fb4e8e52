/*
 * Lists product files in a table, lets the user describe them, and runs their upload as a
 * background job. The table and two parallel string arrays hold the same files in the same order,
 * so a row number is also an array index. Start goes through the base dialog's Commit; OnAccepted
 * then copies the entered values into an upload job and hands it to the runner. From there the
 * runner's signals drive the status cells, the progress bar and the closing message. While a job
 * runs, neither reject nor closeEvent lets the dialog go.
 */
#include "WvUIUploader.h"

#include "WvL2GeneratorMessages.h"
#include "WvUIWizardPages.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvConfiguration/WvUIConfigFtp.h"
#include "WvDB/WvDBConnectInfo.h"
#include "WvDB/WvProcUploadMtdatauser.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvParm/WvDataParmTransfer.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include "platform/messagebox.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Also the index into the cells of ShowFile and the shares of resizeEvent; a new or moved column
// needs the same change there and in the header labels.
enum Column { FILE_NAME, LOCAL_PATH, FILE_SIZE, STATUS, COLUMN_COUNT };
// Compared with what ReadDataSetTypeSub returns for a file, so the numbers must stay in step with
// that function.
enum Kind { L2A = 4, L2B = 5, L2C = 6, L3 = 7 };

// Shown and written to the daily log under the program's tag.
void Say(const CString& text)
{
    // The text goes in as an argument, not as the format, so a percent sign in a path or error
    // message is printed as it is.
    LogText("%s", text.GetString());
    platform::MessageBox(text.GetString(), {}, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

WvUIUploader::WvUIUploader(int level, WvDataParmTransfer* transfer, WvUITALVOption* options, QWidget* parent)
    : WvDataDialog(parent), m_nLevel(level), m_pTransfer(transfer), m_pOptions(options),
      m_listFiles(wvkit::Named(new QTableWidget(0, COLUMN_COUNT), "idc_147")),
      m_progress(wvkit::Named(new QProgressBar, "idc_1009")), m_status(wvkit::Named(wvkit::PlainLabel(), "idc_1015")),
      m_editDescription(wvkit::Named(new QLineEdit, "idc_237")), m_editTime(wvkit::Named(new QLineEdit, "idc_238"))
{
    setWindowTitle(m_nLevel ? "Upload L3 Image File" : "Upload L2 Image File");
    m_listFiles->setHorizontalHeaderLabels({"Filename", "Local Path", "File Size", "Status"});
    m_listFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listFiles->verticalHeader()->setVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listFiles);
    auto* form = new QFormLayout;
    form->addRow("Total Progress :", m_progress);
    form->addRow(m_status);
    form->addRow("Description :", m_editDescription);
    auto* time = new QHBoxLayout;
    time->addWidget(m_editTime);
    time->addWidget(new QLabel("(ex:20071231090000)"));
    form->addRow("Generation Time :", time);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    // Captures the local layout by reference, which holds only because every call is made inside
    // this constructor; the actions themselves are kept by the connections and capture this alone.
    auto button = [&](const char* id, const char* text, auto action) {
        auto* b = wvkit::Named(new QPushButton(text), id);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    };
    button("idc_1014", "Start", [this] { OnStart(); });
    button("idc_145", "Add File", [this] {
        // The remembered folder is passed by reference, and ChooseFiles moves it to the folder of
        // the new choice.
        const QStringList paths = wizardpages::ChooseFiles(
            this, m_nLevel ? "Select L3 Image File" : "Select L2 Image File",
            m_nLevel ? "L3 Image File (*.he5)" : "L2 Image File (*.he5)", wizardpages::Folders().uploadFiles);
        if (!paths.isEmpty())
            AddFiles(paths);
    });
    button("idc_146", "FTP Setting", [this] { OnFtpSetting(); });
    button("idc_148", "DB Setting", [] {});
    buttons->addStretch();
    button("IDCANCEL", "Close", [this] { reject(); });
    layout->addLayout(buttons);
    resize(720, 420);
    // A failed file says so in its row; the run goes on with the next.
    connect(&m_runner, &WvJobRunner::Failed, this, [this](WvProcessGUI* job, const QString& message) {
        // The cast holds because OnAccepted starts nothing but WvProcUploadMtdatauser on this
        // runner; another kind of job would need a check here.
        const auto* upload = static_cast<WvProcUploadMtdatauser*>(job);
        // Only a failure with an error code is put in a row. The job counts files from 1 and the
        // table from 0, hence the minus one.
        if (upload->GetErrorCode() != RESULT_NO_ERROR)
            SetStatus(upload->GetCurrentIndex() - 1, "Failed[" + ToCString(message) + "]");
    });
    connect(&m_runner, &WvJobRunner::Progressed, this, [this](WvProcessGUI* job, const QString&, float percent) {
        OnProgress(static_cast<WvProcUploadMtdatauser*>(job), percent);
    });
    // A run that did not send and record every file says so.
    connect(&m_runner, &WvJobRunner::Finished, this, [](WvProcessGUI* job, int result) {
        if (result == RESULT_FAILED)
            Say("Upload Failed. " + job->GetErrorMessage());
        else
            Say("Upload Finished.");
    });
}

// Defined here, where WvUITALVOption is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
WvUIUploader::~WvUIUploader() = default;

CString WvUIUploader::SizeText(unsigned long long bytes)
{
    // One is added even to an exact multiple: 0 bytes gives 1KB and 1024 bytes gives 2KB.
    std::string digits = std::to_string(bytes / 1024 + 1);
    // Works from the right so that positions still to come do not shift: 1234567 becomes 1234,567
    // at 4, then 1,234,567 at 1. Three digits start at 0 and get no comma.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return CString((digits + "KB").c_str());
}

// Appends to the rows already there. The kind is read from the file itself, not from its
// extension, and a file of another kind is left out without a message.
void WvUIUploader::AddFiles(const QStringList& paths)
{
    for (const QString& qpath : paths) {
        const CString path = ToCString(qpath);
        const int kind = WvDataSetUtil::ReadDataSetTypeSub(path);
        const bool accepted = m_nLevel ? kind == L3 : (kind == L2A || kind == L2B || kind == L2C);
        CString folder, name;
        if (accepted && WvUIUtil::FilterFolderandFilename(path, &folder, &name))
            ShowFile(folder, name);
    }
    ShowFileCount();
}

// The one place that adds a file, to both arrays and the table together. GetData and OnProgress
// rely on the three staying equally long and in the same order.
void WvUIUploader::ShowFile(const CString& folder, const CString& name)
{
    m_arrFileNames.Add(name);
    m_arrFolders.Add(folder);
    const int row = m_listFiles->rowCount();
    m_listFiles->insertRow(row);
    // QFileInfo reports size 0 for a file that does not exist, so such a row still appears, with
    // 1KB.
    const CString cells[COLUMN_COUNT] = {name, folder, SizeText(QFileInfo(ToQString(folder + "/" + name)).size()),
                                         "Wait"};
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        auto* item = new QTableWidgetItem(ToQString(cells[c]));
        if (c == FILE_SIZE)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table takes ownership of the item.
        m_listFiles->setItem(row, c, item);
    }
}

void WvUIUploader::ShowFileCount() { m_status->setText(QString("1/%1").arg(m_listFiles->rowCount())); }

// Replaces the whole list: arrays and rows are emptied together before ShowFile fills them again.
void WvUIUploader::SetData(const WvUploaderData& data)
{
    m_arrFileNames.RemoveAll();
    m_arrFolders.RemoveAll();
    m_listFiles->setRowCount(0);
    // Stops at the shorter of the two lists, so a name without a folder, or the reverse, is
    // dropped.
    for (size_t i = 0; i < std::min(data.folders.size(), data.names.size()); ++i)
        ShowFile(data.folders[i], data.names[i]);
    ShowFileCount();
    m_editDescription->setText(data.description);
    m_editTime->setText(data.time);
}

// Reads the files from the arrays, not from the table's cells, so statuses are not part of the
// data.
WvUploaderData WvUIUploader::GetData() const
{
    WvUploaderData data;
    for (INT_PTR i = 0; i < m_arrFileNames.GetSize(); ++i) {
        data.folders.push_back(m_arrFolders[i]);
        data.names.push_back(m_arrFileNames[i]);
    }
    data.description = m_editDescription->text();
    data.time = m_editTime->text();
    return data;
}

// An empty result means the data may be sent. The generation time is not checked here; it reaches
// the upload as typed.
QString WvUIUploader::Validate(const WvUploaderData& data) const
{
    if (data.description.isEmpty())
        return "Please insert description";
    if (data.names.empty())
        return "First Select Upload file";
    return {};
}

void WvUIUploader::ShowMessage(const QString& text)
{
    Say(ToCString(text));
}

void WvUIUploader::OnStart()
{
    Commit();
}

// True means the upload has started, not that it has succeeded; its outcome arrives later through
// the runner's signals. Each false return has already shown its reason.
bool WvUIUploader::OnAccepted(const WvUploaderData& data)
{
    // The user's product database: its settings, the embedded file when
    // there are none.
    WvDBConnectInfo database;
    if (!WvDBConnectInfo::ReadSettings(database)) {
        Say(WvUtil_GetLastError());
        return false;
    }
    CStringArray folders, names;
    // Indexes folders by the count of names, so both must be equally long, as GetData makes them.
    for (size_t i = 0; i < data.names.size(); ++i) {
        folders.Add(data.folders[i]);
        names.Add(data.names[i]);
    }
    auto upload = std::make_unique<WvProcUploadMtdatauser>(&m_runner);
    // The files go into the server entry's own folder.
    upload->SetData(m_pTransfer->GetParameter(0), CString(), folders, names, database, ToCString(data.description),
                    ToCString(data.time));
    CString failure;
    if (m_runner.Start(std::move(upload), {}, &failure))
        return true;
    Say("INTERNAL ERROR :: Process Failed. " + failure);
    return false;
}

// The list is written to its file only after the dialog was accepted.
void WvUIUploader::OnFtpSetting()
{
    WvUIConfigFtp dialog(m_pTransfer);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    if (!m_pTransfer->WriteParameters())
        Say("Failed to write the FTP server list " + m_pTransfer->GetPathname());
}

void WvUIUploader::SetStatus(int row, const CString& text)
{
    // The table returns null for a row it does not have, such as -1 before the first file, and the
    // text is then dropped.
    if (QTableWidgetItem* item = m_listFiles->item(row, STATUS))
        item->setText(ToQString(text));
}

// Takes percent as the progress of the current file alone and works out the total from it, each
// file weighing the same whatever its size.
void WvUIUploader::OnProgress(const WvProcUploadMtdatauser* upload, float percent)
{
    const int row = upload->GetCurrentIndex() - 1;
    const int count = static_cast<int>(m_arrFileNames.GetSize());
    CString cell;
    if (percent >= 100.0f)
        cell = "Finished";
    else
        cell.Format("Transferring[%.2f%%]", percent);
    SetStatus(row, cell);
    // Files before this one count whole, this one by its part: the third of four at 50% gives 2 /
    // 4 * 100 + 50 / 4 = 62.5, shown as 62 on the bar. An empty list gives 0 instead of a division
    // by zero.
    const double total = count ? static_cast<double>(row) / count * 100.0 + percent / count : 0.0;
    m_progress->setValue(static_cast<int>(total));
    CString text;
    text.Format("Total File Count : %d/%d [ %.2f%% ]", row + 1, count, total);
    m_status->setText(ToQString(text));
}

// The Close button and the Escape key both end here.
void WvUIUploader::reject()
{
    if (IsRunning()) {
        Say("Process is running");
        return;
    }
    QDialog::reject();
}

void WvUIUploader::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Name and folder two shares, size and status one; a share is a sixth
    // of the list's width less 10 pixels.
    const int share = m_listFiles->width() / 6 - 10;
    // In Column order. A list 700 pixels wide gives a share of 700 / 6 - 10 = 106, so columns of
    // 212, 212, 106 and 106; below 66 pixels the share is zero or less and each column falls back
    // to 1.
    const int shares[COLUMN_COUNT] = {2, 2, 1, 1};
    for (int c = 0; c < COLUMN_COUNT; ++c)
        m_listFiles->setColumnWidth(c, std::max(1, shares[c] * share));
}

// Closing the window by its frame comes here first; ignoring the event keeps the dialog open while
// the upload still reports into it.
void WvUIUploader::closeEvent(QCloseEvent* event)
{
    if (IsRunning()) {
        event->ignore();
        Say("Process is running");
        return;
    }
    QDialog::closeEvent(event);
}
