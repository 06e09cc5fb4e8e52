// The progress window of the interactive programs: a text line and a bar
// that follow a worker process, or, in animation mode, a turning picture
// for work whose length cannot be measured.
//
// The dialog never talks to the process. Its owner (the object that gets
// the process's WM_WORK_STAT; for a window, its WvJobRunner) drives it, in
// this order:
//   1. progress = new WvUIProgress(nullptr, animated, title);
//      progress->Create(window);
//   2. SetTotal(100), optionally SetTitle, SetInfo(waiting text), StartAuto;
//   3. progress->show(); start the process;
//   4. WM_WORK_STAT 2: SetInfo(job->GetErrorMessage(), job->GetProgress());
//      WM_WORK_STAT 1: SetInfo(job->GetErrorMessage()) if wanted;
//   5. WM_WORK_STAT 0: take the results, StopAuto, delete the dialog,
//      delete the process;
//   6. with a Stop request: on StopRequested ask the process to stop; the
//      dialog stays until step 5.
// The user cannot close it: Esc and a close request are refused, and its
// frame is its own, a title bar without buttons under any window manager.
// It stays enabled when its owner's window is disabled.
#pragma once

#include "platform/afx.h"

#include <QBasicTimer>
#include <QDialog>
#include <QImage>

class QLabel;
class QProgressBar;
class QPushButton;

class WvUIProgress : public QDialog {
    Q_OBJECT

public:
    // Makes no window of its own yet: Create does.
    explicit WvUIProgress(QWidget* parent = nullptr, int animated = FALSE, CString title = CString());
    ~WvUIProgress() override;

    // Builds the hidden dialog over the owner window. With showStop set, a
    // Stop button asks the owner once, through StopRequested, to stop the
    // work (stopMessage, wParam and lParam are handed back as given).
    virtual BOOL Create(QWidget* owner, int showStop = FALSE, UINT stopMessage = 0, UINT wParam = 0,
                        LONG lParam = 0);

    void SetTitle(CString title);
    // Start 0, end and range total.
    void SetTotal(float total);
    void SetStartEnd(float start, float end);
    // The bar to (value - start) / range x 100, the text refreshed.
    void SetCurrent(float value);
    void SetInfo(CString text, float value);
    // The text alone; the bar stays.
    void SetInfo(CString text);
    // Animation on, a frame every 500 ms.
    void StartAuto();
    // The frames stop; the last one stays on screen.
    void StopAuto();
    // Draws the next frame of the strip into target; nothing without it.
    void PlayAnimate(QPainter& painter, const QRect& target);

    // Esc and a close request end here: they do nothing.
    void reject() override;

signals:
    // The Stop button's request, posted to the owner (delivered after the
    // click has returned), at most once.
    void StopRequested(UINT message, UINT wParam, LONG lParam);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void OnInitDialog();
    void OnStop();
    void NextFrame();
    // Where the animation frame stands: under the title bar, centred.
    QRect AnimationRect() const;
    // The animated window: one frame high under its title, the title whole.
    void FitAnimation();
    void ShowPosition(float value);
    void UpdateData();
    void HoldPaint();
    void ReleasePaint();

    QLabel* m_ctrlCaption = nullptr;
    QProgressBar* m_ctrlProgress = nullptr;
    QLabel* m_ctrlInfo = nullptr;
    QPushButton* m_ctrlStop = nullptr;
    CString m_strTitle;
    CString m_strInfo;
    QWidget* m_pOwner = nullptr;
    float m_fRange = 0.0f;
    float m_fCurrent = 0.0f;
    float m_fStart = 0.0f;
    float m_fEnd = 0.0f;
    BOOL m_bAnimate;
    QBasicTimer m_timer;
    QBasicTimer m_paintHeld;  // runs for a frame after bar or text was let paint
    BOOL m_bShowStop = FALSE;
    UINT m_uStopMessage = 0;
    UINT m_uStopWParam = 0;
    LONG m_lStopLParam = 0;
    QImage m_animation;
    QImage m_frame;  // the frame on screen
    int m_nFrame = 0;
    int m_nFrames = 0;
};
