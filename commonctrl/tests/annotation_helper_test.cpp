// The annotation editor driven by mouse events in an offscreen view: what
// it stores is held against numpy's float32 arithmetic and shoelace areas,
// what it shows against probe pixels worked out by hand.
#include "annotation_view.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"
#include "WvDC/WvDCAnnotation.h"

#include <gtest/gtest.h>


#include <sstream>
#include <string>
#include <vector>

using namespace annotationtest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class AnnotationHelperTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        guitest::App();
        WvParmAnnotation::SetDistanceTypePermanent(0);
        view.show();
        view.helper.SetLineColor(kBlue);
        view.helper.SetFillColor(kRed, FALSE);
    }

    // One answer line of the numpy oracle per query line.
    std::vector<std::vector<double>> Oracle(const std::vector<std::string>& queries)
    {
        std::string text;
        for (const std::string& q : queries)
            text += q + "\n";
        talvtest::WriteText(Path("queries.txt"), text);
        std::string out;
        EXPECT_EQ(talvtest::RunPythonText(m_folder, talvtest::ReadText(ANNOTATION_ORACLE), {Path("queries.txt")},
                                          &out),
                  0);
        std::vector<std::vector<double>> answers;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            answers.emplace_back();
            for (double v; words >> v;)
                answers.back().push_back(v);
        }
        EXPECT_EQ(answers.size(), queries.size());
        return answers;
    }

    void Draw(int type, QPoint from, QPoint to)
    {
        view.helper.SetAnnoType(type);
        view.helper.SetDraw(TRUE);
        Drag(&view, from, to);
    }

    // Vertices clicked one by one, the last one double-clicked.
    void DrawVertices(int type, const std::vector<QPoint>& clicks)
    {
        view.helper.SetAnnoType(type);
        view.helper.SetDraw(TRUE);
        for (std::size_t i = 0; i + 1 < clicks.size(); ++i) {
            Click(&view, clicks[i]);
            Hover(&view, clicks[i + 1]);
        }
        DoubleClick(&view, clicks.back());
    }

    WvParmAnnotation* Last() { return view.list.GetParameter(view.list.GetCount() - 1); }

    void ExpectInStep()
    {
        EXPECT_EQ(view.helper.GetDCCount(), view.list.GetCount());
        EXPECT_EQ(view.helper.GetDCAlpha(view.list.GetCount() - 1) != nullptr, view.list.GetCount() > 0);
        EXPECT_EQ(view.helper.GetDCAlpha(view.list.GetCount()), nullptr);
    }

    static std::string Query(const char* kind, float zoom, CPoint origin, const std::vector<QPoint>& points)
    {
        std::ostringstream q;
        q << kind << " " << zoom << " " << origin.x << " " << origin.y;
        for (const QPoint& p : points)
            q << " " << p.x() << " " << p.y();
        return q.str();
    }

    AnnotationView view;
};

// ---- what is stored ----

// Boxes, lines and polygons drawn at several zooms and scroll positions
// keep the buffer coordinates numpy's float32 arithmetic gives.
TEST_F(AnnotationHelperTest, StoredCoordinatesFollowTheZoomArithmetic)
{
    struct Case {
        float zoom;
        CPoint origin;
    };
    const std::vector<Case> views = {{100, {0, 0}},     {50, {-37, 12}},  {25, {20, 20}},   {150, {13, -250}},
                                     {200, {10, 20}},   {250, {13, -7}},  {300, {-101, 3}}, {400, {7, 9}},
                                     {33.3f, {-5, 41}}, {175, {0, -1}}};
    const QPoint a(41, 57), b(230, 161), c(300, 40), d(377, 201);
    std::vector<std::string> queries;
    for (const Case& v : views) {
        queries.push_back(Query("rect", v.zoom, v.origin, {b, a}));
        queries.push_back(Query("line", v.zoom, v.origin, {a, b}));
        queries.push_back(Query("poly", v.zoom, v.origin, {a, c, d, b}));
    }
    const auto expected = Oracle(queries);
    ASSERT_EQ(expected.size(), 3 * views.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "zoom " << views[i].zoom << " origin " << views[i].origin.x << ","
                                        << views[i].origin.y);
        view.SetView(views[i].zoom, views[i].origin);

        Draw(ANNO_RECT, b, a);  // dragged up and left: stored normalised
        const std::vector<double>& r = expected[3 * i];
        EXPECT_EQ(Last()->GetType(), ANNO_RECT);
        EXPECT_TRUE(Last()->GetRect().EqualRect(CRect(int(r[0]), int(r[1]), int(r[2]), int(r[3]))))
            << Last()->GetRect().left << " " << Last()->GetRect().top << " " << Last()->GetRect().right << " "
            << Last()->GetRect().bottom;

        Draw(ANNO_LINE, a, b);
        const std::vector<double>& l = expected[3 * i + 1];
        CPoint start, end;
        ASSERT_TRUE(Last()->GetLine(start, end));
        EXPECT_EQ(start, CPoint(int(l[0]), int(l[1])));
        EXPECT_EQ(end, CPoint(int(l[2]), int(l[3])));

        DrawVertices(ANNO_POLYGON, {a, c, d, b});
        const std::vector<double>& p = expected[3 * i + 2];
        ASSERT_EQ(Last()->GetCount(), 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Last()->GetPoint(k), CPoint(int(p[2 * k]), int(p[2 * k + 1]))) << "vertex " << k;
        EXPECT_EQ(view.doubleClickDone, 1);
        ExpectInStep();
    }
    EXPECT_EQ(view.list.GetCount(), int(3 * views.size()));
}

TEST_F(AnnotationHelperTest, ConversionEdgeCases)
{
    view.SetView(250, CPoint(0, 0));
    EXPECT_EQ(view.helper.FitRate(CPoint(7, 9)), CPoint(6, 8));
    view.SetView(50, CPoint(0, 0));
    EXPECT_EQ(view.helper.FitRate(CPoint(7, 9)), CPoint(7, 9));
    view.SetView(200, CPoint(10, 20));
    EXPECT_EQ(view.helper.ConvertBufPoint(CPoint(30, 40)), CPoint(10, 10));
    EXPECT_EQ(view.helper.ConvertDrawPoint(CPoint(10, 10)), CPoint(30, 40));
}

// Every type drawn with the mouse, named by the list's next count, styled
// as drawn ones are, with its surfaces in step with the list.
TEST_F(AnnotationHelperTest, EveryTypeIsDrawnAndKeptInStep)
{
    view.helper.SetFillColor(kRed, TRUE);
    Draw(ANNO_LINE, {10, 10}, {60, 10});  // level: its surface must still show it
    EXPECT_EQ(view.lastUp, 0);
    EXPECT_EQ(Last()->GetName(), CString("Line_1"));
    EXPECT_EQ(Last()->GetLineThickness(), 2);
    EXPECT_EQ(Last()->GetLineColor(), kBlue);

    Draw(ANNO_RECT, {100, 100}, {140, 120});
    EXPECT_EQ(view.lastUp, 1);
    EXPECT_EQ(Last()->GetName(), CString("Rect_2"));
    EXPECT_TRUE(Last()->IsFill());
    EXPECT_EQ(Last()->GetFillColor(), kRed);

    Draw(ANNO_ELLIPSE, {200, 100}, {260, 140});
    EXPECT_EQ(Last()->GetName(), CString("Circle_3"));
    EXPECT_TRUE(Last()->GetEllipse().EqualRect(CRect(200, 100, 260, 140)));

    // A bare click gives a 60 x 60 marker; a dragged point keeps its size.
    view.helper.SetAnnoType(ANNO_POINT);
    view.helper.SetDraw(TRUE);
    Click(&view, {300, 300});
    EXPECT_TRUE(Last()->GetRect().EqualRect(CRect(270, 270, 330, 330)));
    Draw(ANNO_POINT, {400, 300}, {412, 303});
    EXPECT_TRUE(Last()->GetRect().EqualRect(CRect(400, 300, 412, 303)));

    DrawVertices(ANNO_POLYGON, {{20, 200}, {80, 200}, {80, 260}, {30, 250}});
    EXPECT_EQ(Last()->GetName(), WvParmAnnotation(ANNO_POLYGON).GetName());  // no drawn name of its own
    EXPECT_EQ(Last()->GetCount(), 4);
    EXPECT_TRUE(Last()->GetRect().EqualRect(CRect(20, 200, 80, 260)));

    // Two vertices 10 pixels apart: the second carries 10 pixel units.
    DrawVertices(ANNO_DISTANCE, {{500, 50}, {510, 50}});
    EXPECT_EQ(Last()->GetCount(), 2);
    EXPECT_FLOAT_EQ(Last()->GetDistance(1), 10.0f);
    EXPECT_EQ(Last()->GetDistanceTypeString(-1), CString("pixel"));
    EXPECT_FALSE(Last()->IsFill());

    ExpectInStep();
    EXPECT_EQ(view.list.GetCount(), 7);
    EXPECT_FALSE(view.helper.IsDraw());
    // Each shape is where it was drawn: the topmost annotation under a
    // point inside it is that one.
    const std::vector<std::pair<CPoint, int>> hits = {
        {{30, 10}, 0}, {{120, 110}, 1}, {{230, 120}, 2}, {{300, 300}, 3}, {{50, 230}, 5}, {{505, 50}, 6}};
    for (const auto& [point, index] : hits) {
        int found = -1;
        view.helper.SetMove(FALSE);
        view.helper.CheckAnnotation(point, found);
        EXPECT_EQ(found, index) << point.x << "," << point.y;
    }
}

// A text annotation is handed to the view at once; the view takes it as
// it likes and ends the gesture, so the button-up adds nothing.
TEST_F(AnnotationHelperTest, TextIsHandedToTheViewSynchronously)
{
    std::vector<std::string> order;
    QObject::connect(&view.helper, &WvUIAnnotationHelper::AnnotationAdded, &view, [&](WvParmAnnotation* a) {
        order.push_back("added");
        EXPECT_EQ(a->GetName(), CString("Text_1"));
        EXPECT_EQ(a->GetTextAlign(), 5);
        EXPECT_TRUE(a->GetRect().EqualRect(CRect(50, 60, 50, 60)));
        WvParmAnnotation text(*a);
        text.SetText("Dokdo");
        text.SetRect(CRect(50, 60, 150, 90));
        view.list.AddParameter(text);
        view.helper.DrawAnnotation(view.list.GetParameter(view.list.GetCount() - 1), -1);
        view.helper.DoneDraw();
    });
    view.helper.SetAnnoType(ANNO_TEXT);
    view.helper.SetDraw(TRUE);
    Press(&view, {50, 60});
    order.push_back("pressed");
    Release(&view, {50, 60});
    EXPECT_EQ(order, (std::vector<std::string>{"added", "pressed"}));
    EXPECT_EQ(view.lastUp, -1);
    EXPECT_EQ(view.list.GetCount(), 1);
    EXPECT_EQ(view.list.GetParameter(0)->GetText(), CString("Dokdo"));
    EXPECT_EQ(view.helper.GetDrawingAnnotation(), nullptr);
    ExpectInStep();
}

// ---- selecting, moving, reshaping ----

TEST_F(AnnotationHelperTest, MovingAtZoomMovesTheStoredShapeInImagePixels)
{
    view.SetView(300, CPoint(0, 0));
    view.helper.AddParameter(ANNO_RECT, CRect(20, 20, 40, 30));
    // A drag of 15 screen pixels at 300 % is 5 image pixels.
    Drag(&view, {90, 75}, {105, 75});
    EXPECT_EQ(view.lastUp, 0);
    EXPECT_TRUE(view.list.GetParameter(0)->GetRect().EqualRect(CRect(25, 20, 45, 30)));
    EXPECT_TRUE(view.helper.IsMove());
    // The surfaces moved with it: the shape is hit at its new place only.
    EXPECT_EQ(view.helper.GetDC(0)->GetStartPosition(), CPoint(75, 60));
    int found = -1;
    EXPECT_NE(view.helper.CheckAnnotation(CPoint(130, 75), found), nullptr);
    EXPECT_EQ(view.helper.CheckAnnotation(CPoint(65, 75), found), nullptr);

    // Vertex shapes move their vertices; a distance keeps its lengths.
    view.SetView(100, CPoint(-10, 5));
    WvParmAnnotation distance(ANNO_DISTANCE);
    distance.AddPoint(WvAnnoPoint(CPoint(200, 200)));
    distance.AddPoint(WvAnnoPoint(CPoint(230, 240)));
    distance.CalcAllDistance();
    distance.SetLineThickness(5);
    view.list.AddParameter(distance);
    view.helper.DrawAnnotationList();
    view.helper.SetMove(FALSE);
    Drag(&view, {205, 225}, {245, 195});  // from the segment's middle on the screen
    EXPECT_EQ(view.lastUp, 1);
    const WvParmAnnotation* moved = view.list.GetParameter(1);
    EXPECT_EQ(moved->GetPoint(0), CPoint(240, 170));
    EXPECT_EQ(moved->GetPoint(1), CPoint(270, 210));
    EXPECT_FLOAT_EQ(moved->GetDistance(1), 50.0f);
}

// Clicks that do not drag leave a shape where it is at any zoom, however
// its corner rounds between screen and image (a double click is two).
TEST_F(AnnotationHelperTest, ClicksWithoutADragLeaveTheShapeInPlace)
{
    const CRect placed(23, 17, 43, 29);
    for (float zoom : {80.0f, 70.0f, 33.0f, 150.0f}) {
        view.helper.ClearAll();
        view.SetView(zoom, CPoint(0, 0));
        view.helper.AddParameter(ANNO_RECT, placed);
        const float s = zoom / 100.0f;
        const QPoint inside(static_cast<int>(33 * s), static_cast<int>(23 * s));
        for (int k = 0; k < 4; ++k) {
            Hover(&view, inside);
            Click(&view, inside);
        }
        EXPECT_TRUE(view.list.GetParameter(0)->GetRect().EqualRect(placed))
            << zoom << ": " << view.list.GetParameter(0)->GetRect().left << ","
            << view.list.GetParameter(0)->GetRect().top;
    }
}

TEST_F(AnnotationHelperTest, HandlesResizeOnlyOnceTheShapeIsSelected)
{
    view.SetView(200, CPoint(0, 0));
    view.helper.AddParameter(ANNO_RECT, CRect(20, 20, 60, 40));  // screen 40,40 .. 120,80
    // A handle of an unselected shape: a copy, but neither moving nor resizing.
    Drag(&view, {120, 80}, {160, 100});
    EXPECT_FALSE(view.helper.IsMove());
    EXPECT_FALSE(view.helper.IsResize());
    EXPECT_NE(view.helper.GetWorkingCopy(), nullptr);
    EXPECT_TRUE(view.list.GetParameter(0)->GetRect().EqualRect(CRect(20, 20, 60, 40)));

    Click(&view, {60, 60});  // the body: selected
    EXPECT_TRUE(view.helper.IsMove());
    Press(&view, {120, 80});  // bottom-right handle
    EXPECT_TRUE(view.helper.IsResize());
    EXPECT_EQ(view.helper.GetEdgeType(), 5);
    MoveHeld(&view, {140, 90});
    MoveHeld(&view, {161, 101});
    Release(&view, {161, 101});
    EXPECT_EQ(view.lastUp, 0);
    EXPECT_FALSE(view.helper.IsResize());
    // The copy's corner moved by the snapped drag (160, 100) - (120, 80).
    EXPECT_TRUE(view.list.GetParameter(0)->GetRect().EqualRect(CRect(20, 20, 80, 50)));
    EXPECT_EQ(view.helper.GetDC(0)->GetRect().Width(), 120);

    // A click beside every shape ends the selection.
    Click(&view, {400, 400});
    EXPECT_FALSE(view.helper.IsMove());
}

TEST_F(AnnotationHelperTest, VertexHandlesReshapeLinesPolygonsAndDistances)
{
    struct Case {
        int type;
        std::vector<CPoint> vertices;
        CPoint body;     // a point on the drawn shape
        int handle;      // the vertex dragged
        CPoint to;       // where to
    };
    const std::vector<Case> cases = {
        {ANNO_LINE, {{50, 50}, {150, 50}}, {100, 50}, 1, {170, 90}},
        {ANNO_POLYGON, {{50, 50}, {150, 50}, {100, 120}}, {100, 70}, 2, {100, 160}},
        {ANNO_DISTANCE, {{50, 50}, {80, 50}, {80, 90}}, {65, 50}, 1, {110, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        view.helper.ClearAll();
        WvParmAnnotation a(c.type);
        for (const CPoint& v : c.vertices)
            a.AddPoint(WvAnnoPoint(v));
        a.CalcAllDistance();
        view.list.AddParameter(a);
        view.helper.DrawAnnotationList();
        view.helper.SetMove(FALSE);
        Click(&view, QPoint(c.body.x, c.body.y));
        ASSERT_TRUE(view.helper.IsMove());
        const CPoint from = c.vertices[c.handle];
        Drag(&view, QPoint(from.x, from.y), QPoint(c.to.x, c.to.y));
        EXPECT_EQ(view.lastUp, 0);
        const WvParmAnnotation* stored = view.list.GetParameter(0);
        for (int k = 0; k < int(c.vertices.size()); ++k)
            EXPECT_EQ(stored->GetPoint(k), k == c.handle ? c.to : c.vertices[k]) << "vertex " << k;
        if (c.type == ANNO_DISTANCE) {
            EXPECT_FLOAT_EQ(stored->GetDistance(1), 60.0f);
            EXPECT_FLOAT_EQ(stored->GetDistance(2), 50.0f);  // (110,50) to (80,90)
        }
        ExpectInStep();
    }
}

TEST_F(AnnotationHelperTest, OverlapHitsTheLaterAnnotation)
{
    view.helper.AddParameter(ANNO_RECT, CRect(10, 10, 100, 100));
    view.helper.AddParameter(ANNO_RECT, CRect(50, 50, 150, 150));
    int found = -1;
    EXPECT_EQ(view.helper.CheckAnnotation(CPoint(75, 75), found), view.list.GetParameter(1));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(view.helper.CheckAnnotation(CPoint(30, 30), found), view.list.GetParameter(0));
    EXPECT_EQ(found, 0);
    EXPECT_EQ(view.helper.CheckAnnotation(CPoint(300, 300), found), nullptr);
    EXPECT_EQ(found, -1);
}

// ---- gestures that add nothing ----

TEST_F(AnnotationHelperTest, EscapeShiftAndShortShapesAddNothing)
{
    // Escape halfway through a rectangle leaves drawing mode; the next
    // gesture of another type starts afresh.
    view.helper.SetAnnoType(ANNO_RECT);
    view.helper.SetDraw(TRUE);
    Press(&view, {10, 10});
    MoveHeld(&view, {50, 50});
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&view, &escape);
    EXPECT_FALSE(view.helper.IsDraw());
    Release(&view, {50, 50});
    EXPECT_EQ(view.list.GetCount(), 0);
    DrawVertices(ANNO_POLYGON, {{10, 10}, {60, 10}, {60, 60}});
    EXPECT_EQ(Last()->GetType(), ANNO_POLYGON);
    EXPECT_EQ(Last()->GetCount(), 3);

    // Moves with Shift held neither draw nor drag.
    view.helper.SetAnnoType(ANNO_RECT);
    view.helper.SetDraw(TRUE);
    Press(&view, {200, 200});
    Mouse(&view, QEvent::MouseMove, {260, 240}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(view.helper.GetDrawingAnnotation()->GetRect().EqualRect(CRect(200, 200, 201, 201)));
    Release(&view, {260, 240});
    EXPECT_TRUE(view.list.GetParameter(1)->GetRect().EqualRect(CRect(200, 200, 201, 201)));
    Press(&view, {40, 20});  // inside the triangle
    ASSERT_TRUE(view.helper.IsMove());
    Mouse(&view, QEvent::MouseMove, {100, 100}, Qt::LeftButton, Qt::ShiftModifier);
    Release(&view, {100, 100});
    EXPECT_EQ(view.list.GetParameter(0)->GetPoint(0), CPoint(10, 10));

    // A double click that ends a polygon of one vertex would make the list
    // unsavable: nothing is added.
    const int before = view.list.GetCount();
    view.helper.SetAnnoType(ANNO_POLYGON);
    view.helper.SetDraw(TRUE);
    DoubleClick(&view, {400, 400});
    EXPECT_EQ(view.doubleClickDone, 0);
    EXPECT_EQ(view.list.GetCount(), before);
    EXPECT_FALSE(view.helper.IsDraw());
    ExpectInStep();
}

TEST_F(AnnotationHelperTest, AddAndDeleteKeepTheListsInStep)
{
    view.helper.SetFillColor(kRed, TRUE);
    EXPECT_EQ(view.helper.AddParameter(ANNO_RECT, CRect(10, 10, 40, 30)), 1);
    const WvParmAnnotation* a = view.list.GetParameter(0);
    EXPECT_TRUE(a->GetRect().EqualRect(CRect(10, 10, 40, 30)));
    EXPECT_EQ(a->GetLineColor(), kBlue);
    EXPECT_EQ(a->GetFillColor(), kRed);
    EXPECT_TRUE(a->IsFill());
    EXPECT_EQ(a->GetLineThickness(), 1);
    EXPECT_FALSE(view.helper.DeleteAnnotation(1));
    EXPECT_FALSE(view.helper.DeleteAnnotation(-1));
    EXPECT_TRUE(view.helper.DeleteAnnotation(0));
    EXPECT_EQ(view.helper.GetDCCount(), 0);
    EXPECT_EQ(view.helper.GetDCAlpha(0), nullptr);

    view.helper.AddParameter(ANNO_RECT, CRect(10, 10, 40, 30));
    view.helper.AddParameter(ANNO_RECT, CRect(60, 10, 90, 30));
    view.helper.AddParameter(ANNO_ELLIPSE, CRect(100, 10, 140, 30));
    view.helper.AddParameter(ANNO_RECT, CRect(200, 10, 240, 30));
    Click(&view, {220, 20});  // the third selected
    ASSERT_EQ(view.helper.GetSelectedIndex(), 3);
    EXPECT_TRUE(view.helper.DeleteAnnotation(2));
    // The surfaces that remain are the first, second and fourth shapes';
    // the selection follows its shape, and ends with it.
    EXPECT_EQ(view.helper.GetDC(2)->GetStartPosition(), CPoint(200, 10));
    EXPECT_EQ(view.helper.GetSelectedIndex(), 2);
    Drag(&view, {220, 20}, {230, 20});
    EXPECT_EQ(view.lastUp, 2);
    EXPECT_TRUE(view.list.GetParameter(2)->GetRect().EqualRect(CRect(210, 10, 250, 30)));
    EXPECT_TRUE(view.helper.DeleteAnnotation(2));
    EXPECT_FALSE(view.helper.IsMove());
    EXPECT_EQ(view.helper.GetWorkingCopy(), nullptr);
    view.helper.ClearAll();
    EXPECT_EQ(view.list.GetCount(), 0);
    EXPECT_EQ(view.helper.GetDCCount(), 0);
}

// ---- areas ----

// The stored area is in km2 of 500 m pixels: within a pixel strip along
// the outline of the numpy shoelace area, whatever the rotation.
TEST_F(AnnotationHelperTest, AreasAreSquareKilometresAgainstTheShoelace)
{
    struct Case {
        const char* name;
        int type;
        std::vector<CPoint> vertices;  // polygon
        CRect box;                     // rectangle, ellipse
        float rotate;
    };
    const std::vector<Case> cases = {
        {"triangle", ANNO_POLYGON, {{10, 10}, {210, 30}, {90, 170}}, {}, 0},
        {"concave", ANNO_POLYGON, {{0, 0}, {120, 0}, {120, 40}, {40, 40}, {40, 150}, {0, 150}}, {}, 0},
        {"far off", ANNO_POLYGON, {{3000, 4000}, {3300, 4010}, {3280, 4200}, {2990, 4190}}, {}, 30},
        {"ellipse", ANNO_ELLIPSE, {}, {100, 100, 300, 180}, 0},
        {"turned ellipse", ANNO_ELLIPSE, {}, {0, 0, 120, 120}, 45},
    };
    std::vector<std::string> queries;
    for (const Case& c : cases) {
        std::ostringstream q;
        if (c.type == ANNO_POLYGON) {
            q << "polygon";
            for (const CPoint& v : c.vertices)
                q << " " << v.x << " " << v.y;
        } else {
            q << "ellipse " << c.box.Width() << " " << c.box.Height();
        }
        queries.push_back(q.str());
    }
    const auto expected = Oracle(queries);
    ASSERT_EQ(expected.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        WvParmAnnotation a(c.type);
        a.SetRotateAngle(c.rotate);
        a.SetShowFill(0);
        for (const CPoint& v : c.vertices)
            a.AddPoint(WvAnnoPoint(v));
        if (c.type != ANNO_POLYGON)
            a.SetRect(c.box);
        const float area = WvUIAnnotationHelper::CalcArea(&a, &view, nullptr);
        const double shoelace = expected[i][0], perimeter = expected[i][1];
        EXPECT_NEAR(area, shoelace, perimeter * WvUIAnnotationHelper::kSquareKmPerPixel) << c.name;
        EXPECT_EQ(a.GetArea(), area) << c.name;
    }

    // A 10 x 5 rectangle is 12.5 km2 whatever its turn or fill.
    for (float rotate : {0.0f, 30.0f}) {
        WvParmAnnotation r(ANNO_RECT);
        r.SetRect(CRect(7, 9, 17, 14));
        r.SetRotateAngle(rotate);
        r.SetShowFill(rotate > 0);
        EXPECT_FLOAT_EQ(view.helper.CalcArea(&r, nullptr), 12.5f);
    }
    // No area for other shapes, and none without a window.
    for (int type : {ANNO_LINE, ANNO_TEXT, ANNO_POINT, ANNO_DISTANCE}) {
        WvParmAnnotation other(type);
        other.SetArea(7.0f);
        EXPECT_EQ(view.helper.CalcArea(&other, nullptr), 0.0f);
        EXPECT_EQ(other.GetArea(), 7.0f);
    }
    WvParmAnnotation r(ANNO_RECT);
    EXPECT_EQ(WvUIAnnotationHelper::CalcArea(&r, nullptr, nullptr), 0.0f);
}

TEST_F(AnnotationHelperTest, ReshapingAMeasuredShapeMeasuresItAgain)
{
    WvParmAnnotation r(ANNO_RECT);
    r.SetRect(CRect(20, 20, 60, 40));
    r.SetIsArea(1);
    view.list.AddParameter(r);
    view.helper.DrawAnnotationList();
    Click(&view, {40, 30});
    Drag(&view, {60, 40}, {80, 60});
    EXPECT_TRUE(view.list.GetParameter(0)->GetRect().EqualRect(CRect(20, 20, 80, 60)));
    EXPECT_FLOAT_EQ(view.list.GetParameter(0)->GetArea(), 60 * 40 * 0.25f);
}

// ---- what is shown ----

TEST_F(AnnotationHelperTest, BlendingShowsFilledShapesThroughTheirMaskAndOutlinesAsDrawn)
{
    view.helper.SetFillColor(kRed, TRUE);
    view.helper.AddParameter(ANNO_RECT, CRect(20, 20, 80, 60));
    view.helper.SetFillColor(kRed, FALSE);
    view.helper.AddParameter(ANNO_RECT, CRect(200, 20, 260, 60));
    view.SetView(200, CPoint(-100, 50));
    const QImage picture = view.Render();
    // Fill and outline at the mask's weight 100 over the grey: the shape's
    // value v becomes (v * 100 + 128 * 155) / 255.
    auto blend = [](int v) { return (v * 100 + 128 * 155) / 255; };
    const QColor grey(128, 128, 128);
    // The filled one covers screen (-60, 90) .. (60, 170), the other
    // (300, 90) .. (420, 170).
    guitest::ExpectPixels(picture, {
                                       {0, 130, QColor(blend(255), blend(0), blend(0))},  // filled inside
                                       {0, 90, QColor(blend(0), blend(0), blend(255))},   // its outline
                                       {70, 130, grey},                                   // right of it
                                       {350, 90, QColor(0, 0, 255)},  // the unfilled one's outline, opaque
                                       {340, 130, grey},              // its inside shows the picture
                                       {430, 130, grey},              // right of it
                                   });

    // The whole image at 100 %, for saving: each shape at its image place.
    view.SetView(100, CPoint(-50, -50));
    const CRect whole(0, 0, 300, 100);
    WvMemDC image(nullptr, &whole);
    image.FillSolidRect(whole, kBackground);
    view.helper.DrawAnnotationList(&image, TRUE);
    guitest::ExpectPixels(image.GetSurfaceImage(), {{50, 40, QColor(blend(255), blend(0), blend(0))},
                                                    {50, 20, QColor(blend(0), blend(0), blend(255))},
                                                    {90, 40, grey},
                                                    {230, 20, QColor(0, 0, 255)},
                                                    {230, 40, grey}});
}

TEST_F(AnnotationHelperTest, GesturesArePaintedOverThePicture)
{
    view.helper.SetAnnoType(ANNO_RECT);
    view.helper.SetDraw(TRUE);
    Press(&view, {40, 40});
    MoveHeld(&view, {100, 80});
    const QColor band(127, 127, 127), grey(128, 128, 128);
    guitest::ExpectPixels(view.grab().toImage(), {{70, 40, band}, {40, 60, band}, {70, 60, grey}, {99, 60, band}});
    Release(&view, {100, 80});

    // Selected: white handles with black rims at the corners.
    Click(&view, {60, 60});
    ASSERT_TRUE(view.helper.IsMove());
    const QImage selected = view.grab().toImage();
    guitest::ExpectPixels(selected, {{40, 40, Qt::white}, {100, 80, Qt::white}, {70, 40, Qt::white}});
}

}  // namespace
