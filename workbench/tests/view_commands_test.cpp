// The image window's commands offscreen: their enabling and check rules
// over the command table, the saved screen read back by ImageMagick and
// Qt's PNG reader, the printed page read back by pdfinfo, the preview's
// rectangles, a current-vector file drawn, the contour run's reference
// balance, and Cancel keeping the stored levels.
#include "CChildFrame.h"
#include "CChildView.h"
#include "FrameFixture.h"
#include "WvDlgPrintPreview.h"
#include "WvDlgWCV.h"
#include "WvUIDlgConfigGraticule.h"

#include "WvAnnotation/WvDlgAnnotationProp.h"
#include "WvCommonCtrl/WvCommandTable.h"
#include "WvCommonCtrl/WvDlgColorTable.h"
#include "WvCommonCtrl/WvLevelListBox.h"
#include "WvCommonCtrl/WvStatusBarEx.h"
#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIPrinterOption.h"
#include "WvCommonObj/WvWCVCtrl.h"
#include "WvConvertImageText/WvProcSaveScreen.h"
#include "WvConvertImageText/WvScreenPicture.h"
#include "WvDC/WvDCMain.h"
#include "WvHistogram/WvDlgHistogram.h"
#include "WvParm/WvDataParmAnnotation.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvParm/WvDataParmContour.h"
#include "WvParm/WvDataParmWCVList.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <regex>
#include <string>

namespace {

// Exercises an image window through the frame's command table, synthetic mouse events and the
// dialogs its commands open. SetUp opens one observation and waits until its view has a renderer
// and is idle; the tests then share that item and view. Background work is awaited with WaitFor,
// which keeps events flowing, because jobs may need the GUI thread to finish. Modal dialogs go
// through RunModal, whose first callback raises the dialog and whose second one operates and
// closes it. Results are read from the item, the view and written files, the latter often by
// outside programs.
class ViewCommandsTest : public framefixture::FrameTest {
protected:
    void SetUp() override
    {
        // The size matters later: saved pictures are expected to be 40 by 30, and the histogram
        // may count at most 1200 pixels.
        ASSERT_NO_FATAL_FAILURE(MakeFrame(40, 30, true));
        ASSERT_NO_FATAL_FAILURE(OpenObservation());
        // The window is opened for the first child of the first top-level entry, so the
        // observation must be loaded into the tree first.
        item_ = WvTreeControl::ItemOf(frame_->GetTree()->topLevelItem(0)->child(0));
        frame_->OpenItemWindow(item_);
        view_ = frame_->FindItemWindow(item_)->GetView();
        // Having a renderer is not sufficient; the view must also be idle, or a test could start a
        // second job on top of the opening one.
        ASSERT_TRUE(WaitFor([this] { return view_->GetRenderer() != nullptr && !view_->IsBusy(); }));
        QCoreApplication::processEvents();
    }

    // Polls a condition while running the event loop in slices of at most 20 ms. Sleeping instead
    // would block a job that is waiting for this thread.
    template <class Done>
    static bool WaitFor(Done done, int ms = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The condition is evaluated once more, so one that came true during the last slice counts
        // even when the time has run out.
        return done();
    }

    // Actions are looked up by the name CommandName makes from the id, the same key the context
    // menu test uses for its own actions.
    QAction* Action(UINT id) const { return frame_->Commands()->Action(CommandName(id)); }
    bool Enabled(UINT id) const
    {
        // The refresh brings the action up to date with the view first. A test of whether marks
        // update by themselves must therefore read the action directly.
        frame_->Commands()->Refresh();
        return Action(id)->isEnabled();
    }
    bool Checked(UINT id) const
    {
        frame_->Commands()->Refresh();
        return Action(id)->isChecked();
    }

    // Two vectors from pixel (5, 5) to (30, 20) and (10, 25) to (35, 25),
    // at speeds 0.5 and 1.5, in the text form.
    std::string WriteVectors()
    {
        // The file stores positions in degrees, so pixel ends are converted with the item's own
        // geolocation. That lets a test predict which pixels a vector will cover.
        auto ll = [this](int x, int y) {
            float lon = 0, lat = 0;
            item_->GetMeta()->ConvertPixel2Degree(lon, lat, x, y, 1);
            return std::pair{lon, lat};
        };
        const std::string path = Path("vectors.txt");
        FILE* f = std::fopen(path.c_str(), "w");
        std::fprintf(f, "FRAME_NUMBER = 1\nFRAME_NUMBER = 1\nLINE_COUNT = 2\nSECTION1 = a.he5\nSECTION2 = b.he5\n");
        // The second vector is horizontal on purpose: the drawing test can look for it in a narrow
        // band around row 25.
        const int ends[2][4] = {{5, 5, 30, 20}, {10, 25, 35, 25}};
        const float speeds[2] = {0.5f, 1.5f};
        for (int k = 0; k < 2; ++k) {
            const auto [lon0, lat0] = ll(ends[k][0], ends[k][1]);
            const auto [lon1, lat1] = ll(ends[k][2], ends[k][3]);
            // A row holds start longitude and latitude, end longitude and latitude, then 90.0, the
            // speed and 0.9. Only the positions and the speed differ between the two rows.
            std::fprintf(f, "%e %e %e %e %e %e %e\n", lon0, lat0, lon1, lat1, 90.0, speeds[k], 0.9);
        }
        std::fclose(f);
        return path;
    }

    // Both pointers are borrowed from the frame: the item is found through its tree and the view
    // through its item window.
    WvObjectTreeItem* item_ = nullptr;
    CChildView* view_ = nullptr;
};

TEST_F(ViewCommandsTest, EveryCommandHasAnActionThatFollowsItsRules)
{
    // Checked before the state rules, because Enabled and Checked dereference the action without
    // testing it.
    for (const ViewCommand& c : CChildView::Commands())
        EXPECT_NE(Action(c.id), nullptr) << c.id;
    struct Case {
        UINT id;
        bool enabled;
        bool checked;
    };
    // The band of a level-1B file is no three-band composite; no contour
    // run and no vectors yet; selection mode; no overlay switched on.
    const Case before[] = {
        {ID_COLOR_SCALE, true, false},  {ID_COLOR_SCALE_3BAND, false, false}, {ID_SHOW_CONTOUR, false, false},
        {ID_SHOW_L3WCV, false, false}, {ID_SELECTION, true, true},          {ID_VIEW_SCROLL, true, false},
        {ID_ZOOM_IN_RANGE, true, false}, {ID_SHOW_GRATICULE, true, false},    {ID_ADD_SQUARE, true, false},
        {ID_PRINT_PREVIEW, true, false}, {ID_GRATICULE_SETTING, true, false}, {ID_SAVE_GOOD, true, false},
    };
    for (const Case& c : before) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Enabled(c.id), c.enabled);
        EXPECT_EQ(Checked(c.id), c.checked);
    }
    // Triggered: the mode, the annotation type and the item's flags follow.
    Action(ID_VIEW_SCROLL)->trigger();
    // Scrolling and selection exclude each other, so one trigger has to move the tick from one
    // action to the other.
    EXPECT_EQ(view_->GetMouseMode(), CChildView::kModeMove);
    EXPECT_TRUE(Checked(ID_VIEW_SCROLL));
    EXPECT_FALSE(Checked(ID_SELECTION));
    // Drawing is a single mouse mode shared by the shapes. The tick therefore depends on the
    // annotation type as well, and that is why ID_ADD_LINE must stay unticked.
    Action(ID_ADD_SQUARE)->trigger();
    EXPECT_EQ(view_->GetMouseMode(), CChildView::kModeDrawing);
    EXPECT_TRUE(Checked(ID_ADD_SQUARE));
    EXPECT_FALSE(Checked(ID_ADD_LINE));
    // These start unticked, so one trigger switches each on. The item's own flags are read
    // afterwards to show that the tick reflects stored state.
    for (UINT id : {ID_SHOW_GRATICULE, ID_SHOW_COLORBAR, ID_SHOW_SCALE_RULER}) {
        Action(id)->trigger();
        EXPECT_TRUE(Checked(id)) << id;
    }
    EXPECT_TRUE(item_->IsShowGraticule());
    EXPECT_TRUE(item_->IsShowScale());
    EXPECT_TRUE(item_->IsShowScaleRuler());
    // A single trigger has the opposite result here: the compass flag ends up off.
    Action(ID_SHOW_COMPASS)->trigger();
    EXPECT_FALSE(item_->IsShowCompass());
}

// A square drawn with the mouse ends in selection mode; the toolbar's marks
// follow by themselves, with no command run.
TEST_F(ViewCommandsTest, CheckMarksFollowAModeTheMouseChanged)
{
    Action(ID_ADD_SQUARE)->trigger();
    ASSERT_TRUE(Checked(ID_ADD_SQUARE));
    // The refresh the command asked for has run.
    QCoreApplication::processEvents();
    // Mouse events go to the viewport, the child widget of a scroll area that receives them, and
    // not to the view itself.
    QWidget* area = view_->viewport();
    guitest::SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(20, 20));
    guitest::SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(60, 50));
    guitest::SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(60, 50));
    ASSERT_EQ(view_->GetMouseMode(), CChildView::kModeSelection);
    QCoreApplication::processEvents();
    // Read directly from the actions. Checked() would call Refresh first and hide a mark that had
    // not followed on its own.
    EXPECT_FALSE(Action(ID_ADD_SQUARE)->isChecked());
    EXPECT_TRUE(Action(ID_SELECTION)->isChecked());
}

// A double click on an annotation opens its property editor; elsewhere
// nothing opens.
TEST_F(ViewCommandsTest, DoubleClickOnAnAnnotationEditsIt)
{
    QWidget* area = view_->viewport();
    // Image pixel to window point at the zoom in force.
    auto screen = [this](int x, int y) {
        // Origin plus pixel times zoom/100, with the fraction cut off. Both values are read at the
        // time of the call, so the helper stays right if the view scrolls or zooms.
        const CPoint o = view_->GetOrigin();
        const float s = view_->GetZoom() / 100.0f;
        return QPoint(o.x + static_cast<int>(x * s), o.y + static_cast<int>(y * s));
    };
    Action(ID_ADD_SQUARE)->trigger();
    const int before = item_->GetAnnoInfo()->GetCount();
    QTest::mousePress(area, Qt::LeftButton, {}, screen(5, 5));
    // The move is built by hand so that it carries the left button as held down, which is what
    // makes it a drag from (5, 5) to (20, 15).
    QMouseEvent move(QEvent::MouseMove, screen(20, 15), area->mapToGlobal(screen(20, 15)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, {}, screen(20, 15));
    // Without a new annotation the double click would have nothing to hit, so the test stops here.
    ASSERT_EQ(item_->GetAnnoInfo()->GetCount(), before + 1);
    QCoreApplication::processEvents();
    bool edited = false;
    guitest::RunModal(
        [&] {
            // Pixel (12, 10) lies inside the square drawn from (5, 5) to (20, 15).
            QTest::mouseDClick(area, Qt::LeftButton, {}, screen(12, 10));
            return 0;
        },
        [&](QDialog* dialog) {
            // The dialog's class is tested, since some other dialog opening would otherwise pass.
            // It is rejected either way so that the modal loop ends.
            edited = dynamic_cast<WvDlgAnnotationProp*>(dialog) != nullptr;
            dialog->reject();
        });
    EXPECT_TRUE(edited) << "no property editor for the square";
    EXPECT_EQ(view_->GetMouseMode(), CChildView::kModeSelection);
}

// Opening an annotation's property editor and cancelling changes nothing,
// also at a zoom where screen and image pixels do not meet.
TEST_F(ViewCommandsTest, OpeningAndCancellingThePropertyEditorLeavesTheAnnotation)
{
    // At 80 percent, and leaving the origin aside, pixel 7 falls on 5.6 and is cut to 5, which
    // maps back to 6.25. A rectangle sent through screen coordinates and back would shift.
    view_->SetZoom(80.0f, true);
    QCoreApplication::processEvents();
    QWidget* area = view_->viewport();
    auto screen = [this](int x, int y) {
        const CPoint o = view_->GetOrigin();
        const float s = view_->GetZoom() / 100.0f;
        return QPoint(o.x + static_cast<int>(x * s), o.y + static_cast<int>(y * s));
    };
    Action(ID_ADD_SQUARE)->trigger();
    QTest::mousePress(area, Qt::LeftButton, {}, screen(7, 7));
    QMouseEvent move(QEvent::MouseMove, screen(31, 23), area->mapToGlobal(screen(31, 23)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, {}, screen(31, 23));
    const int index = item_->GetAnnoInfo()->GetCount() - 1;
    ASSERT_GE(index, 0);
    QCoreApplication::processEvents();
    // The reference is the rectangle as stored after drawing, not the pixels asked for, so
    // rounding during the drawing itself does not matter.
    const CRect drawn = item_->GetAnnoInfo()->GetParameter(index)->GetRect();
    // Repeated so that a small shift on each opening adds up, and so that an editor which opens
    // only once is noticed.
    for (int k = 0; k < 3; ++k) {
        int opened = 0;
        guitest::RunModal(
            [&] {
                // A move with no button held comes before the double click, as with a real
                // pointer. Pixel (19, 15) is the centre of the square from (7, 7) to (31, 23).
                QMouseEvent hover(QEvent::MouseMove, screen(19, 15), area->mapToGlobal(screen(19, 15)), Qt::NoButton,
                                  Qt::NoButton, {});
                QApplication::sendEvent(area, &hover);
                QTest::mouseDClick(area, Qt::LeftButton, {}, screen(19, 15));
                return 0;
            },
            [&](QDialog* dialog) {
                opened += dynamic_cast<WvDlgAnnotationProp*>(dialog) != nullptr;
                dialog->reject();
            });
        ASSERT_EQ(opened, 1) << "time " << k;
        // Read again from the item each time and compared with the first rectangle, not with the
        // previous round.
        const CRect now = item_->GetAnnoInfo()->GetParameter(index)->GetRect();
        EXPECT_TRUE(now.EqualRect(drawn)) << "time " << k << ": " << now.left << "," << now.top << " for "
                                          << drawn.left << "," << drawn.top;
    }
}

// The cursor read-out shows whole, the value after the position included.
TEST_F(ViewCommandsTest, PositionPaneShowsTheWholeReadOut)
{
    // Emits the view's signal with the text for pixel (12, 7), so the path from view to status bar
    // pane is tested without moving a pointer.
    emit view_->StatusText(2, QString::fromUtf8(view_->PositionText(CPoint(12, 7)).GetString()));
    QCoreApplication::processEvents();
    WvStatusBarEx* bar = frame_->GetStatusBarEx();
    const QString text = QString::fromUtf8(bar->GetPaneText(2).GetString());
    // The separator stands before the value. Checking it first makes sure that the width test
    // below covers a read-out with a value in it.
    ASSERT_NE(text.indexOf(" : "), -1) << text.toStdString();
    // The pane must be at least as wide as the text measured in the bar's own font, or the end
    // would be cut off.
    EXPECT_GE(bar->GetItemRect(2).width(), bar->fontMetrics().horizontalAdvance(text)) << text.toStdString();
}

TEST_F(ViewCommandsTest, ContextMenuGreysWhatHasNoAnnotationAndOmitsFitCenterLongitude)
{
    view_->ShowContextMenu(CPoint(5, 5));
    QMenu* menu = view_->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    // Searches the popup itself, not the frame's table, so a null result means that the menu does
    // not offer the command.
    auto action = [menu](UINT id) { return menu->findChild<QAction*>(CommandName(id)); };
    EXPECT_FALSE(action(ID_ANNOTATION_PROPERTY)->isEnabled());
    EXPECT_FALSE(action(ID_ANNOTATION_REMOVE)->isEnabled());
    EXPECT_FALSE(action(ID_ANNOTATION_REMOVE_ALL)->isEnabled());
    EXPECT_TRUE(action(ID_ANNOTATION_MANAGER_CONTEXT)->isEnabled());
    // The command is absent altogether, unlike the annotation entries above, which are present but
    // greyed.
    EXPECT_EQ(action(ID_FIT_CENTER_LONGITUDE), nullptr);
    for (UINT id : {ID_SAVE_SUPERB, ID_SAVE_GOOD, ID_SAVE_NORMAL, ID_SAVE_AVERAGE, ID_SAVE_BAD})
        EXPECT_NE(action(id), nullptr) << id;
    menu->close();
}

// ---- saving the screen ----

TEST_F(ViewCommandsTest, JpegQualityReadsBackAndPngHoldsTheViewsPixels)
{
    struct Case {
        int flag;
        int quality;  // what identify's %Q reports
    };
    const Case cases[] = {{WvProcSaveScreen::kQualitySuperb, 100}, {WvProcSaveScreen::kQualityDefault, 75},
                          {WvProcSaveScreen::kQualityNormal, 50},  {WvProcSaveScreen::kQualityAverage, 25},
                          {WvProcSaveScreen::kQualityBad, 10}};
    for (const Case& c : cases) {
        // The flag goes into the name so that the five files do not overwrite one another.
        const std::string path = Path("screen" + std::to_string(c.flag) + ".jpg");
        WvProcSaveScreen job(nullptr);
        job.SetData({item_, path.c_str(), view_->GetRenderer(), nullptr, view_->GetWCV(), c.flag});
        job.Start();
        // Waiting has to run the event loop, because the job asks this thread to compose the
        // picture.
        ASSERT_TRUE(WaitFor([&] { return !job.IsAlive(); }));
        // Checked before the file is read, so a failed job reports its own reason and not a
        // missing file.
        ASSERT_TRUE(job.GetFailure().IsEmpty()) << job.GetFailure().GetString();
        EXPECT_EQ(talvtest::RunProgram({"identify", "-format", "%Q", path}), std::to_string(c.quality));
        EXPECT_EQ(talvtest::RunProgram({"identify", "-format", "%w %h", path}), "40 30");
    }

    // The context menu's command: the path from the save dialog, the job
    // in the view's list, PNG pixels equal to the view's bitmap.
    const std::string png = Path("screen.png");
    // This part takes the user's route: the view opens the file dialog, starts the job itself and
    // is busy until the job ends. The jobs above were built by the test.
    guitest::RunModal(
        [this] {
            view_->SaveScreen(WvProcSaveScreen::kQualityDefault);
            return 1;
        },
        [&](QDialog* dialog) {
            guitest::TypeFileName(dialog, QString::fromStdString(Dir().string()), "screen.png");
        });
    ASSERT_TRUE(WaitFor([this] { return !view_->IsBusy(); }));
    QImage saved(QString::fromStdString(png));
    ASSERT_FALSE(saved.isNull());
    // Both images are brought to RGB32 before comparison, so a difference in stored format does
    // not count as a difference in colour.
    const QImage shown = view_->GetRenderer()->GetSelectedImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(saved.size(), shown.size());
    saved = saved.convertToFormat(QImage::Format_RGB32);
    // Samples every seventh row and every third column, which keeps the number of checks small
    // while still spanning the picture. PNG is lossless, so equality can be exact.
    for (int y = 0; y < shown.height(); y += 7)
        for (int x = 0; x < shown.width(); x += 3)
            EXPECT_EQ(saved.pixel(x, y), shown.pixel(x, y)) << x << "," << y;
}

// PCX, offered by the save dialog, is written by the surface's own writer:
// ImageMagick reads back the view's pixels; a folder that is not there
// fails the job with its reason and leaves no file.
TEST_F(ViewCommandsTest, PcxHoldsTheViewsPixelsOrNothing)
{
    const std::string pcx = Path("screen.pcx");
    WvProcSaveScreen job(nullptr);
    // The quality flag is left out here; the pixel comparison below expects the PCX file to
    // reproduce the picture exactly.
    job.SetData({item_, pcx.c_str(), view_->GetRenderer(), nullptr, view_->GetWCV()});
    job.Start();
    ASSERT_TRUE(WaitFor([&] { return !job.IsAlive(); }));
    ASSERT_TRUE(job.GetFailure().IsEmpty()) << job.GetFailure().GetString();
    const std::string png = Path("pcx.png");
    // The file goes through ImageMagick to PNG, so the PCX is decoded by an independent reader
    // before Qt loads the result.
    talvtest::RunProgram({"convert", pcx, png});
    QImage saved(QString::fromStdString(png));
    ASSERT_FALSE(saved.isNull());
    saved = saved.convertToFormat(QImage::Format_RGB32);
    const QImage shown = view_->GetRenderer()->GetSelectedImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(saved.size(), shown.size());
    for (int y = 0; y < shown.height(); y += 5)
        for (int x = 0; x < shown.width(); x += 3)
            EXPECT_EQ(saved.pixel(x, y), shown.pixel(x, y)) << x << "," << y;

    // The folder "gone" is not created by the test, so the file cannot be opened for writing
    // there.
    const std::string nowhere = Path("gone/screen.pcx");
    WvProcSaveScreen failing(nullptr);
    failing.SetData({item_, nowhere.c_str(), view_->GetRenderer(), nullptr, view_->GetWCV()});
    failing.Start();
    ASSERT_TRUE(WaitFor([&] { return !failing.IsAlive(); }));
    // The reason has to contain the full path. Its other words are left open, as they may depend
    // on the system.
    EXPECT_NE(std::string(failing.GetFailure().GetString()).find(nowhere), std::string::npos)
        << failing.GetFailure().GetString();
    // Tests the folder, which also shows that the job did not create the missing directory.
    EXPECT_FALSE(std::filesystem::exists(Path("gone")));
}

TEST_F(ViewCommandsTest, UnknownExtensionFailsTheJobAndWritesNothing)
{
    const std::string path = Path("screen.nothing");
    WvProcSaveScreen job(nullptr);
    // The vectors and overlays are omitted, since the job is expected to fail on the file type
    // whatever there is to draw.
    job.SetData({item_, path.c_str(), view_->GetRenderer()});
    job.Start();
    ASSERT_TRUE(WaitFor([&] { return !job.IsAlive(); }));
    EXPECT_EQ(job.GetFailure(), CString("Unknown image type: ") + path.c_str());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ViewCommandsTest, SaveJobEndedBeforeItsPictureIsComposedNeitherHangsNorWrites)
{
    const std::string path = Path("never.png");
    {
        // The inner scope destroys the job right after its start. This thread runs no events in
        // between, so a request for the picture cannot have been served yet.
        WvProcSaveScreen job(nullptr);
        job.SetData({item_, path.c_str(), view_->GetRenderer(), nullptr, view_->GetWCV()});
        job.SetAnnotationHelper(view_->GetAnnotationHelper());
        job.Start();
        // Gone while its request waits for this (the GUI) thread, as when
        // the window closes.
    }
    // Runs whatever the job left in the event queue. A stale request that still referred to the
    // destroyed job would show up here and not in a later test.
    QCoreApplication::processEvents();
    EXPECT_FALSE(std::filesystem::exists(path));
}

// ---- printing ----

TEST_F(ViewCommandsTest, PrintsOnePdfPageOfTheChosenSizeAndOrientation)
{
    struct Case {
        QPageLayout::Orientation orientation;
        const char* size;  // pdfinfo's "Page size" in points
    };
    // A4 is 210 by 297 mm. At 72 points to an inch of 25.4 mm that makes 595.3 by 841.9, reported
    // as 595 x 842, with the numbers swapped for landscape.
    const Case cases[] = {{QPageLayout::Portrait, "595 x 842 pts (A4)"},
                          {QPageLayout::Landscape, "842 x 595 pts (A4)"}};
    for (const Case& c : cases) {
        const std::string pdf = Path(c.orientation == QPageLayout::Portrait ? "portrait.pdf" : "landscape.pdf");
        WvDlgPrintPreview dialog(view_->GetRenderer(), view_->GetPrinterOption(), nullptr, view_->GetWCV());
        dialog.SetItem(item_, view_->GetDrawingObjectHelper());
        dialog.SetPrinter(QPageLayout(QPageSize(QPageSize::A4), c.orientation, QMarginsF(5, 5, 5, 5),
                                      QPageLayout::Millimeter),
                          {}, QString::fromStdString(pdf));
        const CSize page = dialog.GetPageSize();
        // The preview's page must already be turned before printing, so orientation is checked in
        // the dialog as well as in the file.
        EXPECT_EQ(page.cx > page.cy, c.orientation == QPageLayout::Landscape);
        // Accepting is what prints; the file has to be complete when this returns, because pdfinfo
        // reads it next.
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const std::string info = talvtest::RunProgram({"pdfinfo", pdf});
        // The match refers to characters inside info, which is why info is a named variable that
        // lives as long as the match is used.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) << info;
        EXPECT_EQ(m[1], "1");
        ASSERT_TRUE(std::regex_search(info, m, std::regex("Page size:\\s+([^\\n]+)"))) << info;
        EXPECT_EQ(m[1], c.size);
    }
}

// Print to a PDF file from the window's Print Preview: never over a file
// open in the program, however spelled; a failure says the system's reason,
// not "Unable to find printer", and leaves no file.
TEST_F(ViewCommandsTest, PrintToAFileKeepsTheOpenProductAndSaysWhyItFailed)
{
    const std::string product = Path(kL1B);
    // The file is fed through standard input, so the output does not depend on its name and two
    // results can be compared as plain strings.
    const std::string before = talvtest::Shell("sha256sum < '" + product + "'");
    // The link has a different name from the product but leads to the same file, so comparing path
    // text alone would not recognise it.
    std::filesystem::create_symlink(product, Path("link.pdf"));
    struct Case {
        std::string pdf;
        const char* text;
    };
    const Case cases[] = {
        {product, "is open; close it first."},
        {Path("link.pdf"), "is open; close it first."},
        {Path("missing/page.pdf"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pdf);
        guitest::MessageBoxRecorder boxes;
        guitest::RunModal(
            [&] {
                Action(ID_PRINT_PREVIEW)->trigger();
                return 0;
            },
            [&](QDialog* dialog) {
                auto* preview = dynamic_cast<WvDlgPrintPreview*>(dialog);
                // A fatal assertion inside a lambda leaves just the lambda, so the dialog and the
                // rest of the test carry on afterwards.
                ASSERT_NE(preview, nullptr);
                preview->SetPrinter(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), {},
                                    QString::fromStdString(c.pdf));
                // A refused print must leave the dialog open with its result unset. The reject
                // below is then needed to end the modal loop.
                preview->accept();
                EXPECT_NE(preview->result(), QDialog::Accepted);
                preview->reject();
            });
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_NE(boxes.texts()[0].find(c.text), std::string::npos) << boxes.texts()[0];
        EXPECT_EQ(boxes.texts()[0].find("Unable to find printer"), std::string::npos) << boxes.texts()[0];
        // Compared after each case, so a damaged product is reported under the path that caused
        // it.
        EXPECT_EQ(talvtest::Shell("sha256sum < '" + product + "'"), before);
        EXPECT_FALSE(std::filesystem::exists(Path("missing")));
    }
}

TEST_F(ViewCommandsTest, PreviewOfAnEightHundredByElevenHundredPageIsHalvedAndCentred)
{
    WvUIPrinterOption options;
    WvDlgPrintPreview dialog(view_->GetRenderer(), &options, nullptr, nullptr);
    // The 800 by 1100 page is halved to 400 by 550. The 10 mm side margin becomes 100 and then 50,
    // the 15 mm one 150 and then 75; subtracting from the page gives right 400 - 50 = 350 and
    // bottom 550 - 75 = 475.
    dialog.ComputePreviewRects(800, 1100, 1.0, 1.0);
    EXPECT_EQ(dialog.GetPageRect(), CRect(0, 0, 400, 550));
    // Margins 10, 15, 10, 15 mm: x 10 / scale 1, then x 0.5.
    EXPECT_EQ(dialog.GetMarginRect(), CRect(50, 75, 350, 475));
    dialog.show();
    // In the picture the page starts at (20, 35). Its last column is 20 + 400 - 1 = 419 and its
    // last row 35 + 550 - 1 = 584, which are the corners tested; the row just above must not be
    // black.
    const QImage shot = dialog.grab().toImage();
    // The page's black frame starts 15 pixels below the preview area's top.
    guitest::ExpectPixels(shot, {{20, 35, Qt::black}, {419, 35, Qt::black}, {20, 584, Qt::black},
                                 {200, 36 + 20, Qt::white}});
    EXPECT_NE(shot.pixelColor(200, 34), QColor(Qt::black));
}

TEST_F(ViewCommandsTest, NoPrinterReportsAndKeepsTheDialogOpen)
{
    guitest::MessageBoxRecorder boxes;
    WvUIPrinterOption options;
    WvDlgPrintPreview dialog(view_->GetRenderer(), &options, nullptr, nullptr);
    // The outcome depends on the machine: with a default printer, accepting would not reach the
    // message, so the test is skipped.
    if (dialog.HasPrinter())
        GTEST_SKIP() << "this machine has a default printer";
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], "Can not find printer. Please check installed/default printers.");
}

// ---- graticule ----

TEST_F(ViewCommandsTest, GraticuleApplyStoresOnTheItemAndAnUnlistedFontSizeBecomesTheFirst)
{
    // The font size list has no 15. The dialog therefore falls back to its first entry, 8, and
    // applying stores that 8 on the item.
    item_->SetGridFontSize(15);
    WvUIDlgConfigGraticule dialog;
    dialog.SetView(view_);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_10016")->text(), "1");
    EXPECT_EQ(dialog.findChild<QComboBox*>("idc_1186")->currentText(), "8");
    // idc_10016 holds the latitude spacing and idc_10017 the longitude one. Different values are
    // entered so that a swap would be caught by GetGrid below.
    dialog.findChild<QLineEdit*>("idc_10016")->setText("2.5");
    dialog.findChild<QLineEdit*>("idc_10017")->setText("0.5");
    dialog.findChild<QCheckBox*>("idc_1116")->setChecked(true);
    dialog.findChild<QPushButton*>("idc_1114")->click();
    float lon = 0, lat = 0;
    item_->GetGrid(lon, lat);
    EXPECT_FLOAT_EQ(lon, 0.5f);
    EXPECT_FLOAT_EQ(lat, 2.5f);
    EXPECT_TRUE(item_->IsShowGraticule());
    EXPECT_EQ(item_->GetGridFontSize(), 8u);
    // A spacing that is not a number changes nothing.
    guitest::MessageBoxRecorder boxes;
    // One bad field is combined with one valid change, the cleared box. The graticule staying on
    // shows that the input is checked as a whole before anything is stored.
    dialog.findChild<QLineEdit*>("idc_10016")->setText("north");
    dialog.findChild<QCheckBox*>("idc_1116")->setChecked(false);
    dialog.findChild<QPushButton*>("idc_1114")->click();
    EXPECT_TRUE(item_->IsShowGraticule());
    EXPECT_EQ(boxes.texts().size(), 1u);
}

// The spacing reopens as the number stored, not its float's noise.
TEST_F(ViewCommandsTest, GraticuleSpacingReopensAsStored)
{
    // These decimals mostly have no exact float. Widened to double, 0.2f reads about 0.200000003,
    // and the edit must show 0.2 all the same; 5.0 must lose its decimals.
    const std::tuple<float, QString> cases[] = {{0.2f, "0.2"}, {0.1f, "0.1"}, {33.3f, "33.3"}, {2.5f, "2.5"}, {5.0f, "5"}};
    for (const auto& [spacing, text] : cases) {
        item_->SetGrid(spacing, spacing);
        WvUIDlgConfigGraticule dialog;
        dialog.SetView(view_);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_10016")->text(), text) << spacing;
        EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_10017")->text(), text) << spacing;
    }
}

TEST_F(ViewCommandsTest, GraticuleValidateTakesFiniteSpacingsOnly)
{
    WvUIDlgConfigGraticule dialog;
    // Spaces around a number are accepted. The texts "inf" and "nan" can parse as floating-point
    // values, so a successful conversion alone is not enough and finiteness has to be tested too.
    const std::tuple<QString, QString, QString> cases[] = {
        {"1", "1", ""},
        {" 2.5 ", "0.5", ""},
        {"north", "1", "Please enter a number."},
        {"1", "", "Please enter a number."},
        {"inf", "1", "Please enter a number."},
        {"1", "nan", "Please enter a number."},
    };
    for (const auto& [lat, lon, message] : cases) {
        WvGraticuleData data;
        data.latSpace = lat;
        data.lonSpace = lon;
        EXPECT_EQ(dialog.Validate(data), message) << lat.toStdString() << "," << lon.toStdString();
    }
}

TEST_F(ViewCommandsTest, WcvLevelEditorTakesAFiniteLevelAndKeepsTheHiddenLabel)
{
    // The editor works on this object through a pointer, so the test can see exactly when a value
    // is written back.
    WvWCVStyle style(0.5f, RGB(1, 2, 3), 2, "fast");
    guitest::MessageBoxRecorder boxes;
    WvDlgWCVEdit editor(&style);
    auto* level = editor.findChild<QLineEdit*>("idc_4003");
    EXPECT_EQ(level->text(), "0.5");
    // The label has an edit that the user cannot see. Its text must still survive OK, as the check
    // for "fast" below confirms.
    EXPECT_TRUE(editor.findChild<QLineEdit*>("idc_4008")->isHidden());
    level->setText("quick");
    editor.accept();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Please enter a number."});
    // The refused text must not have touched the style; the same editor stays usable and takes the
    // corrected value next.
    EXPECT_EQ(style.m_fLevel, 0.5f);
    level->setText(" 1.25 ");
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(style.m_fLevel, 1.25f);
    EXPECT_EQ(style.m_strText, CString("fast"));
    EXPECT_EQ(style.m_nLine, 2);
    EXPECT_EQ(style.m_crColor, RGB(1, 2, 3));
}

// ---- current vectors ----

TEST_F(ViewCommandsTest, CurrentVectorFileLoadsAndItsVectorsAreDrawn)
{
    const std::string file = WriteVectors();
    WvDlgWCV dialog(item_, view_->GetWCV(), nullptr);
    // Loads the vectors straight into the view's own control object, which is why their count can
    // be read there before the dialog is accepted.
    ASSERT_TRUE(dialog.OpenFile(file.c_str()));
    EXPECT_EQ(view_->GetWCV()->GetWCVCount(), 2);
    // "Adjust" ran over 0.5 .. 1.5 with the ten levels: highest first.
    ASSERT_EQ(dialog.GetList()->count(), 10);
    // Ten levels over 0.5 to 1.5 include both ends and lie 1/9 apart. Item 0 is the highest and
    // item 9 the lowest.
    EXPECT_NEAR(dialog.GetList()->GetItem(0)->m_fLevel, 1.5f, 1e-5);
    EXPECT_NEAR(dialog.GetList()->GetItem(9)->m_fLevel, 0.5f, 1e-5);
    dialog.accept();
    // The levels reach the stored list on OK, unlike the vectors, which were already there after
    // opening the file.
    EXPECT_EQ(view_->GetWCV()->GetWCVStyeListPtr()->GetCount(), 10);
    EXPECT_TRUE(Enabled(ID_SHOW_L3WCV));
    EXPECT_TRUE(Checked(ID_SHOW_L3WCV));

    WvScreenOverlays with;
    with.item = item_;
    with.vectors = view_->GetWCV();
    // The same renderer is composed with and without overlays, so a differing pixel can only come
    // from the item's overlays or the vectors.
    const auto drawn = ComposeScreenPicture(view_->GetRenderer(), with);
    const auto bare = ComposeScreenPicture(view_->GetRenderer(), WvScreenOverlays{});
    // The horizontal vector's row between its ends differs from the bare picture.
    int changed = 0;
    // Covers columns 12 to 33 and rows 24 to 26, that is 66 pixels, staying clear of the ends at
    // 10 and 35. More than 15 must differ, which leaves room for line width and rounding.
    for (int x = 12; x < 34; ++x)
        for (int y = 24; y <= 26; ++y)
            changed += drawn->GetSurfaceImage().pixel(x, y) != bare->GetSurfaceImage().pixel(x, y);
    EXPECT_GT(changed, 15);
    // The command toggles: accepting the dialog had switched the vectors on, so one trigger hides
    // them.
    Action(ID_SHOW_L3WCV)->trigger();
    EXPECT_FALSE(view_->GetWCV()->IsShow());
}

TEST_F(ViewCommandsTest, CancelAfterAdjustResetOrOpenKeepsTheStoredLevels)
{
    const std::string file = WriteVectors();
    WvWCVCtrl* vectors = view_->GetWCV();
    ASSERT_TRUE(vectors->Read(file.c_str(), 0));
    WvDataParmWCVList* styles = vectors->GetWCVStyeListPtr();
    // Two levels with distinct values and colours, a number that neither Adjust nor Reset would be
    // expected to leave unnoticed.
    styles->AddParameter(WvWCVStyle(1.0f, RGB(1, 2, 3), 2, CString()));
    styles->AddParameter(WvWCVStyle(0.7f, RGB(4, 5, 6), 1, CString()));
    // Pointers to member functions, so both buttons' handlers run through the same sequence of
    // open, change and cancel.
    const auto steps = {&WvDlgWCV::OnAdjust, &WvDlgWCV::OnReset};
    for (auto step : steps) {
        WvDlgWCV dialog(item_, vectors, nullptr);
        // Each dialog must start from the two stored levels, which also shows that the previous
        // round's cancel kept them.
        ASSERT_EQ(dialog.GetList()->count(), 2);
        (dialog.*step)();
        dialog.reject();
    }
    {
        // Opening a file refills the dialog's levels by itself, so cancelling after it is a
        // separate way to lose the stored ones.
        WvDlgWCV dialog(item_, vectors, nullptr);
        dialog.OpenFile(file.c_str());
        dialog.reject();
    }
    ASSERT_EQ(styles->GetCount(), 2);
    EXPECT_FLOAT_EQ(styles->GetParameter(0)->m_fLevel, 1.0f);
    EXPECT_EQ(styles->GetParameter(1)->m_crColor, RGB(4, 5, 6));
}

TEST_F(ViewCommandsTest, CurrentVectorValidateTakesFiniteRangesAndACountUpToAHundred)
{
    WvDlgWCV dialog(item_, view_->GetWCV(), nullptr);
    const char* const number = "Please enter a number.";
    const char* const count = "Please enter an integer between 0 and 100.";
    struct Case {
        const char* min;
        const char* max;
        const char* levels;
        const char* message;
    };
    // Equal ends and a count of 0 or 100 are accepted. In the row with "x" for both minimum and
    // count the number message wins, so the range is checked before the count.
    const Case cases[] = {
        {"0.5", "1.5", "10", ""},   {" 0 ", " 2e1 ", " 0 ", ""}, {"1", "1", "100", ""},
        {"", "1", "10", number},    {"0", "fast", "10", number}, {"inf", "1", "10", number},
        {"0", "nan", "10", number}, {"x", "1", "x", number},     {"0", "1", "101", count},
        {"0", "1", "-1", count},    {"0", "1", "2.5", count},    {"0", "1", "", count},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " " + c.max + " " + c.levels);
        EXPECT_EQ(dialog.Validate({c.min, c.max, c.levels, 1, -1}).toStdString(), c.message);
    }
    // Adjust and OK refuse with the message; the stored levels stay.
    const std::string file = WriteVectors();
    ASSERT_TRUE(dialog.OpenFile(file.c_str()));
    // Opening the file fills the dialog's list but not the stored one. Accepting with a count of
    // 101 must leave this number as it is.
    const int stored = view_->GetWCV()->GetWCVStyeListPtr()->GetCount();
    WvWCVData data = dialog.GetData();
    data.levels = "101";
    dialog.SetData(data);
    guitest::MessageBoxRecorder boxes;
    dialog.OnAdjust();
    dialog.accept();
    // One message from Adjust and one from OK, so both go through the same validation.
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{count, count}));
    EXPECT_EQ(view_->GetWCV()->GetWCVStyeListPtr()->GetCount(), stored);
}

TEST_F(ViewCommandsTest, LevelsWithoutColourTableAreGreensAndOneLevelTakesTheMinimum)
{
    const std::string file = WriteVectors();
    WvDlgWCV dialog(item_, view_->GetWCV(), nullptr);
    ASSERT_TRUE(dialog.OpenFile(file.c_str()));
    // Opening the file has already put ten levels in the list, and they have to go before exactly
    // seven are expected.
    dialog.GetList()->RemoveAllItem();
    dialog.FillLevels(7, 0.0f, 6.0f);
    // Green rises by 0x33 per level. The seventh would be 6 x 0x33 = 0x132, of which the low byte
    // 0x32 is kept, so the colour wraps round instead of stopping at 0xFF.
    const int greens[7] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF, 0x32};
    for (int i = 0; i < 7; ++i) {
        // Levels are made from the minimum upwards but listed highest first, so level i is found
        // at position 6 - i.
        const WvWCVStyle* level = dialog.GetList()->GetItem(6 - i);
        EXPECT_FLOAT_EQ(level->m_fLevel, static_cast<float>(i));
        EXPECT_EQ(level->m_crColor, RGB(0, greens[i], 0)) << i;
    }
    dialog.GetList()->RemoveAllItem();
    // One level leaves no interval to divide, so the count of 1 is a case of its own: the level is
    // 0.25, the minimum, and not 3.0.
    dialog.FillLevels(1, 0.25f, 3.0f);
    ASSERT_EQ(dialog.GetList()->count(), 1);
    EXPECT_FLOAT_EQ(dialog.GetList()->GetItem(0)->m_fLevel, 0.25f);
}

// ---- contours ----

TEST_F(ViewCommandsTest, ContourRunDrawsLevelsAndLeavesOtherHoldersValuesHeld)
{
    // Another holder of the item's values, as a colour-scale dialog is.
    ASSERT_NE(item_->LoadData(0, 1, nullptr, nullptr), nullptr);
    WvDataParmContour* settings = item_->GetContourInfo();
    // Levels left from the item's defaults would add to the three set below and change the
    // expected number of contours.
    settings->ClearList();
    settings->SetGridSize(CSize(1, 1));
    // The levels sit at one, two and three quarters of the data range, so they fall inside it
    // whatever values the file holds.
    const float low = item_->GetDataMinPhysical(), high = item_->GetDataMaxPhysical();
    for (int k = 1; k <= 3; ++k)
        settings->AddParameter(WvContourStyle(low + (high - low) * k / 4, RGB(255, 0, 0), 0, CString()));
    settings->SetMaxLevel(3);
    guitest::MessageBoxRecorder boxes;
    guitest::RunModal(
        [this] {
            Action(ID_CONTOUR)->trigger();
            return 1;
        },
        [](QDialog* dialog) { dialog->accept(); });
    // Accepting the dialog starts a job, and the contour list is complete only when the view is
    // idle again.
    ASSERT_TRUE(WaitFor([this] { return !view_->IsBusy(); }));
    ASSERT_NE(view_->GetContourList(), nullptr);
    EXPECT_EQ(view_->GetContourList()->GetCount(), 3);
    EXPECT_TRUE(view_->IsShowContour());
    EXPECT_TRUE(Enabled(ID_SHOW_CONTOUR));
    EXPECT_TRUE(boxes.texts().empty());
    // Still held: a request for another rectangle is refused.
    int start[2] = {0, 0}, edge[2] = {5, 5};
    // The test still holds the full rectangle from its first LoadData. If the contour run had
    // released one reference too many, this request would succeed.
    EXPECT_EQ(item_->LoadData(0, 1, start, edge), nullptr);
    // Gives back the test's own reference. If the run had kept one, the next load would still be
    // refused.
    item_->UnLoadData(1);
    // Released by its one holder: the other rectangle loads now.
    EXPECT_NE(item_->LoadData(0, 1, start, edge), nullptr);
    item_->UnLoadData(1);

    // Settings without levels: the contours go and no job starts.
    settings->ClearList();
    guitest::RunModal(
        [this] {
            Action(ID_CONTOUR)->trigger();
            return 1;
        },
        [](QDialog* dialog) { dialog->accept(); });
    EXPECT_EQ(view_->GetContourList(), nullptr);
    EXPECT_FALSE(view_->IsBusy());
    EXPECT_FALSE(Enabled(ID_SHOW_CONTOUR));
    // Greyed, it shows no tick either.
    EXPECT_FALSE(Checked(ID_SHOW_CONTOUR));
}

// ---- annotations, page setting, histogram ----

TEST_F(ViewCommandsTest, NewTextAnnotationIsAddedOnOkOnlyAndDrawingEnds)
{
    guitest::MessageBoxRecorder boxes;
    WvDataParmAnnotation* list = item_->GetAnnoInfo();
    const int before = list->GetCount();
    // Cancel is tried first, so the count taken before the loop is valid for both rounds:
    // unchanged after the first, one more after the second.
    for (bool accept : {false, true}) {
        Action(ID_ADD_TEXT)->trigger();
        ASSERT_TRUE(view_->GetAnnotationHelper()->IsDraw());
        view_->viewport()->repaint();
        // The click point is derived from image pixel (10, 10) through the view, so it falls on
        // the picture at the current zoom and origin.
        const CPoint at = view_->DataToScreen(CPoint(10, 10));
        guitest::RunModal(
            [&] {
                // For text a press alone opens the dialog; there is no drag as there is for a
                // square.
                guitest::SendMouse(view_->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton,
                                   QPoint(at.x, at.y));
                return 1;
            },
            [accept](QDialog* dialog) {
                dialog->findChild<QLineEdit*>("idc_5015")->setText("buoy");
                if (accept)
                    dialog->accept();
                else
                    dialog->reject();
            });
        // Drawing must end after Cancel as well as after OK, otherwise the next click would open
        // the dialog again.
        EXPECT_FALSE(view_->GetAnnotationHelper()->IsDraw());
        EXPECT_EQ(list->GetCount(), before + (accept ? 1 : 0)) << accept;
    }
    // Now there is one: the context menu offers "Remove All".
    view_->ShowContextMenu(CPoint(0, 0));
    EXPECT_TRUE(view_->GetContextMenu()->findChild<QAction*>(CommandName(ID_ANNOTATION_REMOVE_ALL))->isEnabled());
    view_->GetContextMenu()->close();
}

TEST_F(ViewCommandsTest, PageSettingStoresMarginsAndUntickedItems)
{
    WvUIPrinterOption options;
    // Everything is ticked first, so the unticked items found later must come from the dialog and
    // not from the defaults.
    for (int k = 0; k < options.GetPrintItemCount(); ++k)
        options.SetPrint(k, TRUE);
    {
        // The dialog is gone before the options are read, so the values must have been stored on
        // OK and not merely be shown.
        WvDlgPrintPageSetting dialog(&options);
        dialog.findChild<QSpinBox*>("idc_1105")->setValue(0);
        dialog.findChild<QSpinBox*>("idc_1109")->setValue(40);
        auto* list = dialog.findChild<QListWidget*>("idc_1113");
        ASSERT_EQ(list->count(), options.GetPrintItemCount());
        EXPECT_EQ(list->item(0)->text(), "File Name");
        for (int k = 0; k < list->count(); ++k)
            list->item(k)->setCheckState(Qt::Unchecked);
        dialog.accept();
    }
    EXPECT_EQ(options.GetMarginLeft(), 0);
    EXPECT_EQ(options.GetMarginBottom(), 40);
    // The top margin was not edited, so OK must write back the 15 it was opened with.
    EXPECT_EQ(options.GetMarginTop(), 15);
    for (int k = 0; k < options.GetPrintItemCount(); ++k)
        EXPECT_FALSE(options.IsPrint(k)) << k;
    // A second dialog on the same options shows that the unticked state is also read back when
    // opening.
    WvDlgPrintPageSetting again(&options);
    EXPECT_EQ(again.findChild<QListWidget*>("idc_1113")->item(3)->checkState(), Qt::Unchecked);
}

TEST(HistogramBins, ValidValuesCountedIntoEqualBins)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Eight values, of which -999 is passed as the invalid marker and one is not a number. Both
    // must be left out of the count and of the range, leaving six values from 0 to 4.
    const float few[] = {0, 1, 2, 3, 4, -999, nan, 2.5f};
    const WvHistogramBins h = ComputeHistogram(few, 8, -999.0f, 4);
    EXPECT_EQ(h.valid, 6);
    EXPECT_FLOAT_EQ(h.min, 0.0f);
    EXPECT_FLOAT_EQ(h.max, 4.0f);
    // Bins of width 1; the maximum goes to the last bin.
    EXPECT_EQ(h.counts, (std::vector<float>{1, 1, 2, 2}));
    EXPECT_FLOAT_EQ(h.centres[0], 0.5f);
    // Enough values for many chunks: every bin gets its tenth.
    std::vector<float> many(100000);
    for (std::size_t k = 0; k < many.size(); ++k)
        many[k] = static_cast<float>(k % 10);
    // Ten bins over 0 to 9 are 0.9 wide, so each digit has a bin to itself: 8 / 0.9 = 8.9 goes to
    // bin 8 and 9 to the last. With 100000 values that is 10000 a bin.
    const WvHistogramBins m = ComputeHistogram(many.data(), static_cast<int64_t>(many.size()), -1.0f, 10);
    EXPECT_EQ(m.counts, std::vector<float>(10, 10000.0f));
    // An empty input must return with nothing valid instead of looking for a minimum.
    EXPECT_EQ(ComputeHistogram(few, 0, 0.0f, 4).valid, 0);
}

TEST_F(ViewCommandsTest, HistogramCountsEveryPixelAndLeavesNoReferenceBehind)
{
    // Starts at -1 so that a dialog which did not open fails the check for more than zero pixels.
    int pixels = -1;
    guitest::RunModal(
        [this] {
            Action(ID_HISTOGRAM)->trigger();
            return 1;
        },
        [&](QDialog* dialog) {
            auto* histogram = dynamic_cast<WvDlgHistogram*>(dialog);
            ASSERT_NE(histogram, nullptr);
            EXPECT_EQ(histogram->windowTitle().toStdString().find("Histogram - ["), 0u);
            pixels = static_cast<int>(histogram->GetBins().valid);
            dialog->accept();
        });
    EXPECT_GT(pixels, 0);
    // Only an upper limit, because pixels without a valid value are not counted.
    EXPECT_LE(pixels, 40 * 30);
    // The colour scale opens over the process-wide tables, listing them, and
    // is cancelled: its values go too.
    ASSERT_NE(WvDlgColorTable::GetColorTable(), nullptr);
    int listed = 0;
    const int opened = guitest::RunModal(
        [this] {
            Action(ID_COLOR_SCALE)->trigger();
            return 1;
        },
        [&](QDialog* dialog) {
            EXPECT_NE(dynamic_cast<WvDlgColorTable*>(dialog), nullptr);
            // The count is taken while the dialog is open, and stays 0 if the list is not found,
            // which the last check on it would report.
            if (auto* list = dialog->findChild<QComboBox*>("idc_21117"))
                listed = list->count();
            dialog->reject();
        });
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(listed, WvDlgColorTable::GetColorTable()->GetCount());
    EXPECT_GT(listed, 0);
    // No holder left: another rectangle loads.
    int start[2] = {0, 0}, edge[2] = {5, 5};
    // A different rectangle is refused while the values are held, so this load succeeding shows
    // that both the accepted histogram and the cancelled colour scale released theirs.
    EXPECT_NE(item_->LoadData(0, 1, start, edge), nullptr);
    item_->UnLoadData(1);
}

}  // namespace
