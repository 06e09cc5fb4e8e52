#include "ProductFiles.h"

#include "TalvTest/TestSupport.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvDataSet/WvDataSetL2.h"

#include <platform/messagebox.h>

#include <gtest/gtest.h>


namespace {

// Catches what the object would show in a message box.
class MessageCatcher {
public:
    MessageCatcher()
    {
        m_previous = platform::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
            texts.push_back(text);
            return IDOK;
        });
    }
    ~MessageCatcher() { platform::SetMessageBoxHook(m_previous); }
    std::vector<std::string> texts;

private:
    platform::MessageBoxHandler m_previous;
};

class OpenedFile : public talvtest::TempFolderTest {
protected:
    std::string MakeL1B()
    {
        int code = -1;
        const std::string out = talvtest::RunProgram(
            {MAKE_SYNTHETIC_L1B, "--out", Dir().string(), "--start", "2700", "2800", "--size", "24", "16"}, &code);
        EXPECT_EQ(code, 0) << out;
        return Path("ARDE_VEXA_L1B_GA_20071018030000.he5");
    }
};

// What the object reads equals what h5py reads of the same file.
TEST_F(OpenedFile, ImagesSizesFillsTimesAndCentreEqualTheFile)
{
    const std::string l2a = Path("ARDE_VEXA_L2A_GA_20200601030000.he5");
    ASSERT_EQ(producttest::MakeL2A(l2a), "");
    for (const std::string& path : {MakeL1B(), l2a}) {
        SCOPED_TRACE(path);
        WvObjectHDFMeta meta;
        ASSERT_EQ(meta.ReadFileMeta(CString(path.c_str())), 1);
        EXPECT_EQ(meta.GetFilePath(), CString(Dir().string().c_str()));
        EXPECT_EQ(meta.GetFullPath(), CString(path.c_str()));

        int code = -1;
        const std::string ours = talvtest::RunProgram({OPENED_FILE_INFO, path}, &code);
        ASSERT_EQ(code, 0) << ours;
        std::string theirs;
        ASSERT_EQ(talvtest::RunPythonText(m_folder, talvtest::ReadText(META_CHECK), {path}, &theirs), 0);
        EXPECT_EQ(ours, theirs);

        for (int i = 0; i < meta.GetDataCount(); ++i)
            EXPECT_EQ(meta.GetDrawSpectral(i), 1);
        EXPECT_EQ(meta.GetDrawSpectral(-1), 0);
        EXPECT_EQ(meta.GetDrawSpectral(meta.GetDataCount()), 0);
        EXPECT_EQ(meta.GetDataPositionDraw(5, 7), meta.GetDataPosition(5, 7));
    }
}

TEST_F(OpenedFile, HeaderFieldsAndPixelConversions)
{
    WvObjectHDFMeta meta;
    ASSERT_EQ(meta.ReadFileMeta(CString(MakeL1B().c_str())), 1);
    EXPECT_EQ(meta.GetDataSetType(), 1);
    EXPECT_EQ(meta.GetImageStartInfo(), CString("2700, 2800"));
    EXPECT_EQ(meta.GetImageSize(), CString("24, 16"));
    CRect r(-1, -1, -1, -1);
    EXPECT_EQ(meta.GetRect(r), 0);
    EXPECT_EQ(r, CRect(2700, 2800, 2723, 2815));

    // A pixel to degrees and back lands on the same pixel.
    float lon = 0, lat = 0;
    int x = 10, y = 6;
    ASSERT_EQ(meta.ConvertPixel2Degree(lon, lat, x, y, 1), 1);
    int bx = -1, by = -1;
    ASSERT_EQ(meta.ConvertPixel2Degree(lon, lat, bx, by, 0), 1);
    EXPECT_EQ(bx, 10);
    EXPECT_EQ(by, 6);

    // Only the last scan time is converted when only it is asked for.
    CTime untouched(12345), last;
    ASSERT_EQ(meta.GetScanTime(nullptr, nullptr, &last), 1);
    EXPECT_EQ(untouched.GetTime(), 12345);
    EXPECT_NE(last.GetTime(), 0);
}

TEST_F(OpenedFile, WithoutADataSetEveryMemberIsSafe)
{
    WvObjectHDFMeta meta;
    talvtest::WriteText(Path("plain.he5"), "no product");
    EXPECT_EQ(meta.ReadFileMeta(CString(Dir().string().c_str()), "plain.he5"), 0);
    EXPECT_EQ(meta.GetDataSetObject(), nullptr);
    EXPECT_EQ(meta.GetDataCount(), 0);
    EXPECT_EQ(meta.GetFillValue(0), -999.0f);
    EXPECT_EQ(meta.GetDataSetTypeSub(), -1);
    EXPECT_EQ(meta.GetSceneTitle(), CString());
    EXPECT_EQ(meta.LoadDataImage(0, *std::make_unique<int>(0), nullptr, nullptr), nullptr);
    int x = 1, y = 1;
    float lon = 0, lat = 0;
    EXPECT_EQ(meta.ConvertPixel2Degree(lon, lat, x, y, 1), 0);
}

// A damaged product file is refused with the data set's own text, shown
// verbatim even when it looks like a format.
TEST_F(OpenedFile, DamagedFileIsRefusedWithItsMessage)
{
    const std::string path = Path("ARDE_VEXA_L2A_GA_20200601030000.he5");
    ASSERT_EQ(producttest::MakeL2A(path), "");
    const std::string damaged = Path("ARDE_VEXA_L2A_GA_%s%n%x.he5");
    std::string bytes = talvtest::ReadText(path);
    bytes.resize(bytes.size() / 3);
    talvtest::WriteText(damaged, bytes);

    MessageCatcher messages;
    WvObjectHDFMeta meta;
    WvDataSetL2* dataSet = new WvDataSetL2(WvDataSet::kModeRead, "");
    EXPECT_EQ(meta.ReadFileMeta(dataSet, CString(Dir().string().c_str()), "ARDE_VEXA_L2A_GA_%s%n%x.he5"), 0);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_FALSE(messages.texts[0].empty());
    EXPECT_EQ(messages.texts[0], std::string(dataSet->GetLastError().GetString()));
    EXPECT_EQ(meta.GetDataSetObject(), dataSet);  // still held, unopened
    EXPECT_EQ(meta.GetDataCount(), 0);
}

TEST_F(OpenedFile, TemporaryFileGoesWithTheObject)
{
    for (int temporary : {0, 1}) {
        const std::string path = Path("ARDE_VEXA_L2A_GA_20200601030000.he5");
        ASSERT_EQ(producttest::MakeL2A(path), "");
        {
            WvObjectHDFMeta meta;
            ASSERT_EQ(meta.ReadFileMeta(CString(path.c_str())), 1);
            meta.SetTempFile(temporary);
        }
        EXPECT_EQ(talvtest::Exists(path), temporary == 0) << temporary;
    }
}

// A temporary result saved under a new name: the object reads it there.
TEST_F(OpenedFile, RenameMovesTheFileAndReadsItThere)
{
    const std::string from = Path("ARDE_VEXA_L2A_GA_20200601030000.he5");
    ASSERT_EQ(producttest::MakeL2A(from), "");
    std::filesystem::create_directory(Dir() / "saved");
    const CString saved((Dir() / "saved").string().c_str());
    // An older file of the same name is replaced.
    talvtest::WriteText((Dir() / "saved" / "result.he5").string(), "old");

    WvObjectHDFMeta meta;
    ASSERT_EQ(meta.ReadFileMeta(CString(from.c_str())), 1);
    const std::string size = talvtest::ReadText(from);
    meta.SetTempFile(1);
    ASSERT_EQ(meta.RenameFile(saved, "result.he5"), 1);
    EXPECT_FALSE(talvtest::Exists(from));
    EXPECT_EQ(meta.GetFullPath(), saved + "/result.he5");
    EXPECT_EQ(talvtest::ReadText((Dir() / "saved" / "result.he5").string()), size);
    EXPECT_EQ(meta.GetDataCount(), 2);
    EXPECT_NE(meta.LoadDataImage(0, *std::make_unique<int>(0), nullptr, nullptr), nullptr);
    meta.UnLoadDataImage(0);

    // Onto itself: the file keeps every byte and stays readable.
    ASSERT_EQ(meta.RenameFile(saved, "result.he5"), 1);
    EXPECT_EQ(talvtest::ReadText((Dir() / "saved" / "result.he5").string()), size);
    EXPECT_EQ(meta.GetDataCount(), 2);
}

TEST_F(OpenedFile, FailedRenameKeepsTheOldFileOpen)
{
    const std::string from = Path("ARDE_VEXA_L2A_GA_20200601030000.he5");
    ASSERT_EQ(producttest::MakeL2A(from), "");
    WvObjectHDFMeta meta;
    ASSERT_EQ(meta.ReadFileMeta(CString(from.c_str())), 1);
    EXPECT_EQ(meta.RenameFile(CString(Path("missing").c_str()), "result.he5"), 0);
    EXPECT_TRUE(talvtest::Exists(from));
    EXPECT_EQ(meta.GetFullPath(), CString(from.c_str()));
    EXPECT_EQ(meta.GetDataCount(), 2);
}

// A copy that cannot be reopened (no product file any more) is no success,
// yet the file is at its new place: the object stays there and says why it
// could not read it, for its caller to tell the user once. Its own box
// would come from the thread that moves.
TEST_F(OpenedFile, RenameFailsWhenTheMovedFileCannotBeRead)
{
    const std::string from = Path("ARDE_VEXA_L2A_GA_20200601030000.he5");
    ASSERT_EQ(producttest::MakeL2A(from), "");
    MessageCatcher messages;
    WvObjectHDFMeta meta;
    ASSERT_EQ(meta.ReadFileMeta(CString(from.c_str())), 1);
    EXPECT_TRUE(meta.GetReopenFailure().IsEmpty());
    std::string bytes = talvtest::ReadText(from);
    talvtest::WriteText(from, bytes.substr(0, 100));
    EXPECT_EQ(meta.RenameFile(CString(Dir().string().c_str()), "moved.he5"), 0);
    EXPECT_FALSE(meta.GetReopenFailure().IsEmpty());
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(meta.GetFullPath(), CString(Path("moved.he5").c_str()));
    EXPECT_EQ(talvtest::ReadText(Path("moved.he5")), bytes.substr(0, 100));
    // A later move that fails before its copy has no reopen to tell.
    EXPECT_EQ(meta.RenameFile(CString(Path("missing").c_str()), "result.he5"), 0);
    EXPECT_TRUE(meta.GetReopenFailure().IsEmpty());
}

}  // namespace
