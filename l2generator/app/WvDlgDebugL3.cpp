/*
 * Collects the output folder, ini file, SST and PAR files and the list of source files for a
 * level-3 run. The m_str members and m_sources are what ValidateInput checks and the getters
 * return; the controls reach them only through OnApply, while SetInitialData fills both sides. The
 * algorithm flags pass between the tree and the environment object, which reads and writes the ini
 * file. Accepted paths are kept for the next dialog in the same process.
 */
#include "WvDlgDebugL3.h"

#include "WvDlgDebugAlgorithms.h"
#include "WvL2GeneratorMessages.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvUtil/TALVEnv.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

using debugalg::C;
using debugalg::Q;
using debugalg::WithButtons;

// Both the list on Apply and the array in ValidateInput must hold exactly this many; the label and
// messages spell the number out and must change with it.
constexpr int kSourceCount = 8;

// The source files are not part of it, so each new dialog starts with an empty list.
struct Remembered {
    CString savePath, envFile, sstPath, parPath;
};
Remembered& Last()
{
    static Remembered last;
    return last;
}

}  // namespace

WvDlgDebugL3::WvDlgDebugL3(TALVEnv* env, QWidget* parent)
    : QDialog(parent), m_pEnv(env), m_editSave(new QLineEdit), m_editEnv(new QLineEdit), m_editSST(new QLineEdit),
      m_editPAR(new QLineEdit), m_list(new QListWidget), m_tree(new QTreeWidget)
{
    setWindowTitle("L3 Debug Wizard");
    // The program's own ini file is the start until a dialog has been accepted with another.
    if (Last().envFile.IsEmpty())
        Last().envFile = debugalg::DefaultEnvFile();
    m_strSavePath = Last().savePath;
    m_strEnvFile = Last().envFile;
    m_strSSTPath = Last().sstPath;
    m_strPARPath = Last().parPath;

    // Makes the click handler for a file field. The handler captures by value because it runs long
    // after the constructor's locals are gone; the title and filter pointers stay valid since the
    // callers pass string literals.
    auto openInto = [this](QLineEdit* edit, const char* title, const char* filter) {
        return [this, edit, title, filter] {
            const QString path = QFileDialog::getOpenFileName(this, title, edit->text(), filter);
            if (!path.isEmpty())
                edit->setText(path);
        };
    };
    // Lets Remove take several files at once.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* form = new QFormLayout;
    form->addRow("Save Path :", WithButtons(m_editSave, {{"...", [this] {
                                                      const QString dir = QFileDialog::getExistingDirectory(
                                                          this, "Please Select Folder:", m_editSave->text());
                                                      if (!dir.isEmpty())
                                                          m_editSave->setText(dir);
                                                  }}}));
    form->addRow("Ini File :", WithButtons(m_editEnv, {{"...", [this] {
                                                    const QString path = QFileDialog::getOpenFileName(
                                                        this, "Select ini file.", m_editEnv->text(),
                                                        "ini file(*.ini);;All Files(*.*)");
                                                    if (path.isEmpty())
                                                        return;
                                                    m_editEnv->setText(path);
                                                    // The new file's flags must be in the environment
                                                    // object before LoadTicks copies them to the tree,
                                                    // replacing ticks set by hand.
                                                    if (m_pEnv)
                                                        m_pEnv->ReadAlgorismSection(C(path));
                                                    LoadTicks();
                                                }}}));
    form->addRow("SST File :",
                 WithButtons(m_editSST, {{"...", openInto(m_editSST, "Select SST data file.", "SST file(SST_*.he5);;All Files(*.*)")}}));
    form->addRow("PAR File :",
                 WithButtons(m_editPAR, {{"...", openInto(m_editPAR, "Select PAR data file.", "PAR file(PAR_*.he5);;All Files(*.*)")}}));
    // Add appends to what is listed, without looking for duplicates or limiting the count; the
    // number is checked on Apply. Remove deletes the selected item objects, and a QListWidgetItem
    // takes itself out of its list when deleted.
    form->addRow("Source Files :\nfile = 8",
                 WithButtons(m_list, {{"Add...",
                               [this] {
                                   for (const QString& path : QFileDialog::getOpenFileNames(
                                            this, "Open L2A Data File", QString(), "L2A Data File (*.he5);;All Files(*.*)"))
                                       m_list->addItem(path);
                               }},
                              {"Remove...", [this] { qDeleteAll(m_list->selectedItems()); }}}));
    // Fills the tree and appends it to the form, so it comes after the other rows.
    debugalg::FinishDialog(this, form, m_tree, debugalg::L3Rows(), [this] { OnApply(); });

    m_editSave->setText(Q(m_strSavePath));
    m_editEnv->setText(Q(m_strEnvFile));
    m_editSST->setText(Q(m_strSSTPath));
    m_editPAR->setText(Q(m_strPARPath));
    if (m_pEnv)
        m_pEnv->ReadAlgorismSection(m_strEnvFile);
    // Runs from the event loop, so a dialog that is built and checked without one keeps its items
    // unticked; ValidateInput does not look at them.
    QTimer::singleShot(100, this, [this] { LoadTicks(); });
}

void WvDlgDebugL3::SetInitialData(CString savePath, CString envFile, CString sstPath, CString parPath,
                                  const CStringArray& sources)
{
    m_strSavePath = savePath;
    m_strEnvFile = envFile;
    m_strSSTPath = sstPath;
    m_strPARPath = parPath;
    // Array and list are emptied together, so a second call replaces the sources instead of adding
    // to them.
    m_sources.RemoveAll();
    m_list->clear();
    for (INT_PTR i = 0; i < sources.GetSize(); ++i) {
        m_sources.Add(sources.GetAt(i));
        m_list->addItem(Q(sources.GetAt(i)));
    }
    m_editSave->setText(Q(savePath));
    m_editEnv->setText(Q(envFile));
    m_editSST->setText(Q(sstPath));
    m_editPAR->setText(Q(parPath));
}

void WvDlgDebugL3::LoadTicks()
{
    debugalg::EnvToTicks(m_pEnv, m_tree);
}

// Gives the sources as last taken by SetInitialData or OnApply, in list order. Changes made in the
// list since then do not show here.
void WvDlgDebugL3::GetSources(CStringArray* sources) const
{
    sources->RemoveAll();
    for (INT_PTR i = 0; i < m_sources.GetSize(); ++i)
        sources->Add(m_sources.GetAt(i));
}

int WvDlgDebugL3::ValidateInput()
{
    // Picks the first empty field in this order, so the user sees one message at a time: with the
    // save path and ini file given but both SST and PAR empty, it is "SST file is empty."
    const char* empty = m_strSavePath.IsEmpty() ? "save path is empty."
                        : m_strEnvFile.IsEmpty() ? "env file is empty."
                        : m_strSSTPath.IsEmpty() ? "SST file is empty."
                        : m_strPARPath.IsEmpty() ? "PAR file is empty."
                                                 : nullptr;
    if (empty) {
        ShowError("%s", empty);
        return 0;
    }
    // OnApply has already checked the list, but a caller that came through SetInitialData reaches
    // this test with any number of files.
    if (m_sources.GetSize() != kSourceCount) {
        ShowError("Number of source file should be same with 8.");
        return 0;
    }
    // Cleared so that no names from an earlier check remain if this one is refused.
    m_strL3 = m_strL3P = CString();
    if (!WvUIUtil::GetL3FileNameRegular(m_sources, &m_strL3, &m_strL3P, 1))
        return 0;
    // Follows the field order of Remembered; all four are CString, so a swapped pair would still
    // compile.
    Last() = {m_strSavePath, m_strEnvFile, m_strSSTPath, m_strPARPath};
    return 1;
}

void WvDlgDebugL3::OnApply()
{
    m_strSavePath = C(m_editSave->text());
    m_strEnvFile = C(m_editEnv->text());
    m_strSSTPath = C(m_editSST->text());
    m_strPARPath = C(m_editPAR->text());
    debugalg::TicksToEnv(m_tree, m_pEnv);
    // Tested before m_sources is emptied, so a wrong count leaves the sources taken earlier as
    // they were. The paths and flags above have been taken over by then.
    if (m_list->count() != kSourceCount) {
        ShowError("Please select source data file(8 count)");
        return;
    }
    // Rebuilt from the list on each Apply, so a retry after a refusal does not pile up to 16
    // entries.
    m_sources.RemoveAll();
    for (int i = 0; i < m_list->count(); ++i)
        m_sources.Add(C(m_list->item(i)->text()));
    if (!ValidateInput())
        return;
    if (m_pEnv)
        m_pEnv->WriteAlgorismSection(m_strEnvFile);
    accept();
}
