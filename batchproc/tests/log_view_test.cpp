// The run log: lines from worker threads reach it in order per thread and
// never as a format; a full log is emptied before the next line.
#include "WvBatchProcLog.h"
#include "WvBatchProcView.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <map>
#include <thread>
#include <vector>

namespace {

// Four workers log 200 lines each while the main thread waits in join; the event loop turns only
// afterwards, so the view must still receive lines whose thread has ended.
TEST(LogViewTest, LinesOfSeveralThreadsArriveInOrderPerThread)
{
    guitest::App();
    WvBatchProcView view;
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                LogToView("worker %d line %d %s", t, i, "100%s %d");
        });
    for (std::thread& worker : workers)
        worker.join();
    QElapsedTimer clock;
    clock.start();
    // The view's text starts with an empty block, so 4 * 200 lines make 801 blocks. The ten
    // seconds bound the wait: a lost line fails the size check below instead of hanging the test.
    while (view.blockCount() < kThreads * kLines + 1 && clock.elapsed() < 10000)
        QCoreApplication::processEvents();

    const QStringList lines = view.toPlainText().split('\n');
    ASSERT_EQ(lines.size(), kThreads * kLines + 1);
    EXPECT_TRUE(lines[0].isEmpty());
    // Captures the thread id, the worker and the line number. The worker is a single digit, so
    // kThreads can't go past 10 without a change here.
    const QRegularExpression form(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t\[Td=(\d+)\] worker (\d) line (\d+) 100%s %d$)");
    std::map<int, int> next;    // worker -> next line number
    std::map<int, int> thread;  // worker -> thread id
    for (int i = 1; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = form.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        const int worker = m.captured(2).toInt();
        // A worker's counter starts at 0 on first use; other workers' lines may come between.
        EXPECT_EQ(m.captured(3).toInt(), next[worker]++) << lines[i].toStdString();
        const int id = m.captured(1).toInt();
        // emplace keeps the id first stored for a worker, so a later line with another id fails.
        EXPECT_EQ(thread.emplace(worker, id).first->second, id);
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(next[t], kLines);
    EXPECT_EQ(thread.size(), static_cast<size_t>(kThreads));
}

TEST(LogViewTest, FullLogIsEmptiedBeforeTheNextLine)
{
    guitest::App();
    WvBatchProcView view;
    for (int i = 0; i < WvBatchProcView::kMaxLogLines; ++i)
        view.AppendLog(QString("line %1").arg(i));
    // One more than the lines appended, for the empty first block.
    ASSERT_EQ(view.blockCount(), WvBatchProcView::kMaxLogLines + 1);
    view.AppendLog("after");
    const QStringList lines = view.toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].isEmpty());
    EXPECT_TRUE(lines[1].endsWith("\tafter"));
}

TEST(LogViewTest, NoViewNoLine)
{
    guitest::App();
    {
        WvBatchProcView view;
    }
    LogToView("%s", "nobody listens");  // must not reach a deleted view
    QCoreApplication::processEvents();
    EXPECT_EQ(g_pBatchProcView, nullptr);
}

}  // namespace
