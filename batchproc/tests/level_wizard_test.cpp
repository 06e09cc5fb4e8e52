// The L2 and L3 wizards against stub generators and dividers.
#include "wizard_fixture.h"

#include "WvDlgRunL2.h"
#include "WvDlgRunL3.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

using stubs::Argv;

class LevelWizardTest : public wizards::WizardTest {};

// A file of another kind is named as such; a level-1B that cannot be read
// (cut short, missing) says so and why, in the wizard and in the run.
TEST_F(LevelWizardTest, AnUnreadableFileIsReportedWithItsReason)
{
    MakeProducts({{"whole_L1B.he5", 1}, {"c_L2A.he5", 4}});
    const std::string whole = talvtest::ReadText(In("whole_L1B.he5"));
    talvtest::WriteText(In("cut_L1B.he5"), whole.substr(0, whole.size() / 3));
    talvtest::WriteText(In("text_L1B.he5"), "not a product file");
    auto* wizard = Make<WvDlgRunL2>();
    guitest::MessageBoxRecorder boxes;
    wizard->AddFiles(Paths({In("cut_L1B.he5"), In("text_L1B.he5"), In("c_L2A.he5"), In("gone_L1B.he5")}));
    const std::vector<std::string> texts = boxes.texts();
    ASSERT_EQ(texts.size(), 4u);
    const std::string readPrefix = "This file could not be read: ";
    for (const auto& [text, path] : {std::pair{texts[0], In("cut_L1B.he5")}, {texts[3], In("gone_L1B.he5")}}) {
        EXPECT_EQ(text.rfind(readPrefix, 0), 0u) << text;
        EXPECT_GT(text.size(), readPrefix.size() + 1 + path.size()) << text;
        EXPECT_EQ(text.substr(text.size() - path.size() - 1), "\n" + path) << text;
        EXPECT_EQ(text.find("not VEXA"), std::string::npos) << text;
    }
    EXPECT_EQ(texts[1], "This file is not VEXA L1B data format.\n" + In("text_L1B.he5"));
    EXPECT_EQ(texts[2], "This file is not VEXA L1B data format.\n" + In("c_L2A.he5"));
    EXPECT_EQ(wizard->List()->GetItemCount(), 0);
}

TEST_F(LevelWizardTest, L2RunsTheGeneratorOverTheSortedListOptionallyAfterADivide)
{
    MakeProducts({{"b_L1B.he5", 1}, {"A_L1B.he5", 1}, {"c_L2A.he5", 4}});
    auto* wizard = Make<WvDlgRunL2>();
    guitest::MessageBoxRecorder boxes;
    // The same path in another letter case is listed once.
    wizard->AddFiles(Paths({In("b_L1B.he5"), In("c_L2A.he5"), In("A_L1B.he5"), In("B_L1B.he5")}));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"This file is not VEXA L1B data format.\n" + In("c_L2A.he5")});
    EXPECT_EQ(Column(wizard, 0), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Column(wizard, 1), (std::vector<std::string>{In("A_L1B.he5"), In("b_L1B.he5")}));
    EXPECT_EQ(std::string(wizard->GetCountText().GetString()), "Total Count : 2");

    const std::string bin = Bin(), schedule = wizard->GetScheduleCopy().GetString();
    ASSERT_FALSE(schedule.empty());
    wizard->SetProcessors(2);
    Start(wizard);
    EXPECT_EQ(Calls(), (std::multiset<Argv>{
                           {bin + "/WvL2Generator", "-L2BAT", "-" + In("A_L1B.he5"), "-" + Work(), "-" + schedule},
                           {bin + "/WvL2Generator", "-L2BAT", "-" + In("b_L1B.he5"), "-" + Work(), "-" + schedule},
                       }));
    EXPECT_EQ(Statuses(wizard), (std::vector<std::string>{"Finish", "Finish"}));

    // With the divide box the rectangle controls come on and each file is
    // cut before the generator gets the cut file.
    auto* divide = wizard->findChild<QCheckBox*>("idc_1038");
    auto* left = wizard->findChild<QLineEdit*>("idc_1022");
    EXPECT_FALSE(left->isEnabled());
    divide->click();
    EXPECT_TRUE(left->isEnabled());
    wizard->SetArea(CRect(10, 20, 110, 220));
    ResetCalls();
    Start(wizard);
    // Cut into a hidden folder of the work folder, put in place after the run.
    const std::string cutA = Work() + "/.A_L1B.he5_area.he5.cut-*/A_L1B.he5_area.he5",
                      cutB = Work() + "/.b_L1B.he5_area.he5.cut-*/b_L1B.he5_area.he5";
    EXPECT_EQ(Calls(), (std::multiset<Argv>{
                           {bin + "/WvAreaDivider", "-batchfile", "-" + In("A_L1B.he5"), "-" + cutA, "-10,20,110,220"},
                           {bin + "/WvAreaDivider", "-batchfile", "-" + In("b_L1B.he5"), "-" + cutB, "-10,20,110,220"},
                           {bin + "/WvL2Generator", "-L2BAT", "-" + cutA, "-" + Work(), "-" + schedule},
                           {bin + "/WvL2Generator", "-L2BAT", "-" + cutB, "-" + Work(), "-" + schedule},
                       }));
    // After the run the rectangle controls follow the box again.
    EXPECT_TRUE(left->isEnabled());
    divide->click();
    EXPECT_FALSE(left->isEnabled());
}

TEST_F(LevelWizardTest, L2StartChecksAndFailedChildren)
{
    MakeProducts({{"FAILME_L1B.he5", 1}, {"ok_L1B.he5", 1}});
    auto* wizard = Make<WvDlgRunL2>();
    guitest::MessageBoxRecorder boxes;
    wizard->SetWorkPath("");
    wizard->OnStart();
    wizard->SetWorkPath(Work().c_str());
    wizard->OnStart();
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Work path is empty.", "L1B file is empty."}));
    EXPECT_EQ(wizard->GetRunningCount(), 0);
    EXPECT_TRUE(Calls().empty());

    wizard->AddFiles(Paths({In("ok_L1B.he5"), In("FAILME_L1B.he5")}));
    Start(wizard);
    EXPECT_EQ(Statuses(wizard), (std::vector<std::string>{"Fail", "Finish"}));
    // Adding again empties the statuses of the last run.
    wizard->AddFiles(Paths({In("ok_L1B.he5")}));
    EXPECT_EQ(Statuses(wizard), (std::vector<std::string>{"", ""}));
}

// Dividing first makes <work>/<file>_area.he5 of every row: a file of that
// name is asked about once before any row runs; declined, nothing runs
// and it keeps every byte; agreed to, the rows run.
TEST_F(LevelWizardTest, L2DividingFirstAsksOnceBeforeReplacingACut)
{
    MakeProducts({{"A_L1B.he5", 1}, {"b_L1B.he5", 1}});
    auto* wizard = Make<WvDlgRunL2>();
    wizard->AddFiles(Paths({In("A_L1B.he5"), In("b_L1B.he5")}));
    wizard->findChild<QCheckBox*>("idc_1038")->click();
    const std::string cut = Work() + "/b_L1B.he5_area.he5";
    ExpectOneBoxPerStart([&] { Start(wizard); }, cut, (cut + " already exists.").c_str(), [&](bool agree) {
        EXPECT_EQ(Calls().size(), agree ? 4u : 0u);
        const std::vector<std::string> statuses(2, agree ? "Finish" : "");
        EXPECT_EQ(Statuses(wizard), statuses);
    });
}

// A work folder that is not there is refused with its reason before the
// first row, by every wizard that writes into it; nothing runs or is made.
TEST_F(LevelWizardTest, AMissingWorkFolderIsRefusedBeforeTheFirstRow)
{
    MakeProducts({{"A_L1B.he5", 1}});
    const std::string missing = Work() + "/missing";
    auto* wizard = Make<WvDlgRunL2>();
    wizard->AddFiles(Paths({In("A_L1B.he5")}));
    wizard->SetWorkPath(missing.c_str());
    for (const bool divide : {false, true}) {
        SCOPED_TRACE(divide ? "dividing first" : "level 2 only");
        if (divide)
            wizard->findChild<QCheckBox*>("idc_1038")->click();
        guitest::MessageBoxRecorder boxes;
        wizard->OnStart();
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"The work folder cannot be used: " + missing +
                                                          ": No such file or directory"});
        EXPECT_EQ(wizard->GetRunningCount(), 0);
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(Statuses(wizard), std::vector<std::string>{""});
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// The folder "Path..." opens at: where this kind of wizard chose last, in any
// of its windows, while another kind keeps its own.
TEST_F(LevelWizardTest, PathStartsWhereItsKindOfWizardChoseLast)
{
    auto choose = [](WvDlgRunFrame* wizard, const std::function<void(QFileDialog*)>& answer) {
        guitest::RunModal(
            [wizard] {
                wizard->findChild<QPushButton*>("idc_1010")->click();
                return 0;
            },
            [&](QDialog* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                ASSERT_NE(files, nullptr);
                answer(files);
            });
    };
    auto startOf = [&](WvDlgRunFrame* wizard) {
        QString shown;
        choose(wizard, [&](QFileDialog* files) {
            shown = files->directory().absolutePath();
            files->reject();
        });
        return shown;
    };
    auto pick = [&](WvDlgRunFrame* wizard, const QString& folder) {
        choose(wizard, [&](QFileDialog* files) { guitest::TypeFileName(files, folder, folder); });
        EXPECT_EQ(std::string(wizard->GetWorkPath().GetString()), folder.toStdString());
    };
    std::filesystem::create_directories(Dir() / "l3");
    const QString chosen = QString::fromStdString(Path("in")), l3Chosen = QString::fromStdString(Path("l3"));
    pick(Make<WvDlgRunL3>(), l3Chosen);
    pick(Make<WvDlgRunL2>(), chosen);

    auto* second = Make<WvDlgRunL2>();
    EXPECT_EQ(startOf(second), chosen);
    // A cancelled choice leaves the path and the remembered folder.
    EXPECT_EQ(std::string(second->GetWorkPath().GetString()), Work());
    EXPECT_EQ(startOf(Make<WvDlgRunL2>()), chosen);
    EXPECT_EQ(startOf(Make<WvDlgRunL3>()), l3Chosen);
}

class L3WizardTest : public LevelWizardTest {
protected:
    void SetUp() override
    {
        LevelWizardTest::SetUp();
        for (const char* folder : {"sst", "par"})
            std::filesystem::create_directories(Dir() / folder);
        for (const char* name : {"sst/SST_20110401.he5", "sst/SST_20110402.he5", "par/PAR_20110401.he5",
                                 "par/PAR_20110402.he5"})
            talvtest::WriteText(Path(name), "x");
    }

    // count level-2A files of day (1 or 2 April 2011), an hour apart.
    std::vector<std::string> Day(int day, int count)
    {
        std::vector<Product> products;
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            const std::string name = "ARDE_VEXA_L2A_2011040" + std::to_string(day) + "_0" + std::to_string(i) + ".he5";
            products.push_back({name, 4, "2011-04-0" + std::to_string(day) + "T0" + std::to_string(i) + ":30:00"});
            paths.push_back(In(name));
        }
        MakeProducts(products);
        return paths;
    }

    Argv L3Call(WvDlgRunL3* wizard, int day, const std::vector<std::string>& files) const
    {
        const std::string d = "2011040" + std::to_string(day);
        Argv argv = {Bin() + "/WvL2Generator", "-L3BAT", "-" + Path("sst/SST_" + d + ".he5"),
                     "-" + Path("par/PAR_" + d + ".he5"), "-" + Work(), std::string("-") + wizard->GetScheduleCopy().GetString()};
        for (const std::string& file : files)
            argv.push_back("-" + file);
        return argv;
    }

    talvtest::ScopedZone m_utc{"UTC"};
};

TEST_F(L3WizardTest, RunsOneGeneratorPerDayOfEightWithThatDaysSstAndPar)
{
    const std::vector<std::string> day1 = Day(1, 8), day2 = Day(2, 8);
    auto* wizard = Make<WvDlgRunL3>();
    guitest::MessageBoxRecorder boxes;
    wizard->AddFiles(Paths({day2[0], day2[1], day2[2], day2[3], day2[4], day2[5], day2[6]}));
    wizard->SetSstFolder(Path("sst").c_str());
    wizard->SetParFolder(Path("par").c_str());
    wizard->OnStart();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Please select input data file(8 count)"});

    std::vector<std::string> all = day1;
    all.insert(all.end(), day2.begin(), day2.end());
    wizard->AddFiles(Paths(all));
    wizard->SetProcessors(3);
    Start(wizard);
    EXPECT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(wizard->SstIndex().size(), 2u);
    EXPECT_EQ(Calls(), (std::multiset<Argv>{L3Call(wizard, 1, day1), L3Call(wizard, 2, day2)}));
    EXPECT_EQ(Statuses(wizard), std::vector<std::string>(16, "Finish"));
    EXPECT_EQ(Column(wizard, 2)[0], "SST_20110401.he5");
    EXPECT_EQ(Column(wizard, 3)[15], "PAR_20110402.he5");
    // Every path whole, up to the hour in its name, and the day's files.
    for (int column : {1, 2, 3, wizard->StatusColumn()})
        EXPECT_EQ(CutCells(wizard, column), std::vector<std::string>{}) << column;
}

TEST_F(L3WizardTest, GroupsFollowTheObservationDayNotTheRowCount)
{
    // Six files of one day before eight of the next: taking eight rows in
    // turn would mix the days.
    const std::vector<std::string> day1 = Day(1, 6), day2 = Day(2, 8);
    auto* wizard = Make<WvDlgRunL3>();
    std::vector<std::string> all = day1;
    all.insert(all.end(), day2.begin(), day2.end());
    wizard->AddFiles(Paths(all));
    wizard->SetSstFolder(Path("sst").c_str());
    wizard->SetParFolder(Path("par").c_str());
    wizard->SetProcessors(2);
    Start(wizard);
    EXPECT_EQ(Calls(), (std::multiset<Argv>{L3Call(wizard, 2, day2)}));
    std::vector<std::string> expected(6, "Fail");
    expected.insert(expected.end(), 8, "Finish");
    EXPECT_EQ(Statuses(wizard), expected);
}

TEST_F(L3WizardTest, StartChecksInOrder)
{
    const std::vector<std::string> files = Day(1, 8);
    auto* wizard = Make<WvDlgRunL3>();
    wizard->AddFiles(Paths(files));
    guitest::MessageBoxRecorder boxes;
    wizard->OnStart();
    wizard->SetSstFolder(Path("par").c_str());
    wizard->OnStart();
    wizard->SetParFolder(Path("par").c_str());
    wizard->OnStart();
    wizard->SetSstFolder(Path("sst").c_str());
    wizard->SetParFolder(Path("sst").c_str());
    wizard->OnStart();
    // What is wanted is said: a file of a day in the folder named.
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{"SST path is empty.", "PAR path is empty.",
                                        "SST file is empty.\nThe SST folder holds no SST file of a day "
                                        "(SST_YYYYMMDD...):\n" + Path("par"),
                                        "PAR file is empty.\nThe PAR folder holds no PAR file of a day "
                                        "(PAR_YYYYMMDD...):\n" + Path("sst")}));
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
