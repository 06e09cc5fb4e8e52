// The analysis-mode dialog: what it shows for given modes, what OK and
// Cancel hand back, and the standard atmospheric-correction mode it keeps.
#include "WvScheduleL2/WvUIDlgAnalMode.h"

#include "TalvTest/GuiTest.h"

#include "WvUtil/WvComboBoxEx.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <vector>

namespace {

// Returns null for an unknown id, so the test over all the lists can report the id instead of
// crashing.
WvComboBoxEx* Combo(QWidget* dialog, const char* id)
{
    return dialog->findChild<WvComboBoxEx*>(id);
}

// The id must exist, as the result is used unchecked. click() runs the connected slots before it
// returns, so the outcome can be tested on the next line.
void Click(QWidget* dialog, const char* id)
{
    dialog->findChild<QPushButton*>(id)->click();
}

TEST(AnalModeTest, CombosListTheModesWithTheDefaultMarked)
{
    guitest::App();
    WvUIDlgAnalMode dialog(WvUIDlgAnalMode::ScheduleBuild);
    struct Case {
        const char* id;
        std::vector<QString> texts;
    };
    // The position of a text is the mode number: "OC2 (default)" is third in its list and so
    // stands for mode 2.
    const Case cases[] = {
        {"idc_18098", {"DOZI", "BELM Standard (default)", "PLXA"}},
        {"idc_18093",
         {"Fluorescence (Area)", "Fluorescence (Difference)", "OC2 (default)", "OC3G", "Band Ratio V2010", "Yoc"}},
        {"idc_18094", {"Mueller(2000) (default)", "Morel(2007)", "lee(2005)"}},
        {"idc_18096", {" 1  x  1", " 4  x  4", " 8  x  8", "12  x 12 (default)", "16  x 16"}},
        {"idc_18083", {"Moon(2010)", "Yoc (default)"}},
        {"idc_156", {"Moon(2010)", "Yoc (default)"}},
        {"idc_157", {"Band Ratio", "Exponential (default)", "RCA"}},
    };
    for (const Case& c : cases) {
        WvComboBoxEx* combo = Combo(&dialog, c.id);
        ASSERT_NE(combo, nullptr) << c.id;
        // Stops the test on a count mismatch, because the loop below uses the combo's count to
        // index c.texts.
        ASSERT_EQ(combo->count(), static_cast<int>(c.texts.size())) << c.id;
        for (int i = 0; i < combo->count(); ++i) {
            EXPECT_EQ(combo->itemText(i), c.texts[i]) << c.id;
            // Item data and index must agree, since a mode is both stored as a number and shown as
            // a position.
            EXPECT_EQ(combo->itemData(i).toLongLong(), i) << c.id;
        }
    }
}

TEST(AnalModeTest, OkReturnsTheSelectedModesAndCancelTheGivenOnes)
{
    guitest::App();
    struct Case {
        const char* what;
        WvAnalModes given;
        const char* button;
        WvAnalModes returned;
    };
    // In the second case the numbers fall outside their lists, such as 7 in a list of six or 3 in
    // a list of three, and come back as 0. The first number comes back as 1 in the three OK cases,
    // even from 0 or 2.
    const Case cases[] = {
        {"modes kept", {1, 3, 2, 4, 0, 0, 2}, "IDOK", {1, 3, 2, 4, 0, 0, 2}},
        // A mode the list lacks selects the first entry; the atmospheric
        // correction comes back standard whatever it was.
        {"unknown modes", {0, 7, 9, -1, 5, 2, 3}, "IDOK", {1, 0, 0, 0, 0, 0, 0}},
        {"AC 2 forced", {2, 2, 0, 3, 1, 1, 1}, "IDOK", {1, 2, 0, 3, 1, 1, 1}},
        {"cancel", {2, 7, 0, 3, 1, 1, 1}, "IDCANCEL", {2, 7, 0, 3, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        WvUIDlgAnalMode dialog(WvUIDlgAnalMode::ScheduleBuild);
        // Starts as the given modes and is replaced only on Accepted, so the cancel case compares
        // the given modes, 2 and 7 included, with themselves.
        WvAnalModes result = c.given;
        // The first function runs the dialog and yields its answer; the second works on the dialog
        // while it is shown and must press a button that ends it.
        const int answer = guitest::RunModal(
            [&] {
                dialog.SetModes(c.given);
                const int r = dialog.exec();
                if (r == QDialog::Accepted)
                    result = dialog.GetModes();
                return r;
            },
            [&](QDialog* shown) {
                // Checked for each set of given modes: the correction combo is locked on the
                // standard entry, even where 0 or 2 was passed in.
                EXPECT_FALSE(Combo(shown, "idc_18098")->isEnabled()) << c.what;
                EXPECT_EQ(Combo(shown, "idc_18098")->currentText(), "BELM Standard (default)") << c.what;
                Click(shown, c.button);
            });
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        EXPECT_EQ(answer, c.button == std::string("IDOK") ? QDialog::Accepted : QDialog::Rejected) << c.what;
        EXPECT_EQ(result, c.returned) << c.what;
    }
}

// Changes positions 1, 3 and 6 of the modes: 2 becomes 5, 3 becomes 0 and 1 becomes 2, while the
// others must come back untouched. The dialog is not run modally here, because the click on OK
// sets result() directly.
TEST(AnalModeTest, ChangedSelectionIsWhatOkReturns)
{
    guitest::App();
    WvUIDlgAnalMode dialog(WvUIDlgAnalMode::ScheduleBuild);
    dialog.SetModes({1, 2, 0, 3, 1, 1, 1});
    Combo(&dialog, "idc_18093")->setCurrentIndex(5);
    Combo(&dialog, "idc_18096")->setCurrentIndex(0);
    Combo(&dialog, "idc_157")->setCurrentIndex(2);
    Click(&dialog, "IDOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetModes(), (WvAnalModes{1, 5, 0, 0, 1, 1, 2}));
}

// One dialog, two builds: each keeps its ids, and only the generator's has
// the option area that F5 shows.
TEST(AnalModeTest, EachBuildKeepsItsControls)
{
    guitest::App();
    struct Case {
        WvUIDlgAnalMode::Build build;
        const char* dialogId;
        const char* chlId;
        int checkBoxes;
    };
    // The count of check boxes also tells whether F5 has anything to show: 24 boxes expect the
    // option area to open, 0 expect it to stay closed.
    const Case cases[] = {
        {WvUIDlgAnalMode::GeneratorBuild, "IDD_136", "idc_153", 24},
        {WvUIDlgAnalMode::ScheduleBuild, "IDD_18085", "idc_18093", 0},
    };
    for (const Case& c : cases) {
        WvUIDlgAnalMode dialog(c.build);
        EXPECT_EQ(dialog.objectName(), c.dialogId);
        EXPECT_EQ(dialog.windowTitle(), "Set Analysis Mode");
        EXPECT_NE(Combo(&dialog, c.chlId), nullptr) << c.dialogId;
        // findChildren also finds hidden widgets, so the boxes are counted before F5 has shown the
        // option area.
        EXPECT_EQ(static_cast<int>(dialog.findChildren<QCheckBox*>().size()), c.checkBoxes) << c.dialogId;
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_F5);
        EXPECT_EQ(dialog.IsOptionShown(), c.checkBoxes > 0) << c.dialogId;
        dialog.reject();
    }
}

}  // namespace
