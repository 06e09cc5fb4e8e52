// The generator's texts where the user reads them, on a real X server of
// 1280 x 1024: the log window past its line limit, the level-3 wizard's page
// titles and its file list (eight hours of one day that differ only in the
// hour), and the level-2 wizard's source field, which takes what is typed.
// Each window's picture lands in tests/smoke/.
#include "WvL2GeneratorCommandLine.h"
#include "WvL2GeneratorView.h"
#include "WvUIGenerateL2WCV.h"
#include "WvUIL2Wizard.h"
#include "WvUIL3Wizard.h"

#include "GeneratorScene.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvUtil/WvQtBridge.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kTime = "20071018030000";

bool OnRealDisplay() { return !qEnvironmentVariableIsEmpty("DISPLAY") && QApplication::platformName() == "xcb"; }

void Shoot(QWidget* window, const std::string& name)
{
    const fs::path shots = fs::path(TALV_BUILD_DIR) / "tests" / "smoke";
    fs::create_directories(shots);
    window->grab().save(QString::fromStdString((shots / ("WvL2Generator_" + name + ".png")).string()));
}

void Click(QWidget* parent, const char* id)
{
    auto* button = parent->findChild<QAbstractButton*>(id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// The title the wizard shows for its current page, read from its labels.
std::vector<std::string> ShownTitles(QWidget* wizard)
{
    std::vector<std::string> titles;
    for (QLabel* label : wizard->findChildren<QLabel*>())
        if (label->isVisible() && label->text().contains("Wizard Step"))
            titles.push_back(label->text().toStdString());
    return titles;
}

class GeneratorTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        guitest::App();
        if (!OnRealDisplay())
            return;
        s_dir = new talvtest::TempFolder("talv-texts-");
        const std::string& root = s_dir->Path();
        generator_scene::Make(root, MAKE_SYNTHETIC_L1B, kTime);
        if (HasFatalFailure())
            return;
        generator_scene::MakeDay(root, MAKE_SYNTHETIC_L1B, MAKE_SYNTHETIC_GRIDS, "2400", "3000");
        if (HasFatalFailure())
            return;
        // The day's files in one folder, as an operator keeps them.
        const std::string day = root + "/talv/level2/2007/10/18";
        fs::create_directories(day);
        for (int h = 0; h < 8; ++h) {
            const std::string hour = generator_scene::Hour(h);
            fs::copy_file(root + "/day/" + std::to_string(h) + "/TRUTH_L2A_GA_" + hour + ".he5",
                          day + "/ARDE_VEXA_L2A_GA_" + hour + ".he5");
            s_day << QString::fromStdString(day + "/ARDE_VEXA_L2A_GA_" + hour + ".he5");
        }
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
        s_day.clear();
    }
    void SetUp() override
    {
        if (!OnRealDisplay())
            GTEST_SKIP() << "needs a real X server (ctest gives it one of its own)";
    }

    static talvtest::TempFolder* s_dir;
    static QStringList s_day;
    guitest::MessageBoxRecorder m_boxes;
};

talvtest::TempFolder* GeneratorTexts::s_dir = nullptr;
QStringList GeneratorTexts::s_day;

// The line that finds more than 1000 lines in the log empties it first; a
// thousand and one lines stay.
TEST_F(GeneratorTexts, LogWindowIsEmptiedPastItsLimit)
{
    WvL2GeneratorView view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QPlainTextEdit* log = view.LogView();
    const struct {
        int lines;
        int shown;
        const char* last;
    } cases[] = {
        {1000, 1000, "line 1000"},
        {1, 1001, "line 1001"},
        {1, 1, "line 1002"},
        {999, 1000, "line 2001"},
    };
    int written = 0;
    for (const auto& c : cases) {
        for (int i = 0; i < c.lines; ++i)
            view.ShowLogLine(CString("line ") + std::to_string(++written).c_str());
        ASSERT_TRUE(QTest::qWaitFor([&] { return log->toPlainText().endsWith(c.last); }, 5000)) << c.last;
        EXPECT_EQ(log->blockCount(), c.shown) << c.last;
    }
    EXPECT_TRUE(log->toPlainText().startsWith("line 1002\n"));
    Shoot(&view, "log");
}

// The status bar holds the message pane, the blank pane and the three lock
// panes, left to right, each whole within the window.
TEST_F(GeneratorTexts, StatusBarShowsItsFivePanes)
{
    WvL2GeneratorView view;
    view.resize(800, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QStatusBar* bar = view.statusBar();
    EXPECT_EQ(bar->currentMessage(), "Ready");
    int left = 0;
    for (const char* name : {"ID_INDICATOR_STRING1", "ID_INDICATOR_CAPS", "ID_INDICATOR_NUM", "ID_INDICATOR_SCRL"}) {
        auto* pane = bar->findChild<QLabel*>(name);
        ASSERT_NE(pane, nullptr) << name;
        EXPECT_TRUE(pane->isVisible()) << name;
        const QRect place(pane->mapTo(&view, QPoint(0, 0)), pane->size());
        EXPECT_GT(place.left(), left) << name;
        EXPECT_TRUE(view.rect().contains(place)) << name;
        left = place.right();
    }
    const QLabel* blank = bar->findChild<QLabel*>("ID_INDICATOR_STRING1");
    EXPECT_TRUE(blank->text().isEmpty());
    EXPECT_GE(blank->width(), blank->fontMetrics().horizontalAdvance(QString(40, QChar(' ')) + "."));
    Shoot(&view, "status_bar");
}

// During a run, closing the window is refused with one box, and a
// current-vector job asked for meanwhile is refused in the log without a box.
// The steps report through this thread's events, so the run cannot end
// before the test lets them through.
TEST_F(GeneratorTexts, BusyWindowSaysSoOnce)
{
    WvL2GeneratorView view;
    view.InitGenerator();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    talvtest::TempFolder out("talv-texts-out-");
    const std::string l1b = s_dir->Path() + "/l1b/ARDE_VEXA_L1B_GA_" + std::string(kTime) + ".he5";
    ASSERT_EQ(view.RunCommand(ParseGeneratorCommandLine({"WvL2Generator", "-L2BAT", l1b, out.Path()})), 1);
    ASSERT_FALSE(view.Engine().IsIdle());
    EXPECT_FALSE(view.close());
    EXPECT_EQ(view.Engine().RunCurrentVector(s_day[0].toUtf8().constData(), s_day[1].toUtf8().constData(),
                                             (out.Path() + "/wcv.txt").c_str()),
              0);
    EXPECT_EQ(m_boxes.texts(), std::vector<std::string>{"Still process is running. Please wait"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.Engine().IsIdle() != 0; }, 300000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view.LogView()->toPlainText().contains("Failed to Prepare to Run L3 WCV: a run is in progress"); },
        5000));
    EXPECT_EQ(m_boxes.texts(), std::vector<std::string>{"Still process is running. Please wait"});
}

// The pages say which wizard and step they are; the eight files of the day
// show whole, each with its hour, and the wizard fits the screen.
TEST_F(GeneratorTexts, LevelThreeWizardShowsItsStepsAndWholeFileNames)
{
    WvDataScheduleL3 schedule((s_dir->Path() + "/config/workschedule_daily.ini").c_str(), 1);
    ASSERT_TRUE(schedule.InitSchedule());
    WvUIL3Wizard wizard(&schedule);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    EXPECT_EQ(ShownTitles(&wizard), std::vector<std::string>{"L3 Wizard Step 1 - Open L2 Data"});
    wizard.Page1()->AddFiles(s_day);
    QTest::qWait(100);
    auto* list = wizard.findChild<QListWidget*>("idc_1008");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 8);
    Shoot(&wizard, "l3_wizard_1");
    const QRect screen = wizard.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(wizard.frameGeometry())) << wizard.width() << "x" << wizard.height();
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < list->count(); ++row) {
        const QString name = QString::fromStdString("ARDE_VEXA_L2A_GA_" + generator_scene::Hour(row) + ".he5");
        const QRect rect = list->visualItemRect(list->item(row));
        // The row lies in the list's sight, and what it draws ends with the
        // whole name.
        EXPECT_GE(rect.left(), 0) << row;
        EXPECT_LE(rect.right(), list->viewport()->width()) << row;
        const QString drawn = wizardpages::ShownPath(list->item(row)->text(), metrics, rect.width());
        EXPECT_TRUE(drawn.endsWith("/" + name)) << drawn.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(drawn), rect.width()) << drawn.toStdString();
        EXPECT_EQ(list->item(row)->toolTip(), s_day[row]);
    }
    wizard.findChild<QLineEdit*>("idc_1018")->setText(QString::fromStdString(s_dir->Path() + "/SST_20071018.he5"));
    wizard.findChild<QLineEdit*>("idc_1019")->setText(QString::fromStdString(s_dir->Path() + "/PAR_20071018.he5"));
    Click(&wizard, "ID_WIZNEXT");
    ASSERT_EQ(wizard.currentPage(), wizard.Page2());
    EXPECT_EQ(ShownTitles(&wizard), std::vector<std::string>{"L3 Wizard Step 2 - Select Products"});
    Shoot(&wizard, "l3_wizard_2");
    Click(&wizard, "ID_WIZNEXT");
    ASSERT_EQ(wizard.currentPage(), wizard.Page3());
    EXPECT_EQ(ShownTitles(&wizard), std::vector<std::string>{"L3 Wizard Step 3 - Select Target"});
    Shoot(&wizard, "l3_wizard_3");
    wizard.hide();
}

// Every field of the wizards and the current-vector dialog looks read-only
// (the window's colour behind its text) exactly when it takes no typing.
TEST_F(GeneratorTexts, FieldsLookAsTheyBehave)
{
    WvDataScheduleL2N normal((s_dir->Path() + "/config/workschedule_normal.ini").c_str(), 1);
    ASSERT_TRUE(normal.InitSchedule());
    WvDataScheduleL3 daily((s_dir->Path() + "/config/workschedule_daily.ini").c_str(), 1);
    ASSERT_TRUE(daily.InitSchedule());
    WvUIL2Wizard l2(CString(), &normal, 0, 0, 0);
    WvUIL3Wizard l3(&daily);
    WvUIGenerateL2WCV wcv;
    for (QWidget* window : std::initializer_list<QWidget*>{&l2, &l3, &wcv}) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        int readOnly = 0;
        const QColor windowColour = window->palette().color(QPalette::Window);
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
            // The colour drawn behind the text, near the field's empty end.
            field->resize(std::max(field->width(), 120), field->height());
            const QImage drawn = field->grab().toImage();
            const QColor behind = drawn.pixelColor(drawn.width() - 6, drawn.height() / 2);
            EXPECT_EQ(field->isReadOnly(), behind == windowColour)
                << window->metaObject()->className() << " " << field->objectName().toStdString() << " "
                << behind.name().toStdString();
            readOnly += field->isReadOnly() ? 1 : 0;
        }
        EXPECT_GT(readOnly, 0) << window->metaObject()->className();
        window->hide();
    }
    wcv.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wcv));
    Shoot(&wcv, "wcv");
    wcv.hide();
}

// The current-vector dialog's "WCV File" field takes what is typed, and
// that is the output the dialog hands on.
TEST_F(GeneratorTexts, WcvFileFieldTakesWhatIsTyped)
{
    WvUIGenerateL2WCV wcv;
    wcv.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wcv));
    auto* field = wcv.findChild<QLineEdit*>("idc_139");
    ASSERT_NE(field, nullptr);
    field->setFocus();
    const QString typed = QString::fromStdString(s_dir->Path() + "/vectors.txt");
    QTest::keyClicks(field, typed);
    EXPECT_EQ(field->text(), typed);
    EXPECT_EQ(wcv.GetData().output, ToCString(typed));
    wcv.hide();
}

// A name typed into the source field is opened as one chosen with "...":
// in the folder of the last choice, or a path as typed; one that does not
// open is told and keeps the page.
TEST_F(GeneratorTexts, LevelTwoSourceFieldTakesWhatIsTyped)
{
    WvDataScheduleL2N schedule((s_dir->Path() + "/config/workschedule_normal.ini").c_str(), 1);
    ASSERT_TRUE(schedule.InitSchedule());
    WvUIL2Wizard wizard(CString(), &schedule, 0, 0, 0);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    auto* field = wizard.findChild<QLineEdit*>("idc_137");
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->isReadOnly());
    const std::string l1b = s_dir->Path() + "/l1b/ARDE_VEXA_L1B_GA_" + std::string(kTime) + ".he5";
    const std::string missing = s_dir->Path() + "/l1b/ARDE_VEXA_L1B_GA_20071018040000.he5";
    const struct {
        std::string typed;
        bool opens;
        std::string message;
    } cases[] = {
        {missing, false, "Can't read file. check source file\n" + missing + "\nNo such file or directory"},
        {l1b, true, ""},
    };
    for (const auto& c : cases) {
        wizard.restart();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdString(c.typed));
        const size_t shown = m_boxes.texts().size();
        Click(&wizard, "ID_WIZNEXT");
        EXPECT_EQ(wizard.currentPage() == wizard.Page2(), c.opens) << c.typed;
        if (c.opens) {
            EXPECT_EQ(wizard.data.fileName, CString(fs::path(c.typed).filename().string().c_str()));
            EXPECT_FALSE(wizard.data.summary.IsEmpty());
            // The field shows the name it took whole.
            EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()) + 8, field->width())
                << field->text().toStdString();
        } else {
            ASSERT_EQ(m_boxes.texts().size(), shown + 1) << c.typed;
            EXPECT_EQ(m_boxes.texts().back(), c.message);
        }
    }
    // Back on the first page, a bare name is taken in the folder of the last choice.
    Click(&wizard, "ID_WIZBACK");
    field->setText(QString::fromStdString(fs::path(missing).filename().string()));
    const size_t shown = m_boxes.texts().size();
    Click(&wizard, "ID_WIZNEXT");
    EXPECT_EQ(wizard.currentPage(), wizard.Page1());
    ASSERT_EQ(m_boxes.texts().size(), shown + 1);
    EXPECT_EQ(m_boxes.texts().back(), "Can't read file. check source file\n" + missing + "\nNo such file or directory");
    Shoot(&wizard, "l2_wizard_1");
    wizard.hide();
}

}  // namespace
