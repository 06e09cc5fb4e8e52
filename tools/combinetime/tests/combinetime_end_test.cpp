// The time compositor as a user meets it on a real X server, with the
// program's own message boxes (no hook): the read-out over a playing
// animation reads the frame on screen and its pane shows it whole; a typed
// save path naming an existing file asks before it is replaced, and the
// window answers afterwards; an input gone is named in the finished box.
#include "CombineTimeFixture.h"

#include "WvUIDlgCompositeTimeRun.h"
#include "WvUIDlgMakeAnimationFrame.h"
#include "WvUIViewTool.h"

#include "WvCommonCtrl/WvStatusBarEx.h"
#include "TalvTest/OutputCheck.h"
#include "WvUtil/WvMessageBoxPresenter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <filesystem>
#include <optional>

namespace timetest {
namespace {

class CombineTimeEnd : public CombineTimeTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X server (DISPLAY unset); scripts/test.sh runs these under xvfb-run";
        CombineTimeTest::SetUp();
        m_boxes.reset();
        WvMessageBoxPresenter::Install();
        m_screen.emplace(QMessageBox::No);
    }
    void TearDown() override
    {
        m_screen.reset();
        WvMessageBoxPresenter::Uninstall();
        CombineTimeTest::TearDown();
    }
    // The read-out where the cursor rests over image pixel (x, y). The
    // server's pointer rests there too, its move seen by the view: a motion
    // of the pointer from where it was, late under load, would read
    // another place.
    std::string ReadOutAt(int x, int y)
    {
        const CPoint origin = View()->GetOrigin();
        const float s = View()->GetZoom() / 100.0f;
        // The middle of the pixel on the screen.
        const QPoint at(origin.x + static_cast<int>((x + 0.5f) * s), origin.y + static_cast<int>((y + 0.5f) * s));
        QWidget* viewport = View()->viewport();
        const QPoint global = viewport->mapToGlobal(at);
        if (QCursor::pos() != global) {
            MoveSeen seen(viewport, at);
            QCursor::setPos(global);
            EXPECT_TRUE(QTest::qWaitFor([&] { return seen.seen; }, 20000)) << "the pointer's move never came";
        }
        QTest::mouseMove(viewport, at);
        QCoreApplication::processEvents();
        return m_frame->GetStatusText(2).GetString();
    }
    // Notes a move of the pointer to a place on a widget.
    struct MoveSeen : QObject {
        MoveSeen(QWidget* widget, QPoint at) : widget(widget), at(at) { widget->installEventFilter(this); }
        ~MoveSeen() override { widget->removeEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->position().toPoint() == at)
                seen = true;
            return false;
        }
        QWidget* widget;
        QPoint at;
        bool seen = false;
    };

    std::optional<guitest::ScreenBoxes> m_screen;
    std::vector<std::string> Texts() const { return m_screen->texts(); }
    QMessageBox::Icon Icon(size_t box) const { return m_screen->boxes().at(box).icon; }

    // The run command with output typed and agreed to replace; the view's
    // outcome box is the last text.
    void RunInto(const std::string& output)
    {
        m_screen->SetAnswer(QMessageBox::Yes);
        guitest::RunModal([&] { View()->OnRunComposite(); return 0; },
                          [&](QDialog* d) {
                              QTest::keyClicks(d->findChild<QLineEdit*>("idc_25037"), QString::fromStdString(output));
                              d->findChild<QPushButton*>("IDOK")->click();
                          });
    }
    // The window answers: it shows a band as it did.
    void ExpectAnswering()
    {
        EXPECT_TRUE(m_frame->isEnabled());
        ASSERT_TRUE(View()->LoadAndDisplay(0, 1));
        WaitLoaded();
    }
};

std::string Shown(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, ": %.2f[", static_cast<double>(v));
    return text;
}

TEST_F(CombineTimeEnd, TheReadOutOfAPlayingAnimationIsTheFrameShown)
{
    // The frames are water-leaving radiance, the widest unit a read-out ends
    // with, over a scene wide enough for three-digit pixel numbers.
    Product radiance;
    radiance.ids = {L2A_LW, L2A_TSS, L2A_MASK};
    radiance.width = 256;
    radiance.height = 192;
    for (int f = 0; f < 3; ++f)
        ASSERT_EQ(MakeL2(File(f), f, radiance), "");
    AddSeries();
    // The still image is band 1 of file 2; the frames are band 0 of every file.
    ASSERT_TRUE(View()->LoadAndDisplay(2, 1));
    WaitLoaded();
    guitest::RunModal([&] { View()->OnMakeAnimationFrames(); return 0; },
                      [&](QDialog* d) {
                          static_cast<WvUIDlgMakeAnimationFrame*>(d)->GetBandCombo()->setCurrentIndex(0);
                          d->findChild<QPushButton*>("IDOK")->click();
                      });
    ASSERT_EQ(View()->GetFrames().size(), 3u);
    // Steps by hand only: the 9-second interval outlasts the test.
    QComboBox* interval = m_frame->GetToolPane()->GetIntervalCombo();
    interval->setCurrentIndex(4);
    emit interval->activated(4);
    View()->SetZoom(100.0f, true);
    View()->viewport()->repaint();  // the picture's origin at this zoom
    QCoreApplication::processEvents();
    // A pixel where the three frames and the still image all differ.
    const int x = 200, y = 150;
    for (int f = 0; f < 3; ++f)
        ASSERT_NE(Value(f, 0, x, y), kFill);
    // The pane shows a frame's read-out whole, its unit last.
    WvStatusBarEx* bar = m_frame->GetStatusBarEx();
    auto expectWhole = [&](const std::string& shown) {
        const QString text = QString::fromStdString(shown);
        EXPECT_TRUE(text.endsWith("[W/m2/um/sr]")) << shown;
        EXPECT_GE(bar->GetItemRect(2).width(), bar->fontMetrics().horizontalAdvance(text)) << shown;
    };
    const WvAnimationState& state = View()->GetAnimationState();
    ASSERT_TRUE(state.display);
    for (int k = 0; k < 4; ++k) {
        const int shown = state.index;
        ASSERT_GE(shown, 0);
        const std::string text = ReadOutAt(x, y);
        EXPECT_NE(text.find(Shown(Value(shown, 0, x, y))), std::string::npos) << "frame " << shown << ": " << text;
        expectWhole(text);
        EXPECT_EQ(text.find(Shown(Value(2, 1, x, y))), std::string::npos) << "the still image's value: " << text;
        // The next frame comes under the resting cursor: the read-out follows.
        m_frame->GetToolPane()->Button(1004)->click();
        QCoreApplication::processEvents();
        if (state.display && state.index >= 0) {
            EXPECT_NE(m_frame->GetStatusText(2).Find(Shown(Value(state.index, 0, x, y)).c_str()), -1)
                << "after the step to frame " << state.index << ": " << m_frame->GetStatusText(2).GetString();
        }
        if (!state.display)
            break;
    }
    EXPECT_TRUE(Texts().empty());
}

// A typed save path naming an existing file asks the chooser's question:
// No leaves the file as it was and starts nothing; Yes replaces it.
TEST_F(CombineTimeEnd, ATypedPathOfAnExistingFileIsReplacedOnlyAfterAsking)
{
    AddSeries();
    const std::string kept = Path("kept.he5");
    talvtest::WriteText(kept, "a file of the user's");
    const std::string before = talvtest::ReadText(kept);
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        m_screen->SetAnswer(answer);
        m_screen->Clear();
        WvUIDlgCompositeTimeRun dialog(View()->GetFiles(), View()->GetCompositeOptions(), m_frame.get());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClicks(dialog.findChild<QLineEdit*>("idc_25037"), QString::fromStdString(kept));
        dialog.findChild<QPushButton*>("IDOK")->click();
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0], kept + " already exists.\nDo you want to replace it?");
        if (answer == QMessageBox::No) {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.GetRunningCount(), 0);
            EXPECT_EQ(talvtest::ReadText(kept), before);
        } else {
            // The composite runs into the file and the dialog closes by itself.
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 15000);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_FALSE(dialog.IsFailed());
            EXPECT_NE(talvtest::ReadText(kept), before);
        }
    }
    // The window answers afterwards.
    EXPECT_TRUE(m_frame->isEnabled());
    ASSERT_TRUE(View()->LoadAndDisplay(0, 0));
    WaitLoaded();
}

// On a small disk of its own (combinetime_end_tests_full_disk): a real
// product agreed to be replaced keeps every byte, one failure box with the
// error icon says why, and the window answers afterwards.
TEST_F(CombineTimeEnd, AFullDiskKeepsTheProductInOneFailureBox)
{
    const std::string disk = talvtest::SmallDisk();
    if (disk.empty())
        GTEST_SKIP() << "needs a small disk of its own";
    AddSeries();
    const std::string old = disk + "/old.he5";
    std::filesystem::copy_file(File(0), old);
    const std::string before = talvtest::ReadText(old);
    talvtest::FillDisk(disk);
    RunInto(old);
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0], old + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(Texts()[1].rfind("Composite Time Failed\n", 0), 0u) << Texts()[1];
    EXPECT_EQ(Icon(1), QMessageBox::Critical);
    talvtest::ExpectKeptOnFullDisk(disk, "old.he5", before, Texts()[1]);
    ExpectAnswering();
}

// An input gone after it was added is named with its reason in the one
// finished box; the composite of the other files replaces the product.
TEST_F(CombineTimeEnd, AVanishedInputIsNamedInTheFinishedBox)
{
    AddSeries();
    const std::string output = Path("kept.he5");
    std::filesystem::copy_file(File(2), output);
    const std::string before = talvtest::ReadText(output);
    std::filesystem::remove(File(1));
    RunInto(output);
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[1].rfind("Composite Time Finished\n", 0), 0u) << Texts()[1];
    EXPECT_NE(Texts()[1].find(File(1) + ": "), std::string::npos) << Texts()[1];
    EXPECT_NE(Texts()[1].find("No such file or directory"), std::string::npos) << Texts()[1];
    EXPECT_EQ(Texts()[1].find("Running"), std::string::npos) << Texts()[1];
    EXPECT_EQ(Icon(1), QMessageBox::Information);
    EXPECT_NE(talvtest::ReadText(output), before);
    ExpectAnswering();
}

}  // namespace
}  // namespace timetest
