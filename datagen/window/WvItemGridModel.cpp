/*
 * Presents one item's values to Qt's views without copying them: each request for a cell goes
 * straight to the item, and an edit is written straight back. SetData chooses the item and resets
 * the views, while Reload only has them read the same item again.
 */
#include "WvItemGridModel.h"

#include "WvHdfEos/WvHdfData.h"

// The item is borrowed and must outlive its use here; null gives an empty table.
void WvItemGridModel::SetData(WvHdfData* data)
{
    beginResetModel();
    m_data = data;
    endResetModel();
}

void WvItemGridModel::Reload()
{
    // An empty table has no first or last cell to name in the signal.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int WvItemGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_data ? 0 : static_cast<int>(m_data->GetDataDim().cy);
}

int WvItemGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_data ? 0 : static_cast<int>(m_data->GetDataDim().cx);
}

QVariant WvItemGridModel::data(const QModelIndex& index, int role) const
{
    if (!m_data || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return QString::fromUtf8(m_data->GetData(index.column(), index.row()).GetString());
}

bool WvItemGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_data || !index.isValid() || role != Qt::EditRole)
        return false;
    // A text the item refuses leaves the cell unchanged and sends no signal.
    if (!m_data->SetData(index.column(), index.row(), CString(value.toString().toUtf8().constData())))
        return false;
    emit dataChanged(index, index);
    // Sent for edits only; Reload emits dataChanged alone, so listeners can tell the two apart.
    emit Edited();
    return true;
}

// Columns of a compound item carry its field names, blank beyond them.
QVariant WvItemGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && m_data && m_data->GetKind() == WvHdfData::kCompound)
        return QString::fromUtf8(m_data->GetFieldName(section).GetString());
    return QString::number(section);
}

Qt::ItemFlags WvItemGridModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}
