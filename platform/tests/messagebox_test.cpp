/*
 * Drives platform::MessageBox through the three places an answer can come from: a hook, then a
 * presenter, and with neither of them a line on stderr plus the default button. Hook and presenter
 * are set for the whole process, so the fixture empties both before and after each test. The
 * headless output is caught by pointing descriptor 2 at a temporary file while a callable runs,
 * then compared whole. Separate tests check the button list of a type word and calls from several
 * threads at once.
 */
#include "platform/messagebox.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Owns copies of what a handler was given: the handlers receive references, while the tests read
// the values after the call has returned.
struct Shown {
    std::string text, caption;
    UINT type;
};

// Clears hook and presenter around each test.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetMessageBoxHook({});
        platform::SetMessageBoxPresenter({});
    }
    // The handlers installed by the tests capture locals by reference, so one left behind would
    // point into a finished test body.
    void TearDown() override { SetUp(); }
};

// Runs fn with stderr going to a file, and gives back what it wrote.
template <typename Fn>
std::string CaptureStderr(Fn fn)
{
    talvtest::TempFolder dir;
    const std::string path = dir / "stderr";
    // Text still buffered from before must reach the old stream, not the file.
    std::fflush(stderr);
    // Keeps the real stderr open under another number; the dup2 below closes descriptor 2 before
    // reusing it.
    const int saved = dup(2);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    // Descriptor 2 still holds the file open, so the extra number can go.
    close(file);
    fn();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return talvtest::ReadText(path);
}

}  // namespace

TEST_F(MessageBoxTest, HeadlessWritesToStderrAndGivesTheDefaultAnswer)
{
    // The default-button bits choose by position: MB_OKCANCEL offers IDOK, IDCANCEL, so
    // MB_DEFBUTTON2 answers IDCANCEL.
    struct Case {
        UINT type;
        int answer;
    } cases[] {
        {MB_OK | MB_ICONINFORMATION, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONWARNING, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},  // no third button: the first
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL | MB_ICONERROR, IDRETRY},
    };
    for (const Case& c : cases) {
        int answer = 0;
        const std::string written = CaptureStderr([&] { answer = platform::MessageBox("Disk full\n100%", "WvL2Generator", c.type); });
        EXPECT_EQ(answer, c.answer) << c.type;
        EXPECT_EQ(written, "WvL2Generator: Disk full\n100%\n");
    }
    // Without a caption the name of the running program stands in front of the text.
    EXPECT_EQ(CaptureStderr([] { platform::MessageBox("no caption"); }), "platform_sys_tests: no caption\n");
}

TEST_F(MessageBoxTest, HookSeesEveryBoxAndPicksTheAnswerBeforeThePresenter)
{
    std::vector<Shown> hooked;
    std::vector<Shown> presented;
    platform::SetMessageBoxPresenter([&](const std::string& text, const std::string& caption, UINT type) {
        presented.push_back({text, caption, type});
        return IDOK;
    });
    const platform::MessageBoxHandler hook = [&](const std::string& text, const std::string& caption, UINT type) {
        hooked.push_back({text, caption, type});
        return IDNO;
    };
    EXPECT_FALSE(platform::SetMessageBoxHook(hook));

    std::string written = CaptureStderr([] {
        // IDNO can only come from the hook: the presenter would say IDOK, and the default button
        // of this type is IDYES.
        EXPECT_EQ(platform::MessageBox("Delete 3 files?", "TALV", MB_YESNO | MB_ICONQUESTION), IDNO);
    });
    EXPECT_EQ(written, "");
    ASSERT_EQ(hooked.size(), 1u);
    EXPECT_EQ(hooked[0].text, "Delete 3 files?");
    EXPECT_EQ(hooked[0].caption, "TALV");
    EXPECT_EQ(hooked[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_TRUE(presented.empty());

    EXPECT_TRUE(platform::SetMessageBoxHook({}));  // gives back the hook it removes
    EXPECT_EQ(platform::MessageBox("%s %n", "TALV"), IDOK);
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].text, "%s %n");  // text, never a format
}

TEST_F(MessageBoxTest, ButtonsOfEachType)
{
    EXPECT_EQ(platform::MessageBoxButtons(MB_OK | MB_ICONERROR), std::vector<int> {IDOK});
    EXPECT_EQ(platform::MessageBoxButtons(MB_YESNOCANCEL), (std::vector<int> {IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(platform::MessageBoxButtons(MB_OKCANCEL | MB_DEFBUTTON2), (std::vector<int> {IDOK, IDCANCEL}));
}

TEST_F(MessageBoxTest, ThreadsMayShowBoxesAtOnce)
{
    std::atomic<int> shown = 0;
    // The hook runs on the calling threads at the same time, hence the atomic counter; 8 threads
    // with 500 boxes each make 4000.
    platform::SetMessageBoxHook([&](const std::string&, const std::string&, UINT) {
        ++shown;
        return IDOK;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i)
                platform::MessageBox("progress", "worker");
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shown, 4000);
}
