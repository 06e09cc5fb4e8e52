// The toolbar's commands, the playback of the animation frames and the
// frame dialogs.
#include "WvUICompositeTimeView.h"

#include "WvUIAniFrameInfo.h"
#include "WvUIDlgMakeAnimationFrame.h"
#include "WvUIViewTool.h"

#include <QTimerEvent>

void WvUICompositeTimeView::SetToolPane(WvUIViewTool* pane)
{
    m_pToolPane = pane;
    if (!pane)
        return;
    connect(pane, &WvUIViewTool::ToolCommand, this, &WvUICompositeTimeView::OnToolCommand);
    // Files may have been added before the pane was attached, so its buttons are matched to the
    // present count at once.
    pane->EnableTools(GetFileCount());
}

void WvUICompositeTimeView::OnToolCommand(int code, int value)
{
    using C = WvAnimationCommand;
    switch (code) {
    // Only stored: DoAnimation passes the flag along with each command, so a change counts from
    // the next step, even during playback.
    case WvUIViewTool::Repeat: m_bRepeat = value != 0; break;
    case WvUIViewTool::Interval:
        // The toolbar gives seconds and the timer wants milliseconds: 3 becomes 3000, the value
        // m_nInterval starts with. It is stored before the command, because DoAnimation starts the
        // timer with it.
        m_nInterval = value * 1000;
        DoAnimation(C::Interval);
        break;
    case WvUIViewTool::First: DoAnimation(C::First); break;
    case WvUIViewTool::Prev: DoAnimation(C::Prev); break;
    case WvUIViewTool::Play: DoAnimation(C::Play); break;
    case WvUIViewTool::Stop: DoAnimation(C::Stop); break;
    case WvUIViewTool::Pause: DoAnimation(C::Pause); break;
    case WvUIViewTool::Next: DoAnimation(C::Next); break;
    case WvUIViewTool::Last: DoAnimation(C::Last); break;
    case WvUIViewTool::ZoomIn: OnZoomIn(); break;
    case WvUIViewTool::ZoomOut: OnZoomOut(); break;
    case WvUIViewTool::ZoomFit: OnZoomFit(); break;
    case WvUIViewTool::Zoom100: OnZoom100(); break;
    case WvUIViewTool::AddFiles: OnFileAdd(); break;
    case WvUIViewTool::RunComposite: OnRunComposite(); break;
    case WvUIViewTool::MakeFrames: OnMakeAnimationFrames(); break;
    case WvUIViewTool::CompositeOption: OnCompositeOption(); break;
    case WvUIViewTool::About: emit AboutRequested(); break;
    case WvUIViewTool::HelpContents: OnHelpContents(); break;
    case WvUIViewTool::DisplaySetting: OnDisplaySetting(); break;
    case WvUIViewTool::FileInformation: OnFileInformation(); break;
    case WvUIViewTool::FrameInformation: OnFrameInformation(); break;
    case WvUIViewTool::SelectMode: SetMouseMode(ModeSelection); break;
    case WvUIViewTool::ScrollMode: SetMouseMode(ModeScroll); break;
    case WvUIViewTool::ColorScale: OnColorScale(); break;
    case WvUIViewTool::ZoomRange: SetMouseMode(ModeZoomRange); break;
    default: break;
    }
}

// ApplyAnimationCommand works out the next state and this method carries it out. The new state is
// stored before the repaint, since Source() and Draw() choose the frame from m_anim.
void WvUICompositeTimeView::DoAnimation(WvAnimationCommand command)
{
    const WvAnimationStep step =
        ApplyAnimationCommand(m_anim, command, static_cast<int>(m_frames.size()), m_bRepeat);
    m_anim = step.state;
    // There are three outcomes: a restart begins a full new interval, a state without a timer
    // stops it, and otherwise a running timer keeps its beat undisturbed.
    if (step.restartTimer)
        m_timer.start(m_nInterval, this);
    else if (!m_anim.timer)
        m_timer.stop();
    // The pane is told only when its play state differs, so an ordinary timer tick does not set it
    // again.
    if (m_pToolPane && m_pToolPane->IsPlaying() != m_anim.playing)
        m_pToolPane->SetPlayState(m_anim.playing);
    if (step.repaint)
        Repaint();
    // The frame under a still cursor changed: so does its value.
    RefreshReadOut();
    emit StateChanged();
}

void WvUICompositeTimeView::timerEvent(QTimerEvent* event)
{
    // Each tick is a plain Next, the same step as the toolbar button. Other timers belong to the
    // scroll area and are passed on.
    if (event->timerId() == m_timer.timerId())
        DoAnimation(WvAnimationCommand::Next);
    else
        QAbstractScrollArea::timerEvent(event);
}

// A new set replaces the frames; it plays from its first frame when made.
void WvUICompositeTimeView::OnMakeAnimationFrames()
{
    if (!HasFile())
        return;
    // The dialog works directly on m_frames and timers still fire while it is open, so playback
    // must stop first or a tick could step through frames being replaced.
    StopAnimation();
    WvUIDlgMakeAnimationFrame dialog(m_pFiles.get(), &m_frames);
    const int result = dialog.exec();
    float ratio = 100.0f;
    CString band;
    dialog.GetData(&ratio, &band);
    // Set once "Make" ran: the band of the frames there are now.
    if (!band.IsEmpty())
        m_strFrameBand = band;
    if (m_pToolPane)
        m_pToolPane->EnableFrameInfo(HasFrames());
    // Leaving without OK does not mean nothing changed: the dialog may already have rebuilt the
    // frames, hence the repaint here too.
    if (result != QDialog::Accepted || m_frames.empty()) {
        Repaint();
        emit StateChanged();
        return;
    }
    // The old index belonged to the replaced set and could lie past the end of a shorter one, so
    // it is put before the first frame.
    m_anim.index = -1;
    DoAnimation(WvAnimationCommand::Play);
    DoAnimation(WvAnimationCommand::First);
}

void WvUICompositeTimeView::OnFrameInformation()
{
    if (m_frames.empty())
        return;
    QStringList files;
    for (const WvAnimationFrame& frame : m_frames)
        files << QString::fromUtf8(frame.file.GetString());
    // The first frame's size stands for the whole set, and is shown as 0 by 0 when that frame has
    // no picture.
    const WvDCMain* first = m_frames.front().image.get();
    WvUIAniFrameInfo dialog(this);
    dialog.SetData(m_strFrameBand, files, first ? first->GetRect().Width() : 0, first ? first->GetRect().Height() : 0);
    dialog.exec();
}
