// The time compositor's main window: the image view in the centre, the
// "Animation Toolbar" at the top, "File List" at the left with
// "Navigation" beside it, and the command table.
#pragma once

#include "WvToolCommon/WvToolMainFrame.h"

class WvUICompositeTimeView;
class WvUINavigation;
class WvUIViewFile;
class WvUIViewTool;
class WvViewBar;

class WvUICompositeTimeMainFrame : public WvToolMainFrame {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Combine Time-series/Animation Tool for TALV";
    static constexpr int kMinWidth = 800;
    static constexpr int kMinHeight = 500;

    explicit WvUICompositeTimeMainFrame(QWidget* parent = nullptr);
    ~WvUICompositeTimeMainFrame() override;

    WvUICompositeTimeView* GetView() const { return m_pView; }
    WvUIViewFile* GetFilePane() const { return m_pFilePane; }
    WvUIViewTool* GetToolPane() const { return m_pToolPane; }
    WvViewBar* GetToolBar() const { return m_pToolBar; }
    WvViewBar* GetFileBar() const { return m_pFileBar; }
    WvViewBar* GetNavigationBar() const { return m_pNavigationBar; }
    WvUINavigation* GetNavigationView() const { return m_pNavigation; }

private:
    std::vector<WvCommand> CreateCommands();

    WvUICompositeTimeView* m_pView;
    WvUIViewFile* m_pFilePane;
    WvUIViewTool* m_pToolPane;
    WvViewBar* m_pToolBar;
    WvViewBar* m_pFileBar;
    WvViewBar* m_pNavigationBar;
    WvUINavigation* m_pNavigation;
};
