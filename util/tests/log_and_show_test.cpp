// The one "log and show" body: the tagged log line, then the box with the
// caption and type asked for, the text shown as it stands.
#include "WvUtil/WvLogAndShow.h"

#include "WvUtil/TALVLog.h"

#include "TalvTest/TestSupport.h"

#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Shown {
    std::string text;
    std::string caption;
    UINT type;
};

void Say(const char* tag, WvShownBox box, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Say(const char* tag, WvShownBox box, const char* format, ...)
{
    WVLOG_AND_SHOW_BODY(tag, box, format);
}

TEST(LogAndShow, LogsTheTextUnderItsTagThenShowsItInTheBoxAskedFor)
{
    struct Case {
        const char* tag;
        WvShownBox box;
        std::string caption;
        UINT type;
        bool afxLine;  // AfxMessageBox logs the text once more
    };
    const Case cases[] = {
        {"TALV", {"TALV Message", MB_OK | MB_ICONWARNING}, "TALV Message", MB_OK | MB_ICONWARNING, false},
        {"WvL2Generator", {"", MB_OK | MB_ICONERROR}, "", MB_OK | MB_ICONERROR, false},
        {"WvBatchProc", kAfxMessageBox, "", MB_OK | MB_ICONINFORMATION, true},
    };
    const talvtest::TempFolder logs;
    TALVLog::SetLogPath(logs.Path().c_str());
    const std::string pid = std::to_string(::getpid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        std::vector<Shown> shown;
        const platform::MessageBoxHandler previous =
            platform::SetMessageBoxHook([&shown](const std::string& text, const std::string& caption, UINT type) {
                shown.push_back({text, caption, type});
                return IDOK;
            });
        const std::string text = std::string("Cannot open /data/") + c.tag + "_100%s_%d.he5";
        Say(c.tag, c.box, "Cannot open %s", ("/data/" + std::string(c.tag) + "_100%s_%d.he5").c_str());
        platform::SetMessageBoxHook(previous);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, text);
        // A box without a caption is captioned with the program's name.
        EXPECT_EQ(shown[0].caption, c.caption.empty() ? std::string(program_invocation_short_name) : c.caption);
        EXPECT_EQ(shown[0].type, c.type);
        const std::string log = talvtest::FolderText(logs.Path());
        EXPECT_NE(log.find(std::string(c.tag) + "(" + pid + ")::" + text), std::string::npos) << log;
        EXPECT_EQ(log.find("WvUtil(" + pid + ")::AfxMessageBox " + text) != std::string::npos, c.afxLine) << log;
    }
    TALVLog::SetLogPath("");
}

}  // namespace
