// NOVUViewer's main window: the data-set tree docked at the left, one tab
// a layer window, the command table routing the layer commands to the
// active layer view, and the property window.
#pragma once

#include "NOVUDataTreeItem.h"

#include "WvCommonCtrl/WvMdiFrame.h"

#include "platform/wintypes.h"

#include <memory>
#include <string>
#include <vector>

class CChildFrame;
class CNOVUChildView;
class NOVUTreeControl;
class QLabel;
class WvControlBarG;
class WvDlgProperty;
class WvUITALVOption;

class CMainFrame : public WvMdiFrame {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Opens and lists the file; "Open Failed[name]" and 0 when it cannot be read.
    int OpenFile(const CString& path);

    // The tree's requests.
    void OnHeaderCommand(UINT command, NOVUDataSet* dataSet);
    void OnItemCommand(UINT command, NOVUDataTreeItem* item);
    // The tab strip's notice that another layer window became active.
    void OnChildActivated();
    void OnCloseAll();
    void SetStatusText(int pane, const QString& text);

    NOVUTreeControl* GetTree() const { return m_pTree; }
    WvControlBarG* GetDataSetBar() const { return m_pBar; }
    WvDlgProperty* GetPropertyWindow() const { return m_pProperty; }
    CChildFrame* ActiveChild() const;
    CNOVUChildView* ActiveLayerView() const;
    QLabel* GetStatusPane(int pane) const;
    int GetDataSetCount() const { return static_cast<int>(m_dataSets.size()); }
    // The paths of the opened files: no export may replace one.
    std::vector<std::string> OpenPaths() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::vector<WvCommand> CreateCommands();
    void OnOpen();
    void OnHelpContents();
    void OnOption();
    // Runs a command on the active layer view when there is one.
    template <class F>
    void OnView(F&& f);
    template <class F>
    bool ViewRule(F&& f) const;
    void CloseWindowsOf(const NOVUDataSet* dataSet);

    NOVUTreeControl* m_pTree;
    WvControlBarG* m_pBar;
    std::vector<std::unique_ptr<NOVUDataSet>> m_dataSets;
    int m_nOpenSequence = 0;
    std::unique_ptr<WvUITALVOption> m_pOption;
    std::vector<std::unique_ptr<NOVUDataTreeItem>> m_items;
    WvDlgProperty* m_pProperty;
    QLabel* m_panes[2];
};
