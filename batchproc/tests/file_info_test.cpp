// "File Information": a real product file's description in the property
// dialog under its name; an unreadable file shows nothing.
#include "WvBatchProcFileInfo.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvDataSet/WvDataSetL2.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>

#include <vector>

namespace {

class FileInfoTest : public talvtest::TempFolderTest {};

TEST_F(FileInfoTest, ShowsTheFilesDescriptionUnderItsName)
{
    const std::string path = Path("ARDE_VEXA_L2A_GA_20071018030000.he5");
    {
        WvDataSetL2 set(1, "");
        set.SetFileName(path.c_str());
        const int ids[] = {18};
        ASSERT_TRUE(set.CreateDataSet(4, 1, ids, 0, 0, 64, 48, nullptr, nullptr, nullptr));
        std::vector<float> values(64 * 48, 2.5f);
        ASSERT_TRUE(set.WriteProduct(18, nullptr, nullptr, values.data()));
    }

    WvObjectHDFMeta meta;
    ASSERT_TRUE(meta.ReadFileMeta(path.c_str()));
    QString title, text;
    const int shown = guitest::RunModal([&] { return ShowFileInformation(path.c_str()); },
                                        [&](QDialog* dialog) {
                                            title = dialog->windowTitle();
                                            text = dialog->findChild<QPlainTextEdit*>()->toPlainText();
                                            dialog->accept();
                                        });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(title.toStdString(), "File Information - ARDE_VEXA_L2A_GA_20071018030000.he5");
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(text.toStdString(), QString::fromStdString(meta.GetDataProperty().str()).toStdString());
}

TEST_F(FileInfoTest, AnUnreadableFileShowsNothing)
{
    const std::string text = Path("plain.he5");
    talvtest::WriteText(text, "not a product file\n");
    EXPECT_EQ(ShowFileInformation(text.c_str()), 0);
    EXPECT_EQ(ShowFileInformation(Path("missing.he5").c_str()), 0);
}

}  // namespace
