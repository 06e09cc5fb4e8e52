// "Make Animation Frames": the files (ticked) and the band whose frames are
// made; "Make" draws the band of each ticked file in turn in the image
// loader and appends each frame to the view's frames as it arrives, then
// closes. Cancel keeps the frames made so far, each with its own name.
#pragma once

#include "WvAnimationFrame.h"

#include "WvCommonCtrl/WvDataDialog.h"
#include "WvCommonCtrl/WvJobRunner.h"

#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class WvTickList;
class WvUIDataHeaderManager;

// The entered values: the ticked file rows and the count shown beside them,
// the band's row, and the frame size by ratio (percent) or in pixels.
struct WvMakeAnimationFrameData {
    std::vector<int> fileRows;
    int selectedCount = 0;
    int band = -1;
    bool byRatio = true;
    int ratio = 100;
    int width = 0;
    int height = 0;
};

class WvUIDlgMakeAnimationFrame : public WvDataDialog<WvMakeAnimationFrameData> {
    Q_OBJECT
public:
    static constexpr int kMinRatio = 5;
    static constexpr int kMaxRatio = 100;

    // files, frames: the view's, not owned.
    WvUIDlgMakeAnimationFrame(WvUIDataHeaderManager* files, std::vector<WvAnimationFrame>* frames,
                              QWidget* parent = nullptr);
    ~WvUIDlgMakeAnimationFrame() override;

    // The ratio and the band name of the frames.
    void GetData(float* ratio, CString* band) const;
    // "Make": the checks, then the loaders one after another.
    void OnMake();
    int GetQueuedCount() const { return m_runner.GetCount(); }

    WvTickList* GetFileList() const { return m_pFiles; }
    QComboBox* GetBandCombo() const { return m_pBand; }

    // The frame name of band of file row (counted from 0).
    static CString FrameName(int row, const CString& file, const CString& band);

    void SetData(const WvMakeAnimationFrameData& data) override;
    WvMakeAnimationFrameData GetData() const override;
    // A file ticked and counted.
    QString Validate(const WvMakeAnimationFrameData& data) const override;

protected:
    void ShowMessage(const QString& text) override;
    // The loaders of the ticked files' band, one after another.
    bool OnAccepted(const WvMakeAnimationFrameData& data) override;

private:
    // The names a loader's frame gets.
    struct Pending {
        CString name;
        CString file;
        WvObjectTreeItem* item = nullptr;
    };
    void OnFrameDrawn(WvProcessGUI* loader);
    void SetSizeMode(bool byRatio);

    WvUIDataHeaderManager* m_pHeaders;
    std::vector<WvAnimationFrame>* m_pFrames;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CString m_strBand;
    std::map<const WvProcessGUI*, Pending> m_pending;
    WvTickList* m_pFiles;
    QCheckBox* m_pAll;
    QLineEdit* m_pCount;
    QComboBox* m_pBand;
    QRadioButton* m_pByRatio;
    QRadioButton* m_pBySize;
    QSpinBox* m_pRatio;
    QLineEdit* m_pWidth;
    QLineEdit* m_pHeight;
    // Last: the loaders still queued or running end before their names go.
    WvJobRunner m_runner{this};
};
