// The main frame over a synthetic level-1B observation made in the test's
// folder, as the frame tests start it; message boxes are recorded.
#pragma once

#include "CMainFrame.h"
#include "TALVCommandIds.h"
#include "WvTreeControl.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace framefixture {

inline const char* const kL1B = "ARDE_VEXA_L1B_GA_20071018030000.he5";

class FrameTest : public talvtest::TempFolderTest {
protected:
    // Makes a columns x rows observation and the frame, shown at 1200 x 900
    // when show; wrap in ASSERT_NO_FATAL_FAILURE.
    void MakeFrame(int columns, int rows, bool show)
    {
        guitest::App();
        int rc = -1;
        talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Dir().string(), "--size", std::to_string(columns),
                              std::to_string(rows)},
                             &rc);
        ASSERT_EQ(rc, 0);
        frame_ = std::make_unique<CMainFrame>();
        frame_->InitFrame(false);
        if (show) {
            frame_->resize(1200, 900);
            frame_->show();
        }
    }

    // Opens the observation into the frame.
    void OpenObservation()
    {
        CStringArray paths;
        paths.Add(Path(kL1B).c_str());
        ASSERT_EQ(frame_->AddDataFiles(paths, 0), 1);
    }

    QAction* Command(UINT id) { return frame_->findChild<QAction*>(CommandName(id)); }

    guitest::MessageBoxRecorder boxes_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace framefixture
