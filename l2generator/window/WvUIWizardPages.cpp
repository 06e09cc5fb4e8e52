#include "WvUIWizardPages.h"

#include "WvL2GeneratorEngine/WvL2GeneratorEngine.h"
#include "WvUtil/WvQtBridge.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace wizardpages {

void BrowseFolder(QWidget* parent, QLineEdit* edit, QString& remembered)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, "Please Select Folder:", remembered);
    if (folder.isEmpty())
        return;
    remembered = folder;
    edit->setText(folder);
}

namespace {

QString Remember(const QString& path, QString& remembered)
{
    if (!path.isEmpty())
        remembered = QFileInfo(path).absolutePath();
    return path;
}

}  // namespace

QString ChooseFile(QWidget* parent, const QString& caption, const QString& filter, QString& remembered)
{
    return Remember(QFileDialog::getOpenFileName(parent, caption, remembered, filter), remembered);
}

QStringList ChooseFiles(QWidget* parent, const QString& caption, const QString& filter, QString& remembered)
{
    const QStringList paths = QFileDialog::getOpenFileNames(parent, caption, remembered, filter);
    if (!paths.isEmpty())
        Remember(paths.front(), remembered);
    return paths;
}

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filter, const QString& suffix,
                       QString& remembered)
{
    QFileDialog dialog(parent, caption, remembered, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // The dialog's OK asks once about what it would replace.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return Remember(dialog.selectedFiles().front(), remembered);
}

void FollowSource(CString& name, CString& made, const CString& fresh)
{
    if (name.IsEmpty() || name == made)
        name = fresh;
    made = fresh;
}

bool IsOutputName(const CString& name)
{
    return !name.IsEmpty() && WvL2GeneratorEngine::IsPlainFileName(name);
}

}  // namespace wizardpages
