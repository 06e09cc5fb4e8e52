// The "DataSet" bar: the docked pane at the left of the main window that
// holds the tree of opened files.
#pragma once

#include "WvCommonCtrl/WvControlBarG.h"

class WvMainTreeCtrl;

class WvMainCtrlBar : public WvControlBarG {
    Q_OBJECT
public:
    explicit WvMainCtrlBar(QMainWindow* frame);
    WvMainTreeCtrl* Tree() const { return m_tree; }

private:
    WvMainTreeCtrl* m_tree;
};
