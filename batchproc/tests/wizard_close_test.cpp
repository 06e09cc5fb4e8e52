// The L2 Wizard as a user meets it on a real X server, with the program's
// own message boxes (no hook): dividing first asks once before a cut of
// that name is replaced; a missing work folder is refused before the first
// row; the close box during a run says why the wizard stays and offers to
// stop the run; the wizard answers afterwards.
#include "wizard_fixture.h"

#include "WvDlgRunL2.h"

#include "WvUtil/WvMessageBoxPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

class WizardOnScreen : public wizards::WizardTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X server (DISPLAY unset); ctest gives these one of their own";
        WizardTest::SetUp();
        WvMessageBoxPresenter::Install();
        // Answers every box as a user does, noting its text and icon.
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box == nullptr || !box->isVisible() || m_answered.contains(box))
                    continue;
                m_answered.append(box);
                m_boxes.push_back({box->text().toStdString(), box->icon()});
                QAbstractButton* answer = box->button(m_answer);
                (answer ? answer : box->buttons().front())->click();
            }
        });
        m_poll.start();
    }
    void TearDown() override
    {
        m_poll.stop();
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
        m_answered.clear();
        m_boxes.clear();
        wizard->findChild<QAbstractButton*>("idc_1002")->click();
    }

    struct Box {
        std::string text;
        QMessageBox::Icon icon;
    };
    QTimer m_poll;
    QList<QMessageBox*> m_answered;
    std::vector<Box> m_boxes;
    QMessageBox::StandardButton m_answer = QMessageBox::No;
};

TEST_F(WizardOnScreen, DividingFirstAsksOnceAndAMissingFolderIsRefused)
{
    MakeProducts({{"A_L1B.he5", 1}, {"b_L1B.he5", 1}});
    auto* wizard = Shown({"A_L1B.he5", "b_L1B.he5"});
    const std::string cut = Work() + "/A_L1B.he5_area.he5";
    talvtest::WriteText(cut, "someone's own file");
    ClickStart(wizard);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, cut + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(wizard->GetRunningCount(), 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(talvtest::ReadText(cut), "someone's own file");

    const std::string missing = Work() + "/missing";
    wizard->SetWorkPath(missing.c_str());
    ClickStart(wizard);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "The work folder cannot be used: " + missing + ": No such file or directory");
    EXPECT_EQ(wizard->GetRunningCount(), 0);
    EXPECT_TRUE(Calls().empty());

    // The wizard answers afterwards: with the folder back, the rows run.
    wizard->SetWorkPath(Work().c_str());
    std::filesystem::remove(cut);
    ClickStart(wizard);
    ASSERT_TRUE(WaitIdle(wizard));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Statuses(wizard), (std::vector<std::string>{"Finish", "Finish"}));
}

// The close box during a run: the wizard stays and says why, offering to
// stop; declined, the run goes on to its end; agreed to, it stops. Once the
// run has ended the close box closes it.
TEST_F(WizardOnScreen, TheCloseBoxDuringARunSaysWhyAndMayStopIt)
{
    MakeProducts({{"SLOW1_L1B.he5", 1}, {"SLOW2_L1B.he5", 1}, {"SLOW3_L1B.he5", 1}, {"SLOW4_L1B.he5", 1}});
    auto* wizard = Shown({"SLOW1_L1B.he5", "SLOW2_L1B.he5", "SLOW3_L1B.he5", "SLOW4_L1B.he5"});
    wizard->SetProcessors(1);
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        m_answer = answer;
        ResetCalls();
        ClickStart(wizard);
        ASSERT_GT(wizard->GetRunningCount(), 0);
        wizard->close();
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text,
                  "The run is still going; the wizard closes when it has ended.\nDo you want to stop the run?");
        EXPECT_EQ(m_boxes[0].icon, QMessageBox::Question);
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
