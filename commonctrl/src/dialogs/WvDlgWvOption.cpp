/*
 * Lets the user set three data folders held in a WvUITALVOption, each typed or picked with a
 * browse button. OK copies the fields into the options, saves them and checks them; Cancel saves
 * and checks the options as they stand. The options object is not owned here and is used until the
 * dialog closes, so it must outlive it.
 */
#include "WvCommonCtrl/WvDlgWvOption.h"

#include "WvCommonCtrl/CFolderDialog.h"
#include "WvCommonCtrl/WvCommonCtrlMessage.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvUtil/WvQtBridge.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Spaces around a typed or pasted path are dropped before it is used.
CString Text(const QLineEdit* edit) { return ToCString(edit->text().trimmed()); }
void Show(QLineEdit* edit, const CString& text) { edit->setText(ToQString(text)); }

}  // namespace

WvDlgWvOption::WvDlgWvOption(WvUITALVOption* options, QWidget* parent) : WvDataDialog(parent), m_pOption(options)
{
    setObjectName("IDD_61");
    setWindowTitle("Data Path Setting");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(" Configure Data Path ");
    auto* form = new QFormLayout(group);
    m_ctrlAuxPath = AddFolderRow(form, "Select Auxiliary Data Path", "idc_67", "idc_68", "Select Aux File Path");
    m_ctrlAuxFile = wvkit::Named(new QLineEdit, "idc_69");
    // The file name is for display: it is loaded once below and is not part of WvDataPathData, so
    // OK does not write it back.
    m_ctrlAuxFile->setReadOnly(true);
    wvkit::ShowsAPath(m_ctrlAuxFile);
    form->addRow("Auxiliary HDF Data File Name", m_ctrlAuxFile);
    m_ctrlConfigPath = AddFolderRow(form, "Select Analysis Parameter Path for Realtime Processor", "idc_71", "idc_72",
                                    "Select Realtime Process Parameter Path");
    m_ctrlInterConfigPath = AddFolderRow(form, "Select Analysis Parameter Path for Interactive L2Generator", "idc_65",
                                         "idc_66", "Select Interactive Processor Parameter Path");
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    wvkit::Named(buttons->button(QDialogButtonBox::Ok), "IDOK");
    wvkit::Named(buttons->button(QDialogButtonBox::Cancel), "IDCANCEL");
    // Both buttons go to this class's overrides, which may refuse to close the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &WvDlgWvOption::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &WvDlgWvOption::reject);
    layout->addWidget(buttons);
    // Without options the fields stay empty.
    if (m_pOption == nullptr)
        return;
    Show(m_ctrlAuxFile, m_pOption->GetAuxFile());
    SetData({m_pOption->GetAuxPath(), m_pOption->GetConfigPath(), m_pOption->GetInterConfigPath()});
}

WvDlgWvOption::~WvDlgWvOption() = default;

QLineEdit* WvDlgWvOption::AddFolderRow(QFormLayout* form, const char* label, const char* editId, const char* buttonId,
                                       const char* caption)
{
    auto* edit = wvkit::Named(new QLineEdit, editId);
    wvkit::ShowsAPath(edit);
    // The handler keeps the caption as a bare pointer and runs long after this call, so the
    // caption must live as long as the button; the string literals passed by the constructor do.
    wvkit::AddFormRow(form, label, edit, {{buttonId, "...", [edit, caption] {
                                               CFolderDialog browser(caption, Text(edit).GetString(), nullptr,
                                                                     BIF_RETURNONLYFSDIRS);
                                               // Leaving the browser any other way keeps the path
                                               // in the field.
                                               if (browser.DoModal() == IDOK)
                                                   edit->setText(QString::fromUtf8(browser.GetFolderPath()));
                                           }}});
    return edit;
}

void WvDlgWvOption::SetData(const WvDataPathData& data)
{
    Show(m_ctrlAuxPath, data.auxPath);
    Show(m_ctrlConfigPath, data.configPath);
    Show(m_ctrlInterConfigPath, data.interConfigPath);
}

WvDataPathData WvDlgWvOption::GetData() const
{
    return {Text(m_ctrlAuxPath), Text(m_ctrlConfigPath), Text(m_ctrlInterConfigPath)};
}

bool WvDlgWvOption::OnAccepted(const WvDataPathData& data)
{
    if (m_pOption == nullptr)
        return false;
    // The options take the new folders before the save is tried. If the save or the check then
    // fails, they keep them, and a later Cancel works with these folders rather than the ones
    // first loaded.
    m_pOption->SetAuxPath(data.auxPath);
    m_pOption->SetConfigPath(data.configPath);
    m_pOption->SetInterConfigPath(data.interConfigPath);
    if (!m_pOption->SaveParameter()) {
        WvCommonCtrlError("The data paths could not be saved");
        return false;
    }
    // Saving is not enough: the folders must also pass the options' own check for the input to
    // count as accepted.
    return m_pOption->CheckParamater() != 0;
}

// The folders in hand are written again, then checked: the dialog is left
// only once every one exists. A store that cannot be written (said at OK)
// does not keep the user in the dialog.
BOOL WvDlgWvOption::CheckOption()
{
    if (m_pOption == nullptr)
        return FALSE;
    m_pOption->SaveParameter();
    return m_pOption->CheckParamater();
}

void WvDlgWvOption::accept()
{
    // The dialog closes only when the folders were stored and passed the check.
    if (Commit())
        QDialog::accept();
}

// Cancel, Esc and the close box store the options' folders (not the
// fields) and leave only when they pass the check.
void WvDlgWvOption::reject()
{
    if (CheckOption())
        QDialog::reject();
}
