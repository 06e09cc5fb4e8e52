// The area compositor's main window: the canvas in the centre, "Band
// Select" at the left, "Area Information" and "File Description" side by
// side at the bottom, and the command table. It does not close while the
// canvas has a worker job queued or running.
#pragma once

#include "WvToolCommon/WvToolMainFrame.h"

class WvUICompositeAreaView;
class WvUIViewArea;
class WvUIViewBand;
class WvUIViewFileInfo;

class WvUICompositeAreaMainFrame : public WvToolMainFrame {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "WvCompositeAreaTool";
    static constexpr int kMinHeight = 600;

    explicit WvUICompositeAreaMainFrame(QWidget* parent = nullptr);
    ~WvUICompositeAreaMainFrame() override;

    WvUICompositeAreaView* GetView() const { return m_pView; }
    WvUIViewArea* GetAreaView() const { return m_pAreaView; }
    WvUIViewBand* GetBandView() const { return m_pBandView; }
    WvUIViewFileInfo* GetFileInfoView() const { return m_pFileView; }
    // Closing is allowed only while Exit is: no worker job queued or running.
    bool IsCloseAllowed() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The band pane takes half the frame's width and height at every size.
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<WvCommand> CreateCommands();

    WvUICompositeAreaView* m_pView;
    WvUIViewArea* m_pAreaView;
    WvUIViewBand* m_pBandView;
    WvUIViewFileInfo* m_pFileView;
};
