// The "Animation Toolbar" pane: a button per view command and per playback
// step, the interval combo and "Repeat". Every control asks the view for
// its command (ToolCommand, code and argument).
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QToolButton;

class WvUIViewTool : public QWidget {
    Q_OBJECT
public:
    // The command codes.
    enum Code {
        Repeat = 0, Interval, First, Prev, Play, Stop, Pause, Next, Last,
        ZoomIn, ZoomOut, ZoomFit, Zoom100, AddFiles, RunComposite, MakeFrames, CompositeOption, About,
        HelpContents, DisplaySetting, FileInformation, FrameInformation, SelectMode, ScrollMode, ColorScale,
        ZoomRange
    };

    explicit WvUIViewTool(QWidget* parent = nullptr);

    // The view and zoom buttons follow whether files are open; "R" is
    // enabled from two files on (and never disabled here).
    void EnableTools(int count);
    void EnableFrameInfo(bool enable);
    // The playing look of "▶"; playing enables the playback buttons.
    void SetPlayState(bool playing);
    bool IsPlaying() const { return m_bPlaying; }

    QToolButton* Button(int id) const;
    QComboBox* GetIntervalCombo() const { return m_pInterval; }
    QCheckBox* GetRepeat() const { return m_pRepeat; }

signals:
    void ToolCommand(int code, int value);

private:
    void OnPlay();

    bool m_bPlaying = false;
    QComboBox* m_pInterval;
    QCheckBox* m_pRepeat;
};
