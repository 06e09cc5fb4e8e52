// The shared tool frame: status panes, the zoom combo's request reaching
// the active view, the colour tables read at start (a warning, and the
// tool goes on, when they cannot be), the size floor and the log tag.
#include "WvToolCommon/WvToolLog.h"
#include "WvToolCommon/WvToolMainFrame.h"

#include "WvCommonCtrl/WvDlgColorTable.h"
#include "WvCommonCtrl/WvStatusBarEx.h"
#include "WvCommonCtrl/WvViewBar.h"
#include "WvCommonCtrl/WvZoomCombo.h"
#include "WvParm/WvDataParmColorTable.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace {

// Records zoom requests instead of painting. It is its own view widget, so disabling it is what
// the frame sees through GetViewWidget.
class FakeView : public QWidget, public WvToolView {
public:
    QWidget* GetViewWidget() override { return this; }
    void SetZoom(float zoom, BOOL synchronise) override
    {
        zooms.push_back(zoom);
        synchronised = synchronise;
    }
    std::vector<float> zooms;
    BOOL synchronised = FALSE;
};

// A small frame that never calls SetImageView, so it overrides GetActiveToolView to lead the
// combo's requests to the fake view. The view is made by its member initializer and thus exists
// before the constructor body uses it.
class Frame : public WvToolMainFrame {
public:
    Frame()
    {
        setCentralWidget(view);
        left = AddViewBar(new QWidget, "Left", CSize(200, 150), Qt::LeftDockWidgetArea, 1);
        first = AddViewBar(new QWidget, "First", CSize(200, 150), Qt::BottomDockWidgetArea, 2);
        second = AddViewBar(new QWidget, "Second", CSize(300, 150), Qt::BottomDockWidgetArea, 3);
        DockControlBarNextTo(second, first);
        // BarCommand captures the value of left, so the bar has to be made before this row.
        SetCommands({BarCommand("ID_VIEW_LEFT", "&Left", "&View", left)});
    }
    WvToolView* GetActiveToolView() const override { return view; }
    FakeView* view = new FakeView;
    WvViewBar* left;
    WvViewBar* first;
    WvViewBar* second;
};

class ToolFrameTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override { guitest::App(); }
};

// Pane 1 is left out because it holds the combo. The panes 3 and -1 lie just past either end, and
// pane 2 must keep its text after both calls.
TEST_F(ToolFrameTest, StatusTextsLandInTheirPanes)
{
    Frame frame;
    EXPECT_EQ(frame.GetStatusBarEx()->GetCount(), 3);
    EXPECT_EQ(frame.GetStatusBarEx()->GetPanControl(WvToolMainFrame::kZoomComboId)->m_pControl.data(),
              frame.GetZoomCombo());
    for (int pane : {0, 2}) {
        frame.OnSetStatusText(pane, QString("text %1").arg(pane));
        EXPECT_EQ(frame.GetStatusText(pane), CString(QString("text %1").arg(pane).toStdString().c_str()));
    }
    frame.OnSetStatusText(3, "nowhere");
    frame.OnSetStatusText(-1, "nowhere");
    EXPECT_EQ(frame.GetStatusText(2), CString("text 2"));
}

TEST_F(ToolFrameTest, TheComboZoomsTheEnabledViewOnly)
{
    Frame frame;
    frame.show();
    frame.GetZoomCombo()->setCurrentIndex(frame.GetZoomCombo()->findText("200", Qt::MatchStartsWith));
    // The signal is also emitted by hand, so the checks look at the last zoom and not at how many
    // came, whatever setCurrentIndex itself sends.
    emit frame.GetZoomCombo()->ZoomActiveView(200);
    ASSERT_FALSE(frame.view->zooms.empty());
    EXPECT_FLOAT_EQ(frame.view->zooms.back(), 200.0f);
    EXPECT_TRUE(frame.view->synchronised);
    frame.view->setEnabled(false);
    // Earlier requests are already recorded, so only an unchanged count shows that the disabled
    // view got nothing.
    const size_t before = frame.view->zooms.size();
    frame.OnZoomActiveView(50);
    EXPECT_EQ(frame.view->zooms.size(), before);
}

TEST_F(ToolFrameTest, FrameKeepsItsFloorAndDocksBarsSideBySide)
{
    Frame frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // 300 by 200 lies below the floor on both sides, so the window must come out at 600 by 500 or
    // more.
    frame.resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_GE(frame.width(), 600);
    EXPECT_GE(frame.height(), 500);
    EXPECT_EQ(frame.dockWidgetArea(frame.second), Qt::BottomDockWidgetArea);
    // Both bars share the bottom area, so only the strict order of their edges shows that they are
    // side by side, not tabbed or stacked.
    EXPECT_LT(frame.first->geometry().right(), frame.second->geometry().left());

    // isVisible is true only while the window itself is shown, so this part relies on the show()
    // above.
    QAction* toggle = frame.Commands()->Action("ID_VIEW_LEFT");
    toggle->trigger();
    EXPECT_FALSE(frame.left->isVisible());
    // The check mark is read from the bar, so the refresh is run here at once before it is
    // compared.
    frame.Commands()->Refresh();
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(frame.left->isVisible());
}

TEST_F(ToolFrameTest, UnreadableColourTablesWarnOnceAndTheToolGoesOn)
{
    guitest::MessageBoxRecorder boxes;
    // A folder where the file should be: neither read nor made.
    const std::string missing = Path("inter");
    std::filesystem::create_directories(missing + "/TALV_color.ini");
    talvtest::SetTALVValue("TALV_CONF_PATH_INTER", missing.c_str());
    {
        Frame frame;
        EXPECT_EQ(frame.LoadColorTable(), 1);
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(boxes.texts()[0], "Warning, can not read color table (file=" + missing + "/TALV_color.ini)");
        EXPECT_NE(talvtest::LogText().find("(" + std::to_string(getpid()) + ")::Warning, can not read color table"),
                  std::string::npos);
        // The warning does not leave the tool without colours: a table is there all the same.
        EXPECT_NE(WvDlgColorTable::GetColorTable(), nullptr);
    }
    // Released with the frame.
    EXPECT_EQ(WvDlgColorTable::GetColorTable(), nullptr);

    // Now a real file is written where the frame looks for it, so the second load must stay
    // silent.
    talvtest::SetTALVValue("TALV_CONF_PATH_INTER", Dir().c_str());
    WvDataParmColorTable tables(Path("TALV_color.ini").c_str(), 1);
    ASSERT_TRUE(tables.WriteParameters());
    Frame frame;
    EXPECT_EQ(frame.LoadColorTable(), 1);
    // The recorder spans both frames, so the count of 1 is still the first frame's warning.
    EXPECT_EQ(boxes.texts().size(), 1u);
}

// The tag is shared by the whole process and stays set after this test. The colour table test
// matches its log line only from the process id on, so it passes under either tag.
TEST_F(ToolFrameTest, LogLinesCarryTheToolsTag)
{
    SetToolLogTag("WvAreaDivider");
    LogPrint("Application begin. %s %s %s", "1.2.0-20130308 Beta", "32bit", "normal version");
    EXPECT_NE(talvtest::LogText().find("WvAreaDivider(" + std::to_string(getpid()) +
                                       ")::Application begin. 1.2.0-20130308 Beta 32bit normal version"),
              std::string::npos)
        << talvtest::LogText();
}

}  // namespace
