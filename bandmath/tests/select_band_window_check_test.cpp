// The image chooser on a real X server, with the user's fonts: the opened
// files' names read whole.
#include "BandmathScene.h"
#include "ChooserNames.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QTest>

TEST(SelectBandWindowCheck, ChooserReadsWholeOnTheScreen)
{
    if (!guitest::OnRealDisplay())
        GTEST_SKIP() << "the smoke step's X server";
    BandmathScene scene;
    WvDlgSelectBand chooser(&scene.headers, nullptr);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    EXPECT_EQ(ChooserProblems(chooser), std::vector<std::string>{});
}
