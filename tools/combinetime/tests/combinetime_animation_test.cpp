// The animation: playback as a state table (every state of the view and
// what each command makes of it); frames made for the ticked files, frame
// k naming its own file also after an unticked file and after Cancel; the
// toolbar's buttons following the files; the frame-information texts.
#include "CombineTimeFixture.h"

#include "WvAnimationPlayer.h"
#include "WvTickList.h"
#include "WvUIAniFrameInfo.h"
#include "WvUIDlgMakeAnimationFrame.h"
#include "WvUIViewTool.h"

#include "WvCommonObj/WvUIDataHeader.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>

namespace timetest {
namespace {

using C = WvAnimationCommand;

// One row of the playback table: the state before, the command with the repeat setting, and the
// state and timer request expected after it.
struct PlaybackCase {
    const char* what;
    WvAnimationState from;
    C command;
    bool repeat;
    WvAnimationState to;  // display, timer, playing, index
    // Separate from to.timer: a timer that is already running may have to be started again, as
    // when the interval changes during play, although the state stays the same.
    bool restartTimer;
};

// Small enough that frame 2 is the last one and index 3 already lies past the end.
constexpr int kFrames = 3;
// Index 1 lies in the middle, so a step back (0), a step forward (2), a rewind (0) and a kept
// index can be told apart, except that the step back and the rewind differ in display.
constexpr WvAnimationState kImage{false, false, false, 1};      // the loaded image
// Stands on the last frame, so that one more step has to wrap.
constexpr WvAnimationState kFrame{true, false, false, 2};       // a frame, nothing runs
constexpr WvAnimationState kPlaying{true, true, true, 1};       // playing
// The index equals the frame count, so it names no frame; display is off while the timer still
// runs.
constexpr WvAnimationState kPastEnd{false, true, false, kFrames};  // ">>" while playing

// The index wraps at both ends: from frame 0 a step back gives 2, and from frame 2 a step forward
// gives 0. Without repeat the forward wrap also clears display, timer and playing; with repeat
// these keep their values, so past the end the display stays off. An interval restarts the timer
// only where a frame is displayed.
const PlaybackCase kCases[] = {
    {"image: << shows frame 0", kImage, C::First, false, {true, false, false, 0}, false},
    {"image: < shows the frame before", kImage, C::Prev, false, {true, false, false, 0}, false},
    {"image: play starts the timer", kImage, C::Play, false, {true, true, true, 1}, true},
    {"image: > only advances", kImage, C::Next, false, {false, false, false, 2}, false},
    {"image: >> goes past the end", kImage, C::Last, false, {false, false, false, kFrames}, false},
    {"image: stop rewinds", kImage, C::Stop, false, {false, false, false, 0}, false},
    {"image: an interval starts nothing", kImage, C::Interval, false, kImage, false},
    {"frame: > wraps and ends the run", kFrame, C::Next, false, {false, false, false, 0}, false},
    {"frame: > wraps with repeat", kFrame, C::Next, true, {true, false, false, 0}, false},
    {"frame: play starts the timer", kFrame, C::Play, false, {true, true, true, 2}, true},
    {"frame: stop shows the image", kFrame, C::Stop, false, {false, false, false, 0}, false},
    {"frame: >> shows the image", kFrame, C::Last, false, {false, false, false, kFrames}, false},
    {"frame: an interval starts the timer", kFrame, C::Interval, false, {true, true, false, 2}, true},
    {"frame 0: < shows the last", {true, false, false, 0}, C::Prev, false, {true, false, false, 2}, false},
    {"playing: a tick is >", kPlaying, C::Next, false, {true, true, true, 2}, false},
    {"playing: pause keeps the index", kPlaying, C::Pause, false, {false, false, false, 1}, false},
    {"playing: stop rewinds", kPlaying, C::Stop, false, {false, false, false, 0}, false},
    {"playing: an interval restarts the timer", kPlaying, C::Interval, false, kPlaying, true},
    {"playing: >> leaves the timer", kPlaying, C::Last, false, {false, true, false, kFrames}, false},
    {"playing: the last tick ends the run", {true, true, true, 2}, C::Next, false, {false, false, false, 0}, false},
    {"playing: the last tick wraps with repeat", {true, true, true, 2}, C::Next, true, {true, true, true, 0}, false},
    {"past the end: a tick wraps and stops", kPastEnd, C::Next, false, {false, false, false, 0}, false},
    {"past the end: a tick wraps with repeat", kPastEnd, C::Next, true, {false, true, false, 0}, false},
    {"past the end: << shows frames again", kPastEnd, C::First, false, {true, true, false, 0}, false},
    {"past the end: < shows the last frame", kPastEnd, C::Prev, false, {true, true, false, 2}, false},
    {"past the end: play restarts", kPastEnd, C::Play, false, {true, true, true, kFrames}, true},
    {"past the end: stop", kPastEnd, C::Stop, false, {false, false, false, 0}, false},
};

TEST(AnimationPlayback, EveryStateTakesEveryCommandAsTheTableSays)
{
    for (const PlaybackCase& c : kCases) {
        // The step is worked out from the arguments alone, so no window, timer or real frames are
        // needed here.
        const WvAnimationStep step = ApplyAnimationCommand(c.from, c.command, kFrames, c.repeat);
        EXPECT_EQ(step.state, c.to) << c.what << ": got display " << step.state.display << " timer "
                                    << step.state.timer << " playing " << step.state.playing << " index "
                                    << step.state.index;
        EXPECT_EQ(step.restartTimer, c.restartTimer) << c.what;
    }
    // Without frames the frame commands change nothing.
    for (C command : {C::First, C::Prev, C::Next, C::Last})
        EXPECT_EQ(ApplyAnimationCommand(kImage, command, 0, false).state, kImage);
}

// Adds to the main-window fixture a way to run the frame dialog from start to end, so each test
// only states which files, which band and whether to cancel.
class CombineTimeAnimationTest : public CombineTimeTest {
protected:
    // The file name without its folder, the form in which frames and dialogs show it.
    std::string Name(int f) const { return std::filesystem::path(File(f)).filename().string(); }
    // Runs the frame dialog: unticks the given rows, chooses band, then
    // either lets it finish or cancels it once the first frame is there.
    void Make(std::vector<int> untick, int band, bool cancel)
    {
        // The first callback opens the dialog and blocks in it; the second one operates it
        // meanwhile. The cast relies on this command opening just that dialog. Rows that are not
        // listed are expected to start ticked, on every run.
        guitest::RunModal([&] { View()->OnMakeAnimationFrames(); return 0; },
                          [&](QDialog* d) {
                              auto* dialog = static_cast<WvUIDlgMakeAnimationFrame*>(d);
                              for (int row : untick)
                                  dialog->GetFileList()->item(row)->setCheckState(Qt::Unchecked);
                              dialog->GetBandCombo()->setCurrentIndex(band);
                              d->findChild<QPushButton*>("IDOK")->click();
                              if (cancel) {
                                  // Waits for the first frame so that the cancel falls into a run
                                  // already under way. The second condition ends the wait if the
                                  // dialog has closed by itself.
                                  QTRY_VERIFY_WITH_TIMEOUT(!View()->GetFrames().empty() || !d->isVisible(), 10000);
                                  d->reject();
                              }
                          });
    }
};

// File 1 in the middle is unticked so that frame number and file row part ways: frame 1 belongs to
// file 2. Naming frames by their own number would fail here.
TEST_F(CombineTimeAnimationTest, FramesOfTheTickedFilesNameTheirOwnFiles)
{
    AddSeries();
    Make({1}, 1, false);
    // A reference, not a copy: the checks after the second run further down read the new frames
    // through it.
    std::vector<WvAnimationFrame>& frames = View()->GetFrames();
    ASSERT_EQ(frames.size(), 2u);
    // Item 1 of the header matches band index 1 chosen in the dialog.
    const CString band = View()->GetFiles()->GetHeader(0)->GetItemName(1);
    const struct {
        int row;
    } rows[] = {{0}, {2}};
    for (size_t k = 0; k < 2; ++k) {
        const int row = rows[k].row;
        EXPECT_EQ(frames[k].file.GetString(), Name(row));
        // The ordinal is the zero-based row in the file list, so frame 1 starts with "2nd-",
        // followed by the file name and the band in square brackets.
        EXPECT_EQ(std::string(frames[k].name.GetString()),
                  std::string(row == 0 ? "0th" : "2nd") + "-" + Name(row) + "[" + band.GetString() + "]");
        ASSERT_NE(frames[k].image, nullptr);
        // Full size: the frame is as wide as the product, 64 pixels.
        EXPECT_EQ(frames[k].image->GetRect().Width(), kWidth);
    }
    // Playing from frame 0; the status pane names it.
    EXPECT_EQ(View()->GetAnimationState(), (WvAnimationState{true, true, true, 0}));
    EXPECT_TRUE(View()->IsTimerRunning());
    EXPECT_TRUE(m_frame->GetToolPane()->IsPlaying());
    // Grabbing paints the view at once, so the frame has been drawn before the status text is
    // read.
    View()->grab();
    EXPECT_EQ(m_frame->GetStatusText(0), frames[0].name);

    // The information dialog shows the band, the files and frame 0's size.
    guitest::RunModal([&] { View()->OnFrameInformation(); return 0; },
                      [&](QDialog* d) {
                          auto* info = static_cast<WvUIAniFrameInfo*>(d);
                          EXPECT_EQ(d->findChild<QLineEdit*>("idc_1022")->text().toStdString(), band.GetString());
                          EXPECT_EQ(d->findChild<QLineEdit*>("idc_1024")->text(), QString::number(kWidth));
                          EXPECT_EQ(d->findChild<QLineEdit*>("idc_1025")->text(), QString::number(kHeight));
                          // The count is asserted first because item(1) would be null in a shorter
                          // list.
                          ASSERT_EQ(info->GetFileList()->count(), 2);
                          EXPECT_EQ(info->GetFileList()->item(1)->text().toStdString(), Name(2));
                          // Closes the dialog so that the modal call can return.
                          d->accept();
                      });

    // A 9-second step at once while playing.
    QComboBox* interval = m_frame->GetToolPane()->GetIntervalCombo();
    interval->setCurrentIndex(4);
    // Qt sends activated only for a choice by the user, not for setCurrentIndex, so the test sends
    // it itself.
    emit interval->activated(4);
    EXPECT_EQ(View()->GetInterval(), 9000);
    EXPECT_TRUE(View()->IsTimerRunning());
    m_frame->GetToolPane()->Button(1003)->click();
    // The click has to end both the timer and the display, so the loaded image is back.
    EXPECT_FALSE(View()->IsTimerRunning());
    EXPECT_FALSE(View()->GetAnimationState().display);

    // Making again replaces the frames, also with fewer.
    Make({0, 1}, 0, false);
    // One frame instead of two shows that the earlier frames were dropped and not appended to.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].file.GetString(), Name(2));
}

// How many frames exist when the cancel takes effect depends on timing, so the test accepts one to
// three and checks whichever were made.
TEST_F(CombineTimeAnimationTest, CancelKeepsEachFrameWithItsOwnNameAndDoesNotPlay)
{
    AddSeries();
    Make({}, 0, true);
    const std::vector<WvAnimationFrame>& frames = View()->GetFrames();
    ASSERT_GE(frames.size(), 1u);
    for (size_t k = 0; k < frames.size(); ++k) {
        // No file is unticked, so frame k must belong to file k.
        EXPECT_EQ(frames[k].file.GetString(), Name(static_cast<int>(k)));
        // The name opens with a three-character ordinal and a hyphen, such as "0th-", which puts
        // the file name at position 4.
        EXPECT_EQ(std::string(frames[k].name.GetString()).find(Name(static_cast<int>(k))), 4u);
    }
    // All three may be made before the cancel lands; then the run ended.
    if (frames.size() < 3) {
        EXPECT_FALSE(View()->GetAnimationState().display);
        EXPECT_FALSE(View()->IsTimerRunning());
    }
}

TEST_F(CombineTimeAnimationTest, ToolButtonsFollowTheFiles)
{
    WvUIViewTool* tools = m_frame->GetToolPane();
    // Both helpers return the ids that break the expectation. An empty string means success, and a
    // failure message lists the buttons at fault.
    auto enabled = [tools](std::initializer_list<int> ids) {
        std::string off;
        for (int id : ids)
            if (!tools->Button(id)->isEnabled())
                off += std::to_string(id) + " ";
        return off;
    };
    auto disabled = [tools](std::initializer_list<int> ids) {
        std::string on;
        for (int id : ids)
            if (tools->Button(id)->isEnabled())
                on += std::to_string(id) + " ";
        return on;
    };
    // Without files three buttons are usable and the other twenty are not, which together covers
    // all 23 of the pane.
    EXPECT_EQ(enabled({1024, 1028, 1029}), "");
    EXPECT_EQ(disabled({1025, 1026, 1027, 1032, 1033, 1034, 1035, 1020, 1021, 1022, 1023, 1036, 1030, 1031, 1000, 1001,
                        1002, 1003, 1004, 1005}),
              "");
    ASSERT_EQ(Add({File(0)}), 1);
    EXPECT_EQ(enabled({1026, 1027, 1030, 1031, 1033, 1034, 1035, 1036, 1020, 1021, 1022, 1023}), "");
    // One file is not enough for 1025, which needs the second file added below; 1032 stays off as
    // well.
    EXPECT_EQ(disabled({1025, 1032}), "");
    ASSERT_EQ(Add({File(1)}), 1);
    EXPECT_EQ(enabled({1025}), "");
    // Down to one file "R" stays; the run dialog refuses then.
    View()->RemoveFile(1);
    EXPECT_EQ(enabled({1025}), "");
    // After row 1 has gone, row 0 is the last file, so this empties the list and the
    // file-dependent buttons must go off again.
    View()->RemoveFile(0);
    EXPECT_EQ(disabled({1026, 1027, 1030, 1031, 1020, 1032}), "");
}

// Each of the 23 buttons shows its picture, not its one-letter caption, and
// names itself in its tooltip; "Play" shows the pause picture while playing.
TEST_F(CombineTimeAnimationTest, ToolButtonsShowPicturesWithTooltips)
{
    WvUIViewTool* tools = m_frame->GetToolPane();
    const QList<QToolButton*> buttons = tools->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 23);
    for (QToolButton* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // More than three characters, so a one-letter caption repeated as tooltip would not pass.
        EXPECT_GT(button->toolTip().size(), 3);
    }
    QToolButton* play = tools->Button(1002);
    // Rendered to an image because icons cannot be compared directly, while images compare by
    // their pixels.
    const QImage paused = play->icon().pixmap(16, 16).toImage();
    tools->SetPlayState(true);
    EXPECT_NE(play->icon().pixmap(16, 16).toImage(), paused);
    tools->SetPlayState(false);
    // Going back must restore the very same picture, not merely a different one.
    EXPECT_EQ(play->icon().pixmap(16, 16).toImage(), paused);
}

// A run needs both a ticked row and a non-zero count. The cases break each condition alone and
// both together, and expect the same message each time.
TEST(MakeAnimationFrameDialog, ValidateWantsATickedAndCountedFile)
{
    // This test has no fixture, and Qt needs an application object before the first widget is
    // made.
    guitest::App();
    // Built without a parent or files, since Validate is handed its data directly.
    WvUIDlgMakeAnimationFrame dialog(nullptr, nullptr);
    struct Case {
        const char* name;
        std::vector<int> files;
        int counted;
        std::string message;
    };
    const Case cases[] = {
        {"accepted", {0, 2}, 2, ""},
        {"one file", {1}, 1, ""},
        {"none ticked", {}, 0, "Select File"},
        {"ticked, none counted", {0}, 0, "Select File"},
        {"counted, none ticked", {}, 3, "Select File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WvMakeAnimationFrameData data;
        data.fileRows = c.files;
        data.selectedCount = c.counted;
        EXPECT_EQ(dialog.Validate(data).toStdString(), c.message);
    }
    // The start values: no file, frames at full size.
    const WvMakeAnimationFrameData start = dialog.GetData();
    EXPECT_TRUE(start.byRatio);
    EXPECT_EQ(start.ratio, 100);
    // The untouched dialog has nothing ticked, so its own start data must be refused.
    EXPECT_EQ(dialog.Validate(start).toStdString(), "Select File");
}

}  // namespace
}  // namespace timetest
