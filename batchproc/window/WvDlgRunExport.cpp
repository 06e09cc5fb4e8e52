/*
 * Sets up two kinds of run over the listed files: a conversion into a chosen format, and a
 * sampling at points read from a text file. Both wizards keep their choice in a combo box whose
 * item data is the value the job needs, and copy it into the job in PrepareStart, which the base
 * class calls after CheckStart. The sampling wizard also matches its records with the listed files
 * at that moment, so the list and the observation file may change freely between runs.
 */
#include "WvDlgRunExport.h"

#include "WvBatchProcLog.h"

#include "WvBatchProc/WvBatchCommands.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvListCtrl.h"
#include "WvUtil/WvQtBridge.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const std::vector<WvDlgRunFrame::Column> kColumns = {{"Order", -1}, {"File Path", 400}, {"Band", 80}, {"Status", -1}};

struct Entry {
    const char* text;
    long data;
};

// The data of an entry, not its position, is what PrepareStart reads back, so entries can be
// reordered as long as each keeps its value.
WvComboBoxEx* TypeBox(std::initializer_list<Entry> entries, long selected)
{
    auto* box = wvkit::Named(new WvComboBoxEx, "idc_1013");
    for (const Entry& e : entries)
        box->InsertItemEx(-1, e.text, e.data);
    box->SelecteItem(static_cast<unsigned long>(selected));
    return box;
}

// The top row already holds a label, the processor box, a stretch and the count at 0 to 3.
// Positions 2 and 3 therefore land between the processor box and the stretch.
void AddTypeBox(QHBoxLayout* row, WvComboBoxEx* box)
{
    row->insertWidget(2, new QLabel("Export Type :"));
    row->insertWidget(3, box);
}

}  // namespace

WvDlgRunExport::WvDlgRunExport(QWidget* parent)
    : WvDlgRunFrame({"Export Wizard", kColumns, true, nullptr,
                     &wvkit::LastValues<WvBatchFolders, WvDlgRunExport>}, parent),
      m_type(TypeBox({{"JPG Image", WvBatchCommands::kJpg},
                      {"BMP Image", WvBatchCommands::kBmp},
                      {"Text", WvBatchCommands::kText},
                      {"Binary", WvBatchCommands::kBinary},
                      {"ENVI", WvBatchCommands::kEnvi}},
                     WvBatchCommands::kJpg))
{
    setObjectName("IDD_RUN_EXPORT");
    m_job.stage = WvBatchStageJob::kExport;
    AddTypeBox(TopRow(), m_type);
}

bool WvDlgRunExport::CheckStart()
{
    return PassChecks({{GetWorkPath().IsEmpty(), "Work path is empty."},
                       {List()->GetItemCount() == 0, "Data file is empty."}}) &&
           PassWorkFolder();
}

bool WvDlgRunExport::PrepareStart()
{
    // The type has to be in the job before the question below, because the output names depend on
    // it. One listed file may yield several names.
    m_job.exportType = static_cast<int>(m_type->GetSelectedItemData());
    return MayWriteRows([this](const CString& file) {
        return WvBatchCommands::ExportFiles(WvBatchCommands::ExportOutput(m_job.workPath, file, m_job.exportType),
                                            m_job.exportType);
    });
}

std::vector<QWidget*> WvDlgRunExport::RunControls() const
{
    return {m_type};
}

WvDlgRunObserver::WvDlgRunObserver(QWidget* parent)
    : WvDlgRunFrame({"Observation Point Wizard", kColumns, true, nullptr,
                     &wvkit::LastValues<WvBatchFolders, WvDlgRunObserver>}, parent),
      m_type(TypeBox({{"1x1", 0}, {"3x3", 1}}, 1)), m_file(wvkit::Named(new QLineEdit, "idc_1036")),
      m_fileButton(wvkit::Named(new QPushButton("File..."), "idc_1067"))
{
    setObjectName("IDD_RUN_OBSERVER");
    m_job.stage = WvBatchStageJob::kObserver;
    m_job.lockPath = WvBatchObserverLockPath();
    AddTypeBox(TopRow(), m_type);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Observation File :"));
    row->addWidget(m_file, 1);
    row->addWidget(m_fileButton);
    // Index 1 lies between the work path row and the row with the processor box.
    Body()->insertLayout(1, row);
    connect(m_fileButton, &QPushButton::clicked, this, [this] { OnFile(); });
}

void WvDlgRunObserver::OnFile()
{
    const QString path =
        QFileDialog::getOpenFileName(this, {}, {}, "Observation File (*.txt);;All Files(*.*)");
    if (!path.isEmpty())
        m_file->setText(path);
}

void WvDlgRunObserver::SetObservationFile(const CString& path)
{
    m_file->setText(ToQString(path));
}

bool WvDlgRunObserver::CheckStart()
{
    return PassChecks({{GetWorkPath().IsEmpty(), "Work path is empty."},
                       {m_file->text().isEmpty(), "Observation file is empty."},
                       {List()->GetItemCount() == 0, "Data file is empty."}}) &&
           PassWorkFolder();
}

bool WvDlgRunObserver::PrepareStart()
{
    // Points of the last run go first, so a file that does not read cannot leave them in the job.
    m_job.points.clear();
    CString message;
    if (!ReadObservationFile(ToCString(m_file->text()), m_job.points, &message)) {
        LogError("%s", message.GetString());
        return false;
    }
    if (!MatchObservationFiles())
        return false;
    m_job.window = static_cast<int>(m_type->GetSelectedItemData());
    return true;
}

// The result of the matching runs parallel to the rows, and 0 there means that no record takes the
// file. The "Skip" written for it survives into the run, because the base class empties the
// statuses before PrepareStart and copies the rows after it. The return value speaks of the
// records alone: it is 1 even when every row is skipped.
int WvDlgRunObserver::MatchObservationFiles()
{
    std::vector<CString> paths;
    for (int row = 0; row < List()->GetItemCount(); ++row)
        paths.push_back(List()->GetItemText(row, 1));
    const std::vector<int> matched = WvBatchMatchObservations(m_job.points, paths);
    for (int row = 0; row < static_cast<int>(matched.size()); ++row)
        if (matched[row] == 0)
            List()->InsertItemEx(row, StatusColumn(), -1, "Skip");
    return m_job.points.empty() ? 0 : 1;
}

std::vector<QWidget*> WvDlgRunObserver::RunControls() const
{
    return {m_type, m_file, m_fileButton};
}
