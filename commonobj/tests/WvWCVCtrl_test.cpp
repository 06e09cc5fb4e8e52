// The current-vector overlay's holder: reading files, replacing what it
// held, and what it says of them.
#include "WvCommonObj/WvWCVCtrl.h"

#include "TalvTest/TestSupport.h"

#include <platform/messagebox.h>

#include <gtest/gtest.h>

namespace {


// Writes its input with WvFileWCV itself, as text or binary according to form. A failed assertion
// ends only this helper, so the caller goes on and fails at its own read.
void WriteVectors(const std::string& path, int count, int form)
{
    WvFileWCV file;
    ASSERT_EQ(file.Create(path.c_str(), 1, form), 1);
    WvFileWCV::VectorList list;
    for (int i = 0; i < count; ++i) {
        auto* v = new WvDataWCV;
        v->SetOrigin(128.0f + 0.01f * i, 36.0f);
        v->SetTarget(128.1f + 0.01f * i, 36.1f);
        // Velocity grows by 0.1 per vector from 0, so the largest is 0.1 * (count - 1).
        v->SetVelocity(0.1f * i);
        list.AddTail(v);
    }
    ASSERT_EQ(file.Write(1, &list, "L2A_one.he5", "L2A_two.he5"), 1);
    ASSERT_EQ(file.Close(), 1);
    // The list holds plain pointers and writing does not take them over, so they are deleted here.
    while (!list.IsEmpty())
        delete list.RemoveHead();
}

// Collects message texts for as long as it lives and then puts the earlier handler back. The hook
// captures this, so the object must stay where it was constructed.
class Messages {
public:
    Messages()
    {
        m_old = platform::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
            texts.push_back(text);
            return IDOK;
        });
    }
    ~Messages() { platform::SetMessageBoxHook(m_old); }
    std::vector<std::string> texts;

private:
    platform::MessageBoxHandler m_old;
};

TEST(WvWCVCtrl, ANewHolderIsShownAndEmpty)
{
    WvWCVCtrl vectors;
    EXPECT_EQ(vectors.IsShow(), 1);
    EXPECT_EQ(vectors.GetWCVCount(), 0);
    EXPECT_EQ(vectors.GetDesc(), "");
}

TEST(WvWCVCtrl, ReadsBothFormsAndASecondFileReplacesTheFirst)
{
    talvtest::TempFolder folder;
    WriteVectors(folder.File("a.txt"), 120, WvFileWCV::kText);
    WriteVectors(folder.File("b.bin"), 7, WvFileWCV::kBinary);
    WvWCVCtrl vectors;
    ASSERT_TRUE(vectors.Read(folder.File("a.txt").c_str(), 0));
    EXPECT_EQ(vectors.GetWCVCount(), 120);
    // A text file's names keep their line ends, as the reader hands them on.
    EXPECT_EQ(vectors.GetDesc(), "Line Count = 120\r\nFile1 = L2A_one.he5\n\r\nFile2 = L2A_two.he5\n");
    ASSERT_TRUE(vectors.Read(folder.File("b.bin").c_str(), 1));
    // A count of 7, not 127, shows that the first file's vectors are gone. The maximum agrees: 0.1
    // * 6 = 0.6, where the 120 vectors before reached 11.9.
    EXPECT_EQ(vectors.GetWCVCount(), 7);
    EXPECT_NEAR(vectors.GetMaxVelocity(), 0.6f, 1e-6);
}

TEST(WvWCVCtrl, AMissingFileFailsQuietlyAnotherFileWithAMessage)
{
    talvtest::TempFolder folder;
    Messages messages;
    WvWCVCtrl vectors;
    EXPECT_FALSE(vectors.Read(folder.File("none.txt").c_str(), 0));
    EXPECT_TRUE(messages.texts.empty());
    talvtest::WriteText(folder.File("other.txt"), "not %s vectors\n");
    EXPECT_FALSE(vectors.Read(folder.File("other.txt").c_str(), 0));
    ASSERT_EQ(messages.texts.size(), 1u);
    // The message carries the file's path and nothing of its content.
    EXPECT_EQ(messages.texts[0], "Failed to reading. file=" + folder.File("other.txt"));
    EXPECT_EQ(vectors.GetWCVCount(), 0);
}

}  // namespace
