// The data-set tree: one root a file ("[n]name", the file's reader as its
// data), under it the file's nodes with their NOVUDataTreeItem. Clicks and
// popup commands become requests to the main frame (signals handled before
// the emit returns).
#pragma once

#include "NOVUDataTreeItem.h"

#include "platform/wintypes.h"

#include <QTreeWidget>

#include <memory>
#include <vector>

class QMenu;

// The requests the tree makes of the main frame.
enum : UINT {
    ID_NOVU_PROPERTY = 32917,
    ID_NOVU_VIEW = 32918,
    ID_NOVU_DATASET_CLOSE = 32929,
};

class NOVUTreeControl : public QTreeWidget {
    Q_OBJECT
public:
    explicit NOVUTreeControl(QWidget* parent = nullptr);

    // Appends the file's root and every node under it, recursively; each
    // node's item is appended to items. Returns the root.
    QTreeWidgetItem* InsertDataSet(NOVUDataSet* dataSet, const CString& fileName,
                                   std::vector<std::unique_ptr<NOVUDataTreeItem>>& items);
    // The image of a node: 1 a group, 2 + dimensions a data layer, 2 another item.
    static int ImageOf(const NOVUDataParm& node);
    static int ImageOf(const QTreeWidgetItem* item);
    // The item's tree item; null for a file's root.
    static NOVUDataTreeItem* TreeItemOf(const QTreeWidgetItem* item);
    // The file's reader of a root item; null for node items.
    static NOVUDataSet* DataSetOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* FindRoot(const NOVUDataSet* dataSet) const;

    // Depth-first below the roots; selects and returns the first item of
    // node, or null.
    QTreeWidgetItem* FindAndSelect(const NOVUDataTreeItem* node);

    QTreeWidgetItem* GetCurrentItem() const { return m_pCurrent; }
    void SetCurrentItem(QTreeWidgetItem* item) { m_pCurrent = item; }
    // The popup of the current item by its image, or null (group nodes,
    // nothing hit). The menu is the tree's child; the caller deletes it.
    QMenu* CreatePopup();

    // The popup commands on the current item.
    void OnDataSetClose();
    void OnView() { SendItemCommand(ID_NOVU_VIEW); }
    void OnProperty() { SendItemCommand(ID_NOVU_PROPERTY); }
    void OnWindowClose();

signals:
    void HeaderCommand(UINT command, NOVUDataSet* dataSet);
    void ItemCommand(UINT command, NOVUDataTreeItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void AddNode(QTreeWidgetItem* parent, NOVUDataSet* dataSet, NOVUDataParm* node,
                 std::vector<std::unique_ptr<NOVUDataTreeItem>>& items);
    void SendItemCommand(UINT command);

    QTreeWidgetItem* m_pCurrent = nullptr;
};
