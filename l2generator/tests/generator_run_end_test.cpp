// Runs driven to their end as an operator drives them, on a real X server
// with the program's own message boxes (no hook): the level-2 wizard's
// Finish, the level-3 wizard's Finish and the current-vector dialog's OK
// start a run whose end shows "All processes ended." on the GUI thread,
// and the window is idle and answering afterwards.
#include "WvL2GeneratorCommandLine.h"
#include "WvL2GeneratorView.h"
#include "WvUIGenerateL2WCV.h"
#include "WvUIL2Wizard.h"
#include "WvUIL3Wizard.h"

#include "WvCommonCtrl/WvCommandTable.h"

#include "GeneratorScene.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataScheduleL2N.h"
#include "WvUtil/WvMessageBoxPresenter.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kTime = "20071018030000";

// Without an X server the tests are skipped; the application the test
// library makes before them must still start.
const bool g_hasDisplay = [] {
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return true;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return false;
}();

void Click(QWidget* parent, const char* id)
{
    auto* button = parent->findChild<QAbstractButton*>(id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}


class RunEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!g_hasDisplay)
            return;
        s_dir = new talvtest::TempFolder("talv-end-");
        const std::string& root = s_dir->Path();
        generator_scene::Make(root, MAKE_SYNTHETIC_L1B, kTime);
        if (HasFatalFailure())
            return;
        generator_scene::MakeDay(root, MAKE_SYNTHETIC_L1B, MAKE_SYNTHETIC_GRIDS, "2400", "3000");
        WvDataScheduleL2N schedule((root + "/config/workschedule_normal.ini").c_str(), 1);
        ASSERT_TRUE(schedule.InitSchedule());
        for (int w = 0; w < WvDataScheduleL2N::kWorkCount; ++w)
            schedule.SetActivate(w, w <= 4 || w == 8 || w == 11 || w == 14);  // BF..RRS, IOP, RI, merge
        ASSERT_TRUE(schedule.WriteParameters());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        if (!g_hasDisplay)
            GTEST_SKIP() << "no X server (DISPLAY unset); ctest gives the smoke tests one of their own";
        WvMessageBoxPresenter::Install();
    }
    void TearDown() override
    {
        m_view.reset();
        WvMessageBoxPresenter::Uninstall();
    }

    static std::string L2A(int h)
    {
        return s_dir->Path() + "/day/" + std::to_string(h) + "/TRUTH_L2A_GA_" + generator_scene::Hour(h) + ".he5";
    }

    // The generator's window as the program starts it, shown on the screen.
    void ShowView()
    {
        guitest::App();
        m_view = std::make_unique<WvL2GeneratorView>();
        m_view->InitGenerator();
        QObject::connect(m_view->statusBar(), &QStatusBar::messageChanged,
                         [this](const QString& text) { m_statuses.push_back(text.toStdString()); });
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // The window still takes events, and closes.
    void ExpectAnswersAndCloses()
    {
        bool answered = false;
        QTimer::singleShot(0, m_view.get(), [&] { answered = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 2000)) << "the window no longer answers";
        EXPECT_TRUE(m_view->close()) << "an idle window closes";
    }

    // Opens a run's dialog through the window's command, lets drive finish
    // it, and waits for the run's end box; then the window must be idle,
    // offer its commands again and answer.
    void RunToTheEnd(const char* command, const std::function<void(QDialog*)>& drive)
    {
        ASSERT_NO_FATAL_FAILURE(ShowView());
        WvL2GeneratorView& view = *m_view;
        guitest::ScreenBoxes boxes;
        guitest::RunModal([&] {
            view.Commands()->Action(command)->trigger();
            return 1;
        }, drive);
        const bool ended = QTest::qWaitFor([&] { return !boxes.boxes().empty(); }, 300000);
        ASSERT_TRUE(ended) << view.LogView()->toPlainText().toStdString();
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"All processes ended."})
            << view.LogView()->toPlainText().toStdString();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_TRUE(boxes.boxes().front().onGuiThread);
        EXPECT_TRUE(view.Engine().IsIdle());
        EXPECT_EQ(view.Engine().IsRunFailed(), 0) << view.LogView()->toPlainText().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.Commands()->Action(command)->isEnabled(); }, 2000));
        ExpectAnswersAndCloses();
    }

    // The status bar showed the run's steps as of the level given, and none
    // as of the other.
    void ExpectStepsShownAsLevel(int level) const
    {
        const std::string own = "[L" + std::to_string(level) + " Data processing is running.] ";
        const std::string other = "[L" + std::to_string(5 - level) + " Data processing is running.] ";
        int steps = 0;
        for (const std::string& text : m_statuses) {
            steps += text.rfind(own, 0) == 0 ? 1 : 0;
            EXPECT_NE(text.rfind(other, 0), 0u) << text;
        }
        EXPECT_GT(steps, 0) << ::testing::PrintToString(m_statuses);
    }

    static talvtest::TempFolder* s_dir;
    std::unique_ptr<WvL2GeneratorView> m_view;
    std::vector<std::string> m_statuses;
};

talvtest::TempFolder* RunEnd::s_dir = nullptr;

TEST_F(RunEnd, LevelTwoWizardFinish)
{
    talvtest::TempFolder out("talv-end-l2-");
    RunToTheEnd("ID_RUN_L2_WIZARD", [&](QDialog* dialog) {
        auto* wizard = dynamic_cast<WvUIL2Wizard*>(dialog);
        ASSERT_NE(wizard, nullptr);
        const std::string l1b = s_dir->Path() + "/l1b/ARDE_VEXA_L1B_GA_" + kTime + ".he5";
        wizard->Page1()->ChooseSource(l1b.c_str());
        Click(wizard, "ID_WIZNEXT");
        Click(wizard, "ID_WIZNEXT");
        ASSERT_EQ(wizard->currentPage(), wizard->Page3());
        wizard->findChild<QLineEdit*>("idc_140")->setText(QString::fromStdString(out.Path()));
        Click(wizard, "ID_WIZFINISH");
    });
    EXPECT_TRUE(fs::exists(out.Path() + "/ARDE_VEXA_L2A_GA_" + kTime + ".he5"));
    ExpectStepsShownAsLevel(2);
}

TEST_F(RunEnd, LevelThreeWizardFinish)
{
    talvtest::TempFolder out("talv-end-l3-");
    RunToTheEnd("ID_RUN_L3_WIZARD", [&](QDialog* dialog) {
        auto* wizard = dynamic_cast<WvUIL3Wizard*>(dialog);
        ASSERT_NE(wizard, nullptr);
        QStringList day;
        for (int h = 0; h < 8; ++h)
            day << QString::fromStdString(L2A(h));
        wizard->Page1()->AddFiles(day);
        wizard->findChild<QLineEdit*>("idc_1018")->setText(QString::fromStdString(s_dir->Path() + "/SST_20071018.he5"));
        wizard->findChild<QLineEdit*>("idc_1019")->setText(QString::fromStdString(s_dir->Path() + "/PAR_20071018.he5"));
        Click(wizard, "ID_WIZNEXT");
        Click(wizard, "ID_WIZNEXT");
        ASSERT_EQ(wizard->currentPage(), wizard->Page3());
        wizard->findChild<QLineEdit*>("idc_1004")->setText(QString::fromStdString(out.Path()));
        Click(wizard, "ID_WIZFINISH");
    });
    EXPECT_TRUE(fs::exists(out.Path() + "/ARDE_VEXA_L3_GA_" + generator_scene::Hour(0) + ".he5"));
    ExpectStepsShownAsLevel(3);
}

// The scenes lie inside the auxiliary file's window, not at the grid's origin.
TEST_F(RunEnd, CurrentVectorDialogOk)
{
    talvtest::TempFolder out("talv-end-wcv-");
    const std::string text = out.Path() + "/wcv.txt";
    RunToTheEnd("ID_RUN_L3_WCV_WIZARD", [&](QDialog* dialog) {
        auto* wcv = dynamic_cast<WvUIGenerateL2WCV*>(dialog);
        ASSERT_NE(wcv, nullptr);
        wcv->SetData({L2A(0).c_str(), L2A(1).c_str(), text.c_str()});
        Click(wcv, "IDOK");
    });
    EXPECT_GT(fs::exists(text) ? fs::file_size(text) : 0, 0u);
    ExpectStepsShownAsLevel(3);
}

// "-autorun" with a file that does not open: the box names it, the wizard
// still opens, and the window answers once the wizard is closed.
TEST_F(RunEnd, AutorunWithAMissingFileTellsAndGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(ShowView());
    guitest::ScreenBoxes boxes;
    bool wizardOpened = false, fieldEmpty = false;
    QTimer wizardPoll;
    wizardPoll.setInterval(20);
    QObject::connect(&wizardPoll, &QTimer::timeout, [&] {
        if (auto* wizard = dynamic_cast<WvUIL2Wizard*>(QApplication::activeModalWidget())) {
            wizardOpened = true;
            fieldEmpty = wizard->findChild<QLineEdit*>("idc_137")->text().isEmpty();
            wizard->reject();
        }
    });
    wizardPoll.start();
    const std::string missing = s_dir->Path() + "/none/ARDE_VEXA_L1B_GA_" + kTime + ".he5";
    m_view->RunCommand(ParseGeneratorCommandLine({"WvL2Generator", "-autorun", "-" + missing}));
    wizardPoll.stop();
    EXPECT_TRUE(wizardOpened);
    EXPECT_TRUE(fieldEmpty);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().front().text, "Can't read file. check source file\n" + missing + "\nNo such file or directory");
    EXPECT_TRUE(boxes.boxes().front().onGuiThread);
    ExpectAnswersAndCloses();
}

}  // namespace
