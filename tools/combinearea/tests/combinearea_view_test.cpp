// The area compositor driven as a user drives it: the white grid canvas
// with the opened files as rectangles at their windows, the side panes, the
// files refused as not compositable, removing files, the file-list popup,
// and the zoom tools.
#include "CombineAreaFixture.h"
#include "TalvTest/CommandTableCheck.h"
#include "ToolRefusedFiles.h"

#include "WvCommonCtrl/WvViewBar.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvDC/WvDCMain.h"
#include "WvParm/WvDataParmDP.h"
#include "WvUtil/WvQtBridge.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QToolBar>
#include <QWheelEvent>

#include <algorithm>
#include <sstream>

namespace combinetest {
namespace {

constexpr Window kWest{2600, 2700, 60, 40};
constexpr Window kEast{2660, 2700, 50, 30};

// The screen pixel of a canvas point at the view's zoom and origin.
QPoint Screen(WvUICompositeAreaView* view, int x, int y)
{
    const float s = view->GetZoom() / 100.0f;
    return QPoint(view->GetOrigin().x + static_cast<int>(static_cast<float>(x) * s),
                  view->GetOrigin().y + static_cast<int>(static_cast<float>(y) * s));
}

TEST_F(CombineAreaTest, TheCanvasIsTheWhiteGridWithEachFileAsARectangleAtItsWindow)
{
    ASSERT_TRUE(View()->HasCanvas());
    EXPECT_FALSE(View()->HasBaseMap());
    const QImage& canvas = View()->GetCanvas()->GetSurfaceImage();
    EXPECT_GE(canvas.width(), WvUICompositeAreaView::kCanvasWidth);
    EXPECT_EQ(canvas.height(), WvUICompositeAreaView::kCanvasHeight);
    for (const QPoint p : {QPoint(0, 0), QPoint(5566, 5684), QPoint(2783, 2842)})
        EXPECT_EQ(canvas.pixel(p) & 0xFFFFFF, 0xFFFFFFu) << p.x() << "," << p.y();

    ASSERT_EQ(Add("west.he5", kWest, 1), 1);
    ASSERT_EQ(Add("east.he5", kEast, 2), 1);
    View()->OnZoomFit();
    // Zoom Fit: the window's smaller side over the grid's smaller side and its margins.
    const int side = std::min(View()->viewport()->width(), View()->viewport()->height());
    EXPECT_FLOAT_EQ(View()->GetZoom(), static_cast<float>(side) * 100.0f / (5567.0f + 100.0f));

    const QImage shot = View()->Render();
    const QPoint inWest = Screen(View(), 2630, 2720), inEast = Screen(View(), 2685, 2715);
    const QPoint beside = Screen(View(), 2630, 2800);  // below both
    ASSERT_TRUE(shot.rect().contains(inWest) && shot.rect().contains(inEast) && shot.rect().contains(beside));
    EXPECT_EQ(shot.pixel(beside) & 0xFFFFFF, 0xFFFFFFu);
    for (const QPoint p : {inWest, inEast}) {
        // The rectangles' colour (100, 100, 0) over white: red and green
        // alike, blue lower, and no longer white. At Zoom Fit a file is a
        // few screen pixels, its edges rounded to whole ones: one of the
        // pixels next to its centre's.
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx) {
                const QColor c = shot.pixelColor(p + QPoint(dx, dy));
                found = (c.rgb() & 0xFFFFFF) != 0xFFFFFFu && c.red() == c.green() && c.blue() < c.red();
            }
        EXPECT_TRUE(found) << p.x() << "," << p.y();
    }

    // The panes: one row and one area per file, the bands of the first file.
    EXPECT_EQ(Bands()->GetFileList()->count(), 2);
    EXPECT_EQ(Bands()->GetBandList()->rowCount(), 3);
    EXPECT_EQ(Bands()->GetSelectedFile(), 1);
    ASSERT_EQ(Areas()->GetList()->rowCount(), 2);
    const std::vector<std::vector<QString>> rows = {{"Area #1", "2600", "2700", "2659", "2739"},
                                                    {"Area #2", "2660", "2700", "2709", "2729"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(Cell(r, c).toDouble(), rows[r][c].toDouble()) << r << "," << c;
    EXPECT_EQ(Cell(1, 0), "Area #2");
    EXPECT_EQ(Areas()->GetAreaList()->GetParameter(0)->m_strName, CString("west.he5"));
    EXPECT_FALSE(m_frame->GetFileInfoView()->GetFileDescription().IsEmpty());
}

// An auxiliary file over window (the whole grid unless given) whose land
// is one block of the grid.
std::string MakeAux(const std::string& path, const QRect& land,
                    const QRect& window = QRect(0, 0, WvUICompositeAreaView::kCanvasWidth,
                                                WvUICompositeAreaView::kCanvasHeight))
{
    WvDataSetL2 set(WvDataSet::kModeCreate, "");
    set.SetFileName(path.c_str());
    const int ids[1] = {L2AUX_LANDMASK};
    const double fills[1] = {255.0};
    const int w = window.width(), h = window.height();
    if (!set.CreateDataSet(SUBTYPE_L2AUX, 1, ids, window.x(), window.y(), w, h, nullptr, fills, nullptr))
        return set.GetLastError().GetString();
    std::vector<uint8_t> mask(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int y = land.top(); y <= land.bottom(); ++y)
        for (int x = land.left(); x <= land.right(); ++x)
            mask[static_cast<size_t>(y - window.y()) * static_cast<size_t>(w) + static_cast<size_t>(x - window.x())] =
                2;
    if (!set.WriteProduct(ids[0], nullptr, nullptr, mask.data()) || !set.WriteFileAttr(2) || !set.CloseFile())
        return set.GetLastError().GetString();
    return {};
}

TEST(CombineAreaMap, TheLandOfTheAuxiliaryFileIsYellowOnTheCanvasAndTheWindowWaitsForIt)
{
    guitest::App();
    const talvtest::TempFolder folder;
    talvtest::SetTALVValue("TALV_CONF_PATH_INTER", folder.Path().c_str());
    talvtest::SetTALVValue("PATH_AUX", folder.Path().c_str());
    const QRect land(1000, 500, 1000, 600);
    ASSERT_EQ(MakeAux(folder.File(WvUITALVOption::kAuxFileName), land), "");
    guitest::MessageBoxRecorder boxes;
    WvUICompositeAreaMainFrame frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    WvUICompositeAreaView* view = frame.GetView();
    view->InitializeMap();
    // The coast lines and the mask are read by worker jobs; meanwhile the
    // window stays open and Exit is off.
    ASSERT_TRUE(view->IsBusy());
    EXPECT_TRUE(view->HasBaseMap());
    EXPECT_FALSE(frame.close());
    frame.Commands()->Refresh();
    EXPECT_FALSE(frame.Commands()->Action("ID_APP_EXIT")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!view->IsBusy(), 60000);
    ASSERT_TRUE(view->HasCanvas());
    const QImage& canvas = view->GetCanvas()->GetSurfaceImage();
    const std::vector<guitest::ProbePixel> probes = {
        {land.left(), land.top(), QColor(255, 255, 0)},     {land.right(), land.bottom(), QColor(255, 255, 0)},
        {land.left() - 1, land.top(), QColor(255, 255, 255)}, {land.right(), land.bottom() + 1, QColor(255, 255, 255)},
        {3000, 3000, QColor(255, 255, 255)},
    };
    guitest::ExpectPixels(canvas, probes);
    // No shoreline file there: the map is built without coast lines, silently.
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_TRUE(frame.close());
}

// An auxiliary file over a window of the grid: its land and its coast lie
// where the window lies on the grid, not at the grid's corner; the coast
// runs through the grid pixels whose degrees pyproj gave the shoreline.
TEST(CombineAreaMap, AWindowsLandAndCoastLieWhereTheWindowLies)
{
    guitest::App();
    const talvtest::TempFolder folder;
    talvtest::SetTALVValue("TALV_CONF_PATH_INTER", folder.Path().c_str());
    talvtest::SetTALVValue("PATH_AUX", folder.Path().c_str());
    const QRect window(2050, 3350, 400, 300), land(2100, 3450, 100, 50);
    ASSERT_EQ(MakeAux(folder.File(WvUITALVOption::kAuxFileName), land, window), "");
    ASSERT_EQ(talvtest::RunPython(GRID_ORACLE, {"gshhs", folder.File("gshhs_h.b"), "2150,3380", "2250,3380",
                                                "2350,3380"}),
              0);
    guitest::MessageBoxRecorder boxes;
    WvUICompositeAreaMainFrame frame;
    frame.resize(1100, 800);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    WvUICompositeAreaView* view = frame.GetView();
    view->InitializeMap();
    QTRY_VERIFY_WITH_TIMEOUT(!view->IsBusy(), 60000);
    ASSERT_TRUE(view->HasCanvas());
    const QColor yellow(255, 255, 0), white(255, 255, 255);
    guitest::ExpectPixels(view->GetCanvas()->GetSurfaceImage(),
                          {{land.left(), land.top(), yellow},
                           {land.right(), land.bottom(), yellow},
                           {land.left() - 1, land.top(), white},
                           {land.right(), land.bottom() + 1, white},
                           {land.left() - window.x(), land.top() - window.y(), white}});

    view->OnZoomFit();
    const QImage shot = view->Render();
    // Somewhere in the 3 x 3 screen pixels around a grid point, not white.
    const auto drawn = [&](int x, int y) {
        const QPoint at = Screen(view, x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (shot.rect().contains(at + QPoint(dx, dy)) &&
                    (shot.pixel(at + QPoint(dx, dy)) & 0xFFFFFF) != 0xFFFFFFu)
                    return true;
        return false;
    };
    EXPECT_TRUE(drawn(2200, 3380));
    EXPECT_TRUE(drawn(2300, 3380));
    EXPECT_FALSE(drawn(2200 - window.x(), 3380 - window.y()));
    EXPECT_FALSE(drawn(2200, 3300));
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_TRUE(frame.close());
}

TEST_F(CombineAreaTest, FilesThatCannotBeCompositedWithTheFirstAreRefusedWithTheirReason)
{
    ASSERT_EQ(Add("first.he5", kWest, 1), 1);
    // A level-1B observation from the synthetic scene maker.
    int status = -1;
    const std::string out =
        talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Path("l1b"), "--size", "40", "30"}, &status);
    ASSERT_EQ(status, 0) << out;
    const std::string l1b = out.substr(0, out.find('\n'));
    ASSERT_EQ(View()->AddFiles({QString::fromStdString(l1b)}), 0);

    const struct {
        const char* name;
        std::vector<int> ids;
        int kind;
    } cases[] = {
        {"fewer.he5", {L2A_CHL, L2A_TSS}, SUBTYPE_L2A},
        // As many products, but no mask where the first file has one.
        {"level3.he5", {L3_CHL, L3_TSS, L3_VIS}, SUBTYPE_L3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Add(c.name, kEast, 2, c.ids, c.kind), 0) << c.name;
    EXPECT_EQ(Texts(), (std::vector<std::string>{"DataSet Type Not Match", "DataSet Count Not Match",
                                                 "DataSet Product Type Not Match"}));
    // A file that cannot be opened is told once, naming it and why, and
    // skipped; the same file twice is welcome.
    for (const talvtest::RefusedFile& refused : talvtest::MakeRefusedFiles(m_folder, Path("first.he5"))) {
        SCOPED_TRACE(refused.path);
        const size_t boxes = Texts().size();
        EXPECT_EQ(View()->AddFiles({QString::fromStdString(refused.path)}), 0);
        ASSERT_EQ(Texts().size(), boxes + 1);
        EXPECT_TRUE(talvtest::NamesTheFileOnce(Texts().back(), refused.path)) << Texts().back();
        EXPECT_NE(Texts().back().find(refused.reason), std::string::npos) << Texts().back();
    }
    EXPECT_EQ(View()->AddFiles({QString::fromStdString(Path("missing.he5")), QString::fromStdString(Path("first.he5"))}),
              1);
    EXPECT_EQ(Texts().size(), 7u);
    EXPECT_EQ(View()->GetFileCount(), 2);
    EXPECT_EQ(View()->GetAnnotations()->GetCount(), 2);
    EXPECT_EQ(Areas()->GetAreaCount(), 2);
}

TEST_F(CombineAreaTest, ToolbarButtonsShowTheirPicturesWithTips)
{
    guitest::ExpectPictureButtons(m_frame->findChild<QToolBar*>());
}

// "File Description" shows the file selected in the file list: the one
// just added, one the user selects, the one selected after a removal.
TEST_F(CombineAreaTest, TheDescriptionIsTheSelectedFiles)
{
    ASSERT_EQ(Add("west.he5", kWest, 1), 1);
    ASSERT_EQ(Add("east.he5", kEast, 2), 1);
    const CString west = View()->GetFiles()->GetHeader(0)->GetMeta()->GetDataProperty();
    const CString east = View()->GetFiles()->GetHeader(1)->GetMeta()->GetDataProperty();
    ASSERT_NE(west, east);
    const auto shown = [&] { return m_frame->GetFileInfoView()->GetFileDescription(); };
    EXPECT_EQ(Bands()->GetSelectedFile(), 1);
    EXPECT_EQ(shown(), east);
    Bands()->GetFileList()->setCurrentRow(0);
    EXPECT_EQ(shown(), west);
    Bands()->GetFileList()->setCurrentRow(1);
    EXPECT_EQ(shown(), east);
    View()->OnCloseFile();
    ASSERT_EQ(View()->GetFileCount(), 1);
    EXPECT_EQ(shown(), west);
}

TEST_F(CombineAreaTest, RemovingFilesMovesTheDescriptionAndEmptiesThePanesWithTheLast)
{
    View()->OnCloseFile();
    EXPECT_EQ(Texts(), std::vector<std::string>{"There is no selected file"});

    ASSERT_EQ(Add("west.he5", kWest, 1), 1);
    ASSERT_EQ(Add("east.he5", kEast, 2), 1);
    const CString eastText = m_frame->GetFileInfoView()->GetFileDescription();
    View()->RemoveFile(0);
    EXPECT_EQ(View()->GetFileCount(), 1);
    EXPECT_EQ(View()->GetAnnotations()->GetCount(), 1);
    EXPECT_EQ(Areas()->GetAreaCount(), 1);
    EXPECT_EQ(Areas()->GetAreaList()->GetParameter(0)->m_strName, CString("east.he5"));
    ASSERT_NE(Areas()->GetMeta(), nullptr);
    EXPECT_EQ(Areas()->GetMeta()->GetFilename(), CString("east.he5"));
    EXPECT_EQ(Bands()->GetFileList()->count(), 1);
    EXPECT_EQ(Bands()->GetBandList()->rowCount(), 3);
    EXPECT_FALSE(eastText.IsEmpty());

    View()->RemoveFile(5);  // no such file: nothing
    EXPECT_EQ(View()->GetFileCount(), 1);
    View()->OnCloseAll();
    EXPECT_EQ(View()->GetFileCount(), 0);
    EXPECT_EQ(Bands()->GetBandList()->rowCount(), 0);
    EXPECT_TRUE(m_frame->GetFileInfoView()->GetFileDescription().IsEmpty());
    EXPECT_EQ(Areas()->GetMeta(), nullptr);

    // The next file fills the bands again.
    ASSERT_EQ(Add("again.he5", kEast, 3), 1);
    EXPECT_EQ(Bands()->GetBandList()->rowCount(), 3);
    EXPECT_EQ(Cell(0, 0), "Area #1");
}

TEST_F(CombineAreaTest, TheFileListPopupRemovesOnlyAFileUnderTheClick)
{
    ASSERT_EQ(Add("west.he5", kWest, 1), 1);
    QListWidget* list = Bands()->GetFileList();
    QAction* remove = Bands()->GetMenu()->findChild<QAction*>("ID_FILE_POP_REMOVE");
    ASSERT_NE(remove, nullptr);

    Bands()->OnRClickFileList(QPoint(5, list->viewport()->height() - 3));
    EXPECT_FALSE(remove->isEnabled());
    Bands()->GetMenu()->hide();

    list->clearSelection();
    Bands()->OnRClickFileList(list->visualItemRect(list->item(0)).center());
    EXPECT_TRUE(remove->isEnabled());
    Bands()->GetMenu()->hide();
    remove->trigger();
    EXPECT_EQ(View()->GetFileCount(), 0);
    EXPECT_EQ(Areas()->GetAreaCount(), 0);
}

TEST_F(CombineAreaTest, TheUnitSwitchShowsItsColumnsAndKeepsTheRows)
{
    Areas()->OnUnitChange(WvUIViewArea::UnitDegree);
    EXPECT_EQ(Areas()->GetList()->horizontalHeaderItem(1)->text(), "UpperLeft Lon");
    EXPECT_EQ(Areas()->GetList()->rowCount(), 0);

    ASSERT_EQ(Add("west.he5", kWest, 1), 1);
    ASSERT_EQ(Areas()->GetList()->rowCount(), 1);
    EXPECT_FALSE(Cell(0, 1).isEmpty());
    Areas()->OnUnitChange(WvUIViewArea::UnitPixel);
    EXPECT_EQ(Areas()->GetList()->horizontalHeaderItem(1)->text(), "UpperLeft X");
    EXPECT_EQ(Cell(0, 0), "Area #1");
    EXPECT_EQ(Cell(0, 3).toDouble(), 2659.0);
}

TEST_F(CombineAreaTest, ZoomToolsAndTheReadOut)
{
    ASSERT_EQ(Add("west.he5", kWest, 1), 1);
    View()->OnZoomFit();
    const float fit = View()->GetZoom();

    // A click without a drag in "Zoom In Range" changes nothing but the tool.
    View()->SetMouseMode(WvUICompositeAreaView::ModeZoomRange);
    const QPoint at = Screen(View(), 2630, 2720);
    guitest::SendMouse(View()->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    guitest::SendMouse(View()->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    EXPECT_FLOAT_EQ(View()->GetZoom(), fit);
    EXPECT_EQ(View()->GetMouseMode(), WvUICompositeAreaView::ModeSelection);

    // Control and the wheel zoom in steps; 1600 % is the top.
    View()->SetZoom(1600.0f, true);
    QWheelEvent wheel(QPointF(at), QPointF(View()->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View()->viewport(), &wheel);
    EXPECT_FLOAT_EQ(View()->GetZoom(), 1600.0f);
    View()->OnZoom100();
    EXPECT_FLOAT_EQ(View()->GetZoom(), 100.0f);

    // The read-out names the canvas point; the margin has none.
    EXPECT_EQ(View()->ReadOut(CPoint(-3, 10)), CString("Invalid pos."));
    EXPECT_EQ(View()->ReadOut(CPoint(5567, 10)), CString("Invalid pos."));
    EXPECT_EQ(View()->ReadOut(CPoint(2630, 2720)).Left(10), CString("2630,2720 "));
}

// Degrees of the DMS text "d˚mm'ss.ss\"", as the list and the read-out show
// them.
double Dms(const QString& text)
{
    const QRegularExpressionMatch m = QRegularExpression("(-?\\d+)\\D+(\\d+)'([\\d.]+)\"").match(text);
    EXPECT_TRUE(m.hasMatch()) << text.toStdString();
    const double d = m.captured(1).toDouble();
    return d + (d < 0 ? -1 : 1) * (m.captured(2).toDouble() / 60 + m.captured(3).toDouble() / 3600);
}

// pyproj's longitude and latitude of grid pixel centres.
std::vector<std::pair<double, double>> LonLat(const talvtest::TempFolder& folder, std::vector<std::string> pixels)
{
    const std::string out = folder / "lonlat.txt";
    pixels.insert(pixels.begin(), {"lonlat", out});
    EXPECT_EQ(talvtest::RunPython(GRID_ORACLE, pixels), 0);
    std::vector<std::pair<double, double>> lonlat;
    std::istringstream text(talvtest::Exists(out) ? talvtest::ReadText(out) : std::string());
    for (double lon = 0, lat = 0; text >> lon >> lat;)
        lonlat.emplace_back(lon, lat);
    return lonlat;
}

// Canvas positions are grid pixels: the read-out, the area cells and the
// area dialog give the grid's degrees, as pyproj does, for a file that
// does not start at the grid's corner.
TEST_F(CombineAreaTest, PositionsAreTheGridsDegrees)
{
    ASSERT_EQ(Add("west.he5", kWest, 1), 1);
    const auto truth = LonLat(m_folder, {"2630,2720", "2600,2700", "2659,2739"});
    ASSERT_EQ(truth.size(), 3u);
    constexpr double kSecond = 1.0 / 3600;

    // The read-out under the mouse: "x,y [lat,lon]".
    View()->OnZoom100();
    guitest::SendMouse(View()->viewport(), QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Screen(View(), 2630, 2720));
    const QString readOut = ToQString(m_frame->GetStatusText(2));
    const QRegularExpressionMatch m = QRegularExpression("^2630,2720 \\[(.+),(.+)\\]$").match(readOut);
    ASSERT_TRUE(m.hasMatch()) << readOut.toStdString();
    EXPECT_NEAR(Dms(m.captured(1)), truth[0].second, 0.2 * kSecond);
    EXPECT_NEAR(Dms(m.captured(2)), truth[0].first, 0.2 * kSecond);

    // The area's corners in the LAT/LON unit: longitude before latitude.
    Areas()->OnUnitChange(WvUIViewArea::UnitDegree);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(Dms(Cell(0, 1 + 2 * k)), truth[1 + k].first, 0.2 * kSecond) << k;
        EXPECT_NEAR(Dms(Cell(0, 2 + 2 * k)), truth[1 + k].second, 0.2 * kSecond) << k;
    }
    // Each cell's text fits its column.
    QTableWidget* list = Areas()->GetList();
    for (int c = 1; c < 5; ++c)
        EXPECT_LT(list->fontMetrics().horizontalAdvance(Cell(0, c)) + 6, list->columnWidth(c)) << c;

    // "Detail Area Info" of the row.
    Areas()->GetList()->selectRow(0);
    std::vector<double> fields;
    std::vector<std::string> texts;
    guitest::RunModal(
        [&] {
            Areas()->OnDblClkAreaList();
            return 1;
        },
        [&](QDialog* dialog) {
            for (const char* id : {"idc_1006", "idc_1007", "idc_1009", "idc_1010", "idc_1018", "idc_1023",
                                   "idc_1026", "idc_1027"})
                fields.push_back(dialog->findChild<QLineEdit*>(id)->text().toDouble());
            for (const QGroupBox* group : dialog->findChildren<QGroupBox*>())
                texts.push_back(group->title().toStdString());
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                texts.push_back(label->text().toStdString());
            dialog->reject();
        });
    ASSERT_EQ(fields.size(), 8u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(fields[2 * k], truth[1 + k].first, 1e-5) << k;
        EXPECT_NEAR(fields[2 * k + 1], truth[1 + k].second, 1e-5) << k;
    }
    EXPECT_EQ(fields[4], 2600.0);
    EXPECT_EQ(fields[5], 2700.0);
    EXPECT_EQ(fields[6], 2659.0);
    EXPECT_EQ(fields[7], 2739.0);
    // Each corner twice (degrees, pixels), each edit with its label and unit.
    const auto count = [&texts](const std::string& text) { return std::count(texts.begin(), texts.end(), text); };
    EXPECT_EQ(count(" Left-Top "), 2);
    EXPECT_EQ(count(" Right-Bottom "), 2);
    EXPECT_EQ(count("Longtitude :"), 2);
    EXPECT_EQ(count("Latitude :"), 2);
    EXPECT_EQ(count("degree"), 4);
    EXPECT_EQ(count("x :"), 2);
    EXPECT_EQ(count("y :"), 2);
    EXPECT_EQ(count("pixel"), 4);
}

// At every size of the frame the band pane takes half its width and height.
TEST_F(CombineAreaTest, TheBandPaneTakesHalfTheFrameOnResize)
{
    for (const QSize size : {QSize(1000, 760), QSize(1240, 900), QSize(800, 640)}) {
        m_frame->resize(size);
        QTRY_COMPARE_WITH_TIMEOUT(m_frame->size(), size, 2000);
        QCoreApplication::processEvents();
        EXPECT_NEAR(m_frame->GetBandBar()->width(), size.width() / 2, 6) << size.width();
    }
}

TEST_F(CombineAreaTest, TableHoldsEachIdOnceAndReachesEveryCommand)
{
    guitest::ExpectWholeCommandTable(m_frame.get(), m_frame->Commands());
}

}  // namespace
}  // namespace combinetest
