// The areas: drawn, named, renumbered, deleted after a question, edited in
// degrees and pixels (pyproj as the oracle), imported and exported as
// presets (configparser as the oracle), and the checks before a division.
#include "AreaDividerFixture.h"

#include "WvCommonCtrl/WvUIDlgEditArea.h"

#include "WvParm/WvDataParmDP.h"

#include "TalvTest/OutputCheck.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>

#include <cstdio>

namespace {

using namespace areatest;

// Answers every question with answer while it lives, keeping the texts.
class Answer {
public:
    // The hook keeps a pointer to this object, so it must not outlive it; the destructor puts the
    // earlier handler back. Boxes shown in between add their texts here, which is why the tests
    // give each Answer a block of its own.
    explicit Answer(int answer)
    {
        m_previous = platform::SetMessageBoxHook([this, answer](const std::string& text, const std::string&, UINT) {
            texts.push_back(text);
            return answer;
        });
    }
    ~Answer() { platform::SetMessageBoxHook(m_previous); }
    std::vector<std::string> texts;

private:
    platform::MessageBoxHandler m_previous;
};

// The corners are taken as stored, without ordering them, so an area kept with left and right
// swapped would not compare equal.
CRect AreaRect(const WvArea& a) { return CRect(a.m_nLeft, a.m_nTop, a.m_nRight, a.m_nBottom); }

// Degrees, minutes and seconds as the list shows them, in degrees.
double Dms(const QString& text)
{
    // Reads degrees, minutes and seconds apart: 126°30'36.0" gives 126 + 30 / 60 + 36 / 3600 =
    // 126.51. Minutes and seconds count away from zero, so -10°30'0.0" gives -10.5.
    const QRegularExpressionMatch m = QRegularExpression("(-?\\d+)\\D+(\\d+)'([\\d.]+)\"").match(text);
    EXPECT_TRUE(m.hasMatch()) << text.toStdString();
    const double d = m.captured(1).toDouble();
    return d + (d < 0 ? -1 : 1) * (m.captured(2).toDouble() / 60 + m.captured(3).toDouble() / 3600);
}

// An area's stored name is fixed when it is drawn, while the label in the list follows the row.
// The test deletes the middle one of three areas to pull the two apart, and checks that the record
// and the drawn rectangles stay in step by index.
TEST_F(AreaDividerTest, AreasAreNamedOnceAndRowsNumberedByPosition)
{
    Open();
    View()->OnZoom100();
    DrawArea(CPoint(10, 10), CPoint(30, 20));
    DrawArea(CPoint(50, 40), CPoint(40, 30));  // drawn up and to the left
    DrawArea(CPoint(60, 5), CPoint(90, 25));
    WvDataParmDP* record = Areas()->GetAreaList();
    ASSERT_EQ(record->GetCount(), 3);
    EXPECT_EQ(View()->GetAnnotations()->GetCount(), 3);
    const char* names[] = {"Area #1", "Area #2", "Area #3"};
    // The second drag ran from (50, 40) to (40, 30), and is expected with its corners put in
    // order.
    const CRect rects[] = {CRect(10, 10, 30, 20), CRect(40, 30, 50, 40), CRect(60, 5, 90, 25)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(record->GetParameter(i)->m_strName.GetString(), names[i]);
        EXPECT_EQ(AreaRect(*record->GetParameter(i)), rects[i]) << i;
        EXPECT_EQ(View()->GetAnnotations()->GetParameter(i)->GetRect(), rects[i]) << i;
    }
    // Pixel corners in one form for the whole column: whole numbers.
    const char* cells[3][4] = {{"10", "10", "30", "20"}, {"40", "30", "50", "40"}, {"60", "5", "90", "25"}};
    // Column 0 holds the label, so corner c of the area stands in column c + 1.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Cell(r, c + 1).toStdString(), cells[r][c]) << r << "," << c;

    // Right click on row 2, "Delete", answered No, then Yes.
    QTableWidget* list = Areas()->GetList();
    // The call returns with the menu still open and the clicked row remembered, so the menu can be
    // hidden here and its Delete action triggered afterwards for the same row.
    Areas()->OnRClickAreaList(list->visualItemRect(list->item(1, 0)).center());
    EXPECT_EQ(Areas()->GetMenuRow(), 1);
    EXPECT_TRUE(Areas()->GetMenu()->isVisible());
    Areas()->GetMenu()->hide();
    {
        Answer no(IDNO);
        Areas()->GetMenu()->findChild<QAction*>("ID_AREA_DELETE")->trigger();
        ASSERT_EQ(no.texts.size(), 1u);
        EXPECT_EQ(no.texts[0], "Are you sure delete selected area?[Area #2]");
        // After No the area must still be there, or the Yes below would act on a list already
        // changed.
        EXPECT_EQ(record->GetCount(), 3);
    }
    {
        Answer yes(IDYES);
        Areas()->GetMenu()->findChild<QAction*>("ID_AREA_DELETE")->trigger();
    }
    ASSERT_EQ(record->GetCount(), 2);
    EXPECT_EQ(View()->GetAnnotations()->GetCount(), 2);
    // The third rectangle has moved up to index 1 in the annotations, as its area has in the
    // record.
    EXPECT_EQ(View()->GetAnnotations()->GetParameter(1)->GetRect(), rects[2]);
    // The unit switch rebuilds the rows: numbered 1 and 2, names kept 1 and 3.
    Areas()->GetUnitBox()->setCurrentIndex(WvUIViewArea::UnitDegree);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it.
    emit Areas()->GetUnitBox()->activated(WvUIViewArea::UnitDegree);
    EXPECT_EQ(Cell(0, 0), "Area #1");
    EXPECT_EQ(Cell(1, 0), "Area #2");
    // The row says "Area #2" while the record still says "Area #3": the label must not be taken
    // for the stored name.
    EXPECT_STREQ(record->GetParameter(1)->m_strName.GetString(), "Area #3");
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), "UpperLeft Lon");

    // Below the last row: no menu.
    Areas()->GetMenu()->hide();
    // A point two pixels above the viewport's bottom edge, under the two rows left. The row
    // remembered from the earlier click must be dropped as well, here to -1.
    Areas()->OnRClickAreaList(QPoint(5, list->viewport()->height() - 2));
    EXPECT_EQ(Areas()->GetMenuRow(), -1);
    EXPECT_FALSE(Areas()->GetMenu()->isVisible());

    // Another file: the areas go and the numbering starts again.
    Open();
    // The record pointer was fetched before the file was opened again, so the list has to be
    // emptied in place and not replaced by a new one.
    EXPECT_EQ(record->GetCount(), 0);
    EXPECT_EQ(View()->GetAnnotations()->GetCount(), 0);
    View()->OnZoom100();
    DrawArea(CPoint(5, 5), CPoint(15, 15));
    EXPECT_STREQ(record->GetParameter(0)->m_strName.GetString(), "Area #1");
}

// The record and the annotation hold the rectangle separately, so a move made on the image has to
// reach the area as well, without adding a second one.
TEST_F(AreaDividerTest, MovingARectangleMovesItsArea)
{
    Open();
    View()->OnZoom100();
    DrawArea(CPoint(10, 10), CPoint(30, 20));
    const CPoint o = View()->GetOrigin();
    // Select, then drag from inside by (15, 12).
    Mouse(View()->viewport(), QEvent::MouseButtonPress, QPoint(o.x + 20, o.y + 15), Qt::LeftButton);
    // Press and release at one point only select the rectangle; the drag that follows starts on a
    // selected one and moves it.
    Mouse(View()->viewport(), QEvent::MouseButtonRelease, QPoint(o.x + 20, o.y + 15), Qt::NoButton);
    Drag(View()->viewport(), QPoint(o.x + 20, o.y + 15), QPoint(o.x + 35, o.y + 27));
    const CRect moved = View()->GetAnnotations()->GetParameter(0)->GetRect();
    // Each corner shifts by (15, 12): (10, 10) goes to (25, 22) and (30, 20) to (45, 32), so the
    // size stays 20 by 10.
    EXPECT_EQ(moved, CRect(25, 22, 45, 32));
    EXPECT_EQ(AreaRect(*Areas()->GetAreaList()->GetParameter(0)), moved);
    EXPECT_EQ(Areas()->GetAreaCount(), 1);
}

// Degrees checked against pyproj; the conversions there and back.
TEST_F(AreaDividerTest, EditDialogConvertsBetweenDegreesAndPixels)
{
    Open();
    View()->OnZoom100();
    DrawArea(CPoint(10, 12), CPoint(70, 52));
    // The oracle is given the product's start in the grid along with pixels counted from the
    // image's corner. The first two points are the drawn area's corners; the last two are typed
    // into the dialog later.
    const std::vector<std::string> oracle =
        Oracle(m_folder, {"lonlat", std::to_string(kStartX), std::to_string(kStartY), "10,12", "70,52", "3,4",
                          "100,80"});
    // Stops here if the script failed, since the loop below reads four lines.
    ASSERT_EQ(oracle.size(), 4u);
    double lon[4], lat[4];
    for (int i = 0; i < 4; ++i)
        std::sscanf(oracle[i].c_str(), "%lf %lf", &lon[i], &lat[i]);

    // The list in degrees, minutes and seconds.
    emit Areas()->GetUnitBox()->activated(WvUIViewArea::UnitDegree);
    // The tolerance is a tenth of a second of arc.
    EXPECT_NEAR(Dms(Cell(0, 1)), lon[0], 0.1 / 3600);
    EXPECT_NEAR(Dms(Cell(0, 2)), lat[0], 0.1 / 3600);
    EXPECT_NEAR(Dms(Cell(0, 3)), lon[1], 0.1 / 3600);
    EXPECT_NEAR(Dms(Cell(0, 4)), lat[1], 0.1 / 3600);

    // OnDblClkAreaList is given no row, so the row to edit is selected beforehand.
    Areas()->GetList()->selectRow(0);
    std::vector<std::string> messages;
    // The first function opens the dialog and stays inside it until it closes; the second works
    // the dialog meanwhile. The outcome is judged by the boxes and the stored area, not by the
    // result.
    const int result = guitest::RunModal([&] { Areas()->OnDblClkAreaList(); return 0; },
                                         [&](QDialog* dialog) {
        auto edit = [dialog](const char* id) { return dialog->findChild<QLineEdit*>(id); };
        // Fields 1006 and 1007 hold longitude and latitude of the first corner, 1009 and 1010
        // those of the second. The pixels are in 1018, 1023, 1026 and 1027 as left, top, right and
        // bottom.
        EXPECT_NEAR(edit("idc_1006")->text().toDouble(), lon[0], 1e-4);
        EXPECT_NEAR(edit("idc_1007")->text().toDouble(), lat[0], 1e-4);
        EXPECT_NEAR(edit("idc_1009")->text().toDouble(), lon[1], 1e-4);
        EXPECT_NEAR(edit("idc_1010")->text().toDouble(), lat[1], 1e-4);
        EXPECT_EQ(edit("idc_1018")->text(), "10");
        EXPECT_EQ(edit("idc_1027")->text(), "52");
        // Degrees of two other pixels, "→": their pixels.
        edit("idc_1006")->setText(QString::number(lon[2], 'f', 6));
        edit("idc_1007")->setText(QString::number(lat[2], 'f', 6));
        edit("idc_1009")->setText(QString::number(lon[3], 'f', 6));
        edit("idc_1010")->setText(QString::number(lat[3], 'f', 6));
        // The pixel fields still hold the drawn area, so 3, 4, 100 and 80 can only come from this
        // conversion.
        dialog->findChild<QPushButton*>("idc_1021")->click();
        EXPECT_EQ(edit("idc_1018")->text(), "3");
        EXPECT_EQ(edit("idc_1023")->text(), "4");
        EXPECT_EQ(edit("idc_1026")->text(), "100");
        EXPECT_EQ(edit("idc_1027")->text(), "80");
        // Left equal to right is refused and the dialog stays.
        edit("idc_1026")->setText("3");
        dialog->findChild<QPushButton*>("IDOK")->click();
        EXPECT_TRUE(dialog->isVisible());
        // The right side is made valid again before the bottom is set equal to the top, so the
        // second refusal has one cause only.
        edit("idc_1026")->setText("100");
        edit("idc_1027")->setText("4");
        dialog->findChild<QPushButton*>("IDOK")->click();
        EXPECT_TRUE(dialog->isVisible());
        edit("idc_1027")->setText("80");
        // "←" gives the degrees back from the pixels.
        dialog->findChild<QPushButton*>("idc_1022")->click();
        // Pixel 100 was typed back in by hand, and must lead to the same longitude as before.
        EXPECT_NEAR(edit("idc_1009")->text().toDouble(), lon[3], 1e-4);
        dialog->findChild<QPushButton*>("IDOK")->click();
    });
    (void)result;
    const std::vector<std::string> texts = Texts();
    // Guards the size() - 2 below, which would wrap round with fewer than two boxes.
    ASSERT_GE(texts.size(), 2u);
    // The two refusals are the last boxes, in the order they were provoked, so the final OK raised
    // none.
    EXPECT_EQ(texts[texts.size() - 2], "Please check area[left/right]");
    EXPECT_EQ(texts.back(), "Please check area[top/bottom]");
    // OK changes the area and its rectangle on the image together.
    EXPECT_EQ(AreaRect(*Areas()->GetAreaList()->GetParameter(0)), CRect(3, 4, 100, 80));
    EXPECT_EQ(View()->GetAnnotations()->GetParameter(0)->GetRect(), CRect(3, 4, 100, 80));
}

// Exported presets read back by configparser; a preset written by
// configparser imported in place of the drawn areas.
TEST_F(AreaDividerTest, PresetsRoundTripThroughConfigparser)
{
    Open();
    View()->OnZoom100();
    DrawArea(CPoint(10, 10), CPoint(30, 20));
    DrawArea(CPoint(40, 30), CPoint(50, 40));
    ASSERT_TRUE(View()->ExportArea(Path("out.ini").c_str()));
    const std::vector<std::string> keys = Oracle(m_folder, {"ini", Path("out.ini")});
    // Looks for a whole line of the form "SECTION KEY=value", so "LIST_COUNT=2" would not be found
    // in "LIST_COUNT=20".
    auto has = [&keys](const std::string& line) { return std::find(keys.begin(), keys.end(), line) != keys.end(); };
    EXPECT_TRUE(has("FILE_INFO TITLE=WvAreaDividor")) << ::testing::PrintToString(keys);
    EXPECT_TRUE(has("FILE_INFO AUTHOR=TALV"));
    EXPECT_TRUE(has("AREA_COMMON LIST_COUNT=2"));
    EXPECT_TRUE(has("DIVIDE_AREA_0 NAME=Area #1"));
    // AREA_1 to AREA_4 are left, top, right and bottom.
    for (const char* line : {"DIVIDE_AREA_0 AREA_1=10", "DIVIDE_AREA_0 AREA_2=10", "DIVIDE_AREA_0 AREA_3=30",
                             "DIVIDE_AREA_0 AREA_4=20"})
        EXPECT_TRUE(has(line)) << line;
    EXPECT_TRUE(has("DIVIDE_AREA_1 NAME=Area #2"));
    for (const char* line : {"DIVIDE_AREA_1 AREA_1=40", "DIVIDE_AREA_1 AREA_2=30", "DIVIDE_AREA_1 AREA_3=50",
                             "DIVIDE_AREA_1 AREA_4=40"})
        EXPECT_TRUE(has(line)) << line;

    // The oracle writes into its own output file.
    Oracle(m_folder, {"write", "North,1,2,60,40", "South,5,45,110,85", "Bay,70,10,80,20"});
    const std::string path = Path("in.ini");
    // The preset is copied under a name of its own, because oracle.txt is written again by each
    // call of Oracle.
    talvtest::WriteText(path, talvtest::ReadText(Path("oracle.txt")));
    ASSERT_TRUE(View()->ImportArea(path.c_str()));
    WvDataParmDP* record = Areas()->GetAreaList();
    // Three and not five: the two drawn areas are gone.
    ASSERT_EQ(record->GetCount(), 3);
    ASSERT_EQ(View()->GetAnnotations()->GetCount(), 3);
    const char* names[] = {"North", "South", "Bay"};
    const CRect rects[] = {CRect(1, 2, 60, 40), CRect(5, 45, 110, 85), CRect(70, 10, 80, 20)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(record->GetParameter(i)->m_strName.GetString(), names[i]);
        EXPECT_EQ(AreaRect(*record->GetParameter(i)), rects[i]);
        EXPECT_EQ(View()->GetAnnotations()->GetParameter(i)->GetRect(), rects[i]);
        // The list labels rows by position even for imported areas; North, South and Bay are kept
        // in the record alone.
        EXPECT_EQ(Cell(i, 0).toStdString(), "Area #" + std::to_string(i + 1));
    }
}

// A preset that cannot be used is refused and never rewritten.
TEST_F(AreaDividerTest, UnusablePresetsAreRefusedUntouched)
{
    Open();
    View()->OnZoom100();
    DrawArea(CPoint(10, 10), CPoint(30, 20));
    // Two ways to be unusable: a list that counts no areas, and one area without a NAME whose
    // corners stand under a single AREA key instead of AREA_1 to AREA_4.
    const std::string empty = "[FILE_INFO]\nTITLE=x\nVERSION=1.0\n[AREA_COMMON]\nLIST_COUNT=0\n";
    const std::string unnamed = "[AREA_COMMON]\nLIST_COUNT=1\n[DIVIDE_AREA_0]\nAREA=1,2,3,4\n";
    for (const std::string& text : {empty, unnamed}) {
        talvtest::WriteText(Path("bad.ini"), text);
        // Counted before the import, so exactly one new box is asked for and an older "Import
        // Failed" cannot pass for it.
        const size_t boxes = Texts().size();
        EXPECT_FALSE(View()->ImportArea(Path("bad.ini").c_str()));
        ASSERT_EQ(Texts().size(), boxes + 1);
        EXPECT_EQ(Texts().back(), "Import Failed");
        EXPECT_EQ(talvtest::ReadText(Path("bad.ini")), text);
        // The area drawn before stays, so a refusal must come before the old areas are cleared.
        EXPECT_EQ(Areas()->GetAreaCount(), 1);
    }
    EXPECT_FALSE(View()->ImportArea(Path("none.ini").c_str()));
    // Trying to read a missing preset must not create it.
    EXPECT_FALSE(talvtest::Exists(Path("none.ini")));
    EXPECT_FALSE(View()->ExportArea(Path("no/such/folder/out.ini").c_str()));
    // rfind from position 0 tests whether the text starts with these words; the system's reason is
    // looked for anywhere after.
    EXPECT_EQ(Texts().back().rfind("The folder of the output file cannot be used: ", 0), 0u) << Texts().back();
    EXPECT_NE(Texts().back().find(": No such file or directory"), std::string::npos) << Texts().back();
    // The missing folders are not created on the way.
    EXPECT_FALSE(talvtest::Exists(Path("no")));
}

// Export never writes over the opened product, and replaces another file
// only after Yes: whole, none of its sections kept.
TEST_F(AreaDividerTest, ExportReplacesWholeAndNeverTheOpenedProduct)
{
    Open();
    View()->OnZoom100();
    DrawArea(CPoint(10, 10), CPoint(30, 20));
    const std::string product = Path(kFile), bytes = talvtest::ReadText(product), file = Path("mine.ini");
    talvtest::WriteText(file, "[MYSECTION]\nmykey=precious value\n");
    const std::string question = file + " already exists.\nDo you want to replace it?";
    const size_t before = Texts().size();
    // The opened product is refused outright with no question, while the other file is asked about
    // and, without a Yes, left alone.
    EXPECT_FALSE(View()->ExportArea(product.c_str()));
    EXPECT_FALSE(View()->ExportArea(file.c_str()));
    const std::vector<std::string> texts = Texts();
    // Compares only the boxes raised since before, so both their order and their number count.
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(before), texts.end()),
              (std::vector<std::string>{product + " is open; close it first.", question}));
    EXPECT_EQ(talvtest::ReadText(product), bytes);
    EXPECT_EQ(talvtest::ReadText(file), "[MYSECTION]\nmykey=precious value\n");
    {
        // Agrees to the question while it lives, so the same export now goes through.
        talvtest::AnswerYes answers;
        EXPECT_TRUE(View()->ExportArea(file.c_str()));
        EXPECT_EQ(answers.texts(), std::vector<std::string>{question});
    }
    EXPECT_EQ(talvtest::IniValue(file, "AREA_COMMON", "LIST_COUNT"), "1");
    // The old section must be gone: writing the new keys into the existing file would have kept
    // it.
    EXPECT_EQ(talvtest::IniValue(file, "MYSECTION", "mykey"), "<missing>");
}

// Both corners belong to an area: its right column and bottom row must lie
// inside the image.
TEST_F(AreaDividerTest, RunCheckKeepsEveryAreaInsideTheImage)
{
    Open();
    struct Case {
        CRect second;
        const char* message;  // null: passes
    };
    // The image is 120 by 90, so the last column is 119 and the last row 89. An area ending there
    // passes, one ending at 120 or 90 does not, and neither does one starting at -1.
    const Case cases[] = {
        {CRect(0, 0, kWidth - 1, kHeight - 1), nullptr},
        {CRect(5, 5, kWidth, 20), "Please check [2]th divide area information."},
        {CRect(5, 5, 20, kHeight), "Please check [2]th divide area information."},
        {CRect(-1, 5, 20, 20), "Please check [2]th divide area information."},
        {CRect(5, 0, 20, 20), nullptr},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty list, with a valid area first and the case's own second.
        // The number in the message counts from one, so it has to be 2.
        Areas()->ClearAreas();
        Areas()->AddArea(1, 1, 10, 10);
        Areas()->AddArea(c.second.left, c.second.top, c.second.right, c.second.bottom);
        const size_t boxes = Texts().size();
        EXPECT_EQ(View()->CheckRunDivide(), c.message == nullptr) << c.second.right;
        if (c.message) {
            ASSERT_EQ(Texts().size(), boxes + 1);
            EXPECT_EQ(Texts().back(), c.message);
        } else {
            // A check that passes must stay silent.
            EXPECT_EQ(Texts().size(), boxes);
        }
    }
    // The last case left two valid areas behind, so the refusal here can only come from having no
    // band ticked.
    Bands()->SetAllChecks(FALSE);
    EXPECT_FALSE(View()->CheckRunDivide());
    EXPECT_EQ(Texts().back(), "Check Band");
}

}  // namespace
