// The image chooser's names whole.
#include "BandmathScene.h"
#include "ChooserNames.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

TEST(SelectBandTest, ChooserShowsEveryNameWhole)
{
    guitest::App();
    BandmathScene scene;
    WvDlgSelectBand chooser(&scene.headers, nullptr);
    chooser.show();
    // Lets the pending show and layout events run first, because ChooserProblems compares each
    // combo's actual width with the width its names need.
    QApplication::processEvents();
    auto* files = chooser.findChild<QComboBox*>("idc_6002");
    ASSERT_EQ(files->count(), 2);
    EXPECT_EQ(files->currentText(), "ARDE_VEXA_L2A_GA_20071018030000.he5");
    EXPECT_EQ(ChooserProblems(chooser), std::vector<std::string>{});
}
