// The playback of the animation frames as one small state machine: the
// state (frame display, timer, the toolbar's playing flag, frame index)
// and, per command, one rule row saying what each part becomes.
#pragma once

enum class WvAnimationCommand { First, Prev, Play, Stop, Pause, Next, Last, Interval };

struct WvAnimationState {
    bool display = false;  // the view paints the current frame, not the loaded image
    bool timer = false;    // the frame timer runs
    bool playing = false;  // the toolbar shows the playing state
    int index = -1;        // current frame; n (one past the last) after "Last"

    bool operator==(const WvAnimationState&) const = default;
};

struct WvAnimationStep {
    WvAnimationState state;
    bool repaint = false;
    // The timer is started again (also when it ran already).
    bool restartTimer = false;
};

// The state after command with frames frames; repeat: the run wraps to the
// first frame instead of ending after the last. Commands that move between
// frames do nothing without frames.
WvAnimationStep ApplyAnimationCommand(const WvAnimationState& state, WvAnimationCommand command, int frames,
                                      bool repeat);
