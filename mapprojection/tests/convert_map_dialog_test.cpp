// The map-projection dialog: its checks as a table, its enable rules, a
// conversion from Generate to IDOK with the output's name taken atomically
// in the user's own folder, and a failed one that says why.
#include "ConvertScene.h"

#include "WvConvertMapProjection/WvUIDlgConvertMap.h"

#include "WvDataSet/WvDataSet.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/RefusedThreadStart.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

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
    const Case cases[] = {
        {"accepted", "out", "d", 0, 60, 30, ""},
        {"no name", "", "d", 0, 60, 30, "Insert output DataSet name"},
        {"a path, not a name", "../out", "d", 0, 60, 30, "The output DataSet name must be a file name."},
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
    EXPECT_EQ(dialog.findChild<QSpinBox*>("idc_10013")->value(), ConvertScene::kWidth / 2);
    EXPECT_EQ(dialog.findChild<QSpinBox*>("idc_10014")->value(), ConvertScene::kHeight / 2);
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("idc_10019")->value(), 60.0);
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("idc_10021")->value(), 30.0);
    auto* parallel = dialog.findChild<QDoubleSpinBox*>("idc_10019");
    auto* spacing = dialog.findChild<QDoubleSpinBox*>("idc_10016");
    EXPECT_TRUE(parallel->isEnabled());
    EXPECT_FALSE(spacing->isEnabled());
    for (int row : {1, 2, 3}) {
        combo->setCurrentIndex(row);
        EXPECT_FALSE(parallel->isEnabled()) << row;
    }
    combo->setCurrentIndex(0);
    EXPECT_TRUE(parallel->isEnabled());
    dialog.findChild<QCheckBox*>("idc_10015")->setChecked(true);
    EXPECT_TRUE(spacing->isEnabled());
}

struct Generated {
    bool accepted = false;
    std::vector<std::string> messages;
    std::unique_ptr<WvDataSet> output;
    std::string path;
};

// refuseStart: the conversion's thread is refused, so its job cannot start.
Generated Generate(ConvertScene& scene, const std::string& folder, const char* name, bool refuseStart = false)
{
    guitest::MessageBoxRecorder recorder;
    Generated g;
    WvUIDlgConvertMap dialog(scene.Header(), nullptr, folder.c_str());
    dialog.show();
    dialog.findChild<QLineEdit*>("idc_10004")->setText(name);
    dialog.findChild<QLineEdit*>("idc_10006")->setText("converted");
    dialog.findChild<QComboBox*>("idc_10007")->setCurrentIndex(2);
    dialog.findChild<QCheckBox*>("idc_10015")->setChecked(true);
    dialog.findChild<QDoubleSpinBox*>("idc_10017")->setValue(2.5);
    std::optional<talvtest::RefusedThreadStart> refused;
    if (refuseStart)
        refused.emplace();
    dialog.findChild<QPushButton*>("idc_10022")->click();
    if (refused) {
        EXPECT_EQ(refused->GetRefused(), 1);
    }
    refused.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.texts().empty(); }, 20000));
    QTest::qWait(20);
    g.accepted = dialog.result() == QDialog::Accepted;
    g.messages = recorder.texts();
    g.output.reset(dialog.GetOutputDataSet());
    g.path = dialog.GetFilePath().GetString();
    float lon = 0, lat = 0;
    dialog.GetGrid(lon, lat);
    EXPECT_EQ(lon, 2.5f);
    EXPECT_EQ(dialog.IsShowGraticule(), 1);
    return g;
}

TEST(ConvertMapDialogTest, GenerateWritesBesideATakenNameAndEnds)
{
    ConvertScene scene;
    talvtest::TempFolder out;
    talvtest::WriteText(out / "mercator.he5", "someone else's");
    const Generated g = Generate(scene, out.Path(), "mercator");
    EXPECT_TRUE(g.accepted);
    EXPECT_EQ(g.messages, std::vector<std::string>{"OK. Processing is completed."});
    EXPECT_EQ(g.path, out / "mercator[1].he5");
    EXPECT_EQ(talvtest::ReadText(out / "mercator.he5"), "someone else's");
    ASSERT_NE(g.output, nullptr);
    ASSERT_TRUE(g.output->OpenDataSet(g.path.c_str(), 0)) << g.output->GetLastError().GetString();
    EXPECT_EQ(g.output->GetProjID(), 5);
}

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
    std::remove(scene.source.c_str());  // the opened file is gone
    const Generated g = Generate(scene, out.Path(), "lost");
    EXPECT_FALSE(g.accepted);
    ASSERT_EQ(g.messages.size(), 1u);
    EXPECT_EQ(g.messages[0].rfind("Failed convert map projection\r\n", 0), 0u) << g.messages[0];
    EXPECT_NE(g.messages[0].find("[Convert Map Projection]"), std::string::npos) << "the job's own reason";
    EXPECT_EQ(g.output, nullptr);
    EXPECT_FALSE(talvtest::Exists(out / "lost.he5"));
}

TEST(ConvertMapDialogTest, AConversionThatCannotStartSaysSoAndLeavesNoFile)
{
    ConvertScene scene;
    talvtest::TempFolder out;
    const Generated g = Generate(scene, out.Path(), "unstarted", true);
    EXPECT_FALSE(g.accepted);
    EXPECT_EQ(g.messages.size(), 1u);
    EXPECT_EQ(g.output, nullptr);
    EXPECT_FALSE(talvtest::Exists(out / "unstarted.he5")) << "the name taken for it is given back";
}

TEST(ConvertMapDialogTest, TheUsersOwnFolderIsPrivate)
{
    talvtest::TempFolder tmp;
    talvtest::ScopedEnv env("TMPDIR", tmp.Path());
    const CString folder = WvUIDlgConvertMap::UserTempFolder();
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(folder.Left(static_cast<int>(tmp.Path().size()) + 6).GetString(), tmp.Path() + "/talv-");
    EXPECT_EQ(talvtest::FileMode(folder.GetString()) & 0777, 0700u);
    EXPECT_EQ(WvUIDlgConvertMap::UserTempFolder(), folder) << "one folder for the process";
}

}  // namespace
