// "Contour Manage" and its level editor driven by object name: levels
// generated over the data range and over a typed one against numpy's
// float32 running sums, Add, Edit and Remove, the dialog's refusals, and
// the stored settings changed by OK only (Cancel after Reset keeps them).
#include "MaskTest.h"

#include "WvMask/WvDlgContourManage.h"
#include "WvMask/WvUIEditContour.h"

#include "TalvTest/GuiTest.h"
#include "WvCommonCtrl/WvLevelListBox.h"
#include "WvCommonCtrl/WvStyleCombo.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvParm/WvDataParmContour.h"
#include "WvParm/WvParmColorTable.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <sstream>

namespace {

// 12 by 10 is small but enough: column plus row runs from 0 to 20, so modulo 9 yields each value
// from 0 to 8.
constexpr int kContourDialogWidth = 12, kContourDialogHeight = 10;

class ContourDialogTest : public talvtest::TempFolderTest {
protected:
    // The steps depend on each other: the product must be on disk before its meta data is read,
    // and the tree item is built on that meta data. An ASSERT that fails here ends the set-up, and
    // googletest then skips the test body.
    void SetUp() override
    {
        guitest::App();
        // Values 0 .. 8: the data range the levels are generated over.
        std::vector<float> chl(kContourDialogWidth * kContourDialogHeight);
        // k counts pixels row by row: k = 25 is column 1 of row 2 and gets the value 3.
        for (int k = 0; k < kContourDialogWidth * kContourDialogHeight; ++k)
            chl[k] = static_cast<float>((k % kContourDialogWidth + k / kContourDialogWidth) % 9);
        ASSERT_EQ(masktest::WriteProducts(Path("chl.he5"), SUBTYPE_L2A, {WvProductId::L2A_CHL}, {chl.data()}, 300,
                                          400, kContourDialogWidth, kContourDialogHeight),
                  "");
        m_meta = std::make_unique<WvObjectHDFMeta>();
        ASSERT_TRUE(m_meta->ReadFileMeta(CString(Path("chl.he5").c_str())));
        m_item = std::make_unique<WvObjectTreeItem>(m_meta.get(), 0);
        ASSERT_NE(m_item->LoadData(1, 1, nullptr, nullptr), nullptr);
        // The range is checked after this call on purpose: the dialogs need the minimum and
        // maximum, not the pixels, so the range has to outlast the unloading.
        m_item->UnLoadData(1);
        ASSERT_EQ(m_item->GetDataMaxPhysical(), 8.0f);
    }
    // numpy's levels, highest first as the list keeps them.
    std::vector<float> Numpy(float min, float max, int n)
    {
        // std::to_string writes six decimals, which is enough for the ranges used here: 0.7f goes
        // out as 0.700000 and rounds back to the same float32.
        EXPECT_EQ(talvtest::RunPython(std::string(MASK_TEST_DIR) + "/contour_oracle.py",
                                      {Path("levels.txt"), std::to_string(min), std::to_string(max),
                                       std::to_string(n)}),
                  0);
        std::istringstream in(talvtest::ReadText(Path("levels.txt")));
        std::vector<float> levels;
        // Each value goes in front of those read before it, so a file with 0, 2, 4 comes back as
        // 4, 2, 0.
        for (float v; in >> v;)
            levels.insert(levels.begin(), v);
        return levels;
    }
    // Reads the rows of the list widget, which is the dialog's working state. Stored reads the
    // settings instead; comparing the two tells a pending change from a saved one.
    static std::vector<float> Levels(const WvDlgContourManage& dialog)
    {
        std::vector<float> levels;
        for (int row = 0; row < dialog.GetList()->count(); ++row)
            levels.push_back(dialog.GetList()->GetItem(row)->m_fLevel);
        return levels;
    }
    static std::vector<float> Stored(const WvDataParmContour& settings)
    {
        std::vector<float> levels;
        for (int k = 0; k < settings.GetCount(); ++k)
            levels.push_back(settings.GetParameter(k)->m_fLevel);
        return levels;
    }
    // The ASSERT leaves this helper and not the calling test, so a wrong name is recorded as a
    // failure while the test runs on. setText replaces the whole content and emits textChanged but
    // not textEdited.
    static void Type(QWidget* dialog, const char* id, const QString& text)
    {
        auto* edit = dialog->findChild<QLineEdit*>(id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(text);
    }
    // click() runs the connected slots before it returns and does nothing on a disabled button. A
    // button that opens a modal editor would therefore block here, which is why AddOrEdit wraps
    // the call in RunModal.
    static void Click(QWidget* dialog, const char* id)
    {
        auto* button = dialog->findChild<QPushButton*>(id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // Clicks the button whose level editor comes up; the editor gets the
    // level (when given) and OK. The level the editor opened with.
    static QString AddOrEdit(QWidget* dialog, const char* id, const QString& level = {})
    {
        QString shown;
        guitest::RunModal([&] { Click(dialog, id); return 0; },
                          [&](QDialog* editor) {
                              // Object names are unique per dialog only: idc_3002 is the level
                              // field in the editor but the Remove button in the manage dialog.
                              auto* edit = editor->findChild<QLineEdit*>("idc_3002");
                              // Taken before anything is typed, so the caller sees the level the
                              // dialog proposed, not the one it was given.
                              shown = edit->text();
                              if (!level.isEmpty())
                                  edit->setText(level);
                              editor->findChild<QPushButton*>("IDOK")->click();
                          });
        return shown;
    }

    std::unique_ptr<WvObjectHDFMeta> m_meta;
    // Declared after m_meta and so destroyed before it, because the item was given a raw pointer
    // to that object.
    std::unique_ptr<WvObjectTreeItem> m_item;
};

TEST_F(ContourDialogTest, GeneratedLevelsAreFloat32RunningSums)
{
    WvDataParmColorTable tables;
    WvParmColorTable* table = tables.GetColorTable(0);
    ASSERT_NE(table, nullptr);
    // Set before the dialog is built, since the levels are generated from the settings during
    // construction. Five levels over 0 to 8 make four intervals of 2.
    m_item->GetContourInfo()->SetMaxLevel(5);
    WvDlgContourManage dialog(m_item.get(), &tables);
    // Over the data range 0 .. 8: 8, 6, 4, 2, 0, coloured from the table's
    // ends to its middle.
    EXPECT_EQ(Levels(dialog), (std::vector<float>{8, 6, 4, 2, 0}));
    // Row 0, the highest level, takes the colour at index 255 and the last row the colour at index
    // 0.
    EXPECT_EQ(dialog.GetList()->GetItem(0)->m_crColor, table->GetColor(255u));
    EXPECT_EQ(dialog.GetList()->GetItem(4)->m_crColor, table->GetColor(0u));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_1100")->text().toStdString(),
              m_item->GetImageName().GetString());

    // Typed ranges whose steps do not add up exactly.
    struct Case {
        float min, max;
        // A single level is the edge case, as n - 1 intervals would be zero; 100 is the largest
        // count the dialog accepts.
        int n;
    } const cases[] = {{-1.3f, 11.7f, 7}, {0.1f, 0.7f, 13}, {3.0f, 2.9e3f, 100}, {2.5f, 7.5f, 1}};
    for (const Case& c : cases) {
        // Nine significant digits bring a float32 back from text exactly, so the dialog works with
        // the same bounds as the case.
        Type(&dialog, "idc_1052", QString::number(c.min, 'g', 9));
        Type(&dialog, "idc_1053", QString::number(c.max, 'g', 9));
        Type(&dialog, "idc_3007", QString::number(c.n));
        Click(&dialog, "idc_3005");
        // The comparison has no tolerance. Levels computed as min + k * step would fail wherever
        // that rounds differently from adding the step repeatedly.
        EXPECT_EQ(Levels(dialog), Numpy(c.min, c.max, c.n)) << c.min << " .. " << c.max << " in " << c.n;
    }
}

// An image whose every pixel is fill has no range: the dialog says so,
// lists no level, shows a range it takes back, and OK keeps no level.
TEST_F(ContourDialogTest, AnImageWithoutAValidValueSaysSo)
{
    // The fill value comes from the item loaded in SetUp, which is the same product, so the pixels
    // written below count as fill when this file is read.
    const float fill = m_item->GetFillValue();
    std::vector<float> none(kContourDialogWidth * kContourDialogHeight, fill);
    ASSERT_EQ(masktest::WriteProducts(Path("fill.he5"), SUBTYPE_L2A, {WvProductId::L2A_CHL}, {none.data()}, 300, 400,
                                      kContourDialogWidth, kContourDialogHeight),
              "");
    WvObjectHDFMeta meta;
    ASSERT_TRUE(meta.ReadFileMeta(CString(Path("fill.he5").c_str())));
    WvObjectTreeItem item(&meta, 0);
    ASSERT_NE(item.LoadData(1, 1, nullptr, nullptr), nullptr);
    item.UnLoadData(1);
    // A minimum above the maximum is how an item without a range is recognised, so this
    // precondition must hold for the rest of the test to mean anything.
    ASSERT_GT(item.GetDataMinPhysical(), item.GetDataMaxPhysical()) << "no valid value, no range";

    // Installed before the dialog is built, so that a message box from the constructor or from OK
    // would be recorded too; the check below expects none.
    guitest::MessageBoxRecorder boxes;
    WvDlgContourManage dialog(&item, nullptr);
    // isVisible() is false for any child of a window that is not shown, so without this call the
    // label could not be seen as visible. For the second dialog below, the call keeps the opposite
    // check from passing by default.
    dialog.show();
    auto* said = dialog.findChild<QLabel*>("NoValidValue");
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(said->isVisible());
    EXPECT_EQ(said->text(), "The image has no valid value.");
    EXPECT_EQ(dialog.GetList()->count(), 0);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_1052")->text(), "0");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_1053")->text(), "0");
    Click(&dialog, "IDOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
    EXPECT_EQ(item.GetContourInfo()->GetCount(), 0);

    // An image with values does not say it.
    WvDlgContourManage valued(m_item.get(), nullptr);
    valued.show();
    EXPECT_FALSE(valued.findChild<QLabel*>("NoValidValue")->isVisible());
}

TEST_F(ContourDialogTest, WithoutTablesLevelsAreGreenSteps)
{
    m_item->GetContourInfo()->SetMaxLevel(7);
    WvDlgContourManage dialog(m_item.get(), nullptr);
    // The green part grows by 51 a level and wraps at 256: level 5 gives 255, level 6 gives 306 -
    // 256 = 50. Seven levels are used so that the wrap is reached.
    const int greens[7] = {0, 51, 102, 153, 204, 255, 50};
    ASSERT_EQ(dialog.GetList()->count(), 7);
    // Rows run highest first: row 6 is level 0.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(dialog.GetList()->GetItem(6 - i)->m_crColor, RGB(0, greens[i], 0)) << i;
}

TEST_F(ContourDialogTest, CancelAfterResetOrAdjustKeepsStoredLevels)
{
    WvDataParmContour* settings = m_item->GetContourInfo();
    // Stored highest first, the order in which the dialog lists them.
    for (float level : {30.0f, 20.0f, 10.0f})
        settings->AddParameter(WvContourStyle(level, RGB(1, 2, 3), 1, "kept"));
    settings->SetGridSize(CSize(7, 9));
    settings->SetMaxLevel(3);
    // Both buttons replace the list, so each gets a fresh dialog and its own Cancel. The second
    // round also starts from the stored levels and would notice if the first had changed them.
    for (const char* button : {"idc_3004", "idc_3005"}) {
        WvDlgContourManage dialog(m_item.get(), nullptr);
        EXPECT_EQ(Levels(dialog), (std::vector<float>{30, 20, 10}));
        EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_1047")->text(), "7");
        // The range fields start from the stored levels, here 10 as the lowest, and not from the
        // data range, which begins at 0.
        EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_1052")->text(), "10");
        Type(&dialog, "idc_1052", "1");
        Type(&dialog, "idc_1053", "2");
        Click(&dialog, button);
        // Three rows were there before as well, so the count alone proves nothing; the next check
        // shows that the levels were really replaced.
        EXPECT_EQ(dialog.GetList()->count(), 3) << button;
        EXPECT_NE(Levels(dialog), (std::vector<float>{30, 20, 10})) << button;
        dialog.findChild<QPushButton*>("IDCANCEL")->click();
        EXPECT_EQ(Stored(*settings), (std::vector<float>{30, 20, 10})) << button;
    }
    // OK stores the list, the grid, the count and the thickness.
    WvDlgContourManage dialog(m_item.get(), nullptr);
    Type(&dialog, "idc_1052", "0");
    Type(&dialog, "idc_1053", "3");
    // Four levels over 0 to 3 are one apart: 3, 2, 1, 0.
    Type(&dialog, "idc_3007", "4");
    // Only the second grid size is typed. The first must come through from the settings, so (7, 9)
    // becomes (7, 12).
    Type(&dialog, "idc_1048", "12");
    Click(&dialog, "idc_3005");
    dialog.findChild<CLineThicknessCombo*>("idc_5021")->SetSelectedValue(3);
    dialog.findChild<QPushButton*>("IDOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Stored(*settings), (std::vector<float>{3, 2, 1, 0}));
    EXPECT_EQ(settings->GetMaxLevel(), 4);
    EXPECT_EQ(settings->GetGridSize(), CSize(7, 12));
    EXPECT_EQ(settings->GetLineSize(), 3);
}

TEST_F(ContourDialogTest, AddEditRemoveKeepOrderAndRange)
{
    m_item->GetContourInfo()->SetMaxLevel(5);
    WvDlgContourManage dialog(m_item.get(), nullptr);
    auto* list = dialog.GetList();
    // The last row (0) selected: one interval (2) below it.
    list->setCurrentRow(4);
    // No level is passed, so the editor's own proposal is accepted. The new lowest level then
    // moves the minimum field to -2 and the count field to 6.
    EXPECT_EQ(AddOrEdit(&dialog, "idc_3001").toFloat(), -2.0f);
    EXPECT_EQ(Levels(dialog), (std::vector<float>{8, 6, 4, 2, 0, -2}));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_1052")->text(), "-2");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_3007")->text(), "6");
    // A middle row: halfway to the next lower level.
    list->setCurrentRow(1);
    // Row 1 holds 6 and the next lower level is 4, which makes the proposal 5.
    EXPECT_EQ(AddOrEdit(&dialog, "idc_3001").toFloat(), 5.0f);
    EXPECT_EQ(Levels(dialog), (std::vector<float>{8, 6, 5, 4, 2, 0, -2}));
    // An edited level moves to its place; the range follows.
    list->setCurrentRow(0);
    // Replacing 8 by 1.5 puts the level between 2 and 0, and leaves 6 as the highest, which the
    // maximum field then shows.
    EXPECT_EQ(AddOrEdit(&dialog, "idc_3003", "1.5").toFloat(), 8.0f);
    EXPECT_EQ(Levels(dialog), (std::vector<float>{6, 5, 4, 2, 1.5f, 0, -2}));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_1053")->text(), "6");
    // Row 6 is the last of seven and holds -2; six levels remain.
    list->setCurrentRow(6);
    Click(&dialog, "idc_3002");
    EXPECT_EQ(Levels(dialog), (std::vector<float>{6, 5, 4, 2, 1.5f, 0}));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_3007")->text(), "6");
}

TEST_F(ContourDialogTest, RefusalsKeepTheList)
{
    m_item->GetContourInfo()->SetMaxLevel(5);
    guitest::MessageBoxRecorder boxes;
    WvDlgContourManage dialog(m_item.get(), nullptr);
    const std::vector<float> before = Levels(dialog);
    // Clears both the current row and the selection, so that Edit finds no row to work on
    // whichever of the two it looks at.
    dialog.GetList()->setCurrentRow(-1);
    dialog.GetList()->clearSelection();
    Click(&dialog, "idc_3003");
    // Each step leaves one thing wrong: equal bounds, then text that is no number, then a valid
    // range with a count one above the limit. The recorded messages are compared in the order of
    // the clicks.
    Type(&dialog, "idc_1052", "5");
    Type(&dialog, "idc_1053", "5");
    Click(&dialog, "idc_3005");
    Type(&dialog, "idc_1053", "x");
    Click(&dialog, "idc_3005");
    Type(&dialog, "idc_1053", "9");
    Type(&dialog, "idc_3007", "101");
    Click(&dialog, "idc_3004");
    EXPECT_EQ(Levels(dialog), before);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Select item.", "Invalid min, max.", "Please enter a number.",
                                                       "Please enter an integer between 0 and 100."}));
}

TEST_F(ContourDialogTest, EditorWritesTheStyleOnOkOnly)
{
    WvContourStyle style(4.0f, RGB(9, 8, 7), 2, "label");
    {
        WvUIEditContour editor(&style);
        editor.findChild<QLineEdit*>("idc_3002")->setText("7.25");
        editor.findChild<QLineEdit*>("idc_3005")->setText("changed");
        // reject() and accept() are called directly, so no event loop or modal run is needed here.
        editor.reject();
    }
    EXPECT_EQ(style.m_fLevel, 4.0f);
    guitest::MessageBoxRecorder boxes;
    WvUIEditContour editor(&style);
    EXPECT_EQ(editor.findChild<QLineEdit*>("idc_3005")->text(), "label");
    // A refused accept must leave the editor usable: the same object is corrected and accepted
    // below. The one recorded message belongs to this attempt.
    editor.findChild<QLineEdit*>("idc_3002")->setText("seven");
    editor.accept();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Please enter a number."});
    editor.findChild<QLineEdit*>("idc_3002")->setText("7.25");
    editor.findChild<QLineEdit*>("idc_3005")->setText("changed");
    editor.accept();
    EXPECT_EQ(style.m_fLevel, 7.25f);
    EXPECT_EQ(style.m_strText, CString("changed"));
    // Line style and colour were not touched in the editor and have to survive the writing back.
    EXPECT_EQ(style.m_nLine, 2);
    EXPECT_EQ(style.m_crColor, RGB(9, 8, 7));
}

TEST_F(ContourDialogTest, LevelEditorValidateTakesFiniteNumbersOnly)
{
    // Validate judges the data passed to it, so the editor can be built without a style.
    WvUIEditContour editor(nullptr);
    // Blanks around a number are accepted, a decimal comma is not. Number parsers, Qt's included,
    // take "inf" and "nan" as valid, so refusing them needs a check of its own for finite values.
    const std::pair<QString, QString> cases[] = {
        {"7.25", ""},
        {" -3 ", ""},
        {"1e-3", ""},
        {"", "Please enter a number."},
        {"seven", "Please enter a number."},
        {"7,25", "Please enter a number."},
        {"inf", "Please enter a number."},
        {"nan", "Please enter a number."},
    };
    for (const auto& [level, message] : cases)
        EXPECT_EQ(editor.Validate({level, "label", 0, 0}), message) << level.toStdString();
}

}  // namespace
