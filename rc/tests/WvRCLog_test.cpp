/*
 * Checks where WvRCPrintLog sends a line: to the window given to WvRCInit, or to the daily log
 * when there is none or it cannot take the line. HostWindow plays the host, queueing posted lines
 * and freeing them on its own thread. Tests detach it with WvRCInit(nullptr, 0) before it is
 * destroyed, since the log holds only a pointer to it.
 */
#include "TalvTest/TestSupport.h"
#include "WvRC/WvRC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A host window as a program would have one: a message queue drained by
// the window's own thread, which takes each line and frees it.
class HostWindow : public WvRCLogWindow {
public:
    HostWindow() : m_thread([this] { Loop(); }) {}
    ~HostWindow() override
    {
        {
            std::lock_guard lock(m_mutex);
            // Set under the lock, so that the thread cannot check the flag, miss the change and
            // then sleep through the notification.
            m_quit = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    bool IsWindow() const override { return m_alive.load(); }
    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (m_retired.load())
            ++m_callsAfterRetired;
        // A refused line is not queued or freed here: returning false leaves the text with the
        // caller.
        if (m_refuse.load())
            return false;
        // Logs before m_mutex is taken, so the nested call never runs with the window's own lock
        // held.
        if (m_logInside.load())
            WvRCPrintLog("from inside the window %d", 1);
        std::lock_guard lock(m_mutex);
        m_queue.push_back({message, wParam, lParam});
        m_changed.notify_all();
        return true;
    }

    // Waits until the window's thread has handled n lines.
    std::vector<std::string> Lines(size_t n)
    {
        std::unique_lock lock(m_mutex);
        // Gives up after 30 seconds and returns what there is, so callers have to check the count.
        // With n = 0 it returns at once.
        m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_lines.size() >= n; });
        return m_lines;
    }
    // Filled together with m_lines under one lock: after Lines(n) has seen n lines, there are n
    // lengths and n messages too.
    std::vector<LPARAM> Lengths()
    {
        std::lock_guard lock(m_mutex);
        return m_lengths;
    }
    std::vector<UINT> Messages()
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

    // The switches are atomic because the test sets them while other threads may be logging.
    std::atomic<bool> m_alive{true};
    std::atomic<bool> m_refuse{false};
    std::atomic<bool> m_retired{false};
    std::atomic<bool> m_logInside{false};
    std::atomic<int> m_callsAfterRetired{0};

private:
    struct Msg {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    void Loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_quit || !m_queue.empty(); });
            while (!m_queue.empty()) {
                const Msg msg = m_queue.front();
                m_queue.pop_front();
                char* text = reinterpret_cast<char*>(msg.wParam);
                m_lines.emplace_back(text);
                m_lengths.push_back(msg.lParam);
                m_messages.push_back(msg.message);
                delete[] text;  // the window owns the copy
            }
            m_changed.notify_all();
            // Looked at only after the queue is empty, so lines posted before the destructor ran
            // are still freed.
            if (m_quit)
                return;
        }
    }

    std::mutex m_mutex;
    // Serves both directions, waking Loop for new messages and Lines for handled ones. Hence
    // notify_all: notify_one could wake the wrong waiter.
    std::condition_variable m_changed;
    std::deque<Msg> m_queue;
    std::vector<std::string> m_lines;
    std::vector<LPARAM> m_lengths;
    std::vector<UINT> m_messages;
    bool m_quit = false;
    // Declared last, so that the mutex, the queue and the flags exist before Loop starts using
    // them.
    std::thread m_thread;
};

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // Moves on by one character, so overlapping matches count too: "aa" occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string Tagged(const std::string& text) { return "WvRC(" + std::to_string(getpid()) + ")::" + text; }

// Each test runs in a program of its own (ctest), so this one sees the log
// before its first line.
TEST(WvRCLog, LastLineIsEmptyBeforeAnyAndThenTheLastFormatted)
{
    EXPECT_EQ(WvRCGetLastError(), "");
    WvRCPrintLog("slot %d of %s", 3, "R");
    EXPECT_EQ(WvRCGetLastError(), "slot 3 of R");
}

TEST(WvRCLog, WithoutWindowLinesGoToTheDailyLogAsData)
{
    WvRCInit(nullptr, 0);
    // Outside text in the arguments, percent signs and all: printed as it stands.
    WvRCPrintLog("Failed to open pxl file. [file=%s]", "/data/100%s %n %x.pxl");
    EXPECT_EQ(Occurrences(talvtest::LogText(), Tagged("Failed to open pxl file. [file=/data/100%s %n %x.pxl]")), 1u);
}

TEST(WvRCLog, LiveWindowGetsAPostedCopyItOwnsAndTheDailyLogNothing)
{
    HostWindow window;
    WvRCInit(&window, 0x8001);
    WvRCPrintLog("line %d", 1);
    WvRCPrintLog("%s", "second");
    WvRCInit(nullptr, 0);
    EXPECT_EQ(window.Lines(2), (std::vector<std::string>{"line 1", "second"}));
    EXPECT_EQ(window.Lengths(), (std::vector<LPARAM>{7, 7}));
    EXPECT_EQ(window.Messages(), (std::vector<UINT>{0x8001, 0x8001}));
    EXPECT_EQ(Occurrences(talvtest::LogText(), "line 1"), 0u);
}

TEST(WvRCLog, LinesAWindowCannotTakeGoToTheDailyLog)
{
    struct Case {
        const char* name;
        bool alive;
        bool refuse;
    } cases[] = {{"destroyed window", false, false}, {"full queue", true, true}};
    // The destroyed window would still accept a post, so its line reaches the daily log only if
    // IsWindow is asked first. The full queue is alive and refuses in PostMessage.
    for (const Case& c : cases) {
        HostWindow window;
        window.m_alive = c.alive;
        window.m_refuse = c.refuse;
        WvRCInit(&window, 1);
        WvRCPrintLog("not taken: %s", c.name);
        WvRCInit(nullptr, 0);
        EXPECT_EQ(Occurrences(talvtest::LogText(), Tagged(std::string("not taken: ") + c.name)), 1u) << c.name;
        EXPECT_TRUE(window.Lines(0).empty()) << c.name;
    }
}

// Posting the inner line to the window would log another from inside it, and so on without end.
// The outer line still arrives.
TEST(WvRCLog, ALineLoggedFromInsideTheWindowGoesToTheDailyLog)
{
    HostWindow window;
    window.m_logInside = true;
    WvRCInit(&window, 1);
    WvRCPrintLog("outer");
    WvRCInit(nullptr, 0);
    EXPECT_EQ(window.Lines(1), std::vector<std::string>{"outer"});
    EXPECT_EQ(Occurrences(talvtest::LogText(), Tagged("from inside the window 1")), 1u);
}

TEST(WvRCLog, LongLinesAreCutAtTheLimitOutsideACharacter)
{
    HostWindow window;
    WvRCInit(&window, 1);
    // 8190 ASCII bytes, then two-byte characters: the one across the limit goes whole.
    std::string text(8190, 'a');
    for (int i = 0; i < 10; ++i)
        text += "\xC3\xA9";
    WvRCPrintLog("%s", text.c_str());
    WvRCInit(nullptr, 0);
    const auto lines = window.Lines(1);
    ASSERT_EQ(lines.size(), 1u);
    // The first two-byte character would fill bytes 8191 and 8192. It is dropped whole, leaving
    // 8190 bytes and no half character.
    EXPECT_EQ(lines[0], std::string(8190, 'a'));
    EXPECT_EQ(WvRCGetLastError().GetLength(), 8190);

    // With one-byte characters nothing straddles the cut, so the line keeps exactly the maximum
    // length.
    WvRCPrintLog("%s", std::string(9000, 'b').c_str());
    EXPECT_EQ(WvRCGetLastError().GetLength(), kWvRCLogLineMax);
}

TEST(WvRCLog, AfterInitReturnsTheOldWindowIsCalledNoMore)
{
    // Job threads log while the host takes its window away and destroys it.
    auto window = std::make_unique<HostWindow>();
    WvRCInit(window.get(), 1);
    std::atomic<bool> stop{false};
    std::atomic<int> lines{0};
    std::vector<std::thread> jobs;
    for (int t = 0; t < 4; ++t)
        jobs.emplace_back([&, t] {
            for (int i = 0; !stop.load(); ++i) {
                WvRCPrintLog("job %d line %d", t, i);
                ++lines;
            }
        });
    // Waits until the threads are well under way, so that the window is taken from them in the
    // middle of their logging.
    while (lines.load() < 2000)
        std::this_thread::yield();
    WvRCInit(nullptr, 0);
    // Set once WvRCInit has returned: from here on, any PostMessage is counted as a late call.
    window->m_retired = true;
    // Another 2000 lines are logged while the window still exists, so a late call would be counted
    // and not hit freed memory.
    while (lines.load() < 4000)
        std::this_thread::yield();
    stop = true;
    for (auto& job : jobs)
        job.join();
    EXPECT_EQ(window->m_callsAfterRetired.load(), 0);
    // Shows that the window did receive lines before it was taken away; otherwise the zero above
    // would prove nothing.
    EXPECT_GT(window->Lines(1).size(), 0u);
    window.reset();
}

}  // namespace
