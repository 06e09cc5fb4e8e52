// The division as a user runs it on a real X server, with the program's own
// message boxes (no hook): the "Run Divide" command, Run, the progress
// dialog over the running division, "OK" on the GUI thread once it has
// ended, the file written, and the window idle and answering afterwards.
#include "AreaDividerFixture.h"

#include "WvUIRunDivide.h"

#include "WvCommonCtrl/WvCommandTable.h"
#include "WvCommonCtrl/WvUIProgress.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvUtil/WvMessageBoxPresenter.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <filesystem>

namespace {

using namespace areatest;

class RunDivideEnd : public AreaDividerTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X server (DISPLAY unset); ctest gives the smoke tests one of their own";
        AreaDividerTest::SetUp();
        m_boxes.reset();
        WvMessageBoxPresenter::Install();
    }
    void TearDown() override
    {
        WvMessageBoxPresenter::Uninstall();
        AreaDividerTest::TearDown();
    }
};

TEST_F(RunDivideEnd, ProgressFollowsTheDivisionThenOKAndTheWindowAnswers)
{
    Open();
    Areas()->AddArea(0, 0, 9, 4);

    // Answers the boxes as a user does, noting their texts and thread.
    guitest::ScreenBoxes screen;

    QString progressTitle;
    bool progressVisible = false;
    m_frame->Commands()->Refresh();
    ASSERT_TRUE(m_frame->Commands()->Action("ID_RUN_DIVIDE")->isEnabled());
    guitest::RunModal(
        [&] {
            m_frame->Commands()->Action("ID_RUN_DIVIDE")->trigger();
            return 1;
        },
        [&](QDialog* dialog) {
            ASSERT_NE(qobject_cast<WvUIRunDivide*>(dialog), nullptr);
            dialog->findChild<QPushButton*>("IDOK")->click();
            if (auto* progress = dialog->findChild<WvUIProgress*>()) {
                progressTitle = progress->windowTitle();
                progressVisible = progress->isVisible();
            }
        });
    QTRY_VERIFY_WITH_TIMEOUT(!screen.boxes().empty(), 15000);
    QTest::qWait(100);  // a second box, if any, would be up by now
    EXPECT_EQ(progressTitle, "Divide Area");
    EXPECT_TRUE(progressVisible);
    EXPECT_EQ(screen.texts(), std::vector<std::string>{"OK"});
    EXPECT_TRUE(screen.boxes().front().onGuiThread);

    const std::string file = Dir().string() + "/ARDE_VEXA_L2A_GA_20071018030000_Area #1.he5";
    EXPECT_EQ(H5Value(m_folder, file, "CHL Image Pixel Values", 9, 4), Value(0, 9, 4));

    // Idle and answering: no progress dialog left, the command offered again,
    // and the event loop turning.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<WvUIProgress*>(w) && w->isVisible());
    EXPECT_TRUE(m_frame->isEnabled());
    m_frame->Commands()->Refresh();
    EXPECT_TRUE(m_frame->Commands()->Action("ID_RUN_DIVIDE")->isEnabled());
    bool ticked = false;
    QTimer::singleShot(10, [&] { ticked = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ticked, 2000);
}

// Refused outputs are said in an error box, the dialog waits for other
// paths and nothing is written: one of the input files, and two areas'
// outputs that are one file through a linked folder.
TEST_F(RunDivideEnd, RefusedOutputsAreSaidWithTheErrorIcon)
{
    Open();
    Areas()->AddArea(0, 0, 9, 4);
    Areas()->AddArea(10, 5, 19, 9);
    const WvObjectHDFMeta* meta = View()->GetFile()->GetMeta();
    const std::string input = (meta->GetFilePath() + "/" + meta->GetFilename()).GetString();
    std::filesystem::create_directory(Path("d2"));
    std::filesystem::create_directory_symlink(Path("d2"), Path("d2link"));
    guitest::ScreenBoxes screen;
    const auto& boxes = screen.boxes();
    const struct {
        std::string first, second, text;
    } cases[] = {
        {input, Path("d2/other.he5"), "The output file is one of the input files\n" + input},
        {Path("d2/out.he5"), Path("d2link/out.he5"),
         "Area #1 and Area #2 are one file\n" + Path("d2/out.he5") + "\n" + Path("d2link/out.he5")},
    };
    const std::string before = talvtest::ReadText(input);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        screen.Clear();
        guitest::RunModal([&] { return View()->RunDivide(CString()); },
                          [&](QDialog* dialog) {
                              auto* list = dialog->findChild<QTableWidget*>("idc_1005");
                              list->item(0, 1)->setText(QString::fromStdString(c.first));
                              list->item(1, 1)->setText(QString::fromStdString(c.second));
                              dialog->findChild<QPushButton*>("IDOK")->click();
                              QTRY_VERIFY_WITH_TIMEOUT(!boxes.empty(), 5000);
                              EXPECT_TRUE(dialog->isVisible());
                              EXPECT_FALSE(qobject_cast<WvUIRunDivide*>(dialog)->IsRunning());
                              dialog->reject();
                          });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(std::filesystem::is_empty(Path("d2")));
        EXPECT_EQ(talvtest::ReadText(input), before);
    }
    EXPECT_TRUE(m_frame->isEnabled());
}

}  // namespace
