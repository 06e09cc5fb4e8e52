/*
 * Lets the user choose a folder, either in Qt's file dialog or in a dialog built here with a
 * status line, a folder tree and an optional edit box. Both ways leave the chosen path in
 * m_fullPath and remember it in LastFolder, from which DoModalNewStyle starts when it is given no
 * folder. In the built dialog each change of the tree's current entry goes through browse into the
 * result members, and typed names reach the same route by way of select. A cancelled dialog
 * returns 0 and leaves the earlier result in place.
 */
#include "WvUtil/WvSHBrowseDlg.h"

#include "WvUtil/WvQtBridge.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The folder chosen last by any chooser of the process; choosers live on
// the GUI thread.
CString& LastFolder()
{
    // Returned by reference, so choosers both read and assign this one string.
    static CString folder;
    return folder;
}

QString SpecialFolder(unsigned int id)
{
    struct Entry {
        unsigned int id;
        QStandardPaths::StandardLocation location;
    };
    static const Entry kFolders[] = {
        {CSIDL_PERSONAL, QStandardPaths::DocumentsLocation},
        {CSIDL_MYMUSIC, QStandardPaths::MusicLocation},
        {CSIDL_MYVIDEO, QStandardPaths::MoviesLocation},
        {CSIDL_DESKTOPDIRECTORY, QStandardPaths::DesktopLocation},
        {CSIDL_MYPICTURES, QStandardPaths::PicturesLocation},
        {CSIDL_PROFILE, QStandardPaths::HomeLocation},
    };
    for (const Entry& entry : kFolders) {
        if (entry.id != id)
            continue;
        // A known id whose folder does not exist on disk ends, like an unknown id, at the root
        // path.
        const QString folder = QStandardPaths::writableLocation(entry.location);
        if (QDir(folder).exists())
            return QDir::cleanPath(folder);
    }
    return QDir::rootPath();
}

bool IsInside(const QString& path, const QString& root)
{
    // The added slash keeps a mere name prefix out: "/data/music2" is not inside "/data/music". A
    // root such as "/" already ends with one. The test compares text only, so callers pass cleaned
    // paths.
    return path == root || path.startsWith(root.endsWith('/') ? root : root + '/');
}

}  // namespace

WvSHBrowseDlg::WvSHBrowseDlg(QWidget* owner, const char* title)
    : m_title(title ? title : ""), m_owner(owner)
{
}

WvSHBrowseDlg::~WvSHBrowseDlg() = default;

int WvSHBrowseDlg::DoModal(CString startFolder)
{
    return DoModalNewStyle(startFolder);
}

int WvSHBrowseDlg::DoModalNewStyle(CString startFolder)
{
    // A folder given by the caller takes precedence over the remembered one; if both are empty,
    // the file dialog picks its own start.
    const CString start = startFolder.IsEmpty() ? LastFolder() : startFolder;
    QFileDialog dialog(m_owner, ToQString(m_title));
    dialog.setObjectName("WvSHBrowseDlg");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!start.IsEmpty())
        dialog.setDirectory(ToQString(start));
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return 0;
    m_fullPath = chosen.first().toStdString();
    LastFolder() = m_fullPath;
    return 1;
}

void WvSHBrowseDlg::GetBrowsePath(const QString& path, const QString& displayName)
{
    m_fullPath = path.toStdString();
    m_displayName = displayName.toStdString();
}

int WvSHBrowseDlg::DoModalStatusText(CString startFolder, unsigned int rootFolder,
                                     unsigned int flags)
{
    const QString root = SpecialFolder(rootFolder);
    const QString start = QDir::cleanPath(ToQString(startFolder));

    QDialog dialog(m_owner);
    dialog.setObjectName("WvSHBrowseDlg");
    dialog.setWindowTitle(ToQString(m_title));
    // Widgets added to this layout become children of dialog, which deletes them when it goes out
    // of scope on return.
    auto* layout = new QVBoxLayout(&dialog);

    auto* title = new QLabel(ToQString(m_title));
    title->setObjectName("title");
    layout->addWidget(title);
    auto* status = new QLabel;
    status->setObjectName("status");
    status->setTextFormat(Qt::PlainText);
    layout->addWidget(status);
    QLineEdit* edit = nullptr;
    if (flags & BIF_EDITBOX) {
        edit = new QLineEdit;
        edit->setObjectName("edit");
        layout->addWidget(edit);
    }

    auto* model = new QFileSystemModel(&dialog);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot
                     | ((flags & BIF_BROWSEINCLUDEFILES) ? QDir::Files : QDir::Filters()));
    model->setRootPath(root);
    auto* tree = new QTreeView;
    tree->setObjectName("tree");
    tree->setModel(model);
    // The tree shows only what lies below root, so the root itself is never an entry the user can
    // click; the case without a selection stands for it.
    tree->setRootIndex(model->index(root));
    tree->setHeaderHidden(true);
    tree->setSortingEnabled(true);
    tree->sortByColumn(0, Qt::AscendingOrder);
    // Only the name column stays visible; the model's further columns are hidden.
    for (int column = 1; column < model->columnCount(); ++column)
        tree->hideColumn(column);
    layout->addWidget(tree, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("IDOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("IDCANCEL");
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // What a cancelled browse selected on the way is not the chooser's result.
    const CString keptPath = m_fullPath;
    const CString keptName = m_displayName;

    // The result members follow the selection while the dialog is open, because typed reads them
    // to resolve a name. Putting the display name in the edit box also marks the text as already
    // handled for typed.
    const auto browse = [&](const QModelIndex& index) {
        GetBrowsePath(model->filePath(index), model->fileName(index));
        status->setText(ToQString(m_fullPath.IsEmpty() ? m_displayName : m_fullPath));
        if (edit)
            edit->setText(ToQString(m_displayName));
    };
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, &dialog,
                     [&](const QModelIndex& current) { browse(current); });
    // Changing the current index fires currentChanged, so browse updates the members, the status
    // line and the edit box. A path outside root or one that does not exist leaves the selection
    // as it is.
    const auto select = [&](const QString& path) {
        if (!IsInside(path, root) || !QFileInfo::exists(path))
            return;
        const QModelIndex index = model->index(path);
        tree->setCurrentIndex(index);
        tree->scrollTo(index);
    };
    // A name typed in the edit box is a sibling of the selection, or a whole path.
    const auto typed = [&] {
        const QString text = edit->text().trimmed();
        if (text.isEmpty() || text == ToQString(m_displayName))
            return;
        // With "/data/music/jazz" selected, typing "rock" gives "/data/music/rock". Typing
        // "../films" is cleaned to "/data/films", which select ignores if root is "/data/music".
        const QString folder = m_fullPath.IsEmpty()
                                   ? root
                                   : QFileInfo(ToQString(m_fullPath)).dir().path();
        select(QDir::cleanPath(QDir::isAbsolutePath(text) ? text : QDir(folder).filePath(text)));
    };
    if (edit)
        QObject::connect(edit, &QLineEdit::returnPressed, &dialog, typed);

    if (!startFolder.IsEmpty())
        select(start);
    // A focused tree without a selection would select its first folder;
    // with none the choice stays the root until the user picks one.
    if (!tree->currentIndex().isValid())
        buttons->button(QDialogButtonBox::Ok)->setFocus();
    dialog.resize(dialog.sizeHint() + QSize(100, 300));

    // browse has been overwriting the members during the dialog, so cancelling must put the saved
    // values back.
    if (dialog.exec() != QDialog::Accepted) {
        m_fullPath = keptPath;
        m_displayName = keptName;
        return 0;
    }
    // Text may still be waiting in the edit box when OK is pressed. It is applied before the
    // result is read; if it names nothing selectable, the current selection stands.
    if (edit)
        typed();
    // OK without a selection means the root folder itself.
    if (!tree->currentIndex().isValid())
        GetBrowsePath(root, QFileInfo(root).fileName());
    if (!m_fullPath.IsEmpty())
        LastFolder() = m_fullPath;
    return !m_fullPath.IsEmpty() || !m_displayName.IsEmpty();
}
