// The workbench on a real X server: its main window with an image open, and
// every window its menu commands open, readable at the size each opens.
#include "FrameFixture.h"

#include "CChildFrame.h"
#include "CChildView.h"

#include "TalvTest/WindowCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

class WindowCheck : public framefixture::FrameTest {};

TEST_F(WindowCheck, TheFrameAndEveryCommandsWindowAreReadable)
{
    if (!guitest::OnRealDisplay())
        GTEST_SKIP() << "the smoke step's X server";
    // The folders a first start finds after the setup, with a land mask.
    int rc = -1;
    talvtest::RunProgram({MAKE_GENERATOR_SETUP, "--aux", Path("aux"), "--config", Path("config"), "--log",
                          Path("log")},
                         &rc);
    ASSERT_EQ(rc, 0);
    talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Path("mask"), "--aux", Path("aux"), "--size", "16", "16"},
                         &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_NO_FATAL_FAILURE(MakeFrame(64, 48, false));
    frame_->show();
    ASSERT_NO_FATAL_FAILURE(OpenObservation());
    WvObjectTreeItem* item = WvTreeControl::ItemOf(frame_->GetTree()->topLevelItem(0)->child(0));
    frame_->OpenItemWindow(item);
    CChildView* view = frame_->FindItemWindow(item)->GetView();
    QElapsedTimer waited;
    waited.start();
    while ((view->GetRenderer() == nullptr || view->IsBusy()) && waited.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_NE(view->GetRenderer(), nullptr);

    guitest::ExpectReadable(frame_.get());
}

}  // namespace
