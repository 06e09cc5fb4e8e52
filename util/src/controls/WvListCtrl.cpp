/*
 * Shows a flat report list on top of a tree widget: rows are top-level items and sub-items are
 * columns. A row's number and image index are kept in column 0 under separate roles, so they move
 * with the row when others are inserted or deleted. Columns must come first, because text for a
 * further sub-item is accepted only if its column exists. A row is made through sub-item 0 and its
 * other cells are filled afterwards. The methods that work on the selection start from
 * SelectedRows, which lists rows from top to bottom.
 */
#include "WvUtil/WvListCtrl.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdint>

namespace {

// Cells follow their column's format unless they have an alignment of
// their own, as a report list aligns whole columns.
class ColumnFormatDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // An alignment set on the cell itself wins; the column's format only fills the gap.
        if (index.data(Qt::TextAlignmentRole).isValid())
            return;
        const QVariant format =
            index.model()->headerData(index.column(), Qt::Horizontal, Qt::TextAlignmentRole);
        if (format.isValid())
            option->displayAlignment = Qt::Alignment(format.toInt());
    }
};

Qt::Alignment AlignmentOf(int format)
{
    // Other format bits are masked off. Neither bit, or both at once, falls to left alignment.
    switch (format & (LVCFMT_RIGHT | LVCFMT_CENTER)) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

WvListCtrl::WvListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    // A tree widget starts with one column; without this the first InsertColumnEx would get
    // logical column 1 and leave an empty one before it.
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns keep the widths they are given.
    header()->setStretchLastSection(false);
    // The view does not own its delegate; having the list as parent gets it deleted.
    setItemDelegate(new ColumnFormatDelegate(this));
}

WvListCtrl::~WvListCtrl() = default;

void WvListCtrl::SetImageList(const QList<QIcon>& images)
{
    m_images = images;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        // The stored index does not depend on the image list, so rows inserted before their images
        // get icons here. An index outside the new list clears the icon.
        const int image = GetItemImage(row);
        item->setIcon(0, image >= 0 && image < m_images.size() ? m_images[image] : QIcon());
    }
}

int WvListCtrl::InsertColumnEx(int column, const char* heading, int width, int subItem, int mask,
                               int format)
{
    const int count = columnCount();
    if (column < 0)
        return 0;
    // A new column always takes the next logical number, so a requested sub-item must equal the
    // present count. With 2 columns, column 0 with subItem 2 passes, but column 0 with subItem -1
    // means sub-item 0 and is refused.
    if ((mask & LVCF_SUBITEM) && (subItem == -1 ? column : subItem) != count)
        return 0;

    setColumnCount(count + 1);
    const QString text = QString::fromUtf8(heading ? heading : "");
    if (mask & LVCF_TEXT)
        headerItem()->setText(count, text);
    if (mask & LVCF_FMT)
        headerItem()->setTextAlignment(count, AlignmentOf(format));
    // A width of -1 fits the heading: its text width plus 20 pixels.
    if (mask & LVCF_WIDTH)
        header()->resizeSection(count, width == -1 ? fontMetrics().horizontalAdvance(text) + 20
                                                   : width);
    // Only the display position changes here; cells are still addressed by logical number. With 2
    // columns before the call, column 0 shows the new one first while its sub-item stays 2, and
    // column 9 is cut to position 2.
    header()->moveSection(header()->visualIndex(count), std::min(column, count));
    return 1;
}

int WvListCtrl::InsertItemEx(int row, int subItem, int image, const char* text, long data)
{
    const QString label = QString::fromUtf8(text ? text : "");
    if (subItem != 0) {
        QTreeWidgetItem* item = topLevelItem(row);
        // A further sub-item needs an existing row, and only its text is set; image and data are
        // ignored on this path.
        if (!item || subItem < 0 || subItem >= columnCount())
            return 0;
        item->setText(subItem, label);
        return 1;
    }
    if (row < 0)
        return 0;
    auto* item = new QTreeWidgetItem;
    item->setText(0, label);
    if (image != -1) {
        // The index is kept even when no such image exists yet, so that a later SetImageList can
        // supply the icon.
        item->setData(0, ImageRole, image);
        if (image >= 0 && image < m_images.size())
            item->setIcon(0, m_images[image]);
    }
    // A row given NoData stores nothing, and GetItemData then reads it as 0.
    if (data != NoData)
        item->setData(0, Qt::UserRole, static_cast<qlonglong>(data));
    // A row past the end appends: row 50 in a list of 3 becomes row 3.
    insertTopLevelItem(std::min(row, topLevelItemCount()), item);
    return 1;
}

int WvListCtrl::GetItemCount() const
{
    return topLevelItemCount();
}

CString WvListCtrl::GetItemText(int row, int subItem) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? CString(item->text(subItem).toStdString()) : CString();
}

long WvListCtrl::GetItemData(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

int WvListCtrl::SetItemData(int row, long data)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return 0;
    item->setData(0, Qt::UserRole, static_cast<qlonglong>(data));
    return 1;
}

int WvListCtrl::GetItemImage(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    const QVariant image = item ? item->data(0, ImageRole) : QVariant();
    return image.isValid() ? image.toInt() : -1;
}

QList<int> WvListCtrl::SelectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (topLevelItem(row)->isSelected())
            rows.append(row);
    return rows;
}

int WvListCtrl::DeleteSelectedAllItem()
{
    const QList<int> rows = SelectedRows();
    // Deleting from the bottom keeps the remaining row numbers valid. With rows 1 and 3 selected,
    // removing 1 first would shift the old row 4 into place 3. Taking an item hands over its
    // ownership, hence the delete.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        delete takeTopLevelItem(*row);
    return static_cast<int>(rows.size());
}

int WvListCtrl::Find(long data) const
{
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (GetItemData(row) == data)
            return row;
    return -1;
}

unsigned long WvListCtrl::GetSelectedItemData(int* row) const
{
    const QList<int> rows = SelectedRows();
    // row is left untouched when nothing is selected, which lets a caller tell this 0 from a
    // selected row whose data is 0.
    if (rows.isEmpty())
        return 0;
    if (row)
        *row = rows.first();
    return static_cast<unsigned long>(GetItemData(rows.first()));
}

int WvListCtrl::GetSelectedItemData(CPtrArray& out) const
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return 0;
    // Rows whose data is 0 are passed over, so fewer entries than selected rows may be added.
    for (int row : rows)
        if (const long data = GetItemData(row))
            out.Add(reinterpret_cast<void*>(static_cast<intptr_t>(data)));
    return static_cast<int>(out.GetSize());
}

int WvListCtrl::GetSelectedItemIndex(CDWordArray& out) const
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return 0;
    for (int row : rows)
        out.Add(static_cast<DWORD>(row));
    return static_cast<int>(out.GetSize());
}

int WvListCtrl::GetSelectedItemString(int subItem, CStringArray& out) const
{
    const QList<int> rows = SelectedRows();
    for (int row : rows)
        out.Add(GetItemText(row, subItem));
    return static_cast<int>(rows.size());
}

CString WvListCtrl::GetSelectedItemString(int subItem, int* row) const
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return CString();
    if (row)
        *row = rows.first();
    return GetItemText(rows.first(), subItem);
}
