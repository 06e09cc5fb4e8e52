/*
 * Works out the next playback state from the current one and a command, without touching a timer
 * or widget. A table row says what the command does to each part of the state;
 * ApplyAnimationCommand looks it up, moves the index, then sets the flags and the timer state. The
 * caller keeps the returned state, passes it in with the next command, and acts on the step's
 * restart and repaint flags.
 */
#include "WvAnimationPlayer.h"

namespace {

enum class Index { Keep, Zero, Back, Forward, End };
enum class Flag { Keep, On, Off };
enum class Timer { Keep, Start, Kill, StartIfShown };

struct Rule {
    WvAnimationCommand command;
    bool needsFrames;
    Index index;
    Flag display;
    Timer timer;
    Flag playing;
    bool repaint;
};

// One row a command.
constexpr Rule kRules[] = {
    {WvAnimationCommand::First, true, Index::Zero, Flag::On, Timer::Keep, Flag::Keep, true},
    {WvAnimationCommand::Prev, true, Index::Back, Flag::On, Timer::Keep, Flag::Keep, true},
    {WvAnimationCommand::Play, false, Index::Keep, Flag::On, Timer::Start, Flag::On, false},
    {WvAnimationCommand::Stop, false, Index::Zero, Flag::Off, Timer::Kill, Flag::Off, true},
    {WvAnimationCommand::Pause, false, Index::Keep, Flag::Off, Timer::Kill, Flag::Off, true},
    {WvAnimationCommand::Next, true, Index::Forward, Flag::Keep, Timer::Keep, Flag::Keep, true},
    {WvAnimationCommand::Last, true, Index::End, Flag::Off, Timer::Keep, Flag::Off, true},
    {WvAnimationCommand::Interval, false, Index::Keep, Flag::Keep, Timer::StartIfShown, Flag::Keep, false},
};

bool Set(Flag flag, bool old) { return flag == Flag::Keep ? old : flag == Flag::On; }

}  // namespace

WvAnimationStep ApplyAnimationCommand(const WvAnimationState& state, WvAnimationCommand command, int frames,
                                      bool repeat)
{
    WvAnimationStep step{state, false, false};
    const Rule* rule = nullptr;
    for (const Rule& r : kRules)
        if (r.command == command)
            rule = &r;
    // An index move without frames returns the state unchanged and asks for neither a repaint nor
    // a restart, so the arithmetic below can count on at least one frame.
    if (rule == nullptr || (rule->needsFrames && frames <= 0))
        return step;
    WvAnimationState& s = step.state;
    bool runEnded = false;
    switch (rule->index) {
    case Index::Keep: break;
    case Index::Zero: s.index = 0; break;
    // Wraps to the last frame: with 5 frames, index 0 or the initial -1 gives 4, and so does the 5
    // that Last leaves.
    case Index::Back: s.index = s.index - 1 < 0 ? frames - 1 : s.index - 1; break;
    case Index::End: s.index = frames; break;
    case Index::Forward:
        s.index = s.index + 1;
        // With 5 frames, 4 becomes 5 and wraps to 0; after Last, 5 becomes 6 and wraps as well.
        // From -1 the first step shows frame 0.
        if (s.index >= frames) {
            s.index = 0;
            runEnded = !repeat;
        }
        break;
    }
    s.display = Set(rule->display, s.display);
    s.playing = Set(rule->playing, s.playing);
    switch (rule->timer) {
    case Timer::Keep: break;
    case Timer::Start: s.timer = step.restartTimer = true; break;
    case Timer::Kill: s.timer = false; break;
    case Timer::StartIfShown:
        if (s.display)
            s.timer = step.restartTimer = true;
        break;
    }
    // A run without repeat ends after the last frame: the loaded image again.
    if (runEnded)
        s.timer = s.display = s.playing = false;
    step.repaint = rule->repaint;
    return step;
}
