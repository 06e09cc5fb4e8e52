/*
 * Lets the user pick a level-1B file, an output folder, an ini file and the algorithms to run.
 * Values exist twice, in the controls and in the m_str members: OnApply copies the controls into
 * the members, and ValidateInput looks at the members only, which is why it also works after
 * SetInitialData without the dialog being shown. The flags live in the environment object, which
 * the dialog reads from the ini file and writes back on Apply. Accepted paths go to a process-wide
 * record that starts the next dialog.
 */
#include "WvDlgDebugL2.h"

#include "WvDlgDebugAlgorithms.h"
#include "WvL2GeneratorMessages.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvUtil/TALVEnv.h"
#include "WvUtil/WvUtil.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {

using debugalg::C;
using debugalg::Q;
using debugalg::WithButtons;

// The last accepted values, the start of the next dialog.
struct Remembered {
    CString l1bPath, savePath, envFile;
};
Remembered& Last()
{
    static Remembered last;
    return last;
}

}  // namespace

WvDlgDebugL2::WvDlgDebugL2(TALVEnv* env, QWidget* parent)
    : QDialog(parent), m_pEnv(env), m_editL1B(new QLineEdit), m_editSave(new QLineEdit), m_editEnv(new QLineEdit),
      m_tree(new QTreeWidget)
{
    setWindowTitle("L2 Debug Wizard");
    // Needed only until a first dialog is accepted; ValidateInput refuses an empty ini path, so
    // the record is never emptied again.
    if (Last().envFile.IsEmpty())
        Last().envFile = debugalg::DefaultEnvFile();
    m_strL1BPath = Last().l1bPath;
    m_strSavePath = Last().savePath;
    m_strEnvFile = Last().envFile;

    auto* form = new QFormLayout;
    form->addRow("Source L1B :", WithButtons(m_editL1B, {{"...", [this] {
                     const QString path = QFileDialog::getOpenFileName(this, "Open L1B Data File.", m_editL1B->text(),
                                                                       "L1B file(*.he5);;All Files(*.*)");
                     if (!path.isEmpty())
                         m_editL1B->setText(path);
                 }}}));
    form->addRow("Save path :", WithButtons(m_editSave, {{"...", [this] {
                     const QString dir = QFileDialog::getExistingDirectory(this, "Please Select Folder:", m_editSave->text());
                     if (!dir.isEmpty())
                         m_editSave->setText(dir);
                 }}}));
    form->addRow("Ini file :", WithButtons(m_editEnv, {{"...", [this] {
                     const QString path = QFileDialog::getOpenFileName(this, "Select ini file.", m_editEnv->text(),
                                                                       "ini file(*.ini);;All Files(*.*)");
                     if (path.isEmpty())
                         return;
                     m_editEnv->setText(path);
                     // Choosing a file replaces the ticks by that file's flags. A path typed by
                     // hand loads nothing; Apply then writes the present ticks to it.
                     if (m_pEnv)
                         m_pEnv->ReadAlgorismSection(C(path));
                     LoadTicks();
                 }}}));
    debugalg::FinishDialog(this, form, m_tree, debugalg::L2Rows(), [this] { OnApply(); });

    m_editL1B->setText(Q(m_strL1BPath));
    m_editSave->setText(Q(m_strSavePath));
    m_editEnv->setText(Q(m_strEnvFile));
    if (m_pEnv)
        m_pEnv->ReadAlgorismSection(m_strEnvFile);
    // The ticks follow once the event loop runs; with this as context the timer dies with the
    // dialog. Until then the items are unticked, though the flags are already read.
    QTimer::singleShot(100, this, [this] { LoadTicks(); });
}

// Sets members and controls alike, so ValidateInput and a later Apply start from the same values.
// It does not read the flags of envFile.
void WvDlgDebugL2::SetInitialData(CString l1bPath, CString savePath, CString envFile)
{
    m_strL1BPath = l1bPath;
    m_strSavePath = savePath;
    m_strEnvFile = envFile;
    m_editL1B->setText(Q(l1bPath));
    m_editSave->setText(Q(savePath));
    m_editEnv->setText(Q(envFile));
}

void WvDlgDebugL2::LoadTicks()
{
    debugalg::EnvToTicks(m_pEnv, m_tree);
}

void WvDlgDebugL2::ReadControls()
{
    m_strL1BPath = C(m_editL1B->text());
    m_strSavePath = C(m_editSave->text());
    m_strEnvFile = C(m_editEnv->text());
}

int WvDlgDebugL2::ValidateInput()
{
    if (m_strL1BPath.IsEmpty()) {
        ShowError("L1B file is empty.");
        return 0;
    }
    if (m_strSavePath.IsEmpty()) {
        ShowError("Save path is empty.");
        return 0;
    }
    if (m_strEnvFile.IsEmpty()) {
        ShowError("env file is empty.");
        return 0;
    }
    // Cleared first, so that a name the call below leaves unset is caught as empty instead of
    // passing with its value from an earlier check.
    m_strL2A = m_strL2B = m_strL2C = m_strL2P = m_strL1BFolder = m_strL1BFileName = CString();
    WvUIUtil::GetL2FileNameRegular(m_strL1BPath, &m_strL2A, &m_strL2B, &m_strL2C, &m_strL2P, &m_strL1BFolder,
                                   &m_strL1BFileName);
    if (m_strL2A.IsEmpty() || m_strL2B.IsEmpty() || m_strL2C.IsEmpty() || m_strL2P.IsEmpty() ||
        m_strL1BFolder.IsEmpty() || m_strL1BFileName.IsEmpty()) {
        ShowError("L2A or L2B or L2C or L2P is empty.");
        return 0;
    }
    // New files are made only with "File Check" on; then none may be there yet.
    const bool makesFiles = !m_pEnv || m_pEnv->IsAlgEnable(0);
    // A null environment object counts as "File Check" on, so the outputs are checked then too.
    if (makesFiles && !CheckNewOutputs(m_strSavePath, {m_strL2A, m_strL2B, m_strL2C, m_strL2P}))
        return 0;
    // Reached only when every check has passed, so refused input never becomes the next dialog's
    // start.
    Last() = {m_strL1BPath, m_strSavePath, m_strEnvFile};
    return 1;
}

void WvDlgDebugL2::OnApply()
{
    ReadControls();
    // Must come before ValidateInput, which reads flag 0 from the environment object to decide on
    // the output check. The flags stay changed there even when the input is then refused.
    debugalg::TicksToEnv(m_tree, m_pEnv);
    if (!ValidateInput())
        return;
    // On a failed write the dialog stays open, so the user can choose another ini file and apply
    // again.
    if (m_pEnv && !m_pEnv->WriteAlgorismSection(m_strEnvFile)) {
        ShowError("Failed to write %s", m_strEnvFile.GetString());
        return;
    }
    accept();
}
