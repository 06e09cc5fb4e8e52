// The frame, opening files, the image view's zoom and mouse modes, and the
// read-out under the cursor checked against h5dump and pyproj.
#include "AreaDividerFixture.h"
#include "TalvTest/CommandTableCheck.h"
#include "ToolRefusedFiles.h"

#include "WvUIViewFileInfo.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvStatusBarEx.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvDC/WvDCMain.h"
#include "WvCommonCtrl/WvViewBar.h"
#include "WvCommonCtrl/WvZoomCombo.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvUtil/WvZoomInOut.h"

#include <QAction>
#include <QPrinter>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QPushButton>
#include <QWheelEvent>

#include <cstdio>
#include <regex>

namespace {

using namespace areatest;

TEST_F(AreaDividerTest, FrameDocksThePanesAndHidesThemOnCommand)
{
    EXPECT_EQ(m_frame->windowTitle(), "Untitled - TALV Area Divider");
    EXPECT_EQ(m_frame->minimumSize(), QSize(600, 500));
    EXPECT_EQ(m_frame->dockWidgetArea(m_frame->GetBandBar()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(m_frame->dockWidgetArea(m_frame->GetAreaBar()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(m_frame->dockWidgetArea(m_frame->GetFileBar()), Qt::BottomDockWidgetArea);
    // Side by side along the bottom, the file description after the areas.
    EXPECT_LT(m_frame->GetAreaBar()->geometry().right(), m_frame->GetFileBar()->geometry().left());
    EXPECT_EQ(m_frame->GetAreaBar()->geometry().top(), m_frame->GetFileBar()->geometry().top());
    EXPECT_EQ(m_frame->GetStatusBarEx()->GetCount(), 3);

    QAction* toggle = m_frame->Commands()->Action("ID_VIEW_AREA_INFO");
    ASSERT_NE(toggle, nullptr);
    m_frame->Commands()->Refresh();
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_FALSE(m_frame->GetAreaBar()->isVisible());
    m_frame->Commands()->Refresh();
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(m_frame->GetAreaBar()->isVisible());

    // Without a file only opening, the bars and help are offered.
    for (const char* id : {"ID_AREA_DRAW", "ID_AREA_IMPORT", "ID_AREA_EXPORT", "ID_ZOOM_IN", "ID_ZOOM_FIT"})
        EXPECT_FALSE(m_frame->Commands()->Action(id)->isEnabled()) << id;
    EXPECT_TRUE(m_frame->Commands()->Action("ID_FILE_OPEN")->isEnabled());
}

// As the program starts (navigation hidden): the band list opens at its
// own 250 pixels and the image has the rest; the read-out pane holds the
// widest read-out (the far corner of the grid and of the disk, the longest
// unit) whole.
TEST_F(AreaDividerTest, AtStartTheImageHasItsRoomAndTheReadOutFits)
{
    WvUIDividePartitionMainFrame frame;
    frame.HideNavigation();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QCoreApplication::processEvents();
    EXPECT_NEAR(frame.GetBandBar()->width(), 250, 4);
    EXPECT_GE(frame.GetView()->width(), frame.width() - 250 - 20);

    const QString readOut = "5566,5684 [-89.999992,-179.999985] : -12345.68[mgC/m2/day]";
    frame.OnSetStatusText(2, readOut);
    QCoreApplication::processEvents();
    QLabel* pane = nullptr;
    for (QLabel* label : frame.GetStatusBarEx()->findChildren<QLabel*>())
        if (label->text() == readOut)
            pane = label;
    ASSERT_NE(pane, nullptr);
    EXPECT_GE(pane->contentsRect().width(), pane->fontMetrics().horizontalAdvance(readOut)) << pane->width();
}

// The toolbar holds the bitmap's buttons in its order, each a picture with
// its tooltip; every menu command has its status-bar prompt, which a
// hovered item shows in the status bar.
TEST_F(AreaDividerTest, ToolbarButtonsAndMenuPromptsAreTheProgramsOwn)
{
    auto* toolBar = m_frame->findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    std::vector<std::string> entries;
    for (QAction* action : toolBar->actions())
        entries.push_back(action->isSeparator() ? "-" : action->objectName().toStdString());
    guitest::ExpectPictureButtons(toolBar);
    EXPECT_EQ(entries, (std::vector<std::string>{"ID_FILE_OPEN", "-", "ID_AREA_DRAW", "ID_RUN_DIVIDE", "-",
                                                 "ID_MODE_SELECTION", "ID_MODE_SCROLL", "ID_COLOR_SCALE", "-",
                                                 "ID_ZOOM_IN", "ID_ZOOM_OUT", "ID_ZOOM_FIT", "ID_ZOOM_100",
                                                 "ID_ZOOM_RANGE", "-", "ID_HELP_CONTENTS", "-", "ID_APP_ABOUT", "-",
                                                 "ID_APP_EXIT"}));
    const struct {
        const char* id;
        const char* prompt;
        const char* tip;
    } prompts[] = {
        {"ID_FILE_OPEN", "Open an existing L1B/L2/L3 image file", "Open"},
        {"ID_AREA_DRAW", "Draw Area Box", "Draw Area Box"},
        {"ID_AREA_IMPORT", "Open Area Info", "Open Area Info"},
        {"ID_AREA_EXPORT", "Save Area Info", "Save Area Info"},
        {"ID_RUN_DIVIDE", "Run Divide Area", "Run Divide"},
        {"ID_VIEW_AREA_INFO", "Show or hide area information", "Area Information"},
        {"ID_VIEW_FILE_DESCRIPTION", "Show or hide file description", "File Description"},
        {"ID_VIEW_BAND_SELECT", "Show or hide band select view", "Band Select"},
        {"ID_ZOOM_IN", "Zoom In", "Zoom In"},
        {"ID_ZOOM_RANGE", "Zoom In Range.", "Zoom In Range"},
        {"ID_HELP_CONTENTS", "TALV Manual", "TALV Manual"},
        {"ID_SHOW_COLORBAR", "Show or hide color bar", "Color Bar"},
        {"ID_VIEW_NAVIGATION", "Show or hide navigation", "Show/Hide Navigiation"},
        {"ID_MODE_SELECTION", "Selection", "Selection"},
        {"ID_MODE_SCROLL", "View Scroll", "View Scroll"},
        {"ID_COLOR_SCALE", "Show color scale information", "Color Scale"},
    };
    for (const auto& p : prompts) {
        QAction* action = m_frame->Commands()->Action(p.id);
        ASSERT_NE(action, nullptr) << p.id;
        EXPECT_EQ(action->statusTip().toStdString(), p.prompt) << p.id;
        EXPECT_EQ(action->toolTip().toStdString(), p.tip) << p.id;
    }
    for (QMenu* menu : m_frame->menuBar()->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && !action->menu()) {
                EXPECT_FALSE(action->statusTip().isEmpty()) << action->objectName().toStdString();
            }
        }
    }

    // The prompt of a hovered menu item stands in the status bar.
    m_frame->Commands()->Action("ID_RUN_DIVIDE")->showStatusText(m_frame->menuBar());
    EXPECT_EQ(m_frame->statusBar()->currentMessage(), "Run Divide Area");
}

TEST_F(AreaDividerTest, OpeningListsEveryImageTickedAndFitsTheFirst)
{
    Open();
    WvObjectHDFMeta* meta = View()->GetFile()->GetMeta();
    ASSERT_EQ(Bands()->GetList()->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Bands()->GetList()->item(r, 0)->text().toStdString(), meta->GetImageName(r).GetString());
        EXPECT_EQ(Bands()->GetList()->item(r, 0)->checkState(), Qt::Checked);
    }
    EXPECT_EQ(Bands()->GetCheckedCount(), 3);
    auto* all = m_frame->GetBandView()->findChild<QCheckBox*>("idc_1023");
    ASSERT_NE(all, nullptr);
    // "All Bands" says whether every band is ticked.
    EXPECT_TRUE(all->isChecked());
    EXPECT_EQ(m_frame->GetFileInfoView()->GetFileDescription(), meta->GetDataProperty());
    EXPECT_EQ(View()->GetCurrentIndex(), 0);
    EXPECT_EQ(m_frame->windowTitle().toStdString(), std::string(meta->GetImageName(0).GetString()) +
                                                        " - TALV Area Divider");
    // Fitted: the smaller side of the window over the image with its margins.
    const int side = std::min(View()->viewport()->width(), View()->viewport()->height());
    EXPECT_FLOAT_EQ(View()->GetZoom(), WvZoomInOut::ZoomFit(side * 100.0f / (kWidth + 2 * 50)));

    // A band unticked unticks the box; the box ticks every row, clicking it
    // again clears them all; ticking the last band ticks it again.
    Bands()->GetList()->item(1, 0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(all->isChecked());
    all->click();
    EXPECT_EQ(Bands()->GetCheckedCount(), 3);
    EXPECT_TRUE(all->isChecked());
    all->click();
    EXPECT_EQ(Bands()->GetCheckedCount(), 0);
    EXPECT_FALSE(all->isChecked());
    for (int r = 0; r < 3; ++r) {
        EXPECT_FALSE(all->isChecked()) << r;
        Bands()->GetList()->item(r, 0)->setCheckState(Qt::Checked);
    }
    EXPECT_TRUE(all->isChecked());

    // "Show ColorBar" toggles the shown image's flag and its check mark.
    QAction* colourBar = m_frame->Commands()->Action("ID_SHOW_COLORBAR");
    m_frame->Commands()->Refresh();
    const bool shown = colourBar->isChecked();
    EXPECT_EQ(shown, View()->GetCurrentItem()->IsShowScale() != 0);
    colourBar->trigger();
    EXPECT_EQ(View()->GetCurrentItem()->IsShowScale() != 0, !shown);
    EXPECT_EQ(colourBar->isChecked(), !shown);

    // Another band keeps the zoom.
    View()->OnZoomIn();
    const float zoom = View()->GetZoom();
    emit Bands()->BandChosen(2);
    WaitLoaded();
    EXPECT_EQ(View()->GetCurrentIndex(), 2);
    EXPECT_FLOAT_EQ(View()->GetZoom(), zoom);
}

// A file that cannot be opened (not there, not HDF5, cut short) is told in
// one box naming it and why, and changes nothing.
TEST_F(AreaDividerTest, AFileThatCannotBeOpenedIsToldAndChangesNothing)
{
    Open();
    DrawArea(CPoint(10, 10), CPoint(40, 30));
    ASSERT_EQ(Areas()->GetAreaCount(), 1);
    for (const talvtest::RefusedFile& refused : talvtest::MakeRefusedFiles(m_folder, Path(kFile))) {
        SCOPED_TRACE(refused.path);
        const size_t boxes = Texts().size();
        EXPECT_FALSE(View()->OpenFile(refused.path.c_str()));
        ASSERT_EQ(Texts().size(), boxes + 1);
        EXPECT_TRUE(talvtest::NamesTheFileOnce(Texts().back(), refused.path)) << Texts().back();
        EXPECT_NE(Texts().back().find(refused.reason), std::string::npos) << Texts().back();
        EXPECT_EQ(Bands()->GetList()->rowCount(), 3);
        EXPECT_EQ(Areas()->GetAreaCount(), 1);
        EXPECT_EQ(View()->GetAnnotations()->GetCount(), 1);
        EXPECT_STREQ(View()->GetFile()->GetFileName().GetString(), kFile);
    }
}

// The value and unit of the image on screen, not of the file's first one.
TEST_F(AreaDividerTest, ReadOutShowsThePixelOfTheImageOnScreen)
{
    Open();
    View()->OnZoom100();
    struct Case {
        int band;
        const char* field;
        CPoint pixel;
    };
    const Case cases[] = {
        {0, "CHL Image Pixel Values", CPoint(0, 0)},
        {1, "TSS Image Pixel Values", CPoint(37, 21)},
        {1, "TSS Image Pixel Values", CPoint(kWidth - 1, kHeight - 1)},
    };
    for (const Case& c : cases) {
        if (View()->GetCurrentIndex() != c.band) {
            View()->LoadItem(c.band);
            WaitLoaded();
        }
        const CPoint o = View()->GetOrigin();
        Mouse(View()->viewport(), QEvent::MouseMove, QPoint(o.x + c.pixel.x, o.y + c.pixel.y), Qt::NoButton);
        const std::string text = m_frame->GetStatusText(2).GetString();
        int x = -1, y = -1;
        float lat = 0, lon = 0, value = 0;
        char unit[64] = {};
        ASSERT_EQ(std::sscanf(text.c_str(), "%d,%d [%f,%f] : %f[%63[^]]", &x, &y, &lat, &lon, &value, unit), 6)
            << text;
        EXPECT_EQ(CPoint(x, y), c.pixel);
        const float expected = H5Value(m_folder, Path(kFile), c.field, c.pixel.x, c.pixel.y);
        EXPECT_NEAR(value, expected, 0.006) << text;
        const std::vector<std::string> lonlat = Oracle(
            m_folder, {"lonlat", std::to_string(kStartX), std::to_string(kStartY),
                        std::to_string(c.pixel.x) + "," + std::to_string(c.pixel.y)});
        ASSERT_EQ(lonlat.size(), 1u);
        double olon = 0, olat = 0;
        std::sscanf(lonlat[0].c_str(), "%lf %lf", &olon, &olat);
        EXPECT_NEAR(lon, olon, 1e-4);
        EXPECT_NEAR(lat, olat, 1e-4);
    }
    // The margin around the image.
    const CPoint o = View()->GetOrigin();
    for (QPoint at : {QPoint(o.x - 3, o.y + 5), QPoint(o.x + kWidth + 2, o.y + 5), QPoint(o.x + 5, o.y + kHeight)}) {
        Mouse(View()->viewport(), QEvent::MouseMove, at, Qt::NoButton);
        EXPECT_STREQ(m_frame->GetStatusText(2).GetString(), "Invalid pos.");
    }
}

TEST_F(AreaDividerTest, ZoomFollowsTheComboTheWheelAndADraggedRectangle)
{
    Open();
    // The combo asks the frame, which zooms the view.
    m_frame->OnZoomActiveView(200);
    EXPECT_FLOAT_EQ(View()->GetZoom(), 200.0f);
    EXPECT_EQ(m_frame->GetZoomCombo()->currentText().left(3), "200");

    const QPoint centre = View()->viewport()->rect().center();
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(centre), QPointF(View()->viewport()->mapToGlobal(centre)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View()->viewport(), &event);
    };
    wheel(-120, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(View()->GetZoom(), WvZoomInOut::ZoomOut(200.0f));
    wheel(120, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(View()->GetZoom(), 200.0f);
    // Shift turns the wheel into sideways scrolling.
    m_frame->OnZoomActiveView(800);
    View()->GetScrollHelper()->ScrollToCustom(0, 0);
    wheel(120, Qt::ShiftModifier);
    EXPECT_GT(View()->GetScrollHelper()->GetScrollPos().cx, 0);
    EXPECT_EQ(View()->GetScrollHelper()->GetScrollPos().cy, 0);

    // A dragged rectangle 20 image pixels high fills the window's smaller side.
    View()->OnZoom100();
    m_frame->Commands()->Action("ID_ZOOM_RANGE")->trigger();
    EXPECT_EQ(View()->GetMouseMode(), WvUIDividePartitionView::ModeZoomRange);
    const CPoint o = View()->GetOrigin();
    Drag(View()->viewport(), QPoint(o.x + 30, o.y + 30), QPoint(o.x + 70, o.y + 50));
    const int side = std::min(View()->viewport()->width(), View()->viewport()->height());
    EXPECT_FLOAT_EQ(View()->GetZoom(), WvZoomInOut::UserZoomIn(side * 100.0f / 20));
    EXPECT_EQ(View()->GetMouseMode(), WvUIDividePartitionView::ModeSelection);
    // Its centre, pixel (50, 40), lies in the middle of the window.
    const CPoint middle = View()->ClientToData(CPoint(View()->viewport()->width() / 2,
                                                      View()->viewport()->height() / 2));
    EXPECT_NEAR(middle.x, 50, 1);
    EXPECT_NEAR(middle.y, 40, 1);
}

// A colour scale applied while another band than the first is shown draws
// that band again, not the file's first image.
TEST_F(AreaDividerTest, ColourScaleRedrawsTheImageOnScreen)
{
    Open();
    View()->LoadItem(1);
    WaitLoaded();
    bool shown = false;
    guitest::RunModal([&] { View()->OnColorScale(m_frame->GetOption()); return 0; },
                      [&](QDialog* dialog) {
        shown = true;
        dialog->findChild<QPushButton*>("IDOK")->click();
    });
    ASSERT_TRUE(shown);
    // OK started the drawing at once; it ends with the event loop.
    EXPECT_TRUE(View()->IsLoading());
    EXPECT_EQ(View()->GetCurrentIndex(), 1);
    WaitLoaded();
    EXPECT_EQ(View()->GetCurrentIndex(), 1);
    EXPECT_EQ(m_frame->windowTitle().toStdString(),
              std::string(View()->GetFile()->GetMeta()->GetImageName(1).GetString()) + " - TALV Area Divider");
}

// The navigation panel: hidden at start, shown on command, without "Sync",
// and in step with the view both ways.
TEST_F(AreaDividerTest, NavigationFollowsTheViewAndMovesIt)
{
    EXPECT_EQ(m_frame->HideNavigation(), 1);
    EXPECT_FALSE(m_frame->GetNavigationBar()->isVisible());
    EXPECT_EQ(m_frame->dockWidgetArea(m_frame->GetNavigationBar()), Qt::LeftDockWidgetArea);
    auto* sync = m_frame->GetNavigationView()->findChild<QCheckBox*>();
    ASSERT_NE(sync, nullptr);
    EXPECT_TRUE(sync->isHidden());
    m_frame->Commands()->Action("ID_VIEW_NAVIGATION")->trigger();
    ASSERT_TRUE(m_frame->GetNavigationBar()->isVisible());

    Open();
    WvUINavigation* panel = m_frame->GetNavigationView();
    EXPECT_EQ(panel->GetView(), View());
    m_frame->OnZoomActiveView(400);
    EXPECT_FLOAT_EQ(panel->GetZoom(), 400.0f);

    WvNavigationRequest zoom;
    zoom.kind = WvNavigationRequest::Zoom;
    zoom.value = 80000;
    emit panel->Navigation(View(), zoom);
    EXPECT_FLOAT_EQ(View()->GetZoom(), 800.0f);

    // The frame's offset on the overview scales to the whole display.
    WvNavigationRequest move;
    move.kind = WvNavigationRequest::Move;
    const CSize overview = panel->GetSize();
    ASSERT_GT(overview.cx, 0);
    move.offset = CPoint(overview.cx / 4, overview.cy / 4);
    emit panel->Navigation(View(), move);
    const CSize display = View()->GetScrollHelper()->GetDisplaySize();
    EXPECT_EQ(View()->GetScrollHelper()->GetScrollPos(),
              CSize(display.cx * move.offset.x / overview.cx, display.cy * move.offset.y / overview.cy));
    // The panel is told the image pixel at the window's corner.
    const CSize scroll = View()->GetScrollHelper()->GetScrollPos();
    EXPECT_EQ(panel->GetPosition(), CPoint(static_cast<int>(scroll.cx / 8.0f), static_cast<int>(scroll.cy / 8.0f)));
}

// Probe pixels of the picture: the image's values through its colour table
// are the loader's, so the probes check what this view adds: the dark
// background, the white frame and the area rectangle's outline.
TEST_F(AreaDividerTest, PictureHasFrameImageAndAreas)
{
    Open();
    View()->OnZoom100();
    DrawArea(CPoint(20, 20), CPoint(60, 50));
    const CPoint o = View()->GetOrigin();
    const QImage picture = View()->Render();
    const QImage& image = View()->GetImage()->GetSurfaceImage();
    guitest::ExpectPixels(picture, {
                                       {2, 2, QColor(51, 51, 51)},
                                       {o.x - 1, o.y + 10, QColor(255, 255, 255)},
                                       {o.x + kWidth, o.y + 10, QColor(255, 255, 255)},
                                       {o.x + 5, o.y + 5, image.pixelColor(5, 5)},
                                       {o.x + 100, o.y + 80, image.pixelColor(100, 80)},
                                   });
    // Inside the area the picture is blended toward the area colour (100,
    // 100, 0) by one weight for every channel; outside it is the image.
    for (QPoint p : {QPoint(20, 35), QPoint(40, 30), QPoint(59, 49)}) {
        const QColor got = picture.pixelColor(o.x + p.x(), o.y + p.y());
        const QColor under = image.pixelColor(p);
        ASSERT_NE(under.red(), 100);
        ASSERT_NE(under.green(), 100);
        const double wr = (got.red() - under.red()) / (100.0 - under.red());
        const double wg = (got.green() - under.green()) / (100.0 - under.green());
        EXPECT_GT(wr, 0.1) << p.x() << "," << p.y();
        EXPECT_LE(wr, 1.0);
        EXPECT_NEAR(wr, wg, 0.03) << p.x() << "," << p.y();
    }
    EXPECT_EQ(picture.pixelColor(o.x + 70, o.y + 35), image.pixelColor(70, 35));
}

}  // namespace

namespace {

using namespace areatest;

// The page holds the window's picture: pdfinfo reads one page back, and
// nothing is printed before an image is shown.
TEST_F(AreaDividerTest, PrintingPutsTheWindowsPictureOnOnePage)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(Path("page.pdf")));
    EXPECT_EQ(View()->Print(printer), 0);
    Open();
    ASSERT_EQ(View()->Print(printer), 1);
    const std::string info = talvtest::RunProgram({"pdfinfo", Path("page.pdf")});
    EXPECT_TRUE(std::regex_search(info, std::regex("\\nPages: +1\\n"))) << info;
}

TEST_F(AreaDividerTest, TableHoldsEachIdOnceAndReachesEveryCommand)
{
    guitest::ExpectWholeCommandTable(m_frame.get(), m_frame->Commands());
}

}  // namespace
