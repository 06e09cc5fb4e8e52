// The map-projection dialog: its checks as a table, its enable rules, a
// conversion from Generate to IDOK with the output's name taken atomically
// in the user's own folder, and a failed one that says why.
#include "ConvertScene.h"

#include "WvConvertMapProjection/WvUIDlgConvertMap.h"

#include "WvDataSet/WvDataSet.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/RefusedThreadStart.h"
#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

// Calls Validate directly with filled-in data, so the widgets' own values play no part and one
// dialog can serve every row.
TEST(ConvertMapDialogTest, ValidateRefusesInOrder)
{
    ConvertScene scene;
    WvUIDlgConvertMap dialog(scene.Header(), nullptr, scene.folder.Path().c_str());
    const QString latitude =
        "The \"Latitude of intersection 1\" value must be larger than the \"Latitude of intersection 2\" value.";
    struct Case {
        const char* name;
        QString output, description;
        int projection;
        double parallel1, parallel2;
        QString message;
    };
    // An empty message means accepted. Each refused row breaks one rule only, so its message shows
    // which check caught it. The last row pins the limit: parallels of 45 and 45 pass, and only a
    // first one smaller than the second is refused. The name check leaves a path such as "../out"
    // alone.
    const Case cases[] = {
        {"accepted", "out", "d", 0, 60, 30, ""},
        {"no name", "", "d", 0, 60, 30, "Insert output DataSet name"},
        {"a path", "../out", "d", 0, 60, 30, ""},
        {"no description", "out", "", 0, 60, 30, "Insert output DataSet description"},
        {"parallels the wrong way", "out", "d", 0, 30, 60, latitude},
        {"also for UTM", "out", "d", 1, 30, 60, latitude},
        {"equal parallels", "out", "d", 0, 45, 45, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WvConvertMapData data;
        data.outputName = c.output;
        data.outputDescription = c.description;
        data.projection = c.projection;
        data.parallel1 = c.parallel1;
        data.parallel2 = c.parallel2;
        EXPECT_EQ(dialog.Validate(data), c.message);
    }
}

// The controls are found by their object names, so renaming one in the dialog makes findChild
// return null here and the test crash rather than fail an expectation.
TEST(ConvertMapDialogTest, StartValuesAndEnableRules)
{
    ConvertScene scene;
    WvUIDlgConvertMap dialog(scene.Header(), nullptr, scene.folder.Path().c_str());
    EXPECT_EQ(dialog.windowTitle(), "Convert Map Projection");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_10001")->text(), "ARDE_VEXA_L2A_GA_20071018030000.he5");
    auto* combo = dialog.findChild<QComboBox*>("idc_10007");
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), "Lambert");
    EXPECT_EQ(combo->itemText(3), "Orthographic");
    // Both fields start at half the scene's size, 96 / 2 = 48 and 80 / 2 = 40.
    EXPECT_EQ(dialog.findChild<QSpinBox*>("idc_10013")->value(), ConvertScene::kWidth / 2);
    EXPECT_EQ(dialog.findChild<QSpinBox*>("idc_10014")->value(), ConvertScene::kHeight / 2);
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("idc_10019")->value(), 60.0);
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("idc_10021")->value(), 30.0);
    auto* parallel = dialog.findChild<QDoubleSpinBox*>("idc_10019");
    auto* spacing = dialog.findChild<QDoubleSpinBox*>("idc_10016");
    EXPECT_TRUE(parallel->isEnabled());
    EXPECT_FALSE(spacing->isEnabled());
    // Only row 0, Lambert, uses the parallels. Going through the other rows and back to 0 shows
    // that the field is enabled again too, not just disabled once.
    for (int row : {1, 2, 3}) {
        combo->setCurrentIndex(row);
        EXPECT_FALSE(parallel->isEnabled()) << row;
    }
    combo->setCurrentIndex(0);
    EXPECT_TRUE(parallel->isEnabled());
    // The spacing field follows this check box; it was disabled above while the box was still
    // clear.
    dialog.findChild<QCheckBox*>("idc_10015")->setChecked(true);
    EXPECT_TRUE(spacing->isEnabled());
}

// What is left of a run once its dialog is gone: Generate destroys the dialog on return, so the
// results are copied or handed over to this struct.
struct Generated {
    bool accepted = false;
    std::vector<std::string> messages;
    std::unique_ptr<WvDataSet> output;
    std::string path;
};

// refuseStart: the conversion's thread is refused, so its job cannot start.
// boxes: the boxes shown before the conversion has ended.
Generated Generate(ConvertScene& scene, const std::string& folder, const char* name, bool refuseStart = false,
                   size_t boxes = 1)
{
    // Set up before the dialog exists, so that the boxes of the whole run are recorded and none
    // waits for a real user.
    guitest::MessageBoxRecorder recorder;
    Generated g;
    WvUIDlgConvertMap dialog(scene.Header(), nullptr, folder.c_str());
    dialog.show();
    dialog.findChild<QLineEdit*>("idc_10004")->setText(name);
    dialog.findChild<QLineEdit*>("idc_10006")->setText("converted");
    // Row 2 is Mercator, which the caller can recognise in the written file as projection id 5.
    dialog.findChild<QComboBox*>("idc_10007")->setCurrentIndex(2);
    dialog.findChild<QCheckBox*>("idc_10015")->setChecked(true);
    // 2.5 has an exact float form, so the comparison with 2.5f after the run needs no tolerance.
    dialog.findChild<QDoubleSpinBox*>("idc_10017")->setValue(2.5);
    std::optional<talvtest::RefusedThreadStart> refused;
    // The refusal covers the click alone. Made any earlier it could hit a thread of the dialog's
    // setup, and it is lifted before the event loop runs again below.
    if (refuseStart)
        refused.emplace();
    dialog.findChild<QPushButton*>("idc_10022")->click();
    if (refused) {
        // Exactly one refused start shows that the conversion did ask for a thread, so the failure
        // seen afterwards comes from the refusal.
        EXPECT_EQ(refused->GetRefused(), 1);
    }
    refused.reset();
    // The conversion runs on its own thread while qWaitFor keeps handling events, which the dialog
    // needs to learn of its end. A free name gives one box, a taken name two: the question and
    // then the result.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.texts().size() >= boxes; }, 20000));
    // The dialog closes just after its completion box, however busy the machine.
    const bool completed = !recorder.texts().empty() && recorder.texts().back().rfind("OK. Processing", 0) == 0;
    // The result of this wait is dropped because the failing runs rightly never reach Accepted.
    // They wait only 20 ms, while a completed run may take up to 20 s to close its dialog.
    static_cast<void>(QTest::qWaitFor([&] { return dialog.result() == QDialog::Accepted; }, completed ? 20000 : 20));
    g.accepted = dialog.result() == QDialog::Accepted;
    g.messages = recorder.texts();
    // The data set passes to the caller here and is freed with the Generated; after a failed run
    // the pointer is null.
    g.output.reset(dialog.GetOutputDataSet());
    g.path = dialog.GetFilePath().GetString();
    float lon = 0, lat = 0;
    // The grid settings are read back after failed runs as well, since they come from what was
    // typed and not from the conversion.
    dialog.GetGrid(lon, lat);
    EXPECT_EQ(lon, 2.5f);
    EXPECT_EQ(dialog.IsShowGraticule(), 1);
    return g;
}

// A taken name: the user is asked, and by default ("No") the file goes
// beside it under the next free name, which the completion box names.
TEST(ConvertMapDialogTest, GenerateAsksThenWritesBesideATakenNameAndEnds)
{
    ConvertScene scene;
    talvtest::TempFolder out;
    talvtest::WriteText(out / "mercator.he5", "someone else's");
    // The count of 2 makes Generate wait past the question about the taken name. With 1 it would
    // stop at that box and read the results too early.
    const Generated g = Generate(scene, out.Path(), "mercator", false, 2);
    EXPECT_TRUE(g.accepted);
    EXPECT_EQ(g.path, out / "mercator[1].he5");
    ASSERT_EQ(g.messages.size(), 2u);
    // rfind with position 0 tests for a prefix, so the rest of the question's wording stays free
    // to change.
    EXPECT_EQ(g.messages[0].rfind(out / "mercator.he5" + " already exists.", 0), 0u) << g.messages[0];
    EXPECT_EQ(g.messages[1], "OK. Processing is completed.\n" + g.path);
    EXPECT_EQ(talvtest::ReadText(out / "mercator.he5"), "someone else's");
    ASSERT_NE(g.output, nullptr);
    // The returned data set opens the file by its path, so the check covers what is on disk after
    // the dialog has gone.
    ASSERT_TRUE(g.output->OpenDataSet(g.path.c_str(), 0)) << g.output->GetLastError().GetString();
    EXPECT_EQ(g.output->GetProjID(), 5);
}

// The Output field takes a path (relative to the output folder or not);
// "Yes" replaces a file, keeping its mode; a new file gets the umask's
// mode like every product; the completion box says where it went.
TEST(ConvertMapDialogTest, TheOutputIsAPathReplacedOnlyWhenTheUserSaysSo)
{
    ConvertScene scene;
    talvtest::TempFolder out;
    std::filesystem::create_directory(out / "sub");
    talvtest::WriteText(out / "sub/kept.he5", "old");
    ::chmod((out / "sub/kept.he5").c_str(), 0640);
    // A fixed umask makes the expected mode of a new file certain: 0666 without 022 is 0644. The
    // replaced file was given 0640, a mode this umask would not produce, so finding it again
    // proves that it was kept.
    const mode_t umask = ::umask(022);
    struct Case {
        const char* typed;
        int answer;
        std::string path;
        unsigned mode;
    };
    const Case cases[] = {
        {"sub/new", IDYES, out / "sub/new.he5", 0644},
        {"", IDYES, out / "sub/abs.he5", 0644},
        {"sub/kept.he5", IDYES, out / "sub/kept.he5", 0640},
    };
    for (const Case& c : cases) {
        // An empty typed text stands for the case's full path, which is only known at run time.
        // The cases thus cover a relative name without extension, an absolute path and an existing
        // file.
        const std::string typed = *c.typed ? std::string(c.typed) : c.path;
        SCOPED_TRACE(typed);
        std::vector<std::string> texts;
        const platform::MessageBoxHandler previous =
            platform::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT type) {
                texts.push_back(text);
                // A box with just an OK button gets IDOK; a question gets the case's answer. The
                // mask leaves only the button kind, since type also carries icon and
                // default-button bits.
                return (type & MB_TYPEMASK) == MB_OK ? IDOK : c.answer;
            });
        WvUIDlgConvertMap dialog(scene.Header(), nullptr, out.Path().c_str());
        dialog.show();
        dialog.findChild<QLineEdit*>("idc_10004")->setText(QString::fromStdString(typed));
        dialog.findChild<QLineEdit*>("idc_10006")->setText("converted");
        dialog.findChild<QPushButton*>("idc_10022")->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.result() == QDialog::Accepted; }, 20000));
        // The hook refers to this pass's texts and case, so it is taken out before the ASSERT
        // lines below, which can leave the test early.
        platform::SetMessageBoxHook(previous);
        std::unique_ptr<WvDataSet> output(dialog.GetOutputDataSet());
        EXPECT_EQ(dialog.GetFilePath().GetString(), c.path);
        ASSERT_FALSE(texts.empty());
        // The last box is compared because replacing kept.he5 asks a question first, while the
        // other two cases show no such box.
        EXPECT_EQ(texts.back(), "OK. Processing is completed.\n" + c.path);
        EXPECT_EQ(talvtest::FileMode(c.path) & 0777, c.mode);
        ASSERT_NE(output, nullptr);
        EXPECT_TRUE(output->OpenDataSet(c.path.c_str(), 0)) << output->GetLastError().GetString();
    }
    ::umask(umask);
}

// The extension is recognised whatever its case and written in lower case: "typed.HE5" becomes
// typed.he5, not typed.HE5.he5.
TEST(ConvertMapDialogTest, ANameTypedWithItsExtensionGetsItOnce)
{
    ConvertScene scene;
    talvtest::TempFolder out;
    const Generated g = Generate(scene, out.Path(), "typed.HE5");
    EXPECT_TRUE(g.accepted);
    EXPECT_EQ(g.path, out / "typed.he5");
    EXPECT_FALSE(talvtest::Exists(out / "typed.HE5.he5"));
}

TEST(ConvertMapDialogTest, AFailedConversionSaysWhyAndLeavesNoFile)
{
    ConvertScene scene;
    talvtest::TempFolder out;
    // The header was already read when the scene was built, so the dialog still opens normally and
    // the failure comes only when the job needs the source file.
    std::remove(scene.source.c_str());  // the opened file is gone
    const Generated g = Generate(scene, out.Path(), "lost");
    EXPECT_FALSE(g.accepted);
    ASSERT_EQ(g.messages.size(), 1u);
    // The box starts with the dialog's fixed heading and goes on with the text the job reported,
    // so both parts are looked for separately.
    EXPECT_EQ(g.messages[0].rfind("Failed convert map projection\r\n", 0), 0u) << g.messages[0];
    EXPECT_NE(g.messages[0].find("[Convert Map Projection]"), std::string::npos) << "the job's own reason";
    EXPECT_EQ(g.output, nullptr);
    EXPECT_FALSE(talvtest::Exists(out / "lost.he5"));
}

TEST(ConvertMapDialogTest, AConversionThatCannotStartSaysSoAndLeavesNoFile)
{
    ConvertScene scene;
    talvtest::TempFolder out;
    // The job never runs here, so the cleanup of the output name has to come from the side that
    // tried to start it.
    const Generated g = Generate(scene, out.Path(), "unstarted", true);
    EXPECT_FALSE(g.accepted);
    EXPECT_EQ(g.messages.size(), 1u);
    EXPECT_EQ(g.output, nullptr);
    EXPECT_FALSE(talvtest::Exists(out / "unstarted.he5")) << "the name taken for it is given back";
}

TEST(ConvertMapDialogTest, TheUsersOwnFolderIsPrivate)
{
    talvtest::TempFolder tmp;
    // TMPDIR points into the test's own folder, so nothing is created in the real temporary
    // directory and the expected prefix is known.
    talvtest::ScopedEnv env("TMPDIR", tmp.Path());
    const CString folder = WvUIDlgConvertMap::UserTempFolder();
    ASSERT_FALSE(folder.IsEmpty());
    // The 6 is the length of "/talv-"; what follows it in the folder's name is left open.
    EXPECT_EQ(folder.Left(static_cast<int>(tmp.Path().size()) + 6).GetString(), tmp.Path() + "/talv-");
    // Mode 0700 gives access to the owner alone, which keeps other users of a shared temporary
    // directory out of the output.
    EXPECT_EQ(talvtest::FileMode(folder.GetString()) & 0777, 0700u);
    EXPECT_EQ(WvUIDlgConvertMap::UserTempFolder(), folder) << "one folder for the process";
}

}  // namespace
