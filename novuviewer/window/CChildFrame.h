// One layer window: a tab of the main frame holding the node's view and,
// under a drawing, the colour bar of the node's colour table.
#pragma once

#include <QMdiSubWindow>

class CNOVUChildView;
class NOVUDataTreeItem;

// The colour bar under a drawn layer: the node's colour table over its
// read range.
class NOVUColorBar : public QWidget {
public:
    explicit NOVUColorBar(QWidget* parent = nullptr);
    void SetNode(NOVUDataTreeItem* node) { m_pNode = node; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NOVUDataTreeItem* m_pNode = nullptr;
};

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit CChildFrame(QWidget* parent = nullptr);
    ~CChildFrame() override;

    // Hands the node to the view, which loads it.
    void SetNode(NOVUDataTreeItem* node);
    NOVUDataTreeItem* GetNode() const { return m_pNode; }
    CNOVUChildView* GetView() const { return m_pView; }
    NOVUColorBar* GetColorBar() const { return m_pColorBar; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    NOVUDataTreeItem* m_pNode = nullptr;
    CNOVUChildView* m_pView;
    NOVUColorBar* m_pColorBar;
};
