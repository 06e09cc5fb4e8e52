// The band-math job dialog: its output files against NumPy evaluating the
// same expressions over the same bands, the refusals of Compute, and a run
// whose evaluation fails, which writes nothing.
#include "BandmathScene.h"

#include "WvBandmath/WvUIDlgBandmath.h"

#include "WvDataSet/WvDataSet.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/OutputCheck.h"
#include "TalvTest/RefusedThreadStart.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

namespace {

namespace fs = std::filesystem;

void Click(QWidget* dialog, const char* id)
{
    auto* button = dialog->findChild<QPushButton*>(id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// One band-math expression and the same in NumPy (bandmath_check.py).
struct Expression {
    std::string text;
    std::string numpy;
};

// Expressions over A and B of the operators and functions whose domains
// the oracle states, nested to depth.
Expression RandomExpression(std::mt19937& random, int depth)
{
    const unsigned pick = depth == 0 ? random() % 3 : random() % 10;
    if (pick == 0)
        return {"<A>", "A"};
    if (pick == 1)
        return {"<B>", "B"};
    if (pick == 2) {
        const std::string number = std::to_string(1 + random() % 40) + "." + std::to_string(random() % 100);
        return {number, number};
    }
    const Expression x = RandomExpression(random, depth - 1);
    if (pick <= 6) {
        const Expression y = RandomExpression(random, depth - 1);
        const char op = "+-*/"[pick - 3];
        return {"(" + x.text + op + y.text + ")",
                op == '/' ? "D(" + x.numpy + "," + y.numpy + ")" : "(" + x.numpy + op + y.numpy + ")"};
    }
    if (pick == 9)
        return {"(" + x.text + ")^2", "(" + x.numpy + ")**2"};
    static const char* const kFunctions[][2] = {{"sqrt", "SQRT"}, {"ln", "LN"}, {"abs", "ABS"}, {"sin", "SIN"}};
    const auto& f = kFunctions[random() % 4];
    return {std::string(f[0]) + "(" + x.text + ")", std::string(f[1]) + "(" + x.numpy + ")"};
}

struct JobRun {
    bool accepted = false;
    std::vector<std::string> messages;
    std::unique_ptr<WvDataSet> output;
    CString folder, name;
};

// Binds A and B in the editor (when bind is set), enters the expression,
// fills the job's fields and computes; returns once the job has settled.
// A question is answered Yes when yes is set, else No.
JobRun RunJob(BandmathScene& scene, const std::string& expression, const std::string& path,
              const std::string& description = "Bandmath", bool bind = true,
              const std::function<void()>& beforeCompute = {}, bool yes = false)
{
    guitest::MessageBoxRecorder recorder;
    std::optional<talvtest::AnswerYes> answer;
    if (yes)
        answer.emplace();
    const auto texts = [&] { return yes ? answer->texts() : recorder.texts(); };
    JobRun run;
    WvUIDlgBandmath dialog(&scene.headers, scene.folder.Path().c_str());
    dialog.show();
    if (bind) {
        guitest::RunModal(
            [&] {
                Click(&dialog, "idc_6008");
                return 0;
            },
            [&](QDialog* d) {
                auto* editor = static_cast<WvDlgEditExpression*>(d);
                EXPECT_EQ(editor->SetDataImage(0, scene.Item(0, 0)), 1);
                EXPECT_EQ(editor->SetDataImage(1, scene.Item(0, 1)), 1);
                editor->SetExpression(expression.c_str());
                Click(editor, "IDOK");
            });
        EXPECT_EQ(dialog.GetExpression().GetString(), expression);
    }
    dialog.findChild<QLineEdit*>("idc_6005")->setText(QString::fromStdString(path));
    dialog.findChild<QLineEdit*>("idc_6006")->setText(QString::fromStdString(description));
    if (beforeCompute)
        beforeCompute();
    Click(&dialog, "IDOK");
    // A question answered Yes is followed by the run's own message.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !texts().empty() && (!yes || texts().back().back() != '?'); }, 20000));
    // The job's message comes before the dialog closes; a refused or failed
    // job leaves it open, so this wait runs out for those alone.
    (void)QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000);
    run.accepted = dialog.result() == QDialog::Accepted;
    run.messages = texts();
    run.output.reset(dialog.GetOutDataSet());
    dialog.GetOutFilename(run.folder, run.name);
    return run;
}

TEST(BandmathJobTest, OutputsEqualNumpyOverTheSameBands)
{
    BandmathScene scene;
    std::vector<Expression> expressions = {{"(<A>-<B>)/(<A>+<B>)", "D((A-B),(A+B))"}};
    std::mt19937 random(11);
    while (expressions.size() < 7) {
        const Expression e = RandomExpression(random, 3);
        if (e.text.find("<A>") != std::string::npos && e.text.find("<B>") != std::string::npos)
            expressions.push_back(e);
    }
    std::vector<std::string> args{scene.source};
    for (size_t i = 0; i < expressions.size(); ++i) {
        SCOPED_TRACE(expressions[i].text);
        const std::string path = scene.folder / ("bandmath" + std::to_string(i) + ".he5");
        JobRun run = RunJob(scene, expressions[i].text, path, "NDI of CHL and TSS");
        ASSERT_TRUE(run.accepted);
        EXPECT_EQ(run.messages, std::vector<std::string>{"Process is completed."});
        ASSERT_NE(run.output, nullptr);
        EXPECT_EQ(run.folder.GetString(), scene.folder.Path());
        EXPECT_EQ(run.name.GetString(), "bandmath" + std::to_string(i) + ".he5");
        // Taken over as the workbench takes it: a new opened file.
        WvDataSet* output = run.output.get();
        const int added = scene.headers.AddHeader(run.output.release(), run.folder, run.name,
                                                  static_cast<WvDataParmColorTable*>(nullptr));
        ASSERT_GE(added, 0);
        EXPECT_EQ(output->GetDataSetTypeSub(), 12) << "a result over level-2 images";
        EXPECT_EQ(std::string(output->GetHeaderFile()->description), "NDI of CHL and TSS");
        EXPECT_EQ(output->GetStartX(), 2000) << "shaped like the source";
        EXPECT_EQ(output->GetYDim(), BandmathScene::kHeight);
        args.push_back(path);
        args.push_back(expressions[i].numpy);
    }
    std::string report;
    EXPECT_EQ(talvtest::RunPython(BANDMATH_CHECK, [&] {
                  std::vector<std::string> all{scene.folder / "report.txt"};
                  all.insert(all.end(), args.begin(), args.end());
                  return all;
              }()),
              0);
    EXPECT_EQ(talvtest::ReadText(scene.folder / "report.txt"), "");
}

TEST(BandmathJobTest, ComputeIsRefusedWithoutItsValues)
{
    BandmathScene scene;
    struct Case {
        const char* name;
        std::string path;
        std::string description;
        bool bind;
        const char* message;
    };
    const std::string path = scene.folder / "out.he5";
    const Case cases[] = {
        {"no output path", "", "Bandmath", true, "Input result band name"},
        {"no description", path, "", true, "Input result band description"},
        {"no bound image", path, "Bandmath", false, "First, select target data image."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JobRun run = RunJob(scene, "<A>+<B>", c.path, c.description, c.bind);
        EXPECT_FALSE(run.accepted);
        EXPECT_EQ(run.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(run.output, nullptr);
        EXPECT_FALSE(talvtest::Exists(path));
    }
}

TEST(BandmathJobTest, ValidateRefusesInOrder)
{
    BandmathScene scene;
    WvUIDlgBandmath dialog(&scene.headers, scene.folder.Path().c_str());
    const QString path = QString::fromStdString(scene.folder / "out.he5");
    struct Case {
        const char* name;
        QString path, description;
        int bound;  // the variable bound to an image; -1 for none
        QString message;
    };
    const Case cases[] = {
        {"accepted", path, "Bandmath", 0, ""},
        {"only the last variable bound", path, "Bandmath", WvDlgEditExpression::kVariables - 1, ""},
        {"no output path", "", "Bandmath", 0, "Input result band name"},
        {"no description", path, "", 0, "Input result band description"},
        {"the path before the description", "", "", -1, "Input result band name"},
        {"no bound image", path, "Bandmath", -1, "First, select target data image."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WvBandmathData data{c.path, c.description, "<A>+1", {}};
        if (c.bound >= 0)
            data.bindings[c.bound] = scene.Item(0, 0);
        EXPECT_EQ(dialog.Validate(data), c.message);
    }
    // The values the dialog opens with, as its controls show them.
    const WvBandmathData start = dialog.GetData();
    EXPECT_EQ(start.outputPath, QString::fromStdString(scene.folder / "ARDE_VEXA_Bandmath.he5"));
    EXPECT_EQ(start.description, "Bandmath");
    EXPECT_EQ(dialog.Validate(start), "First, select target data image.");
}

// The output is never a file the run reads, however it is spelled, nor a
// file open in the program; nothing is computed then.
TEST(BandmathJobTest, TheOutputIsNeverAnInputNorAnOpenFile)
{
    BandmathScene scene;
    const std::string bytes = talvtest::ReadText(scene.source);
    const fs::path source(scene.source);
    fs::create_symlink(source, scene.folder / "link.he5");
    fs::create_hard_link(source, scene.folder / "hard.he5");
    const std::string input = "The output file is one of the input files\n";
    struct Case {
        const char* what;
        std::string path;
        std::string message;  // the start of the refusal
    };
    const Case cases[] = {
        {"typed", scene.source, input},
        {"./", (source.parent_path() / "." / source.filename()).string(), input},
        {"../", (source.parent_path() / ".." / source.parent_path().filename() / source.filename()).string(), input},
        {"symbolic link", scene.folder / "link.he5", input},
        {"hard link", scene.folder / "hard.he5", input},
        {"another opened file", scene.other, scene.other + " is open; close it first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JobRun run = RunJob(scene, "<A>+<B>", c.path, "Bandmath", true, {}, true);
        EXPECT_FALSE(run.accepted);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_EQ(run.messages[0].rfind(c.message, 0), 0u) << run.messages[0];
        EXPECT_EQ(run.output, nullptr);
        EXPECT_EQ(talvtest::ReadText(scene.source), bytes);
    }
    EXPECT_EQ(talvtest::Listing(scene.folder.Path()),
              (std::vector<std::string>{source.filename().string(), fs::path(scene.other).filename().string(),
                                        "hard.he5", "link.he5"}));
}

// A file of that name, typed or the result of an earlier run, is replaced
// only after Yes; once the result is open in the program it is refused.
TEST(BandmathJobTest, AnExistingOutputIsAskedAboutOnce)
{
    BandmathScene scene;
    const std::string typed = scene.folder / "old.he5";
    talvtest::WriteText(typed, "old");
    const std::string question = typed + " already exists.\nDo you want to replace it?";
    JobRun run = RunJob(scene, "<A>+<B>", typed);
    EXPECT_FALSE(run.accepted);
    EXPECT_EQ(run.messages, std::vector<std::string>{question});
    EXPECT_EQ(talvtest::ReadText(typed), "old");
    run = RunJob(scene, "<A>+<B>", typed, "Bandmath", true, {}, true);
    EXPECT_TRUE(run.accepted);
    EXPECT_EQ(run.messages, (std::vector<std::string>{question, "Process is completed."}));
    EXPECT_EQ(talvtest::ReadHead(typed, 4), "\x89HDF");

    // The proposed name twice: the first result is asked about, and kept on No.
    const std::string proposed = scene.folder / "ARDE_VEXA_Bandmath.he5";
    run = RunJob(scene, "<A>+<B>", proposed);
    ASSERT_TRUE(run.accepted);
    const std::string first = talvtest::ReadText(proposed);
    run = RunJob(scene, "<A>*<B>", proposed);
    EXPECT_FALSE(run.accepted);
    EXPECT_EQ(run.messages, std::vector<std::string>{proposed + " already exists.\nDo you want to replace it?"});
    EXPECT_EQ(talvtest::ReadText(proposed), first);
    // Taken into the program as the workbench takes it.
    run = RunJob(scene, "<A>+<B>", proposed, "Bandmath", true, {}, true);
    ASSERT_GE(scene.headers.AddHeader(run.output.release(), run.folder, run.name,
                                      static_cast<WvDataParmColorTable*>(nullptr)),
              0);
    run = RunJob(scene, "<A>*<B>", proposed, "Bandmath", true, {}, true);
    EXPECT_FALSE(run.accepted);
    EXPECT_EQ(run.messages, std::vector<std::string>{proposed + " is open; close it first."});
}

TEST(BandmathJobTest, AMissingFolderSaysWhyAndMakesNothing)
{
    BandmathScene scene;
    const JobRun run = RunJob(scene, "<A>+<B>", scene.folder / "no/such/out.he5");
    EXPECT_FALSE(run.accepted);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_NE(run.messages[0].find(": No such file or directory"), std::string::npos) << run.messages[0];
    EXPECT_FALSE(talvtest::Exists(scene.folder / "no"));
}

// Run on a small disk of its own (bandmath_tests_full_disk): the file the
// user agreed to replace stays byte for byte, no part of the new one is
// left, and the message says why.
TEST(BandmathJobTest, AFullDiskKeepsTheReplacedFileAndSaysWhy)
{
    const std::string disk = talvtest::SmallDisk();
    if (disk.empty())
        GTEST_SKIP() << "needs a small disk of its own";
    BandmathScene scene;
    const std::string old = disk + "/old.he5";
    talvtest::WriteText(old, "old result");
    talvtest::FillDisk(disk);
    const JobRun run = RunJob(scene, "<A>+<B>", old, "Bandmath", true, {}, true);
    EXPECT_FALSE(run.accepted);
    ASSERT_EQ(run.messages.size(), 2u);
    EXPECT_EQ(run.output, nullptr);
    talvtest::ExpectKeptOnFullDisk(disk, "old.he5", "old result", run.messages[1]);
}

TEST(BandmathJobTest, AFailedEvaluationWritesNothing)
{
    BandmathScene scene;
    const std::string path = scene.folder / "out.he5";
    // The bound file is gone by the time of the run: its values cannot be
    // loaded, so B is unbound for the evaluator.
    const JobRun run = RunJob(scene, "<A>+<B>", path, "Bandmath", true, [&] { std::remove(scene.source.c_str()); });
    EXPECT_FALSE(run.accepted);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_NE(run.messages[0].find("Error found on position"), std::string::npos) << run.messages[0];
    EXPECT_EQ(run.output, nullptr);
    EXPECT_FALSE(talvtest::Exists(path));
}

TEST(BandmathJobTest, AJobThatCannotStartSaysSoAndWritesNothing)
{
    BandmathScene scene;
    const std::string path = scene.folder / "out.he5";
    std::optional<talvtest::RefusedThreadStart> refused;
    const JobRun run = RunJob(scene, "<A>+<B>", path, "Bandmath", true, [&] { refused.emplace(); });
    EXPECT_EQ(refused->GetRefused(), 1);
    refused.reset();
    EXPECT_FALSE(run.accepted);
    EXPECT_EQ(run.messages, std::vector<std::string>{"Resource temporarily unavailable"});
    EXPECT_EQ(run.output, nullptr);
    EXPECT_FALSE(talvtest::Exists(path));
}

}  // namespace
