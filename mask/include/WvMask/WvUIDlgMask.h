// "Mask Setting": which mask classes an image shows (coast line, cloud,
// land; the turbid-water row is hidden), in which colour and transparency,
// and how wide the coast line is drawn. OK stores the choices into the
// item's mask settings, then loads, one step after another under a
// progress dialog, the coast lines when they are drawn and not loaded yet
// and the mask bytes when cloud or land is drawn; the dialog closes with
// OK after the last step. GetMask hands the mask bytes to the caller.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"
#include "WvDataSet/WvGshhs.h"
#include "WvCommonCtrl/WvJobRunner.h"

#include "platform/afx.h"

#include <QString>

#include <array>
#include <deque>
#include <memory>

class CColorPicker;
class QCheckBox;
class QLineEdit;
class QSlider;
class WvDataParmMaskConfig;
class WvObjectTreeItem;
class WvUITALVOption;

// The exchanged values: per class its draw flag, colour and transparency
// (0 opaque .. 1 invisible), and the coast line's width.
struct WvMaskDialogData {
    static constexpr int kClasses = 4;
    std::array<int, kClasses> draw{};
    std::array<COLORREF, kClasses> colour{};
    std::array<float, kClasses> transparency{};
    int coastlineSize = 1;
};

class WvUIDlgMask : public WvDataDialog<WvMaskDialogData> {
public:
    // None is owned; the item's mask settings are edited in place.
    WvUIDlgMask(WvObjectTreeItem* item, WvUITALVOption* option, WvGshhs* coast, QWidget* parent = nullptr);
    ~WvUIDlgMask() override;

    // The mask bytes the last step read, or null; the caller frees them as
    // an array.
    unsigned char* GetMask();
    unsigned char GetCoastlineSize() const;

    void SetData(const WvMaskDialogData& data) override;
    WvMaskDialogData GetData() const override;
    // The line size outside 1 .. 255.
    QString Validate(const WvMaskDialogData& data) const override;

    // A transparency as typed: a number clamped to 0 .. 1 (0 for no number).
    static float ClampTransparency(const QString& text);

    static constexpr const char* kCoastFile = WvGshhs::kShorelineFile;

protected:
    bool OnAccepted(const WvMaskDialogData& data) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Step {
        std::unique_ptr<WvProcessGUI> process;
        CString name;
        WvJobRunner::Reaction onEnd;
    };
    struct ClassRow {
        QCheckBox* draw;
        CColorPicker* colour;
        QSlider* slider;
        QLineEdit* transparency;
    };

    void BuildRows();
    void DisableCloudWithoutAMask();
    // Starts the first queued step under a new progress dialog; false when
    // none is queued.
    bool StartStep();
    void OnStepEnded();
    void SetTransparencyText(int k, float value);

    WvObjectTreeItem* m_pItem;
    WvUITALVOption* m_pOption;
    WvGshhs* m_pCoast;
    WvDataParmMaskConfig* m_pConfig;
    std::array<ClassRow, WvMaskDialogData::kClasses> m_rows{};
    QLineEdit* m_editLineSize = nullptr;
    std::deque<Step> m_steps;
    int m_nStepCount = 0;
    CString m_strStepError;  // the running step's last error, said if it fails
    unsigned char* m_pMask = nullptr;
    unsigned char m_nCoastlineSize = 1;
    // Last: a step still running ends before the coast lines it fills.
    WvJobRunner m_runner{this};
};
