// The L2 Wizard as a user meets it on a real X server, with the program's
// own message boxes (no hook): dividing first asks once before a cut of
// that name is replaced; a missing work folder is refused before the first
// row; the close box during a run says why the wizard stays and offers to
// stop the run; the wizard answers afterwards.
#include "wizard_fixture.h"

#include "CMainFrame.h"
#include "WvDlgRunDivide.h"
#include "WvDlgRunL2.h"

#include "WvCommonCtrl/WvCommandTable.h"
#include "WvUtil/WvMessageBoxPresenter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

class WizardOnScreen : public wizards::WizardTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X server (DISPLAY unset); ctest gives these one of their own";
        WizardTest::SetUp();
        WvMessageBoxPresenter::Install();
        m_screen.emplace(QMessageBox::No);
    }
    void TearDown() override
    {
        m_screen.reset();
        WvMessageBoxPresenter::Uninstall();
        WizardTest::TearDown();
    }

    // An L2 Wizard on screen over the files, dividing first.
    WvDlgRunL2* Shown(const std::vector<std::string>& files)
    {
        auto* wizard = Make<WvDlgRunL2>();
        wizard->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard));
        std::vector<std::string> paths;
        for (const std::string& f : files)
            paths.push_back(In(f));
        wizard->AddFiles(Paths(paths));
        wizard->findChild<QCheckBox*>("idc_1038")->click();
        return wizard;
    }
    void ClickStart(WvDlgRunL2* wizard)
    {
        m_screen->Clear();
        wizard->findChild<QAbstractButton*>("idc_1002")->click();
    }

    const std::vector<guitest::ScreenBoxes::Box>& Boxes() const { return m_screen->boxes(); }
    std::optional<guitest::ScreenBoxes> m_screen;
};

TEST_F(WizardOnScreen, DividingFirstAsksOnceAndAMissingFolderIsRefused)
{
    MakeProducts({{"A_L1B.he5", 1}, {"b_L1B.he5", 1}});
    auto* wizard = Shown({"A_L1B.he5", "b_L1B.he5"});
    const std::string cut = Work() + "/A_L1B.he5_area.he5";
    talvtest::WriteText(cut, "someone's own file");
    ClickStart(wizard);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, cut + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(wizard->GetRunningCount(), 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(talvtest::ReadText(cut), "someone's own file");

    const std::string missing = Work() + "/missing";
    wizard->SetWorkPath(missing.c_str());
    ClickStart(wizard);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "The work folder cannot be used: " + missing + ": No such file or directory");
    EXPECT_EQ(Boxes()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(wizard->GetRunningCount(), 0);
    EXPECT_TRUE(Calls().empty());

    // The wizard answers afterwards: with the folder back, the rows run.
    wizard->SetWorkPath(Work().c_str());
    std::filesystem::remove(cut);
    ClickStart(wizard);
    ASSERT_TRUE(WaitIdle(wizard));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Statuses(wizard), (std::vector<std::string>{"Finish", "Finish"}));
}

// The close box during a run: the wizard stays and says why, offering to
// stop; declined, the run goes on to its end; agreed to, it stops. Once the
// run has ended the close box closes it.
// The Divide Area Wizard fits the screen whole, and "Select All" follows
// the band ticks: ticked once every band is, whichever way they came.
TEST_F(WizardOnScreen, DivideWizardFitsTheScreenAndSelectAllFollowsTheTicks)
{
    MakeProducts({{"a.he5", 2, "2011-04-01T03:05:00", 5}});
    auto* wizard = Make<WvDlgRunDivide>();
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
    wizard->AddFiles(Paths({In("a.he5")}));
    Select(wizard, {0});
    // The count beside the processors is read whole, not cut at the edge.
    auto* count = wizard->findChild<QLabel*>("idc_1020");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), "Total Count : 1");
    // Once a window manager has sized the wizard in its own time.
    QTRY_VERIFY_WITH_TIMEOUT(count->width() >= count->sizeHint().width() &&
                                 count->mapTo(wizard, QPoint(count->width(), 0)).x() <= wizard->width(),
                             5000);
    const QRect screen = wizard->screen()->availableGeometry();
    // A window manager places the framed window in its own time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(wizard->frameGeometry()); }, 5000))
        << wizard->frameGeometry().x() << "," << wizard->frameGeometry().y() << " "
        << wizard->frameGeometry().width() << "x" << wizard->frameGeometry().height() << " on " << screen.width()
        << "x" << screen.height();
    auto* bands = wizard->findChild<QListWidget*>("idc_1074");
    auto* all = wizard->findChild<QCheckBox*>("idc_1076");
    ASSERT_NE(bands, nullptr);
    ASSERT_NE(all, nullptr);
    ASSERT_GT(bands->count(), 1);
    for (int i = 0; i < bands->count(); ++i)
        bands->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(all->isChecked());
    for (int i = 0; i < bands->count(); ++i) {
        EXPECT_FALSE(all->isChecked()) << i;
        bands->item(i)->setCheckState(Qt::Checked);
    }
    EXPECT_TRUE(all->isChecked());
    bands->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(all->isChecked());
    all->click();
    EXPECT_TRUE(all->isChecked());
    EXPECT_EQ(bands->item(0)->checkState(), Qt::Checked);

    // Opened from the menu, over the runner's window, it settles on the screen whole.
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    m_frame->Commands()->Action("ID_RUN_DIVIDE_WIZARD")->trigger();
    QWidget* opened = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != wizard && w->isVisible() && dynamic_cast<WvDlgRunDivide*>(w) != nullptr)
            opened = w;
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
    // The window manager frames and places it in its own time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(opened->frameGeometry()); }, 5000))
        << opened->frameGeometry().x() << "," << opened->frameGeometry().y() << " "
        << opened->frameGeometry().width() << "x" << opened->frameGeometry().height();
}

TEST_F(WizardOnScreen, TheCloseBoxDuringARunSaysWhyAndMayStopIt)
{
    MakeProducts({{"SLOW1_L1B.he5", 1}, {"SLOW2_L1B.he5", 1}, {"SLOW3_L1B.he5", 1}, {"SLOW4_L1B.he5", 1}});
    auto* wizard = Shown({"SLOW1_L1B.he5", "SLOW2_L1B.he5", "SLOW3_L1B.he5", "SLOW4_L1B.he5"});
    wizard->SetProcessors(1);
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        m_screen->SetAnswer(answer);
        ResetCalls();
        // The cuts of the last run go, so that Start asks nothing.
        for (const auto& entry : std::filesystem::directory_iterator(Work()))
            std::filesystem::remove(entry.path());
        ClickStart(wizard);
        ASSERT_GT(wizard->GetRunningCount(), 0);
        wizard->close();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text,
                  "The run is still going; the wizard closes when it has ended.\nDo you want to stop the run?");
        EXPECT_EQ(Boxes()[0].icon, QMessageBox::Question);
        EXPECT_TRUE(wizard->isVisible());
        ASSERT_TRUE(WaitIdle(wizard));
        const std::vector<std::string> statuses = Statuses(wizard);
        const auto finished = std::count(statuses.begin(), statuses.end(), "Finish");
        if (answer == QMessageBox::No)
            EXPECT_EQ(finished, 4);
        else
            EXPECT_LT(finished, 4);
    }
    wizard->close();
    EXPECT_FALSE(wizard->isVisible());
}

}  // namespace
