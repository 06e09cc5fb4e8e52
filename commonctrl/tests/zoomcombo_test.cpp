// The zoom combo's list against an independent computation of its formula
// (numpy, single precision), and its selection and request rules.
#include "WvCommonCtrl/WvZoomCombo.h"

#include "WvUtil/WvQtBridge.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <sstream>
#include <string>

namespace {

// Checks WvZoomCombo from outside through its item texts, item data and signal. The list test
// flattens the combo into one line per entry, such as "5%, 1:10000m 5", and compares it with what
// a Python script writes for the same pixel size. The other tests drive SetZoom and the activated
// signal, and watch the selection and the ZoomActiveView requests.
std::string ListText(const WvZoomCombo& combo)
{
    std::string text;
    for (int i = 0; i < combo.count(); ++i)
        text += combo.itemText(i).toStdString() + " " + std::to_string(combo.itemData(i).toLongLong()) + "\n";
    return text;
}

// The list the formula gives: zooms 5..99 by 1, then 100..1600 by 100;
// metres = p * (p / (p * z / 100)) in single precision, truncated.
const char* kOracle = R"(
import sys
import numpy as np
out, p = sys.argv[1], np.float32(float(sys.argv[2]))
zooms = list(range(5, 100)) + list(range(100, 1601, 100))
with open(out, "w") as f:
    for z in zooms:
        m = p * (p / (p * np.float32(z) / np.float32(100)))
        f.write("%d%%, 1:%dm %d\n" % (z, int(m), z))
)";

TEST(ZoomComboTest, ListMatchesTheFormulaAtSeveralPixelSizes)
{
    guitest::App();
    talvtest::TempFolder folder;
    QWidget owner;
    WvZoomCombo combo(&owner);
    for (const char* pixel : {"500", "250", "1000", "1.5"}) {
        SCOPED_TRACE(pixel);
        // The same literal goes to stof and to the script, so both sides start from one pixel
        // size.
        combo.InitZoomCombo(std::stof(pixel));
        std::string expected;
        ASSERT_EQ(talvtest::RunPythonText(folder, kOracle, {pixel}, &expected), 0);
        EXPECT_EQ(ListText(combo), expected);
    }
    combo.InitZoomCombo(500.0f);
    // 95 zooms from 5 to 99 plus 16 hundreds make 111, so index 95 is 100%.
    ASSERT_EQ(combo.count(), 111);
    EXPECT_EQ(combo.itemText(0), "5%, 1:10000m");
    EXPECT_EQ(combo.itemText(95), "100%, 1:500m");
    // 500 / 16 is 31.25, which truncates to 31.
    EXPECT_EQ(combo.itemText(110), "1600%, 1:31m");
}

TEST(ZoomComboTest, SelectionFollowsListedZoomsOnly)
{
    guitest::App();
    QWidget owner;
    WvZoomCombo combo(&owner);
    QSignalSpy requests(&combo, &WvZoomCombo::ZoomActiveView);
    combo.SetZoom(200.0f);
    EXPECT_EQ(combo.GetSelectedItemData(), 200u);
    combo.SetZoom(250.0f);
    EXPECT_EQ(combo.GetSelectedItemData(), 200u) << "an unlisted zoom keeps the selection";
    // The fraction is dropped, not rounded: 37.9 selects 37.
    combo.SetZoom(37.9f);
    EXPECT_EQ(combo.GetSelectedItemData(), 37u);
    combo.InitZoomCombo(500.0f);
    EXPECT_EQ(combo.GetSelectedItemData(), 37u) << "the same pixel size keeps list and selection";
    EXPECT_EQ(requests.count(), 0) << "only a user's choice is a request";
}

TEST(ZoomComboTest, ChoiceRequestsTheZoomFromAnEnabledOwnerWhoseAnswerDoesNotMoveIt)
{
    guitest::App();
    QWidget owner;
    WvZoomCombo combo(&owner);
    std::vector<int> asked;
    // The owner's view answers by setting its own (adjusted) zoom back.
    QObject::connect(&combo, &WvZoomCombo::ZoomActiveView, [&](int percent) {
        asked.push_back(percent);
        // 100 is a listed zoom, so this call would move the selection if it were not ignored
        // during the request.
        combo.SetZoom(100.0f);
    });
    const int entry400 = combo.findData(400);
    // findData gives -1 for a missing entry, which would clear the selection below.
    ASSERT_GE(entry400, 0);
    combo.setCurrentIndex(entry400);
    // setCurrentIndex does not emit activated, so the user's choice is imitated by hand.
    emit combo.activated(entry400);
    EXPECT_EQ(asked, std::vector<int>{400});
    EXPECT_EQ(combo.GetSelectedItemData(), 400u) << "the call made while busy is ignored";

    owner.setEnabled(false);
    emit combo.activated(entry400);
    EXPECT_EQ(asked.size(), 1u) << "a disabled owner is told nothing";
}

}  // namespace
