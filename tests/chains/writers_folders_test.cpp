// The writers that put products of names of their own into a folder the
// user gives (the generator's batch runs, its wizards and debug wizards,
// the workbench's level-3 auxiliary import, the batch runner's Export,
// Divide, level-2 dividing first and Observation Point wizards): the folder
// of their
// inputs (written, the inputs kept), a name they write already there as
// someone's file or as a symbolic or hard link to an input (refused, or
// asked and declined: the file kept), a file of such a name open in the
// program (refused), a folder that is not there (its reason, nothing
// made), and a full disk (its reason, nothing left).
#include "OutputPathCases.h"
#include "RcTables.h"

#include "WvL2GeneratorCommandLine.h"
#include "WvL2GeneratorView.h"
#include "WvUIL3Wizard.h"

#include "WvCommonCtrl/WvCommandTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <chrono>
#include <filesystem>
#include <set>

namespace outputpath {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTime = "20071018030000";

struct FolderWriter {
    const char* name;
    bool unattended;
    std::function<Outcome(const std::string& folder)> run;
    // The files it writes in the folder.
    std::vector<std::string> names;
    // The input it reads, made in the test's folder; null for the scene.
    std::function<std::string()> input = nullptr;
    // The run holds second.he5 open in its program.
    bool holdsSecondOpen = false;
};

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

class FolderWriterTest : public OutputPathTest {
protected:
    void SetUp() override
    {
        OutputPathTest::SetUp();
        // The level-2 steps on the small scene, and the merge.
        std::string text;
        ASSERT_EQ(Unattended({MAKE_GENERATOR_SETUP, "--aux", Dir().string(), "--config", Dir().string(), "--log",
                              Dir().string(), "--schedule", Path("schedule.ini"), "--works", "0,1,2,3,4,8,11,14"},
                             &text),
                  0)
            << text;
    }

    // A program run without a display; its status, standard output and
    // error together in *text.
    int Unattended(const std::vector<std::string>& args, std::string* text)
    {
        std::string line = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 120";
        for (const std::string& a : args)
            line += " '" + a + "'";
        const std::string out = talvtest::Shell(line + " >'" + Path("run.txt") + "' 2>&1; echo $?");
        *text = talvtest::ReadText(Path("run.txt"));
        fs::remove(Path("run.txt"));
        return std::stoi(out.substr(out.find_last_of('\n') + 1));
    }

    Outcome Generate(std::vector<std::string> args)
    {
        args.insert(args.begin(), WV_L2GENERATOR);
        Outcome o;
        o.status = Unattended(args, &o.texts);
        return o;
    }

    // A wizard of the generator window opened by open and driven to its
    // end by drive; a wizard that refuses is closed as it waits for
    // another folder. What the window's run logs joins the boxes.
    Outcome GeneratorWindow(const std::function<int(WvL2GeneratorView&)>& open,
                            const std::function<void(QDialog*)>& drive)
    {
        Declined boxes;
        WvL2GeneratorView view;
        view.InitGenerator();
        guitest::RunModal([&] { return open(view); }, [&](QDialog* wizard) {
            drive(wizard);
            if (wizard->isVisible())
                wizard->done(QDialog::Rejected);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.Engine().IsIdle() != 0; }, 120000));
        // The run's last notices are shown on its own thread.
        EXPECT_TRUE(view.Engine().WaitForIdle(std::chrono::seconds(60)));
        // The log's last lines are still on their way to the window.
        QCoreApplication::processEvents();
        return {boxes.All() + view.LogView()->toPlainText().toStdString()};
    }

    // The level-2 wizard as "-autorun" opens it over the scene, its default
    // schedule, the folder typed on its last page and the browse images
    // ticked.
    Outcome LevelTwoWizard(const std::string& folder)
    {
        const WvL2GeneratorCommand autorun = ParseGeneratorCommandLine({"gen", "-autorun", "-" + input_});
        return GeneratorWindow([&](WvL2GeneratorView& view) { return view.RunCommand(autorun); },
                               [&](QDialog* wizard) {
                                   for (int page = 1; page < 3; ++page)
                                       QTest::mouseClick(wizard->findChild<QAbstractButton*>("ID_WIZNEXT"),
                                                         Qt::LeftButton);
                                   wizard->findChild<QLineEdit*>("idc_140")->setText(QString::fromStdString(folder));
                                   wizard->findChild<QCheckBox*>("idc_1219")->setChecked(true);
                                   QTest::mouseClick(wizard->findChild<QAbstractButton*>("ID_WIZFINISH"),
                                                     Qt::LeftButton);
                               });
    }

    // A debug wizard's steps ticked where ticked(step) holds, and an
    // environment file of the test's own, where Apply keeps the ticks.
    void Tick(QDialog* wizard, const std::function<bool(int step)>& ticked)
    {
        wizard->findChild<QLineEdit*>("IDC_EDIT_ENV")->setText(QString::fromStdString(Path("debug-env.ini")));
        auto* ticks = wizard->findChild<QTreeWidget*>("IDC_TREE_ALGORITHM");
        for (int i = 0; i < ticks->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = ticks->topLevelItem(i);
            item->setCheckState(0, ticked(item->data(0, Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
        }
    }

    // The level-3 wizard over the synthetic day: its hours added as its
    // chooser adds them, the grids set as theirs set them, the folder typed.
    Outcome LevelThreeWizard(const std::string& folder)
    {
        const auto day = Day();
        return GeneratorWindow(
            [](WvL2GeneratorView& view) {
                view.Commands()->Action("ID_RUN_L3_WIZARD")->trigger();
                return 0;
            },
            [&](QDialog* dialog) {
                auto* wizard = dynamic_cast<WvUIL3Wizard*>(dialog);
                QStringList hours;
                for (size_t h = 1; h < day.second.size(); ++h)
                    hours << QString::fromStdString(day.second[h]);
                wizard->Page1()->AddFiles(hours);
                wizard->findChild<QLineEdit*>("idc_1018")->setText(QString::fromStdString(day.first[1]));
                wizard->findChild<QLineEdit*>("idc_1019")->setText(QString::fromStdString(day.first[2]));
                for (int page = 1; page < 3; ++page)
                    QTest::mouseClick(wizard->findChild<QAbstractButton*>("ID_WIZNEXT"), Qt::LeftButton);
                wizard->findChild<QLineEdit*>("idc_1004")->setText(QString::fromStdString(folder));
                QTest::mouseClick(wizard->findChild<QAbstractButton*>("ID_WIZFINISH"), Qt::LeftButton);
            });
    }

    // The level-3 debug wizard over the synthetic day with every step
    // ticked, its sources listed as its Add lists them, the folder typed.
    Outcome LevelThreeDebugWizard(const std::string& folder)
    {
        const auto day = Day();
        return GeneratorWindow(
            [](WvL2GeneratorView& view) {
                view.Commands()->Action("ID_RUN_L3_DEBUG_WIZARD")->trigger();
                return 0;
            },
            [&](QDialog* wizard) {
                Tick(wizard, [](int) { return true; });
                wizard->findChild<QLineEdit*>("IDC_EDIT_SST")->setText(QString::fromStdString(day.first[1]));
                wizard->findChild<QLineEdit*>("IDC_EDIT_PAR")->setText(QString::fromStdString(day.first[2]));
                auto* sources = wizard->findChild<QListWidget*>("IDC_LIST_SOURCE");
                sources->clear();
                for (size_t h = 1; h < day.second.size(); ++h)
                    sources->addItem(QString::fromStdString(day.second[h]));
                wizard->findChild<QLineEdit*>("IDC_EDIT_SAVE")->setText(QString::fromStdString(folder));
                QTest::mouseClick(wizard->findChild<QAbstractButton*>("ID_APPLY_NOW"), Qt::LeftButton);
            });
    }

    // The level-2 debug wizard over the scene with the file check, the
    // first correction and the mask ticked, the folder typed.
    Outcome LevelTwoDebugWizard(const std::string& folder)
    {
        return GeneratorWindow(
            [](WvL2GeneratorView& view) {
                view.Commands()->Action("ID_RUN_L2_DEBUG_WIZARD")->trigger();
                return 0;
            },
            [&](QDialog* wizard) {
                Tick(wizard, [](int step) { return step <= 2; });
                wizard->findChild<QLineEdit*>("IDC_EDIT_L1B")->setText(QString::fromStdString(input_));
                wizard->findChild<QLineEdit*>("IDC_EDIT_SAVE")->setText(QString::fromStdString(folder));
                QTest::mouseClick(wizard->findChild<QAbstractButton*>("ID_APPLY_NOW"), Qt::LeftButton);
            });
    }

    // A synthetic day under day/: eight hourly level-2A scenes of 48 x 40
    // pixels and the day's SST and PAR grids; the level-3 run's arguments
    // before its output folder and after it.
    std::pair<std::vector<std::string>, std::vector<std::string>> Day()
    {
        const std::string day = Path("day");
        std::vector<std::string> hours;
        for (int h = 0; h < 8; ++h)
            hours.push_back(day + "/TRUTH_L2A_GA_200710180" + std::to_string(h) + "0000.he5");
        if (!fs::exists(day)) {
            int status = -1;
            for (int h = 0; h < 8; ++h) {
                talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", day, "--start", "2300", "2900", "--size", "48",
                                      "40", "--time", "200710180" + std::to_string(h) + "0000", "--seed",
                                      std::to_string(h + 1), "--level2"},
                                     &status);
                EXPECT_EQ(status, 0);
            }
            talvtest::RunProgram({MAKE_SYNTHETIC_GRIDS, "--out", day, "--size", "2348", "2940"}, &status);
            EXPECT_EQ(status, 0);
        }
        hours.insert(hours.begin(), Path("workschedule_daily.ini"));
        return {{"-L3BAT", day + "/SST_20071018.he5", day + "/PAR_20071018.he5"}, hours};
    }

    // A daily SST source of 1 July 2020 (make_l3aux.py).
    std::string SstSource()
    {
        const std::string path = Path("sst.nc");
        if (!fs::exists(path)) {
            EXPECT_EQ(talvtest::RunPython(MAKE_L3AUX, {"sst", path, "1500", "2020-07-01"}), 0);
        }
        return path;
    }

    std::vector<FolderWriter> Writers()
    {
        const std::string products = std::string("_GA_") + kTime + ".he5";
        const std::string browse = std::string("ARDE_VEXA_BI_") + kTime;
        // A level-2 run's products and browse images.
        const std::vector<std::string> levelTwo = {"ARDE_VEXA_L2A" + products, "ARDE_VEXA_L2C" + products,
                                                   "ARDE_VEXA_L2P" + products, browse + ".jpg",
                                                   browse + ".SMALL.jpg", browse + ".THN.jpg"};
        const auto firstHour = [this] { return Day().second[1]; };
        const std::vector<std::string> levelThree = {"ARDE_VEXA_L3_GA_20071018000000.he5",
                                                     "ARDE_VEXA_L3P_GA_20071018000000.he5"};
        const std::string scene = fs::path(input_).filename().string();
        return {
            {"WvL2Generator -L2BAT", true,
             [this](const std::string& f) { return Generate({"-L2BAT", input_, f, Path("schedule.ini")}); },
             levelTwo},
            {.name = "WvL2Generator -L3BAT",
             .unattended = true,
             .run =
                 [this](const std::string& f) {
                     auto [before, after] = Day();
                     before.push_back(f);
                     before.insert(before.end(), after.begin(), after.end());
                     return Generate(before);
                 },
             .names = levelThree,
             .input = firstHour},
            {"generator level-2 wizard", false, [this](const std::string& f) { return LevelTwoWizard(f); },
             levelTwo},
            {"generator level-2 debug wizard", false,
             [this](const std::string& f) { return LevelTwoDebugWizard(f); }, levelTwo},
            {.name = "generator level-3 wizard",
             .unattended = false,
             .run = [this](const std::string& f) { return LevelThreeWizard(f); },
             .names = levelThree,
             .input = firstHour},
            {.name = "generator level-3 debug wizard",
             .unattended = false,
             .run = [this](const std::string& f) { return LevelThreeDebugWizard(f); },
             .names = levelThree,
             .input = firstHour},
            {.name = "workbench Import L3 AUX",
             .unattended = false,
             .run = [this](const std::string& f) { return Drive(TALVWRITERS, "import-l3aux", SstSource(), f); },
             .names = {"SST_20200701000000.he5"},
             .input = [this] { return SstSource(); },
             .holdsSecondOpen = true},
            {"batch runner Export wizard (ENVI)", false,
             [this](const std::string& f) { return Drive(WV_BATCH_PROC_WRITERS, "export-wizard", input_, f); },
             {scene + ".img", scene + ".img.hdr"}},
            {"batch runner Divide wizard", false,
             [this](const std::string& f) { return Drive(WV_BATCH_PROC_WRITERS, "divide-wizard", input_, f); },
             {scene + "_Area #1.he5", scene + "_Area #2.he5"}},
            // A small area cut first, then the level-2 run of it.
            {"batch runner level-2 wizard dividing first", false,
             [this](const std::string& f) { return Drive(WV_BATCH_PROC_WRITERS, "l2-divide-wizard", input_, f); },
             [&] {
                 std::vector<std::string> names = levelTwo;
                 names.push_back(scene + "_area.he5");
                 return names;
             }()},
            // The point's file is named after the scene's scan start.
            {"batch runner Observation Point wizard", false,
             [this](const std::string& f) { return Drive(WV_BATCH_PROC_WRITERS, "observation-wizard", input_, f); },
             {"OBS_20071018024500.txt"}},
            // One level-0 slot converted through the radiometric library's
            // host into its four level-1A files.
            [this] {
                const auto slot = [this] {
                    const std::string l0 = Path("l0");
                    if (!fs::exists(l0)) {
                        int status = -1;
                        talvtest::RunProgram({MAKE_SYNTHETIC_SLOTS, "--out", l0, "--rc", "--slots", "1"}, &status);
                        EXPECT_EQ(status, 0);
                    }
                    return l0 + "/VEXA_LV0_2010-08-20.01-16-41_0.hdr";
                };
                const std::string stem = "VEXA_1A_2010-08-20.01-16-41_0";
                return FolderWriter{
                    .name = "level-1A conversion",
                    .unattended = true,
                    .run =
                        [slot](const std::string& f) {
                            const std::string tables = rctest::Tables();
                            EXPECT_FALSE(tables.empty()) << "the tables could not be made";
                            Outcome o;
                            o.texts = talvtest::RunProgram({RC_HOST, "convert", fs::path(slot()).parent_path().string(),
                                                            tables + "/gain.qrts", tables + "/conv.qrts", f},
                                                           &o.status);
                            return o;
                        },
                    .names = {stem + ".pxl", stem + ".aux", stem + ".ax2", stem + ".hdr"},
                    .input = slot};
            }(),
        };
    }

    void ExpectNothingLost(const std::vector<FolderWriter>& writers)
    {
        for (const FolderWriter& w : writers) {
            SCOPED_TRACE(w.name);
            const std::string input = w.input ? w.input() : input_;
            const std::string inputSum = Sum(input), secondSum = Sum(second_);
            const auto expectKept = [&] {
                EXPECT_EQ(Sum(input), inputSum);
                EXPECT_EQ(Sum(second_), secondSum);
            };
            {
                SCOPED_TRACE("into the inputs' own folder");
                const std::string folder = fs::path(input).parent_path().string();
                const Outcome o = w.run(folder);
                if (w.unattended) {
                    EXPECT_EQ(o.status, 0) << o.texts;
                }
                for (const std::string& name : w.names) {
                    EXPECT_TRUE(fs::exists(folder + "/" + name)) << name << "\n" << o.texts;
                    fs::remove(folder + "/" + name);
                }
                expectKept();
            }
            // Each name it writes taken by someone's file or by a link to
            // the input.
            const std::string out = Path("out");
            const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> taken = {
                {"someone's own file", [](const std::string& p) { talvtest::WriteText(p, "someone's own file"); }},
                {"a symbolic link to the input", [&](const std::string& p) { fs::create_symlink(input, p); }},
                {"a hard link to the input", [&](const std::string& p) { fs::create_hard_link(input, p); }},
            };
            for (const std::string& name : w.names) {
                for (const auto& [what, make] : taken) {
                    SCOPED_TRACE(name + " is " + what);
                    fs::create_directory(out);
                    make(out + "/" + name);
                    const std::string before = Sum(out + "/" + name);
                    const Outcome o = w.run(out);
                    EXPECT_FALSE(o.texts.empty());
                    if (w.unattended) {
                        EXPECT_NE(o.status, 0) << o.texts;
                    }
                    EXPECT_EQ(Sum(out + "/" + name), before);
                    EXPECT_EQ(Names(out), std::set<std::string>{name}) << o.texts;
                    expectKept();
                    fs::remove_all(out);
                }
            }
            if (w.holdsSecondOpen) {
                SCOPED_TRACE("a name it writes is a file open in the program");
                fs::create_directory(out);
                const std::string open = out + "/" + w.names.front(), second = second_;
                fs::copy_file(second_, open);
                const std::string before = Sum(open);
                second_ = open;
                const Outcome o = w.run(out);
                second_ = second;
                EXPECT_NE(o.texts.find("is open; close it first."), std::string::npos) << o.texts;
                EXPECT_EQ(Sum(open), before);
                EXPECT_EQ(Names(out), std::set<std::string>{w.names.front()}) << o.texts;
                fs::remove_all(out);
            }
            {
                SCOPED_TRACE("a folder that is not there");
                const std::vector<std::string> listing = talvtest::Listing(Dir());
                const Outcome o = w.run(Path("missing"));
                EXPECT_EQ(talvtest::Listing(Dir()), listing) << o.texts;
                EXPECT_NE(o.texts.find("No such file or directory"), std::string::npos) << o.texts;
                if (w.unattended) {
                    EXPECT_NE(o.status, 0) << o.texts;
                }
                EXPECT_FALSE(fs::exists(Path("missing")));
                expectKept();
            }
        }
    }

    // A read-only folder of the small disk holding someone's real product:
    // each writer fails with the system's reason and makes nothing.
    void ExpectAReadOnlyFolderLosesNothing(const std::vector<FolderWriter>& writers)
    {
        const std::string disk = talvtest::SmallDisk();
        if (disk.empty())
            GTEST_SKIP() << "run on a small disk of its own";
        const std::string folder = disk + "/read-only";
        fs::create_directory(folder);
        fs::copy_file(product_, folder + "/kept.he5");
        const std::string before = Sum(folder + "/kept.he5");
        {
            const ReadOnlyFolder readOnly(folder);
            ASSERT_TRUE(readOnly.ReadOnly()) << std::strerror(errno);
            for (const FolderWriter& w : writers) {
                SCOPED_TRACE(w.name);
                const Outcome o = w.run(folder);
                EXPECT_NE(o.texts.find("Read-only file system"), std::string::npos) << o.texts;
                if (w.unattended) {
                    EXPECT_NE(o.status, 0) << o.texts;
                }
                EXPECT_EQ(Sum(folder + "/kept.he5"), before);
                EXPECT_EQ(talvtest::Listing(folder), std::vector<std::string>{"kept.he5"});
            }
        }
        fs::remove_all(folder);
    }

    // On a small tmpfs of the test's own holding someone's real product:
    // with room, each writer writes its files beside it; with no room, with
    // room for half of them and for all but their last pages, it fails with
    // the system's reason, the product keeps every byte and nothing is left
    // beside it. A writer larger than the disk is met with no room only.
    void ExpectAFullDiskLosesNothing(const std::vector<FolderWriter>& writers)
    {
        const std::string disk = talvtest::SmallDisk();
        if (disk.empty())
            GTEST_SKIP() << "run on a small disk of its own";
        const std::string kept = disk + "/kept.he5";
        for (const FolderWriter& w : writers) {
            SCOPED_TRACE(w.name);
            fs::copy_file(product_, kept);
            const std::string before = Sum(kept);
            const uintmax_t needed = TakenByARun(disk, kept, [&] { return w.run(disk); }, w.unattended);
            for (const uintmax_t free : FreeSizes(needed)) {
                SCOPED_TRACE(std::to_string(free) + " bytes free of the " + std::to_string(needed) + " it writes");
                fs::copy_file(product_, kept);
                LeaveFree(disk, free);
                const Outcome o = w.run(disk);
                EXPECT_NE(o.texts.find("No space left on device"), std::string::npos) << o.texts;
                if (w.unattended) {
                    EXPECT_NE(o.status, 0) << o.texts;
                }
                EXPECT_EQ(Sum(kept), before);
                EXPECT_EQ(talvtest::Listing(disk), (std::vector<std::string>{"filler", "kept.he5"}));
                fs::remove(disk + "/filler");
                fs::remove(kept);
            }
        }
    }

    // A run of several outputs on the small disk, a real product at each
    // name it may replace which the user agrees to replace, and room for the
    // first file it writes and half of the rest: the run fails with the
    // system's reason and every kept file keeps every byte.
    void ExpectAFailedRunOfSeveralKeepsEveryFile(const std::vector<FolderWriter>& writers)
    {
        const std::string disk = talvtest::SmallDisk();
        if (disk.empty())
            GTEST_SKIP() << "run on a small disk of its own";
        // The writer, the index of the name it writes first, and whether it
        // replaces every name or refuses all but the first (the generator
        // never replaces a level-2 product).
        struct Several {
            const char* name;
            int first;
            bool replacesAll;
        };
        const Several several[] = {{"batch runner Divide wizard", 0, true},
                                   {"batch runner level-2 wizard dividing first", -1, false}};
        const auto empty = [&disk] {
            for (const auto& entry : fs::directory_iterator(disk))
                fs::remove_all(entry.path());
        };
        Declined::Agree() = true;
        for (const auto& [name, firstIndex, replacesAll] : several) {
            const auto w = std::find_if(writers.begin(), writers.end(),
                                        [name](const FolderWriter& f) { return std::string(f.name) == name; });
            ASSERT_NE(w, writers.end()) << name;
            SCOPED_TRACE(name);
            const size_t first = firstIndex < 0 ? w->names.size() - 1 : static_cast<size_t>(firstIndex);
            const Outcome made = w->run(disk);
            uintmax_t firstTaken = 0, rest = 0;
            for (size_t i = 0; i < w->names.size(); ++i) {
                struct stat st {};
                ASSERT_EQ(::stat((disk + "/" + w->names[i]).c_str(), &st), 0) << w->names[i] << "\n" << made.texts;
                (i == first ? firstTaken : rest) += static_cast<uintmax_t>(st.st_blocks) * 512;
            }
            empty();
            std::vector<std::string> sums, listing = {"filler"};
            std::vector<std::string> kept = {w->names[first]};
            if (replacesAll)
                kept = w->names;
            for (const std::string& file : kept) {
                fs::copy_file(product_, disk + "/" + file);
                sums.push_back(Sum(disk + "/" + file));
                listing.push_back(file);
            }
            std::sort(listing.begin(), listing.end());
            const uintmax_t page = static_cast<uintmax_t>(sysconf(_SC_PAGESIZE));
            LeaveFree(disk, firstTaken + rest / 2 / page * page);
            const Outcome o = w->run(disk);
            EXPECT_NE(o.texts.find("No space left on device"), std::string::npos) << o.texts;
            for (size_t i = 0; i < kept.size(); ++i)
                EXPECT_EQ(Sum(disk + "/" + kept[i]), sums[i]) << kept[i] << "\n" << o.texts;
            EXPECT_EQ(talvtest::Listing(disk), listing) << o.texts;
            empty();
        }
        Declined::Agree() = false;
    }
};

TEST_F(FolderWriterTest, NoFolderWriterLosesAFile) { ExpectNothingLost(Writers()); }

TEST_F(FolderWriterTest, FullDiskLosesNoFile) { ExpectAFullDiskLosesNothing(Writers()); }

TEST_F(FolderWriterTest, FailedRunOfSeveralKeepsEveryFile) { ExpectAFailedRunOfSeveralKeepsEveryFile(Writers()); }

TEST_F(FolderWriterTest, ReadOnlyFolderLosesNoFile) { ExpectAReadOnlyFolderLosesNothing(Writers()); }

}  // namespace
}  // namespace outputpath
