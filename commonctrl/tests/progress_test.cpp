// The progress dialog as its owners drive it: the bar and text arithmetic,
// the animation frames as probe pixels of the bundled strip, the Stop
// request, and a real worker process followed from start to exit (finish,
// error, stop) with Esc and close refused while it runs.
#include "WvCommonCtrl/WvUIProgress.h"

#include "WvProc/WvProcessGUI.h"
#include "WvUtil/WvQtBridge.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

QProgressBar* Bar(WvUIProgress& dialog) { return dialog.findChild<QProgressBar*>("idc_58"); }
QString Info(WvUIProgress& dialog) { return dialog.findChild<QLabel*>("idc_60")->text(); }

// A dialog as owners make it: created over a window, total 100.
struct Shown {
    QWidget window;
    WvUIProgress dialog;

    explicit Shown(int animated = FALSE, int showStop = FALSE, UINT message = 0, UINT wParam = 0, LONG lParam = 0)
        : dialog(nullptr, animated)
    {
        window.resize(400, 300);
        window.show();
        dialog.Create(&window, showStop, message, wParam, lParam);
        dialog.SetTotal(100.0f);
    }
};

TEST(ProgressTest, BarAndTextFollowTheValues)
{
    struct Step {
        const char* name;
        float start, end;  // the range set first
        const char* text;  // null: the text-only SetInfo is not used, the value is
        float value;
        int bar;
        const char* shown;
    };
    // Each row continues from the one before it, within one dialog.
    const Step steps[] = {
        {"half way", 0, 100, "x", 50.0f, 50, "x"},
        {"truncated, not rounded", 0, 100, "y", 99.9f, 99, "y"},
        {"text alone keeps the bar", 0, 100, "only text", -1.0f, 99, "only text"},
        {"a start and an end", 10, 20, "z", 15.0f, 50, "z"},
        {"start itself", 10, 20, "at start", 10.0f, 0, "at start"},
    };
    Shown shown;
    EXPECT_EQ(Info(shown.dialog), "start");
    EXPECT_EQ(Bar(shown.dialog)->value(), 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        shown.dialog.SetStartEnd(s.start, s.end);
        if (s.value < 0)
            shown.dialog.SetInfo(CString(s.text));
        else
            shown.dialog.SetInfo(CString(s.text), s.value);
        EXPECT_EQ(Bar(shown.dialog)->value(), s.bar);
        EXPECT_EQ(Info(shown.dialog).toStdString(), s.shown);
    }
    shown.dialog.SetCurrent(12.0f);
    EXPECT_EQ(Bar(shown.dialog)->value(), 20);
    EXPECT_EQ(Info(shown.dialog), "at start") << "SetCurrent shows the stored text";
}

// The bar's paints and the value each showed.
class PaintLog : public QObject {
public:
    explicit PaintLog(QProgressBar* bar) : m_bar(bar) { bar->installEventFilter(this); }
    std::vector<int> values;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            values.push_back(m_bar->value());
        return false;
    }

private:
    QProgressBar* m_bar;
};

// A job reporting each per cent waits for every pass of the owner's loop:
// a paint a report would hold it up for nothing anyone sees.
TEST(ProgressTest, ReportsWithinAFrameArePaintedOnceWithTheLastValue)
{
    Shown shown;
    shown.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.dialog));
    QTest::qWait(100);
    PaintLog log(Bar(shown.dialog));
    QElapsedTimer clock;
    clock.start();
    for (int k = 1; k <= 60; ++k) {
        shown.dialog.SetInfo(CString(std::to_string(k).c_str()), static_cast<float>(k));
        QCoreApplication::processEvents();  // one pass a report, as a job's notices come
    }
    const qint64 spent = clock.elapsed();
    EXPECT_LE(static_cast<qint64>(log.values.size()), spent / 16 + 2) << "over " << spent << " ms";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log.values.empty() && log.values.back() == 60; }, 1000))
        << "the last value is painted";
    EXPECT_EQ(Info(shown.dialog), "60");
    EXPECT_TRUE(shown.dialog.findChild<QLabel*>("idc_60")->updatesEnabled());
}

TEST(ProgressTest, EscAndCloseLeaveItOpen)
{
    Shown shown;
    shown.dialog.show();
    QTest::keyClick(&shown.dialog, Qt::Key_Escape);
    EXPECT_FALSE(shown.dialog.close());
    EXPECT_TRUE(shown.dialog.isVisible());
    EXPECT_EQ(shown.dialog.result(), QDialog::Rejected) << "never finished";
    EXPECT_EQ(shown.dialog.windowTitle(), "The Progress of Process");
    shown.dialog.SetTitle("Loading band 3");
    EXPECT_EQ(shown.dialog.windowTitle(), "Loading band 3");
}

// A title bar and no buttons: no frame of a window manager's (which would
// bring its own close, minimise and maximise buttons), the dialog's own
// title bar showing the title whole.
TEST(ProgressTest, HasATitleBarWithoutButtons)
{
    Shown shown;
    shown.dialog.show();
    const Qt::WindowFlags flags = shown.dialog.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint)) << "a manager's frame has buttons";
    for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
        EXPECT_FALSE(flags.testFlag(button)) << button;
    auto* caption = shown.dialog.findChild<QLabel*>("caption");
    ASSERT_NE(caption, nullptr);
    for (const char* title : {"The Progress of Process", "Save AsARDE_VEXA_L2A_GA_20071018030000_chl_ratio.he5"}) {
        shown.dialog.SetTitle(title);
        QCoreApplication::processEvents();
        EXPECT_EQ(caption->text(), title);
        EXPECT_TRUE(caption->isVisible());
        EXPECT_LE(caption->fontMetrics().horizontalAdvance(title), caption->contentsRect().width()) << title;
        EXPECT_EQ(caption->y(), 1) << "at the top";
    }
}

TEST(ProgressTest, StopAsksTheOwnerOnceAndStaysOpen)
{
    constexpr UINT kStop = 0x8123;
    {
        Shown plain;
        EXPECT_TRUE(plain.dialog.findChild<QPushButton*>("idc_82")->isHidden()) << "owners pass four zeros";
    }
    Shown shown(FALSE, TRUE, kStop, 5, 6);
    shown.dialog.show();
    auto* stop = shown.dialog.findChild<QPushButton*>("idc_82");
    ASSERT_TRUE(stop->isVisible());
    EXPECT_EQ(stop->text(), "stop");
    QSignalSpy requests(&shown.dialog, &WvUIProgress::StopRequested);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(requests.count(), 0) << "posted, not sent";
    QTest::qWait(20);
    QTest::mouseClick(stop, Qt::LeftButton);
    QTest::qWait(20);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests[0][0].toUInt(), kStop);
    EXPECT_EQ(requests[0][1].toUInt(), 5u);
    EXPECT_EQ(requests[0][2].toInt(), 6);
    EXPECT_TRUE(shown.dialog.isVisible());
}

// The strip's frames: segment colours and each frame's hub at (65, 65).
const QColor kHub[8] = {{230, 25, 75}, {245, 130, 48}, {255, 225, 25}, {60, 180, 75},
                        {70, 240, 240}, {0, 130, 200}, {145, 30, 180}, {240, 50, 230}};
const QColor kGrey(200, 200, 200);

// Probes of frame k: the hub in colour k, the outer ring's first segment
// (top right, at 45 - 22.5 degrees) always coloured, the last one (top left)
// coloured only in the last frame.
std::vector<guitest::ProbePixel> FrameProbes(int k, int scale)
{
    const auto at = [scale](int x, int y) { return QPoint(x * scale, y * scale); };
    const QPoint hub = at(65, 65), first = at(83, 22), last = at(47, 22);
    return {{hub.x(), hub.y(), kHub[k]},
            {first.x(), first.y(), kHub[0]},
            {last.x(), last.y(), k == 7 ? kHub[7] : kGrey}};
}

TEST(ProgressTest, AnimationRunsThroughTheFramesShowingTheFirstTwiceAtTheWrap)
{
    Shown shown(TRUE);
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 1, 2, 3, 4, 5, 6, 7, 0, 0};
    for (int k : expected) {
        SCOPED_TRACE(k);
        QImage target(130, 130, QImage::Format_RGB32);
        QPainter painter(&target);
        shown.dialog.PlayAnimate(painter, target.rect());
        painter.end();
        guitest::ExpectPixels(target, FrameProbes(k, 1));
    }
    // Stretched into a larger target.
    QImage twice(260, 260, QImage::Format_RGB32);
    QPainter painter(&twice);
    shown.dialog.PlayAnimate(painter, twice.rect());
    painter.end();
    guitest::ExpectPixels(twice, FrameProbes(1, 2));
}

TEST(ProgressTest, AnimatedDialogShowsOneFrameAndNeitherBarNorText)
{
    Shown shown(TRUE);
    shown.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.dialog));
    // One frame under the title bar, the window as wide as its title needs.
    const QLabel* caption = shown.dialog.findChild<QLabel*>("caption");
    EXPECT_EQ(shown.dialog.height(), caption->height() + 130 + 2);
    EXPECT_GE(shown.dialog.width(), 130 + 2);
    EXPECT_LE(caption->fontMetrics().horizontalAdvance(shown.dialog.windowTitle()), caption->contentsRect().width());
    EXPECT_FALSE(Bar(shown.dialog)->isVisible());
    EXPECT_FALSE(shown.dialog.findChild<QLabel*>("idc_60")->isVisible());
    const QPoint offset = shown.dialog.frameGeometry().center() - shown.window.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << "centred over its owner";
    // The timer moves the frames on; after StopAuto the last one stays.
    const QImage first = shown.dialog.grab().toImage();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.dialog.grab().toImage() != first; }, 3000));
    shown.dialog.StopAuto();
    const QImage still = shown.dialog.grab().toImage();
    QTest::qWait(1200);
    EXPECT_EQ(shown.dialog.grab().toImage(), still);
}

// ---- a real worker process followed by an owner window ----

// Sends each percent in turn; an optional error text at one step; ends
// early when its owner asks it to stop.
class LoadJob : public WvProcessGUI {
public:
    LoadJob(WvWorkStatOwner* owner, std::vector<float> percents, int errorAt)
        : WvProcessGUI(owner), m_percents(std::move(percents)), m_errorAt(errorAt)
    {
        m_strProcessName = "Load";
    }
    ~LoadJob() override { DestroyForDeletion(); }

    std::atomic<bool> stopAsked{false};

protected:
    int Calculate() override
    {
        for (size_t i = 0; i < m_percents.size(); ++i) {
            if (stopAsked)
                return 0;
            if (static_cast<int>(i) == m_errorAt) {
                SendErrorMessage(RESULT_IMAGE_LOAD_ERROR, "band 3 unreadable");
                return 0;
            }
            SendProgress(m_percents[i]);
        }
        return 1;
    }

private:
    std::vector<float> m_percents;
    int m_errorAt;
};

// What the dialog showed when a notification had been forwarded.
struct Seen {
    WPARAM wParam;
    int bar;
    std::string text;
    bool visible;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    return os << "{" << s.wParam << ", " << s.bar << ", \"" << s.text << "\", " << s.visible << "}";
}

// An owner window following the dialog's contract, steps 1 to 6.
class OwnerWindow : public QWidget, public WvWorkStatOwner {
public:
    // Runs after each forwarded progress notification, with its index.
    std::function<void(int)> onProgress;

    void Run(std::vector<float> percents, int errorAt, bool withStop)
    {
        m_progress = new WvUIProgress(nullptr, FALSE, "Load");
        m_progress->Create(this, withStop, kStopMessage, 0, 0);
        m_progress->SetTotal(100.0f);
        m_progress->SetInfo("Waiting for the job");
        QObject::connect(m_progress, &WvUIProgress::StopRequested, this, [this](UINT message, UINT, LONG) {
            if (message == kStopMessage)
                m_job->stopAsked = true;
        });
        dialog = m_progress;
        m_progress->show();
        m_job = new LoadJob(this, std::move(percents), errorAt);
        m_job->Start();
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        limit.start(30000);
        m_loop.exec();
    }

    LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override
    {
        auto* job = reinterpret_cast<LoadJob*>(lParam);
        EXPECT_EQ(job, m_job);
        if (wParam == WORK_STAT_PROGRESS)
            m_progress->SetInfo(job->GetErrorMessage(), job->GetProgress());
        else if (wParam == WORK_STAT_ERROR)
            m_progress->SetInfo(job->GetErrorMessage());
        if (wParam != WORK_STAT_EXIT) {
            seen.push_back({wParam, Bar(*m_progress)->value(), Info(*m_progress).toStdString(), m_progress->isVisible()});
            if (wParam == WORK_STAT_PROGRESS && onProgress)
                onProgress(m_progressCount++);
            return 0;
        }
        result = job->GetErrorCode();
        outcome = job->GetErrorMessage().str();
        m_progress->StopAuto();
        delete m_progress;
        m_progress = nullptr;
        delete job;
        m_job = nullptr;
        m_loop.quit();
        return 0;
    }

    static constexpr UINT kStopMessage = 0x8001;

    std::vector<Seen> seen;
    int result = 99;
    std::string outcome;
    QPointer<WvUIProgress> dialog;

private:
    WvUIProgress* m_progress = nullptr;
    LoadJob* m_job = nullptr;
    int m_progressCount = 0;
    QEventLoop m_loop;
};

TEST(ProgressWorkerTest, FollowsAJobToItsEndAndRefusesEscAndCloseMeanwhile)
{
    OwnerWindow owner;
    owner.show();
    bool refused = false;
    owner.onProgress = [&](int index) {
        if (index != 1)
            return;
        QTest::keyClick(owner.dialog.data(), Qt::Key_Escape);
        owner.dialog->close();
        refused = owner.dialog->isVisible();
    };
    owner.Run({12.5f, 50.0f, 99.9f}, -1, false);
    EXPECT_TRUE(refused);
    const std::vector<Seen> expected = {
        {WORK_STAT_PROGRESS, 12, "Load: 12.50%... Running", true},
        {WORK_STAT_PROGRESS, 50, "Load: 50.00%... Running", true},
        {WORK_STAT_PROGRESS, 99, "Load: 99.90%... Running", true},
    };
    EXPECT_EQ(owner.seen, expected);
    EXPECT_EQ(owner.result, RESULT_FINISHED);
    EXPECT_EQ(owner.outcome, "Load: Products Generated");
    EXPECT_TRUE(owner.dialog.isNull()) << "the owner destroyed it at the exit";
}

TEST(ProgressWorkerTest, AnErrorShowsItsTextWithTheBarWhereItWas)
{
    OwnerWindow owner;
    owner.show();
    owner.Run({40.0f, 60.0f, 80.0f}, 2, false);
    const std::vector<Seen> expected = {
        {WORK_STAT_PROGRESS, 40, "Load: 40.00%... Running", true},
        {WORK_STAT_PROGRESS, 60, "Load: 60.00%... Running", true},
        {WORK_STAT_ERROR, 60, "Load: band 3 unreadable", true},
    };
    EXPECT_EQ(owner.seen, expected);
    EXPECT_EQ(owner.result, RESULT_FAILED);
    EXPECT_EQ(owner.outcome, "Load: None Products Generated");
    EXPECT_TRUE(owner.dialog.isNull());
}

TEST(ProgressWorkerTest, StopEndsTheJobEarlyAndTheDialogStaysUntilTheExit)
{
    OwnerWindow owner;
    owner.show();
    owner.onProgress = [&](int index) {
        if (index == 1)
            QTest::mouseClick(owner.dialog->findChild<QPushButton*>("idc_82"), Qt::LeftButton);
    };
    owner.Run({10.0f, 20.0f, 30.0f, 40.0f, 50.0f}, -1, true);
    // The request is posted: the job sees it after the click's step, or
    // after one more when it sends that before the owner gets to the request.
    ASSERT_GE(owner.seen.size(), 2u);
    ASSERT_LE(owner.seen.size(), 3u);
    EXPECT_EQ(owner.seen[1], (Seen{WORK_STAT_PROGRESS, 20, "Load: 20.00%... Running", true}));
    EXPECT_EQ(owner.result, RESULT_FAILED);
    EXPECT_EQ(owner.outcome, "Load: None Products Generated");
    EXPECT_TRUE(owner.dialog.isNull());
}

}  // namespace

namespace {

// An owner deep inside a window that greys a middle part, or itself whole,
// while it works (an image view in its child frame; the workbench's main
// window while an image loads): the dialog, its text, bar and Stop button
// stay enabled, centred on the owner's place on the screen.
TEST(ProgressTest, ChildOwnerGetsAnEnabledDialogCentredOnItsScreenPlace)
{
    for (const bool wholeWindow : {false, true}) {
        SCOPED_TRACE(wholeWindow ? "top-level window disabled" : "middle frame disabled");
        QWidget window;
        window.setGeometry(100, 120, 800, 600);
        auto* frame = new QWidget(&window);
        frame->setGeometry(300, 200, 400, 300);
        auto* owner = new QWidget(frame);
        owner->setGeometry(50, 40, 200, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        WvUIProgress dialog(nullptr, FALSE);
        dialog.Create(owner, TRUE, 0x8001);
        (wholeWindow ? &window : frame)->setEnabled(false);
        dialog.show();
        QCoreApplication::processEvents();

        EXPECT_FALSE(owner->isEnabled());
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_TRUE(dialog.isWindow());
        for (const char* id : {"idc_58", "idc_60", "idc_82"})
            EXPECT_TRUE(dialog.findChild<QWidget*>(id)->isEnabled()) << id;
        const QPoint ownerCentre = owner->mapToGlobal(owner->rect().center());
        const QPoint dialogCentre = dialog.frameGeometry().center();
        EXPECT_LE((dialogCentre - ownerCentre).manhattanLength(), 2)
            << "dialog centre " << dialogCentre.x() << "," << dialogCentre.y() << " owner centre "
            << ownerCentre.x() << "," << ownerCentre.y();

        // Disabled on purpose it is, and back when its window comes back.
        dialog.setEnabled(false);
        EXPECT_FALSE(dialog.isEnabled());
        dialog.setEnabled(true);
        window.setEnabled(true);
        frame->setEnabled(true);
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_TRUE(owner->isEnabled());
    }
}

}  // namespace
