// The annotation manager, property editor and copy dialog driven by object
// name: rows topmost first, Up/Down and Apply's order, removal, the INI
// export read back by Python's configparser and imported again, refusals,
// and copies into another loaded image.
#include "AnnotationTest.h"

#include "WvAnnotation/WvDlgAnnotationCopy.h"
#include "WvAnnotation/WvDlgAnnotationManager.h"
#include "WvAnnotation/WvDlgAnnotationProp.h"
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonCtrl/CColorWnd.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/OutputCheck.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvParm/WvDataParmAnnotation.h"
#include "WvParm/WvParmAnnotation.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvListCtrl.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sstream>

namespace {

// The manager and the editor show sizes as right minus left, so CRect(10, 20, 19, 29) reads as 9
// by 9 there, although both edge pixels belong to the shape.
WvParmAnnotation Rect(const char* name, CRect r)
{
    WvParmAnnotation a(ANNO_RECT, name);
    a.SetRect(r);
    return a;
}

// The vertices keep the order of the list, which the tests rely on when they read one back by
// index.
WvParmAnnotation Polygon(const char* name, std::initializer_list<CPoint> points)
{
    WvParmAnnotation a(ANNO_POLYGON, name);
    for (CPoint p : points)
        a.AddPoint(WvAnnoPoint(p));
    return a;
}

WvParmAnnotation Line(const char* name, CPoint a, CPoint b)
{
    WvParmAnnotation l(ANNO_LINE, name);
    l.SetLine(a, b);
    return l;
}

// The list's own order, bottom shape first, which is the reverse of what Rows reads from a manager
// over the same list.
std::vector<std::string> Names(const WvDataParmAnnotation& list)
{
    std::vector<std::string> names;
    for (int k = 0; k < list.GetCount(); ++k)
        names.push_back(list.GetParameter(k)->GetName().GetString());
    return names;
}

// Every test starts with its own folder, an opened image and the three shapes "box", "tri" and
// "line". The managers work on m_source in place, so OK in one manager is what the next manager of
// the same test starts from.
class AnnotationManagerTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is built, so this comes ahead of
        // everything else.
        guitest::App();
        float fill = 0;
        // WriteChl answers with an empty string on success, otherwise the text shows up in the
        // failure. A failed ASSERT here also keeps the test body from running without an image.
        ASSERT_EQ(annotest::WriteChl(Path("chl.he5"), fill), "");
        m_image = std::make_unique<annotest::OpenImage>(Path("chl.he5"));
        // Drawn in this order: "line" on top.
        m_source.AddParameter(Rect("box", CRect(10, 20, 19, 29)));
        m_source.AddParameter(Polygon("tri", {CPoint(2, 3), CPoint(12, 3), CPoint(7, 11)}));
        m_source.AddParameter(Line("line", CPoint(1, 1), CPoint(30, 25)));
    }
    // Without an argument the manager edits m_source. The header manager is null here, so the test
    // about open files builds its own dialog instead.
    std::unique_ptr<WvDlgAnnotationManager> Manager(WvDataParmAnnotation* list = nullptr)
    {
        return std::make_unique<WvDlgAnnotationManager>(m_image->item.get(), list ? list : &m_source, nullptr);
    }
    // Reads the names from the widget itself, row 0 being the topmost shape, so a test sees the
    // displayed order and not the list behind it.
    static std::vector<std::string> Rows(WvDlgAnnotationManager& m)
    {
        auto* list = m.findChild<WvListCtrl*>("idc_5025");
        std::vector<std::string> rows;
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows.push_back(list->GetItemText(row, 0).GetString());
        return rows;
    }
    // Ticks the check boxes in column 0. Removal and export act on checked rows, while moving and
    // analysis act on the selected one, so Check and Select are not interchangeable.
    static void Check(WvDlgAnnotationManager& m, std::initializer_list<int> rows)
    {
        auto* list = m.findChild<WvListCtrl*>("idc_5025");
        for (int row : rows)
            list->topLevelItem(row)->setCheckState(0, Qt::Checked);
    }
    // Setting the current item does not emit itemClicked. A test that depends on the click handler
    // has to emit that signal as well.
    static void Select(WvDlgAnnotationManager& m, int row)
    {
        auto* list = m.findChild<WvListCtrl*>("idc_5025");
        list->setCurrentItem(list->topLevelItem(row));
    }
    // QPushButton::click does nothing on a disabled button, so a message expected after Click also
    // shows that the button was enabled.
    static void Click(QWidget* w, const char* id) { w->findChild<QPushButton*>(id)->click(); }
    // The script gets its output path first and the INI file second. Its reply starts with a line
    // holding the file's name without extension and, last, the number of annotations, followed by
    // a line for each of them. Each call overwrites ini.txt, and EXPECT is used because ASSERT
    // cannot return from a function with a result.
    std::string Oracle(const std::string& ini)
    {
        EXPECT_EQ(talvtest::RunPython(std::string(ANNOTATION_TEST_DIR) + "/annotation_list_oracle.py", {Path("ini.txt"), ini}), 0);
        return talvtest::ReadText(Path("ini.txt"));
    }

    std::unique_ptr<annotest::OpenImage> m_image;
    // Declared in the fixture so that it outlives the managers, which are locals of the tests and
    // hold a pointer to it.
    WvDataParmAnnotation m_source{0};
};

TEST_F(AnnotationManagerTest, RowsTopmostFirstAndApplyKeepsTheirOrder)
{
    auto m = Manager();
    EXPECT_EQ(Rows(*m), (std::vector<std::string>{"line", "tri", "box"}));
    auto* list = m->findChild<WvListCtrl*>("idc_5025");
    // Row 2 is "box": column 1 holds its left edge 10, and column 3 an extent of 9, the difference
    // of the edges and not the 10 pixels covered.
    EXPECT_EQ(list->GetItemText(2, 1), CString("10"));
    EXPECT_EQ(list->GetItemText(2, 3), CString("9"));
    // Up on the second row puts "tri" on top: last in the source list.
    Select(*m, 1);
    Click(m.get(), "idc_5009");
    EXPECT_EQ(Rows(*m), (std::vector<std::string>{"tri", "line", "box"}));
    Click(m.get(), "IDOK");
    EXPECT_EQ(m->result(), QDialog::Accepted);
    // Apply writes the rows back in reverse: tri, line, box from the top becomes box, line, tri in
    // the list.
    EXPECT_EQ(Names(m_source), (std::vector<std::string>{"box", "line", "tri"}));
    // The polygon kept its vertices through the copies.
    EXPECT_EQ(m_source.GetParameter(2)->GetCount(), 3);
    EXPECT_EQ(m_source.GetParameter(2)->GetPoint(2), CPoint(7, 11));

    // Cancel leaves the list as it is.
    auto again = Manager();
    // Row 2 is now "box". Moving it up gives tri, box, line in the dialog, which would be stored
    // as line, box, tri if Cancel let it through.
    Select(*again, 2);
    Click(again.get(), "idc_5009");
    Click(again.get(), "IDCANCEL");
    EXPECT_EQ(Names(m_source), (std::vector<std::string>{"box", "line", "tri"}));

    // An empty list: an empty manager, Apply writes an empty list.
    WvDataParmAnnotation empty(0);
    auto none = Manager(&empty);
    EXPECT_TRUE(Rows(*none).empty());
    Click(none.get(), "IDOK");
    EXPECT_EQ(empty.GetCount(), 0);
}

// The recorder collects the messages in the order of the calls, so each refusal is matched by its
// position in the expected list. A step added in between must add its text at the same place.
TEST_F(AnnotationManagerTest, RefusalsOfMoveRemoveExportAndAnalysis)
{
    guitest::MessageBoxRecorder boxes;
    auto m = Manager();
    // Nothing is selected yet, which must be told apart from the next case, where the selected row
    // is already the first.
    Click(m.get(), "idc_5009");
    Select(*m, 0);
    Click(m.get(), "idc_5009");
    Select(*m, 2);
    Click(m.get(), "idc_5010");
    Click(m.get(), "idc_5007");
    m->ExportTo(Path("none.ini").c_str());
    Click(m.get(), "idc_5006");
    // Drops the selection of row 2 left from the Down test, as the analysis would otherwise have
    // an annotation to work on.
    m->findChild<WvListCtrl*>("idc_5025")->clearSelection();
    Click(m.get(), "idc_5008");
    m->ImportFrom(Path("missing.ini").c_str());
    // The count promises one annotation, but its section holds nothing except a name. The import
    // has to refuse the file without adding a row, so the manager still shows three at the end.
    talvtest::WriteText(Path("damaged.ini"), "[ANNOTATION_COMMON]\nLIST_COUNT=1\n[ANNOTAION_0]\nNAME=x\n");
    m->ImportFrom(Path("damaged.ini").c_str());
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{"No selected annotation. First select one in the list.",
                                        "It's first item in annotation list.", "It's last item in annotation list.",
                                        "First, Check annotation(s) to delete.", "There is no checked annotation",
                                        "There is no checked annotation", "No selected annotation(s)",
                                        "Read annotation failed", "Read annotation failed"}));
    EXPECT_FALSE(talvtest::Exists(Path("none.ini")));
    // A failed import must not leave an empty file behind at the path it tried to read.
    EXPECT_FALSE(talvtest::Exists(Path("missing.ini")));
    EXPECT_EQ(Rows(*m).size(), 3u);
}

// Export never writes over a file open in the program, and replaces another
// file only after Yes: whole, none of its sections kept.
TEST_F(AnnotationManagerTest, ExportReplacesWholeAndNeverAnOpenFile)
{
    WvUIDataHeaderManager headers;
    // The cast chooses the overload that takes a colour table, since a bare null would not say
    // which AddHeader is meant. Registering chl.he5 is what makes it count as open.
    ASSERT_GE(headers.AddHeader(Dir().c_str(), "chl.he5", static_cast<WvDataParmColorTable*>(nullptr)), 0);
    WvDlgAnnotationManager m(m_image->item.get(), &m_source, &headers);
    Check(m, {0});
    // The product's bytes are kept from before the export, so that the comparison afterwards
    // proves that the file was not touched.
    const std::string open = Path("chl.he5"), product = talvtest::ReadText(open), file = Path("mine.ini");
    talvtest::WriteText(file, "[MYSECTION]\nmykey=precious value\n");
    const std::string question = file + " already exists.\nDo you want to replace it?";
    {
        // Under this recorder the export stops at the question: no success message follows, and
        // the existing file keeps its text.
        guitest::MessageBoxRecorder boxes;
        m.ExportTo(open.c_str());
        m.ExportTo(file.c_str());
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{open + " is open; close it first.", question}));
    }
    EXPECT_EQ(talvtest::ReadText(open), product);
    EXPECT_EQ(talvtest::ReadText(file), "[MYSECTION]\nmykey=precious value\n");
    {
        talvtest::AnswerYes answers;
        m.ExportTo(file.c_str());
        EXPECT_EQ(answers.texts(), (std::vector<std::string>{question, "Annotation exporting is successed."}));
    }
    // With only row 0 checked the count is 1, and the single record is "line" from (1, 1) to (30,
    // 25).
    EXPECT_EQ(Oracle(file), "mine TALV 1 1\nline 0 1 1 30 25\n");
    EXPECT_EQ(talvtest::IniValue(file, "MYSECTION", "mykey"), "<missing>");
}

TEST_F(AnnotationManagerTest, RemovedRowsLeaveTheOthersActingOnTheirOwn)
{
    guitest::MessageBoxRecorder boxes;
    // Parameter 0 is "box", the bottom row. It is the one filled shape, which lets the analysis
    // button tell it from "tri" below.
    m_source.GetParameter(0)->SetShowFill(1);
    auto m = Manager();
    Check(*m, {0});
    Click(m.get(), "idc_5007");
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Are you sure to delete the checked annotation(s)?"});
    EXPECT_EQ(Rows(*m), (std::vector<std::string>{"tri", "box"}));
    // Removing "line" shifts "box" from row 2 to row 1. A row still tied to its old index would
    // answer "tri" here.
    EXPECT_EQ(m->RowAnnotation(1)->GetName(), CString("box"));
    // A click enables the analysis for a filled shape only.
    auto* list = m->findChild<WvListCtrl*>("idc_5025");
    auto* analysis = m->findChild<QPushButton*>("idc_5008");
    // The filled row goes first, so the button is seen to become enabled and then to be disabled
    // again by the click on "tri".
    for (int row : {1, 0}) {
        Select(*m, row);
        emit list->itemClicked(list->topLevelItem(row), 0);
        EXPECT_EQ(analysis->isEnabled(), row == 1) << row;
    }
    Click(m.get(), "IDOK");
    // The removal reaches the source list with OK, where the remaining two are stored bottom
    // first.
    EXPECT_EQ(Names(m_source), (std::vector<std::string>{"box", "tri"}));
}

TEST_F(AnnotationManagerTest, ExportImportRoundTripInRowOrder)
{
    guitest::MessageBoxRecorder boxes;
    auto m = Manager();
    // Rows "line" and "box": the file holds them topmost first.
    Check(*m, {0, 2});
    m->ExportTo(Path("list.ini").c_str());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Annotation exporting is successed."});
    EXPECT_EQ(Oracle(Path("list.ini")), "list TALV 1 2\n"
                                         "line 0 1 1 30 25\n"
                                         "box 1 10 20 19 29\n");

    // Into a manager of three others: five rows, the imported last; Apply
    // puts them first in the list (drawn below the others).
    WvDataParmAnnotation other(0);
    // Added as x, y, z, these show as z, y, x, which makes the imported rows easy to tell apart by
    // position.
    for (const char* name : {"x", "y", "z"})
        other.AddParameter(Rect(name, CRect(0, 0, 4, 4)));
    auto into = Manager(&other);
    into->ImportFrom(Path("list.ini").c_str());
    EXPECT_EQ(Rows(*into), (std::vector<std::string>{"z", "y", "x", "line", "box"}));
    Click(into.get(), "IDOK");
    EXPECT_EQ(Names(other), (std::vector<std::string>{"box", "line", "x", "y", "z"}));
    CPoint start, end;
    // GetLine fills both points only when it succeeds, so the comparisons below depend on this
    // ASSERT.
    ASSERT_TRUE(other.GetParameter(1)->GetLine(start, end));
    EXPECT_EQ(start, CPoint(1, 1));
    EXPECT_EQ(end, CPoint(30, 25));
    EXPECT_EQ(other.GetParameter(0)->GetRect(), CRect(10, 20, 19, 29));
    // Exported again, the file reads the same.
    auto back = Manager(&other);
    // In the new manager the list box, line, x, y, z shows reversed, which puts "line" in row 3
    // and "box" in row 4.
    Check(*back, {3, 4});
    back->ExportTo(Path("again.ini").c_str());
    EXPECT_EQ(Oracle(Path("again.ini")), "again TALV 1 2\n"
                                          "line 0 1 1 30 25\n"
                                          "box 1 10 20 19 29\n");
}

TEST_F(AnnotationManagerTest, PropertyEditorChangesTheAnnotationOnOkOnly)
{
    WvParmAnnotation box = Rect("box", CRect(10, 20, 19, 29));
    {
        // The scope ends the first editor before a second one is opened on the same annotation.
        // Its edited name must be lost with reject.
        WvDlgAnnotationProp p(&box, m_image->item.get());
        EXPECT_EQ(p.windowTitle().toStdString(), "Property - [box]");
        EXPECT_EQ(p.findChild<QLineEdit*>("idc_5018")->text(), "9");
        p.findChild<QLineEdit*>("idc_5008")->setText("renamed");
        p.reject();
    }
    EXPECT_EQ(box.GetName(), CString("box"));
    WvDlgAnnotationProp p(&box, m_image->item.get());
    // A rectangle shows line, fill and area, not the vertices.
    EXPECT_FALSE(p.findChild<WvListCtrl*>("idc_5024")->isVisibleTo(&p));
    EXPECT_TRUE(p.findChild<QCheckBox*>("idc_5043")->isEnabled());
    p.findChild<QLineEdit*>("idc_5008")->setText("renamed");
    p.findChild<QLineEdit*>("idc_5016")->setText("3");
    p.findChild<QLineEdit*>("idc_5018")->setText("12");
    p.findChild<QCheckBox*>("idc_5029")->setChecked(true);
    p.accept();
    EXPECT_EQ(p.result(), QDialog::Accepted);
    EXPECT_EQ(box.GetName(), CString("renamed"));
    // The right edge follows from the new x and width, 3 + 12 = 15, while top and bottom keep 20
    // and 29.
    EXPECT_EQ(box.GetRect(), CRect(3, 20, 15, 29));
    EXPECT_EQ(box.IsFill(), 1);

    // A polygon lists its vertices.
    WvParmAnnotation tri = Polygon("tri", {CPoint(2, 3), CPoint(12, 3), CPoint(7, 11)});
    WvDlgAnnotationProp pp(&tri, m_image->item.get());
    auto* points = pp.findChild<WvListCtrl*>("idc_5024");
    ASSERT_EQ(points->GetItemCount(), 3);
    // The labels count from 1, so row 2 is "Point3", and column 1 holds its x of 7.
    EXPECT_EQ(points->GetItemText(2, 0), CString("Point3"));
    EXPECT_EQ(points->GetItemText(2, 1), CString("7"));
    EXPECT_FALSE(pp.findChild<QLineEdit*>("idc_5016")->isEnabled());
}

TEST_F(AnnotationManagerTest, TextCaptionIsRequiredAndWidensItsBox)
{
    guitest::MessageBoxRecorder boxes;
    WvParmAnnotation text(ANNO_TEXT, "note");
    text.SetRect(CRect(5, 6, 15, 10));
    WvDlgAnnotationProp p(&text, m_image->item.get());
    p.findChild<QLineEdit*>("idc_5015")->setText("");
    p.accept();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Fill out description"});
    // A refused accept must change nothing, not even the box that a valid caption would resize.
    EXPECT_EQ(text.GetRect(), CRect(5, 6, 15, 10));
    p.findChild<QLineEdit*>("idc_5015")->setText("A caption much wider than ten pixels");
    p.accept();
    const CRect r = text.GetRect();
    EXPECT_EQ(r.TopLeft(), CPoint(5, 6));
    // The exact width depends on the font of the machine, so the test asks only for clearly more
    // than the original 10. The top left corner stays and the height does not fall below 10 - 6 =
    // 4.
    EXPECT_GT(r.Width(), 100);
    EXPECT_GE(r.Height(), 4);
}

TEST_F(AnnotationManagerTest, PropertyValidateTakesIntegersAndATextsCaption)
{
    WvParmAnnotation box = Rect("box", CRect(10, 20, 19, 29));
    WvDlgAnnotationProp p(&box, m_image->item.get());
    // One set of entered values and the message expected for it; an empty message means that the
    // values are accepted.
    struct Case {
        int type;
        const char* x;
        const char* h;
        const char* caption;
        const char* message;
    };
    // Blanks around a number are accepted, and a caption of one blank counts as filled. With both
    // a bad number and an empty caption the number is reported, so the integers are checked ahead
    // of the caption.
    const Case cases[] = {
        {ANNO_RECT, "3", "9", "", ""},
        {ANNO_RECT, " 3 ", "9", "", ""},
        {ANNO_RECT, "3.5", "9", "", "Please enter an integer."},
        {ANNO_RECT, "", "9", "", "Please enter an integer."},
        {ANNO_RECT, "3", "nine", "", "Please enter an integer."},
        {ANNO_TEXT, "3", "9", "", "Fill out description"},
        {ANNO_TEXT, "3", "9", " ", ""},
        {ANNO_TEXT, "x", "9", "", "Please enter an integer."},
        {ANNO_TEXT, "3", "9", "note", ""},
    };
    for (const Case& c : cases) {
        // Starting from the dialog's own values keeps the fields that a case does not name valid,
        // so the message can come only from what the case sets. The type is part of the data,
        // which lets a rectangle's dialog check text cases too.
        WvAnnotationPropData data = p.GetData();
        data.type = c.type;
        data.x = c.x;
        data.h = c.h;
        data.caption = c.caption;
        EXPECT_EQ(p.Validate(data), c.message) << c.type << " " << c.x << " " << c.h << " '" << c.caption << "'";
    }

    // A refused value focuses its field and leaves the annotation whole.
    guitest::MessageBoxRecorder boxes;
    p.show();
    p.activateWindow();
    // A widget has focus only in an active window, so the focus check below would fail if the test
    // did not wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    p.findChild<QLineEdit*>("idc_5019")->setText("tall");
    p.accept();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Please enter an integer."});
    EXPECT_TRUE(p.findChild<QLineEdit*>("idc_5019")->hasFocus());
    EXPECT_EQ(box.GetRect(), CRect(10, 20, 19, 29));
}

// The caption's colour has a picker of its own: it starts at the stored
// colour and OK keeps the chosen one.
TEST_F(AnnotationManagerTest, TextColourIsEdited)
{
    WvParmAnnotation text(ANNO_TEXT, "note");
    text.SetRect(CRect(5, 6, 15, 10));
    // Needed for OK to go through, because a text annotation without a caption is refused.
    text.SetText("caption");
    text.SetTextColor(RGB(1, 2, 3));
    WvDlgAnnotationProp p(&text, m_image->item.get());
    auto* colour = p.findChild<CColorPicker*>("idc_text_colour");
    ASSERT_NE(colour, nullptr);
    EXPECT_TRUE(colour->isEnabled());
    EXPECT_EQ(colour->GetColor(), RGB(1, 2, 3));
    colour->SetColor(RGB(200, 100, 50));
    p.accept();
    EXPECT_EQ(text.GetTextColor(), static_cast<DWORD>(RGB(200, 100, 50)));
}

TEST_F(AnnotationManagerTest, CopyGoesToAnotherLoadedImageOnly)
{
    guitest::MessageBoxRecorder boxes;
    ASSERT_EQ(annotest::WriteTwoBands(Path("two.he5")), "");
    WvUIDataHeaderManager headers;
    ASSERT_EQ(headers.AddHeader(Dir().c_str(), "two.he5", CString()), 0);
    WvUIDataHeader* header = headers.GetHeader(0);
    ASSERT_EQ(header->GetItemCount(), 2);
    WvObjectTreeItem* source = header->GetItem(0);
    WvObjectTreeItem* target = header->GetItem(1);
    // Marks the image as loaded, since the dialog offers loaded images only. The target stays
    // unloaded for the first half of the test.
    source->SetLoad(1);
    WvDataParmAnnotation list(0);
    list.AddParameter(Rect("box", CRect(1, 2, 3, 4)));
    {
        // The source the only loaded image: none offered.
        WvDlgAnnotationCopy copy(source, &list, &headers);
        EXPECT_EQ(copy.findChild<WvComboBoxEx*>("idc_5014")->count(), 0);
        copy.accept();
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"No Image is selected/opened."});
    }
    target->SetLoad(1);
    // The count is taken beforehand so that the test does not assume an empty list. The copy must
    // then land at index before, after whatever was there.
    const int before = target->GetAnnoInfo()->GetCount();
    WvDlgAnnotationCopy copy(source, &list, &headers);
    // Both images are loaded now, yet one entry appears, because the source itself is left out.
    ASSERT_EQ(copy.findChild<WvComboBoxEx*>("idc_5014")->count(), 1);
    copy.accept();
    EXPECT_EQ(copy.result(), QDialog::Accepted);
    ASSERT_EQ(target->GetAnnoInfo()->GetCount(), before + 1);
    EXPECT_EQ(target->GetAnnoInfo()->GetParameter(before)->GetRect(), CRect(1, 2, 3, 4));
}

TEST(AnnotationCopyTest, ValidateWantsATargetImage)
{
    guitest::App();
    WvObjectTreeItem image(nullptr, 0);
    // Validate looks at nothing but the data passed in, so the dialog needs no source, list or
    // headers here.
    WvDlgAnnotationCopy copy(nullptr, nullptr, nullptr);
    const std::pair<WvObjectTreeItem*, QString> cases[] = {
        {&image, ""},
        {nullptr, "No Image is selected/opened."},
    };
    for (const auto& [target, message] : cases)
        EXPECT_EQ(copy.Validate({target}), message);
}

}  // namespace
