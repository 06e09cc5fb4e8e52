/*
 * Collects the save folder, the environment, SST and PAR files and the eight level-2A files of a
 * level-3 run. The list widget holds the sources while the dialog is open; GetData copies its rows
 * out in order and SetData replaces them. OnAccepted derives the L3 and L3P names from the sources
 * and only then stores the data. Existing products are not looked for here; WvL2GeneratorView does
 * that after acceptance.
 */
#include "WvDlgDebugL3.h"

#include "WvL2GeneratorMessages.h"
#include "WvUIWizardPages.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvUtil/WvQtBridge.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>

namespace {

constexpr size_t kSourceCount = 8;

CStringArray ToArray(const std::vector<CString>& paths)
{
    CStringArray a;
    for (const CString& p : paths)
        a.Add(p);
    return a;
}

}  // namespace

WvDlgDebugL3::WvDlgDebugL3(TALVEnv* env, QWidget* parent)
    : WvDlgDebugBase(env, parent), m_list(wvkit::Named(new QListWidget, "IDC_LIST_SOURCE"))
{
    setWindowTitle("L3 Debug Wizard");
    // Must come before Finish, which puts m_data into the controls; otherwise the eight files
    // accepted last would already be listed.
    m_data.sources.clear();
    auto* form = new QFormLayout;
    m_editSave = wvkit::AddPathRow(form, "Save Path :", {"IDC_EDIT_SAVE", "IDC_BUTTON_SAVE", wvkit::PathKind::Folder,
                                                         "Please Select Folder:", {}});
    m_editEnv = AddEnvRow(form, "Ini File :");
    m_editSST = wvkit::AddPathRow(form, "SST File :", {"IDC_EDIT_SST", "IDC_BUTTON_SST", wvkit::PathKind::OpenFile,
                                                       "Select SST data file.", "SST file(SST_*.he5);;All Files(*.*)"});
    m_editPAR = wvkit::AddPathRow(form, "PAR File :", {"IDC_EDIT_PAR", "IDC_BUTTON_PAR", wvkit::PathKind::OpenFile,
                                                       "Select PAR data file.", "PAR file(PAR_*.he5);;All Files(*.*)"});
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    wizardpages::ShowWholeNames(m_list);
    wvkit::AddFormRow(form, "Source Files :\nfile = 8", m_list,
                      {{"IDC_BUTTON_ADD", "Add...",
                        [this] {
                            for (const QString& path : QFileDialog::getOpenFileNames(
                                     this, "Open L2A Data File", QString(), "L2A Data File (*.he5);;All Files(*.*)"))
                                wizardpages::AddWholePath(m_list, path);
                        }},
                       {"IDC_BUTTON_REMOVE", "Remove...", [this] { qDeleteAll(m_list->selectedItems()); }}});
    Finish(form, debugalg::L3Rows());
}

void WvDlgDebugL3::SetInitialData(CString savePath, CString envFile, CString sstPath, CString parPath,
                                  const CStringArray& sources)
{
    m_data = {savePath, envFile, sstPath, parPath, {}};
    for (INT_PTR i = 0; i < sources.GetSize(); ++i)
        m_data.sources.push_back(sources.GetAt(i));
    SetData(m_data);
}

void WvDlgDebugL3::SetData(const WvDebugL3Data& data)
{
    m_editSave->setText(ToQString(data.savePath));
    m_editEnv->setText(ToQString(data.envFile));
    m_editSST->setText(ToQString(data.sstPath));
    m_editPAR->setText(ToQString(data.parPath));
    // SetData runs in the constructor and again from SetInitialData, so without this a second call
    // would add its paths to those already listed.
    m_list->clear();
    for (const CString& path : data.sources)
        wizardpages::AddWholePath(m_list, ToQString(path));
}

WvDebugL3Data WvDlgDebugL3::GetData() const
{
    WvDebugL3Data data{ToCString(m_editSave->text()), ToCString(m_editEnv->text()), ToCString(m_editSST->text()),
                       ToCString(m_editPAR->text()), {}};
    for (int i = 0; i < m_list->count(); ++i)
        data.sources.push_back(ToCString(m_list->item(i)->text()));
    return data;
}

QString WvDlgDebugL3::Validate(const WvDebugL3Data& data) const
{
    if (data.savePath.IsEmpty())
        return "save path is empty.";
    if (data.envFile.IsEmpty())
        return "env file is empty.";
    if (data.sstPath.IsEmpty())
        return "SST file is empty.";
    if (data.parPath.IsEmpty())
        return "PAR file is empty.";
    // ValidateInput depends on this test of the count, since it goes to Commit without PreCheck.
    if (data.sources.size() != kSourceCount)
        return "Number of source file should be same with 8.";
    return {};
}

bool WvDlgDebugL3::OnAccepted(const WvDebugL3Data& data)
{
    // Emptied first, so that a refusal does not leave the names of an earlier acceptance behind.
    m_strL3 = m_strL3P = CString();
    // A refusal leaves m_data as it was, so only sources that gave names are remembered.
    if (!WvUIUtil::GetL3FileNameRegular(ToArray(data.sources), &m_strL3, &m_strL3P, 1))
        return false;
    m_data = data;
    return true;
}

void WvDlgDebugL3::GetSources(CStringArray* sources) const
{
    sources->RemoveAll();
    for (const CString& path : m_data.sources)
        sources->Add(path);
}

bool WvDlgDebugL3::PreCheck()
{
    // Apply asks this before Validate, so a list of seven or nine is refused ahead of an empty
    // path. By then the ticks are in the flags in memory, but the environment file has not been
    // written.
    if (static_cast<size_t>(m_list->count()) != kSourceCount) {
        ShowError("Please select source data file(8 count)");
        return false;
    }
    return true;
}
