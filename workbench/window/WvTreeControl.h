// The data-set tree: one root node per opened file titled "[n]name", one
// child per image of the file. The tree owns none of the objects its nodes
// stand for; it reacts to the mouse and its two popup menus and forwards
// every command to the main frame (HeaderCommand, ItemCommand) or to the
// window of an image (ItemWindowCommand), which the frame looks up and
// leaves alone when the image has none.
#pragma once

#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"

#include "platform/wintypes.h"

#include <QTreeWidget>

// Icons of the nodes.
enum WvTreeIcon { kIconImage = 0, kIconImageOpen = 1, kIconFile = 2 };

class WvTreeControl : public QTreeWidget {
    Q_OBJECT

public:
    explicit WvTreeControl(QWidget* parent = nullptr);
    ~WvTreeControl() override;

    // A root node for the file with one child per image (until the first
    // missing item), selected and expanded.
    QTreeWidgetItem* AddFileNode(WvUIDataHeader* header, const QString& title);
    // The node of an image; it becomes current and selected. Null when no
    // file node holds it.
    QTreeWidgetItem* SelectItemByData(WvObjectTreeItem* item);
    void SetNodeIcon(QTreeWidgetItem* node, WvTreeIcon icon);
    static WvTreeIcon NodeIcon(const QTreeWidgetItem* node);
    static WvUIDataHeader* HeaderOf(const QTreeWidgetItem* node);
    static WvObjectTreeItem* ItemOf(const QTreeWidgetItem* node);
    QTreeWidgetItem* CurrentNode() const { return m_current; }

    // The popup of a node as it would show (entries removed, disabled or
    // checked for that node); the caller owns it.
    QMenu* MakePopupMenu(QTreeWidgetItem* node);
    // A command of the popup menus on the current node.
    void OnCommand(UINT id);

signals:
    void HeaderCommand(UINT id, WvUIDataHeader* header);
    void ItemCommand(UINT id, WvObjectTreeItem* item);
    void ItemWindowCommand(UINT id, WvObjectTreeItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SetAllExpanded(bool expanded);

    QTreeWidgetItem* m_current = nullptr;
};
