// The time compositor's main window: the image view in the centre, "File
// List" at the left with "Navigation" beside it, and the command table.
#pragma once

#include "WvToolCommon/WvToolMainFrame.h"

class WvUICompositeTimeView;
class WvUINavigation;
class WvUIViewFile;
class WvViewBar;

class WvUICompositeTimeMainFrame : public WvToolMainFrame {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Combine Time-series/Animation Tool for TALV";
    static constexpr int kMinWidth = 800;
    static constexpr int kMinHeight = 500;

    explicit WvUICompositeTimeMainFrame(QWidget* parent = nullptr);
    ~WvUICompositeTimeMainFrame() override;

    WvToolView* GetActiveToolView() const override;
    WvUICompositeTimeView* GetView() const { return m_pView; }
    WvUIViewFile* GetFilePane() const { return m_pFilePane; }
    WvViewBar* GetFileBar() const { return m_pFileBar; }
    WvViewBar* GetNavigationBar() const { return m_pNavigationBar; }
    WvUINavigation* GetNavigationView() const { return m_pNavigation; }

private:
    std::vector<WvCommand> CreateCommands();
    void OnAbout();

    WvUICompositeTimeView* m_pView;
    WvUIViewFile* m_pFilePane;
    WvViewBar* m_pFileBar;
    WvViewBar* m_pNavigationBar;
    WvUINavigation* m_pNavigation;
};
