// The area divider's main window: the image view in the centre, "Band
// Select" at the left, "Area Information" and "File Description" side by
// side at the bottom, and the command table.
#pragma once

#include "WvToolCommon/WvToolMainFrame.h"

class WvUIDividePartitionView;
class WvUIViewArea;
class WvUIViewBand;
class WvUIViewFileInfo;
class WvUINavigation;
class WvViewBar;

class WvUIDividePartitionMainFrame : public WvToolMainFrame {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "TALV Area Divider";

    explicit WvUIDividePartitionMainFrame(QWidget* parent = nullptr);
    ~WvUIDividePartitionMainFrame() override;

    WvUIDividePartitionView* GetView() const { return m_pView; }
    WvUIViewArea* GetAreaView() const { return m_pAreaView; }
    WvUIViewBand* GetBandView() const { return m_pBandView; }
    WvUIViewFileInfo* GetFileInfoView() const { return m_pFileView; }
    WvViewBar* GetNavigationBar() const { return m_pNavigationBar; }
    WvUINavigation* GetNavigationView() const { return m_pNavigation; }
    // Hides the navigation bar once, at start; 1.
    int HideNavigation();

private:
    std::vector<WvCommand> CreateCommands();
    void SetDocumentTitle(const QString& title);

    WvUIDividePartitionView* m_pView;
    WvUIViewArea* m_pAreaView;
    WvUIViewBand* m_pBandView;
    WvUIViewFileInfo* m_pFileView;
    WvViewBar* m_pNavigationBar;
    WvUINavigation* m_pNavigation;
};
