// The list and level-3 pages of the parameter editor, driven offscreen:
// rows changed in the row editor (Enter, double-click), Cancel and no
// selection, the FGI species switch keeping edits, the current-vector target
// rule, and the saved files read back by Python's configparser.
#include "EditorFixture.h"

#include "WvSupplement/WvParmPages.h"
#include "WvSupplement/WvUIAnalysisParameter.h"
#include "WvSupplement/WvUIEditListItem.h"

#include "WvCommonObj/WvUITALVOption.h"
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonCtrl/CColorWnd.h"
#include "WvParm/WvDataParmBI.h"
#include "WvParm/WvDataParmFGI.h"
#include "WvUtil/WvComboBoxEx.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <functional>

namespace {

namespace pages = wvparmpages;

// What the row editor showed when it opened. Labels and values run in parallel over the shown
// rows, hidden ones left out.
struct EditorSeen {
    QString title;
    std::vector<QString> labels;  // of the shown rows
    // Read before the new texts are typed, so they are the values the row was opened with.
    std::vector<QString> values;
};

// Runs what opens the row editor; the editor gets typed into its shown rows
// and OK (or Cancel), and what it showed is returned.
EditorSeen DriveEditor(const std::function<void()>& open, const std::vector<QString>& typed, bool ok = true)
{
    EditorSeen seen;
    // The first callable opens the editor and does not come back until it is closed; the second
    // works on it meanwhile. The 1 returned is a filler, as the result is not used.
    guitest::RunModal(
        [&] {
            open();
            return 1;
        },
        [&](QDialog* editor) {
            seen.title = editor->windowTitle();
            for (int row = 0; row < WvUIEditListItem::kRows; ++row) {
                // Row n has its edit at 23006 + n and its label at 23056 + n, so row 2 uses 23008
                // and 23058.
                auto* edit = Control<QLineEdit>(editor, 23006 + row);
                if (edit->isHidden())
                    continue;
                seen.labels.push_back(Control<QLabel>(editor, 23056 + row)->text());
                seen.values.push_back(edit->text());
                // Fewer texts than rows leave the remaining edits as they are; an empty list just
                // reads the editor.
                if (row < static_cast<int>(typed.size()))
                    edit->setText(typed[row]);
            }
            // The texts are typed even when Cancel follows, so a caller can show that Cancel drops
            // them.
            QTest::mouseClick(editor->findChild<QPushButton*>(ok ? "IDOK" : "IDCANCEL"), Qt::LeftButton);
        });
    return seen;
}

// Adds nothing to the fixture; gtest names the suite after the class, so these tests get a suite
// of their own.
class TablePages : public SupplementEditor {};

}  // namespace

// A cell shows the value as the record writes it to its file, and the row
// editor the shortest text of the same float: no digits of binary noise.
TEST_F(TablePages, CellsShowTheValueAsTheRecordStoresIt)
{
    RunEditor([&](QDialog* sheet) {
        auto* page = sheet->findChild<QWidget*>(pages::kAC.name);
        ASSERT_NE(page, nullptr);
        auto* list = Control<QTreeWidget>(page, 23004);
        // The key is sent to the list, and Enter opens the editor for the selected row, so focus
        // and current item are set first.
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(0));
        DriveEditor([&] { QTest::keyClick(list, Qt::Key_Return); }, {"0.4", "1e-7", "-999"});
        // Column 0 holds the band's name and the values start at column 1. The texts are copied
        // now to be compared with the file after the save.
        const std::vector<QString> cells = {list->topLevelItem(0)->text(1), list->topLevelItem(0)->text(2),
                                            list->topLevelItem(0)->text(3)};
        // Six decimals are the usual form, but 1e-7 would come out as 0.000000 that way, so the
        // exponent form is expected for it.
        EXPECT_EQ(cells, (std::vector<QString>{"0.400000", "1e-07", "-999.000000"}));
        // Opened a second time just to look: nothing is typed and Cancel closes it.
        const EditorSeen seen = DriveEditor([&] { QTest::keyClick(list, Qt::Key_Return); }, {}, false);
        // The float nearest to 0.4 is about 0.400000006; the editor must show the short text that
        // leads back to the same float.
        EXPECT_EQ(seen.values, (std::vector<QString>{"0.4", "1e-07", "-999"}));

        QTest::mouseClick(Control<QPushButton>(page, pages::kAC.saveId), Qt::LeftButton);
        const char* keys[] = {"ALPHA_1", "BETA_1", "TD_1"};
        // Compared as text, not as number: the file must hold the cell's very characters.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(QString::fromStdString(talvtest::IniValue(Inter(pages::kAC), "AC_DOZI", keys[i])), cells[i])
                << keys[i];
    });
}

// Runs the same steps over three list pages: Enter without a row, Cancel, OK, Save. At the end the
// AC page is reset, and the files are checked once the sheet has closed.
TEST_F(TablePages, RowEditorChangesRowsAndSaveWritesThem)
{
    struct Case {
        const WvParmPageLayout* layout;
        // The row counts from 0 while the keys count from 1: row 2 of the AC list belongs to
        // ALPHA_3, and row 10, the last of the eleven mask rows, to THRESHOLD_COEFF0_11.
        int listId, rows, row;
        const char* title;
        // One label for each row the editor shows; the typed texts and the keys follow the same
        // order.
        std::vector<QString> labels;
        std::vector<QString> typed;
        std::vector<std::string> keys;  // SECTION/KEY of each typed value
    };
    // Kept outside the lambda because the files are checked against the same table after closing.
    const std::vector<Case> cases = {
        {&pages::kAC, 23004, 8, 2, "Atmospheric Correction Edit", {"α(λ):", "β(λ):", "Td(λ):"},
         {"-0.5", "3.25", "0.875"}, {"AC_DOZI/ALPHA_3", "AC_DOZI/BETA_3", "AC_DOZI/TD_3"}},
        {&pages::kRRS, 23108, 8, 7, "F0(λ) Edit", {"F0(λ) :"}, {"1234.5678"}, {"SOLOR_RADIANCE/RADIANCE_8"}},
        {&pages::kMASK, 23041, 11, 10, "Mask Threshold Edit", {"Lower Threshold:", "Upper Threshold:"},
         {"1e14", "-7.125"}, {"MASKING/THRESHOLD_COEFF0_11", "MASKING/THRESHOLD_COEFF1_11"}},
    };
    RunEditor([&](QDialog* sheet) {
        for (const Case& c : cases) {
            auto* page = sheet->findChild<QWidget*>(c.layout->name);
            ASSERT_NE(page, nullptr) << c.layout->name;
            auto* list = Control<QTreeWidget>(page, c.listId);
            // Fatal, because the row picked below must exist.
            ASSERT_EQ(list->topLevelItemCount(), c.rows) << c.layout->name;

            // No selected row: Enter opens nothing.
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
            // The key click returned without a dialog to drive, and the sheet is still the modal
            // window on top.
            EXPECT_EQ(QApplication::activeModalWidget(), sheet);

            list->setCurrentItem(list->topLevelItem(c.row));
            const QString before = list->topLevelItem(c.row)->text(1);
            // Cancel leaves the row; the editor shows only the labelled rows.
            EditorSeen seen = DriveEditor([&] { QTest::keyClick(list, Qt::Key_Return); }, c.typed, false);
            EXPECT_EQ(seen.title, c.title);
            EXPECT_EQ(seen.labels, c.labels);
            // Compared as numbers, since cell and editor write the same float differently, such as
            // 0.400000 and 0.4.
            EXPECT_EQ(seen.values.front().toFloat(), before.toFloat());
            EXPECT_EQ(list->topLevelItem(c.row)->text(1), before);
            // OK writes the row; the sheet stays open (Enter went no further).
            DriveEditor([&] { QTest::keyClick(list, Qt::Key_Return); }, c.typed);
            // In a dialog an unhandled Enter goes on to the default button, which could close the
            // sheet.
            EXPECT_TRUE(sheet->isVisible());
            for (size_t i = 0; i < c.typed.size(); ++i)
                EXPECT_EQ(list->topLevelItem(c.row)->text(1 + static_cast<int>(i)).toFloat(), c.typed[i].toFloat());
            if (c.layout == &pages::kMASK)
                Control<QCheckBox>(page, 23045)->setChecked(true);
            QTest::mouseClick(Control<QPushButton>(page, c.layout->saveId), Qt::LeftButton);
            EXPECT_EQ(m_boxes.texts().back(), "Save success");
        }
        // Reset rebuilds the cells from the record: eight rows, "Band 1" .. "Band 8".
        auto* ac = sheet->findChild<QWidget*>(pages::kAC.name);
        auto* list = Control<QTreeWidget>(ac, 23004);
        // Changes the cell alone and not the record, so the reset has something to undo.
        list->topLevelItem(0)->setText(1, "99");
        QTest::mouseClick(Control<QPushButton>(ac, pages::kAC.resetId), Qt::LeftButton);
        ASSERT_EQ(list->topLevelItemCount(), 8);
        // The item is fetched again after the reset, as the rebuilt list need not hold the old
        // ones.
        EXPECT_NE(list->topLevelItem(0)->text(1), "99");
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(list->topLevelItem(row)->text(0), QString("Band %1").arg(row + 1));
    });
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        for (size_t i = 0; i < c.typed.size(); ++i)
            expected.push_back(c.keys[i] + "=" + c.typed[i].toStdString());
        if (c.layout == &pages::kMASK)
            expected.push_back("MASKING/FLAG_LOGICAL=1");
        EXPECT_EQ(IniMismatches(Inter(*c.layout), expected), "") << c.layout->fileKey;
    }
}

// Edits the same row for both species with a switch between them and back, and saves once at the
// end. Both sets must reach the file though the list shows one species at a time.
TEST_F(TablePages, FgiSpeciesSwitchKeepsEdits)
{
    // Supplies the built-in limits to compare the cells with; ReadParameters is not called on it.
    const WvDataParmFGI defaults("", 1);
    // Row 4 m + g is month m + 1, grade g + 1.
    const int row = 4 * 5 + 2;
    RunEditor([&](QDialog* sheet) {
        auto* page = sheet->findChild<QWidget*>(pages::kFGI.name);
        ASSERT_NE(page, nullptr);
        auto* list = Control<QTreeWidget>(page, 23021);
        auto* mode = Control<WvComboBoxEx>(page, 23070);
        // Twelve months of four grades. Row 4 * 5 + 2 = 22 shows month 6 and grade 3, and its keys
        // end in 23.
        ASSERT_EQ(list->topLevelItemCount(), 48);
        EXPECT_EQ(list->topLevelItem(row)->text(0), "6");
        EXPECT_EQ(list->topLevelItem(row)->text(1), "3");
        // The getter counts from 0, in the order species, month, grade: month 6 is 5 and grade 3
        // is 2.
        EXPECT_EQ(list->topLevelItem(row)->text(2).toFloat(), defaults.GetChlLower(0, 5, 2));

        list->setCurrentItem(list->topLevelItem(row));
        // The signal is sent directly, so no mouse position over the item has to be worked out.
        const EditorSeen seen = DriveEditor([&] { emit list->itemDoubleClicked(list->topLevelItem(row), 2); },
                                            {"0.5", "1.5", "12.25", "18.75"});
        EXPECT_EQ(seen.title, "FGI Edit");
        EXPECT_EQ(seen.labels, (std::vector<QString>{"CHL Lower", "CHL Upper", "SST Lower", "SST Upper"}));

        mode->setCurrentIndex(1);
        // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the
        // user, so the test sends it itself.
        emit mode->activated(1);
        // Column 4 is the lower SST limit, after month, grade and the two CHL limits. It must show
        // the second species' default and not the 12.25 typed for the first.
        EXPECT_EQ(list->topLevelItem(row)->text(4).toFloat(), defaults.GetSstLower(1, 5, 2));
        list->setCurrentItem(list->topLevelItem(row));
        // Key_Enter is the key of the number pad; the other tests press Key_Return, so both are
        // covered.
        DriveEditor([&] { QTest::keyClick(list, Qt::Key_Enter); }, {"2", "4", "8", "16"});

        mode->setCurrentIndex(0);
        emit mode->activated(0);
        // The edit is back although nothing has been saved yet, so the switch itself must have
        // kept it.
        EXPECT_EQ(list->topLevelItem(row)->text(4).toFloat(), 12.25f);
        QTest::mouseClick(Control<QPushButton>(page, pages::kFGI.saveId), Qt::LeftButton);
        EXPECT_EQ(m_boxes.texts().back(), "Save success");
    });
    EXPECT_EQ(IniMismatches(Inter(pages::kFGI),
                            {"FGI_MACKEREL/CHL_LOWER_23=0.5", "FGI_MACKEREL/CHL_UPPER_23=1.5",
                             "FGI_MACKEREL/SST_LOWER_23=12.25", "FGI_MACKEREL/SST_UPPER_23=18.75",
                             "FGI_SQUID/CHL_LOWER_23=2", "FGI_SQUID/CHL_UPPER_23=4", "FGI_SQUID/SST_LOWER_23=8",
                             "FGI_SQUID/SST_UPPER_23=16"}),
              "");
}

// Two sessions on one file: the first ticks the target box and saves real numbers, the second
// finds the box ticked and turns it off again.
TEST_F(TablePages, WcvTargetBoxAndSourceFiles)
{
    const WvParmPageLayout& layout = pages::kWCV;
    std::vector<QLineEdit*> targets;
    // Refills the list from the page at hand. The second session has its own widgets, so the
    // pointers of the first must not be used there.
    auto targetsOf = [&](QWidget* page) {
        targets.clear();
        // Start X, start Y, width, height: the ids do not follow that order, as 23021 is the
        // height and comes last.
        for (int id : {23020, 23022, 23023, 23021})
            targets.push_back(Control<QLineEdit>(page, id));
    };
    RunEditor([&](QDialog* sheet) {
        auto* page = sheet->findChild<QWidget*>(layout.name);
        ASSERT_NE(page, nullptr);
        targetsOf(page);
        auto* box = Control<QCheckBox>(page, 23368);
        // The defaults hold -1 in all four: the box is off, the edits disabled.
        EXPECT_FALSE(box->isChecked());
        for (QLineEdit* e : targets)
            EXPECT_FALSE(e->isEnabled());

        box->click();
        const char* typed[] = {"10", "20", "300", "400"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(targets[i]->isEnabled());
            targets[i]->setText(typed[i]);
        }
        Control<QLineEdit>(page, 23007)->setText("12.5");
        // An int key takes no fraction.
        Control<QLineEdit>(page, 23006)->setText("1.5");
        // The refused save shows that TIME_GAP, behind edit 23006, is held to whole numbers, while
        // MAX_VELOCITY in 23007 may be 12.5.
        QTest::mouseClick(Control<QPushButton>(page, layout.saveId), Qt::LeftButton);
        EXPECT_EQ(m_boxes.texts().back(), "Please enter a number.");
        Control<QLineEdit>(page, 23006)->setText("7");
        // The two file combos get different items, so that an exchange of the two keys would be
        // seen.
        Control<WvComboBoxEx>(page, 23370)->SelecteItem(3);
        Control<WvComboBoxEx>(page, 23371)->SelecteItem(6);
        QTest::mouseClick(Control<QPushButton>(page, layout.saveId), Qt::LeftButton);
        EXPECT_EQ(m_boxes.texts().back(), "Save success");
    });
    EXPECT_EQ(IniMismatches(Inter(layout), {"WCV/START_X=10", "WCV/START_Y=20", "WCV/WIDTH=300", "WCV/HEIGHT=400",
                                            "WCV/TIME_GAP=7", "WCV/MAX_VELOCITY=12.5", "WCV/L2A_FILEINDEX1=3",
                                            "WCV/L2A_FILEINDEX2=6"}),
              "");
    // Opened again: the box is on; unticking it writes -1 into all four.
    RunEditor([&](QDialog* sheet) {
        auto* page = sheet->findChild<QWidget*>(layout.name);
        targetsOf(page);
        auto* box = Control<QCheckBox>(page, 23368);
        // The box is not asked for in the file check; it is ticked because the four stored values
        // are no longer -1.
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(Control<WvComboBoxEx>(page, 23371)->GetSelectedItemData(), 6u);
        box->click();
        for (QLineEdit* e : targets) {
            // The texts turn to -1 with the click itself, before the save.
            EXPECT_EQ(e->text(), "-1");
            EXPECT_FALSE(e->isEnabled());
        }
        QTest::mouseClick(Control<QPushButton>(page, layout.saveId), Qt::LeftButton);
    });
    // The file index of the first session must survive the second save, which did not touch its
    // combo.
    EXPECT_EQ(IniMismatches(Inter(layout), {"WCV/START_X=-1", "WCV/START_Y=-1", "WCV/WIDTH=-1", "WCV/HEIGHT=-1",
                                            "WCV/L2A_FILEINDEX1=3"}),
              "");
}

// The level-3 current-vector page labels its rows, each row's edits in
// order beside one label; the reflectance list has its text beside it.
TEST_F(TablePages, PagesLabelTheirRows)
{
    using Rows = std::vector<std::pair<QString, QStringList>>;
    // The label of each row with the object names of its edits from left to right. Ids are out of
    // sequence in the range and target rows, so the order is spelled out here.
    const Rows expected = {
        {"Time Gap :", {"idc_23006"}},
        {"Max Velocity :", {"idc_23007"}},
        {"Min Velocity :", {"idc_23008"}},
        {"Correlation Threshold :", {"idc_23009"}},
        {"Offset X, Y :", {"idc_23010", "idc_23011"}},
        {"Range Lef, Right, Top, Down :", {"idc_23012", "idc_23016", "idc_23017", "idc_23013"}},
        {"Search Scale X, Y :", {"idc_23014", "idc_23015"}},
        {"Center Scale X, Y :", {"idc_23018", "idc_23019"}},
        {"Target StartX, StartY, Width, Height:", {"idc_23020", "idc_23022", "idc_23023", "idc_23021"}},
    };
    RunEditor([&](QDialog* sheet) {
        auto* wcv = sheet->findChild<QWidget*>(pages::kWCV.name);
        ASSERT_NE(wcv, nullptr);
        // Searched by type without a name; the title check below makes sure it is the group meant.
        auto* group = wcv->findChild<QGroupBox*>();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title(), "Flags");
        auto* form = qobject_cast<QFormLayout*>(group->layout());
        ASSERT_NE(form, nullptr);
        Rows shown;
        for (int row = 0; row < form->rowCount(); ++row) {
            auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            ASSERT_NE(label, nullptr) << row;
            QStringList edits;
            // Even a row with a single edit is expected to hold a layout in its field place; a
            // bare widget there would give null and stop the test.
            QLayout* field = form->itemAt(row, QFormLayout::FieldRole)->layout();
            ASSERT_NE(field, nullptr) << row;
            for (int i = 0; i < field->count(); ++i)
                edits << field->itemAt(i)->widget()->objectName();
            shown.emplace_back(label->text(), edits);
        }
        // One comparison covers the number of rows, their order, the label texts and the order of
        // the edits.
        EXPECT_EQ(shown, expected);

        auto* rrs = sheet->findChild<QWidget*>(pages::kRRS.name);
        ASSERT_NE(rrs, nullptr);
        QLabel* text = nullptr;
        // The label is found by its text, since the link to the list is what is being checked.
        for (QLabel* label : rrs->findChildren<QLabel*>())
            if (label->text() == "Solar Downwelling Irradiance")
                text = label;
        ASSERT_NE(text, nullptr);
        // The buddy ties the text to the list for keyboard and accessibility tools, beyond merely
        // standing next to it.
        EXPECT_EQ(text->buddy(), Control<QTreeWidget>(rrs, 23108));
    });
}

// Goes through the grade list with its three edits and the Adjust button: first with no row
// selected, then on two rows of different tables, and last in the saved file.
TEST_F(TablePages, WqlGradesAdjustedAndSavedInTheRecordsOrder)
{
    const WvParmPageLayout& layout = pages::kWQL;
    RunEditor([&](QDialog* sheet) {
        auto* page = sheet->findChild<QWidget*>(layout.name);
        ASSERT_NE(page, nullptr);
        auto* list = Control<QTreeWidget>(page, 23320);
        // Five built-in grades a table, CHL at the top and SORT at the bottom.
        ASSERT_EQ(list->topLevelItemCount(), 20);
        // Row 5 * t + n is grade n + 1 of table t: t = 1, n = 1 gives row 6, TSS_GRADE2, and t =
        // 3, n = 4 gives row 19, SORT_GRADE5.
        for (int t = 0; t < 4; ++t)
            for (int n = 0; n < 5; ++n)
                EXPECT_EQ(list->topLevelItem(5 * t + n)->text(0),
                          QString("%1_GRADE%2").arg((const char*[]){"CHL", "TSS", "CDOM", "SORT"}[t]).arg(n + 1));
        auto* lower = Control<QLineEdit>(page, 23321);
        auto* upper = Control<QLineEdit>(page, 23322);
        auto* score = Control<QLineEdit>(page, 23324);
        EXPECT_EQ(lower->text(), "0");

        // Adjust with no selected row changes no row.
        std::vector<QString> before;
        for (int r = 0; r < 20; ++r)
            before.push_back(list->topLevelItem(r)->text(1));
        // 42 would show up in column 1 if Adjust wrote to some row without a selection.
        lower->setText("42");
        QTest::mouseClick(Control<QPushButton>(page, 23323), Qt::LeftButton);
        for (int r = 0; r < 20; ++r)
            EXPECT_EQ(list->topLevelItem(r)->text(1), before[r]);

        // TSS_GRADE2 and SORT_GRADE5 take new values.
        for (const auto& [row, values] : std::vector<std::pair<int, std::vector<const char*>>>{
                 {6, {"1.25", "2.5", "0.75"}}, {19, {"7", "1e+06", "5"}}}) {
            list->setCurrentItem(list->topLevelItem(row));
            // Picking a row loads its lower limit into the edit, replacing what was left there.
            EXPECT_EQ(lower->text(), list->topLevelItem(row)->text(1));
            lower->setText(values[0]);
            upper->setText(values[1]);
            score->setText(values[2]);
            QTest::mouseClick(Control<QPushButton>(page, 23323), Qt::LeftButton);
            // Cells are compared as text, which is why a million is typed as "1e+06", the form the
            // cell shows.
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(list->topLevelItem(row)->text(c + 1), values[c]);
        }
        QTest::mouseClick(Control<QPushButton>(page, layout.saveId), Qt::LeftButton);
        EXPECT_EQ(m_boxes.texts().back(), "Save success");
    });
    // A grade is one key with lower limit, upper limit and score, separated by commas.
    EXPECT_EQ(IniMismatches(Inter(layout), {"WQL/TSS_GRADE2=1.25,2.5,0.75", "WQL/SORT_GRADE5=7,1000000,5"}), "");
    // The tables follow in the record's order CHL, TSS, CDOM, SORT.
    const std::string text = talvtest::ReadText(Inter(layout));
    const size_t chl = text.find("CHL_GRADE1"), tss = text.find("TSS_GRADE1"), cdom = text.find("CDOM_GRADE1"),
                 sort = text.find("SORT_GRADE1");
    // One check is enough for the four searches: npos is the largest size_t, so if SORT was found
    // and the chain below holds, the three before it were found as well.
    ASSERT_NE(sort, std::string::npos);
    EXPECT_TRUE(chl < tss && tss < cdom && cdom < sort);
}

// Starts from a file with two values the page cannot offer, checks what it shows, changes the
// second title, the bands and the image format, and reads the result back both from the file and
// through a record.
TEST_F(TablePages, BrowseImageRoundTrip)
{
    const WvParmPageLayout& layout = pages::kBI;
    // A stored font size not in the list and a band outside 0..7 leave
    // their combos as they were.
    {
        // Written before the editor opens and closed with the block, so the page loads it like a
        // file from an earlier session.
        WvDataParmBI bi(Inter(layout).c_str(), 1);
        bi.SetTitleInfo(0, 2, 13, RGB(9, 9, 9), "odd size");
        bi.SetRedBand(9);
        ASSERT_TRUE(bi.WriteParameters());
    }
    RunEditor([&](QDialog* sheet) {
        auto* page = sheet->findChild<QWidget*>(layout.name);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Control<WvComboBoxEx>(page, 23319)->GetSelectedItemData(), 2u);
        // 13 is not among the sizes, so the combo stays at 8; alignment 2 and the text of the same
        // title are loaded all the same.
        EXPECT_EQ(Control<WvComboBoxEx>(page, 23320)->GetSelectedItemData(), 8u);
        // Band 9 is out of range, which leaves the red combo at 0.
        EXPECT_EQ(Control<WvComboBoxEx>(page, 23330)->GetSelectedItemData(), 0u);
        EXPECT_EQ(Control<QLineEdit>(page, 23318)->text(), "odd size");

        Control<CColorPicker>(page, 23083)->SetColor(RGB(10, 20, 30));
        Control<WvComboBoxEx>(page, 23322)->SelecteItem(1);
        Control<WvComboBoxEx>(page, 23323)->SelecteItem(36);
        Control<CColorPicker>(page, 23085)->SetColor(RGB(1, 2, 3));
        // The comma and the %s are there to show that the text is neither split as a list nor
        // taken as a format string on its way through the file.
        Control<QLineEdit>(page, 23321)->setText("Line, with comma %s");
        // Three different bands, so that a mix-up of red, green and blue would be seen.
        for (const auto& [id, band] : {std::pair{23330, 7}, {23331, 6}, {23332, 5}})
            Control<WvComboBoxEx>(page, id)->SelecteItem(static_cast<unsigned long>(band));
        // BMP saves quality 0 whatever the quality combo says.
        Control<WvComboBoxEx>(page, layout.qualityId)->SelecteItem(75);
        // Format 1 is BMP. It is picked after quality 75, and the file must still hold 0.
        Control<WvComboBoxEx>(page, layout.formatId)->SelecteItem(1);
        QTest::mouseClick(Control<QPushButton>(page, layout.saveId), Qt::LeftButton);
        EXPECT_EQ(m_boxes.texts().back(), "Save success");
    });
    EXPECT_EQ(IniMismatches(Inter(layout),
                            {"BROWSING_IMAGE_FORMAT/FILL_COLOR=10,20,30", "BAND_COMPOSITE/RED_BAND=7",
                             "BAND_COMPOSITE/GREEN_BAND=6", "BAND_COMPOSITE/BLUE_BAND=5",
                             "COLOR_INFO/IMAGE_FILE_FORMAT~BMP", "COLOR_INFO/IMAGE_JPG_QUALITY=0"}),
              "");
    // The title is read through the record's own reader, which puts alignment, size, colour and
    // text back together.
    WvDataParmBI back(Inter(layout).c_str(), 0);
    ASSERT_TRUE(back.ReadParameters());
    int align = 0, size = 0;
    DWORD colour = 0;
    CString text;
    // Index 1 is the second title, the one changed on the page; index 0 was the one with the odd
    // size.
    back.GetTitleInfo(1, align, size, colour, text);
    EXPECT_EQ(align, 1);
    EXPECT_EQ(size, 36);
    EXPECT_EQ(colour, RGB(1, 2, 3));
    EXPECT_EQ(text, CString("Line, with comma %s"));
}
