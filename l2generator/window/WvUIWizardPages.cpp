/*
 * Helpers the generator's windows share for choosing files and folders, naming outputs and listing
 * long paths. The choosers take the remembered folder by reference, start there and move it after
 * a choice, so the caller decides which windows share one. For the lists, a delegate shortens
 * paths only while drawing, through ShownPath, and the items keep the full text.
 */
#include "WvUIWizardPages.h"

#include "WvL2GeneratorEngine/WvL2GeneratorEngine.h"
#include "WvUtil/WvQtBridge.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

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

// Returns the path unchanged so that a chooser can pass its result straight through. For
// /data/day/a.he5 the folder kept is /data/day; an empty path, from a cancelled dialog, leaves the
// old folder.
QString Remember(const QString& path, QString& remembered)
{
    if (!path.isEmpty())
        remembered = QFileInfo(path).absolutePath();
    return path;
}

// Rows as wide as the list, each path drawn by ShownPath.
class WholeNameRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Caps a row at the visible width, as a wider one would run out of view. Without a view in the
    // option the natural width stays.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
            size.setWidth(std::min(size.width(), view->viewport()->width()));
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // An option without a width has no space to fit the text into, so the path stays whole.
        if (option->rect.width() <= 0)
            return;
        // The style draws the text inside a margin on either side.
        const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
        // Must match the margin the style leaves beside the text, or the shortened path would be
        // cut again. With a metric of 2 it is 3 a side, so a 200 pixel row leaves 194 for the
        // path.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
        option->text = ShownPath(option->text, option->fontMetrics, option->rect.width() - 2 * margin);
    }
};

}  // namespace

QString ChooseFile(QWidget* parent, const QString& caption, const QString& filter, QString& remembered)
{
    return Remember(QFileDialog::getOpenFileName(parent, caption, remembered, filter), remembered);
}

QStringList ChooseFiles(QWidget* parent, const QString& caption, const QString& filter, QString& remembered)
{
    const QStringList paths = QFileDialog::getOpenFileNames(parent, caption, remembered, filter);
    // The first path stands for the whole choice; front() needs the list not to be empty.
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

// Starting empty, source A gives name A and source B gives name B, since A was still the made one.
// If the user then types X, source C leaves X alone.
void FollowSource(CString& name, CString& made, const CString& fresh)
{
    if (name.IsEmpty() || name == made)
        name = fresh;
    // Updated even when the typed name stays, so a name is always compared with the latest
    // suggestion.
    made = fresh;
}

QLineEdit* ReadOnlyField(QLineEdit* edit)
{
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    return edit;
}

bool IsOutputName(const CString& name)
{
    return !name.IsEmpty() && WvL2GeneratorEngine::IsPlainFileName(name);
}

void ShowWholeNames(QListWidget* list)
{
    // The list does not take ownership of a delegate; as its child, the delegate is deleted with
    // it.
    list->setItemDelegate(new WholeNameRows(list));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the rows out again when the list is resized, so that their widths follow the new
    // viewport.
    list->setResizeMode(QListView::Adjust);
}

void AddWholePath(QListWidget* list, const QString& path)
{
    list->addItem(path);
    list->item(list->count() - 1)->setToolTip(path);
}

// The file name is never shortened; only the folder gives way. At width 100 with a name of 60, the
// folder and its slash get 40.
QString ShownPath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    // Without a slash this is -1: the name is then the whole path and the folder is empty.
    const qsizetype slash = path.lastIndexOf('/');
    const QString name = path.mid(slash + 1);
    const int room = width - metrics.horizontalAdvance(name);
    // A name wider than the row would make the room negative; it is held at 0 and the name still
    // follows whole.
    return metrics.elidedText(path.left(slash + 1), Qt::ElideMiddle, std::max(0, room)) + name;
}

}  // namespace wizardpages
