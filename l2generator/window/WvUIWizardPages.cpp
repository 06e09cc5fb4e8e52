#include "WvUIWizardPages.h"

#include "WvUtil/WvQtBridge.h"

#include <QFileDialog>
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

void FollowSource(CString& name, CString& made, const CString& fresh)
{
    if (name.IsEmpty() || name == made)
        name = fresh;
    made = fresh;
}

bool IsPlainFileName(const CString& name)
{
    return !name.IsEmpty() && name.FindOneOf("/\\*?[]") < 0 && name != "." && name != "..";
}

}  // namespace wizardpages
