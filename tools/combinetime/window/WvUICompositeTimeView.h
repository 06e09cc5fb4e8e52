// The time compositor's image view: the product files of one kind, size and
// product set (a time series of one scene), one band of one of them drawn
// by the image-loading worker, zoomed and scrolled, the read-out of the
// pixel under the cursor, the composite options and the commands that
// open the composite, colour-scale, file-information and display dialogs.
#pragma once

#include "WvAnimationFrame.h"
#include "WvAnimationPlayer.h"

#include "WvToolCommon/WvToolImageLoad.h"
#include "WvToolCommon/WvToolImageView.h"

#include "WvCommonCtrl/WvUIDrawingObjectHelper.h"
#include "WvParm/WvDataParmComposite.h"

#include "platform/afx.h"

#include <QBasicTimer>

#include <memory>
#include <vector>

class WvDCMain;
class WvObjectTreeItem;
class WvUIDataHeader;
class WvUIDataHeaderManager;
class WvUITALVOption;
class WvUIViewFile;
class WvUIViewTool;

class WvUICompositeTimeView : public WvToolImageView {
    Q_OBJECT
public:
    // The file index of RemoveFile that removes every file.
    static constexpr int kAllFiles = -100;

    explicit WvUICompositeTimeView(QWidget* parent = nullptr);
    ~WvUICompositeTimeView() override;

    void SetFilePane(WvUIViewFile* pane);
    void SetToolPane(WvUIViewTool* pane);
    // The frame's folders, for the colour scale and the help page.
    void SetOption(WvUITALVOption* option) { m_pOption = option; }

    // ---- files ----
    // "&Add": the open dialog, then AddFile for each chosen path in order;
    // band 0 of the last file is shown and fitted when any was added.
    void OnFileAdd();
    // Adds the paths as the open dialog would; the number added.
    int AddFiles(const QStringList& paths);
    // Reads folder/name and keeps it when it matches the first file (the
    // message of the first difference otherwise); 1 when kept.
    BOOL AddFile(CString name, CString folder);
    // The first difference of header from the first file, shown; 1 when
    // there is none (also when no file is open).
    BOOL CheckDataSet(WvUIDataHeader* header);
    // Starts drawing band b of file f; 0 when there is no such file or band.
    BOOL LoadAndDisplay(int f, int b);
    // Removes file index (kAllFiles: every file).
    void RemoveFile(int index);

    // ---- mouse ----
    void SetMouseMode(int mode) override;

    // ---- dialogs ----
    void OnCompositeOption();
    void OnRunComposite();
    void OnColorScale();
    void OnFileInformation();
    void OnDisplaySetting();
    void OnHelpContents();

    // ---- animation ----
    // WM_TOOL_COMMAND: code of WvUIViewTool::Code, value its argument.
    void OnToolCommand(int code, int value);
    // One playback step; the timer, the toolbar and the picture follow.
    void DoAnimation(WvAnimationCommand command);
    void StopAnimation() { DoAnimation(WvAnimationCommand::Stop); }
    void OnMakeAnimationFrames();
    void OnFrameInformation();
    bool HasFrames() const { return !m_frames.empty(); }
    const WvAnimationState& GetAnimationState() const { return m_anim; }
    std::vector<WvAnimationFrame>& GetFrames() { return m_frames; }
    CString GetFrameBand() const { return m_strFrameBand; }
    int GetInterval() const { return m_nInterval; }
    bool IsTimerRunning() const { return m_timer.isActive(); }

    // ---- state ----
    WvUIDataHeaderManager* GetFiles() const { return m_pFiles.get(); }
    int GetFileCount() const;
    bool HasFile() const { return GetFileCount() > 0; }
    bool HasImage() const { return m_pImage != nullptr; }
    bool IsLoading() const { return m_pLoad->IsLoading(); }
    int GetCurrentFile() const { return m_nCurFile; }
    int GetCurrentBand() const { return m_nCurBand; }
    WvObjectTreeItem* GetCurrentItem() const { return m_pItem; }
    WvDataParmCT* GetCompositeOptions() { return &m_options; }
    const WvDCMain* GetImage() const { return m_pImage.get(); }
    // Client point to image pixel.
    CPoint ScreenToPixel(CPoint point) const { return ClientToPicture(point); }
    // The read-out of an image pixel of the picture on screen (the frame
    // shown while the frames play): "Invalid pos." outside the image.
    CString ReadOut(CPoint pixel) const;


signals:
    // The application's About command, asked for by a pane.
    void AboutRequested();

protected:
    WvDCMain* Picture() const override { return m_pImage.get(); }
    // The loaded image, else the frame on screen.
    WvDCMain* OriginPicture() const override;
    // The picture on screen with the drawing objects; the name of the frame
    // on screen into the status bar.
    std::unique_ptr<WvDCMain> Draw() override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    BOOL SetDisplayDC(WvDCMain* image);
    // The view after the last file, or the file on screen, went: no item,
    // no picture.
    void ClearImage();
    // After the last file went: the animation stops, the tools go grey.
    void EndWithoutFiles();
    void ForgetFrameItems(const WvUIDataHeader* header);
    // The read-out under the cursor again, when the picture under it changed.
    void RefreshReadOut();
    // The picture painted: the current frame with the frame display on
    // (null past the frames), else the loaded image.
    WvDCMain* Source() const;

    std::unique_ptr<WvUIDataHeaderManager> m_pFiles;
    WvUIViewFile* m_pFilePane = nullptr;
    WvDataParmCT m_options{1};
    std::unique_ptr<WvDCMain> m_pImage;
    // At most the one loading job; it ends before the view goes.
    std::unique_ptr<WvToolImageLoad> m_pLoad;
    int m_nOpenCount = 0;
    int m_nCurFile = -1;
    int m_nCurBand = -1;
    bool m_bFitAfterLoad = false;
    WvUIDrawingObjectHelper m_objects;
    // Belongs to its file: cleared when that file goes.
    WvObjectTreeItem* m_pItem = nullptr;
    WvUITALVOption* m_pOption = nullptr;
    WvUIViewTool* m_pToolPane = nullptr;
    std::vector<WvAnimationFrame> m_frames;
    CString m_strFrameBand;
    WvAnimationState m_anim;
    bool m_bRepeat = false;
    int m_nInterval = 3000;
    QBasicTimer m_timer;
    // Where the cursor last moved over the view.
    CPoint m_cursor{0, 0};
};
