// The values of one item as a table model: cell (row r, column c) is value
// (column c, row r) of the item, read from the item's blocks when the view
// asks for it. Nothing is stored per cell.
#pragma once

#include <QAbstractTableModel>

class WvHdfData;

class WvItemGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit WvItemGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void SetData(WvHdfData* data);
    WvHdfData* Data() const { return m_data; }
    // All cells changed (a fill or a load).
    void Reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A cell took a new value through an edit.
    void Edited();

private:
    WvHdfData* m_data = nullptr;
};
