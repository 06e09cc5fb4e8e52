// The navigation panel in an offscreen window: what it asks of its image
// window when the red frame is dragged or clicked beside, the zoom steps of
// its buttons, slider and field, and the picture it paints.
//
// Fixture geometry, worked out by hand: a 360 x 310 panel has the overview
// area (10, 10)-(260, 270), 250 x 260. A 2000 x 1000 image without margin
// fits it at 250 / 2000 = 0.125 overview pixels per image pixel: the
// picture is 250 x 125 at (10, 77). A 500 x 400 view at 100 % shows
// 500 / 2000 and 400 / 1000 of it: a frame of 62 x 50 (62.5 truncated).
#include "WvCommonCtrl/WvUINavigation.h"

#include "WvDC/WvDCThumbnail.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <memory>
#include <vector>

namespace {

constexpr int kImageWidth = 2000;
constexpr int kImageHeight = 1000;
const CRect kPlacement(10, 77, 260, 202);
constexpr int kFrameWidth = 62;
constexpr int kFrameHeight = 50;
const QColor kThumbColour(0, 0, 200);

struct Received {
    QWidget* receiver;
    WvNavigationRequest request;
};

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::App();
        const CRect rect(0, 0, 200, 100);
        m_overview = std::make_unique<WvDCThumbnail>(nullptr, &rect);
        m_overview->FillSolidRect(rect, RGB(0, 0, 200));
        m_overview->SetData(CSize(kImageWidth, kImageHeight), CPoint(0, 0), 0, 0);
        m_view.resize(500, 400);
        m_panel.resize(360, 310);
        QObject::connect(&m_panel, &WvUINavigation::Navigation,
                         [this](QWidget* to, WvNavigationRequest r) { m_sent.push_back({to, r}); });
        m_panel.show();
        m_panel.SetData(m_overview.get(), &m_view);
        m_panel.SetPosition(0, 0);
    }

    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        guitest::SendMouse(&m_panel, type, button, held, at);
    }

    void Drag(QPoint from, QPoint to)
    {
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, from);
        Mouse(QEvent::MouseMove, Qt::LeftButton, (from + to) / 2);
        Mouse(QEvent::MouseMove, Qt::LeftButton, to);
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, to);
    }

    // The image pixel a receiver scrolls to for a Move, as the hosts do.
    QPoint ScrollOf(const WvNavigationRequest& r) const
    {
        const CSize full = m_panel.GetOriginalSize(), shown = m_panel.GetSize();
        return QPoint(r.offset.x * full.cx / shown.cx, r.offset.y * full.cy / shown.cy);
    }

    std::vector<WvNavigationRequest> Moves() const
    {
        std::vector<WvNavigationRequest> moves;
        for (const Received& r : m_sent)
            if (r.request.kind == WvNavigationRequest::Move)
                moves.push_back(r.request);
        return moves;
    }

    std::unique_ptr<WvDCThumbnail> m_overview;
    QWidget m_view;
    WvUINavigation m_panel;
    std::vector<Received> m_sent;
};

TEST_F(NavigationTest, LaysThePictureAndTheFrameOutByTheViewAndZoom)
{
    EXPECT_EQ(m_panel.GetPlacement(), kPlacement);
    EXPECT_EQ(m_panel.GetSize(), CSize(250, 125));
    EXPECT_EQ(m_panel.GetViewFrame(), CRect(10, 77, 10 + kFrameWidth, 77 + kFrameHeight));
    // The window's own report of its position moves the frame: 800 image
    // pixels are 100 panel pixels.
    m_panel.SetPosition(800, 400);
    EXPECT_EQ(m_panel.GetClientStartPos(), CPoint(100, 50));
    EXPECT_TRUE(m_sent.empty()) << "mirroring the window asks nothing of it";
}

// A host that hands the panel its picture and window before the panel is
// first shown (a hidden bar) gets the frame of the window's part at once,
// and it drags.
TEST(NavigationFirstShowTest, DataGivenBeforeTheFirstShowKeepsTheFrameOfThePartShown)
{
    guitest::App();
    const CRect rect(0, 0, 200, 100);
    WvDCThumbnail overview(nullptr, &rect);
    overview.FillSolidRect(rect, RGB(0, 0, 200));
    overview.SetData(CSize(kImageWidth, kImageHeight), CPoint(0, 0), 0, 0);
    QWidget view;
    view.resize(500, 400);
    WvUINavigation panel;
    panel.resize(360, 310);
    panel.SetData(&overview, &view);
    panel.SetPosition(0, 0);
    std::vector<WvNavigationRequest> sent;
    QObject::connect(&panel, &WvUINavigation::Navigation, [&](QWidget*, WvNavigationRequest r) { sent.push_back(r); });
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    EXPECT_EQ(panel.GetViewFrame(), CRect(10, 77, 10 + kFrameWidth, 77 + kFrameHeight));
    const QPoint centre(10 + 31, 77 + 25);
    guitest::SendMouse(&panel, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, centre);
    guitest::SendMouse(&panel, QEvent::MouseMove, Qt::LeftButton, Qt::LeftButton, centre + QPoint(50, 20));
    guitest::SendMouse(&panel, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, centre + QPoint(50, 20));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().kind, WvNavigationRequest::Move);
    EXPECT_EQ(sent.back().offset, CPoint(50, 20));
}

TEST_F(NavigationTest, DraggingTheFrameAsksForTheScrollTheFrameShows)
{
    const QPoint centre(10 + 31, 77 + 25);
    // (dx, dy) of the drag; the offset and image pixel the view must scroll
    // to (offset / 0.125); the far drags stop at the picture's edges.
    struct Case {
        QPoint by;
        CPoint offset;
        QPoint scroll;
    } cases[] = {
        {{50, 20}, {50, 20}, {400, 160}},
        {{1000, 1000}, {250 - kFrameWidth, 125 - kFrameHeight}, {1504, 600}},
        {{-40, -40}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.by.x());
        m_panel.SetPosition(0, 0);
        m_sent.clear();
        Drag(centre, centre + c.by);
        const auto moves = Moves();
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(m_sent.back().receiver, &m_view);
        EXPECT_EQ(moves.back().offset, c.offset);
        EXPECT_EQ(ScrollOf(moves.back()), c.scroll);
        // The panel's own idea of the position is what the view scrolls to.
        EXPECT_EQ(m_panel.GetPosition(), CPoint(c.scroll.x(), c.scroll.y()));
        // The frame never leaves the picture.
        const CRect frame = m_panel.GetViewFrame();
        EXPECT_GE(frame.left, kPlacement.left);
        EXPECT_LE(frame.right, kPlacement.right);
        EXPECT_GE(frame.top, kPlacement.top);
        EXPECT_LE(frame.bottom, kPlacement.bottom);
    }
}

TEST_F(NavigationTest, AClickBesideTheFrameCentresItThereOnceAtPressOnceAtRelease)
{
    const QPoint click(200, 150);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, click);
    ASSERT_EQ(Moves().size(), 1u);
    // The frame's centre (offset 31, 25 within it) lands on the click.
    EXPECT_EQ(Moves()[0].offset, CPoint(200 - 31 - 10, 150 - 25 - 77));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, click);
    ASSERT_EQ(Moves().size(), 2u);
    EXPECT_EQ(Moves()[1].offset, Moves()[0].offset);

    // Near the corner the frame stops at the picture's edge.
    m_sent.clear();
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(259, 200));
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(259, 200));
    ASSERT_EQ(Moves().size(), 2u);
    EXPECT_EQ(Moves()[1].offset, CPoint(250 - kFrameWidth, 125 - kFrameHeight));
}

TEST_F(NavigationTest, ZoomControlsFollowTheZoomSteps)
{
    auto* in = m_panel.findChild<QPushButton*>("idc_21085");
    auto* out = m_panel.findChild<QPushButton*>("idc_21086");
    auto* hundred = m_panel.findChild<QPushButton*>("idc_21088");
    auto* fit = m_panel.findChild<QPushButton*>("idc_21091");
    ASSERT_TRUE(in && out && hundred && fit);
    // Each shows its whole caption, in one column.
    for (QPushButton* button : {in, out, hundred, fit}) {
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
        EXPECT_EQ(button->geometry().right(), in->geometry().right());
    }
    struct Case {
        float from;
        QPushButton* button;
        LONG sent;  // percent x 100
    } cases[] = {
        {100, in, 20000},  {150, in, 20000},  {50, in, 5200},    {1600, in, 160000}, {100, out, 9800},
        {250, out, 10000}, {5, out, 500},     {700, hundred, 10000},
        // The smaller side of the view, 400, over the image width 2000.
        {100, fit, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        m_panel.SetZoomCustom(c.from);
        m_sent.clear();
        c.button->click();
        ASSERT_EQ(m_sent.size(), 1u);
        EXPECT_EQ(m_sent[0].request.kind, WvNavigationRequest::Zoom);
        EXPECT_EQ(m_sent[0].request.value, c.sent);
        EXPECT_EQ(m_panel.GetZoom() * 100, c.sent);
    }

    // Slider position 1000 is 250 %, which the steps cut to 200 %.
    auto* slider = m_panel.findChild<QSlider*>("idc_21089");
    ASSERT_NE(slider, nullptr);
    m_sent.clear();
    slider->setValue(1000);
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0].request.value, 20000);
    EXPECT_EQ(slider->value(), 800);
    EXPECT_EQ(m_panel.findChild<QLineEdit*>("idc_21090")->text(), "200");

    // A zoom changes the frame: 200 % halves it.
    m_panel.SetData(m_overview.get(), &m_view);
    EXPECT_EQ(m_panel.GetViewFrame().Size(), CSize(31, 25));
}

TEST_F(NavigationTest, TypedZoomIsSentWithinItsRangeOnly)
{
    auto* field = m_panel.findChild<QLineEdit*>("idc_21090");
    ASSERT_NE(field, nullptr);
    guitest::MessageBoxRecorder boxes;
    struct Case {
        const char* typed;
        const char* message;  // null: sent
        LONG sent;
    } cases[] = {
        {"300", nullptr, 30000},
        {"2000", "Please enter a number between 5 and 1600.", 0},
        {"4", "Please enter a number between 5 and 1600.", 0},
        {"abc", "Please enter a number.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_panel.SetZoomCustom(100);
        m_sent.clear();
        const std::size_t before = boxes.texts().size();
        field->setText(c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        if (c.message == nullptr) {
            ASSERT_EQ(m_sent.size(), 1u);
            EXPECT_EQ(m_sent[0].request.value, c.sent);
            EXPECT_EQ(boxes.texts().size(), before);
        } else {
            EXPECT_TRUE(m_sent.empty());
            ASSERT_EQ(boxes.texts().size(), before + 1);
            EXPECT_EQ(boxes.texts().back(), c.message);
            EXPECT_EQ(field->text(), "100") << "the field goes back to the zoom in use";
        }
    }
}

TEST_F(NavigationTest, SyncSendsEverythingToTheMainWindow)
{
    QMainWindow main;
    WvUINavigation panel(&main);
    main.setCentralWidget(&panel);
    std::vector<QWidget*> receivers;
    QObject::connect(&panel, &WvUINavigation::Navigation,
                     [&](QWidget* to, WvNavigationRequest) { receivers.push_back(to); });
    auto* in = panel.findChild<QPushButton*>("idc_21085");
    in->click();
    EXPECT_TRUE(receivers.empty()) << "no window, no Sync: nobody to ask";
    panel.findChild<QCheckBox*>("idc_21187")->setChecked(true);
    in->click();
    panel.SetData(m_overview.get(), &m_view);
    in->click();
    EXPECT_EQ(receivers, (std::vector<QWidget*>{&main, &main}));

    panel.ShowSyncCtrl(FALSE);
    EXPECT_TRUE(panel.findChild<QCheckBox*>("idc_21187")->isHidden());
}

TEST_F(NavigationTest, PaintsThePictureWithTheGreenAndRedFrames)
{
    const QColor grey(51, 51, 51), green(0, 255, 0), red(255, 0, 0);
    m_panel.SetPosition(800, 400);  // frame at (110, 127), 62 x 50
    QImage shot = m_panel.grab().toImage();
    guitest::ExpectPixels(shot, {
                                    {10, 10, grey},
                                    {259, 269, grey},
                                    {10, 76, grey},
                                    {10, 77, green},
                                    {259, 201, green},
                                    {100, 190, kThumbColour},
                                    {110, 127, red},
                                    {110 + kFrameWidth - 1, 127 + kFrameHeight - 1, red},
                                    {130, 150, kThumbColour},
                                });

    // Zoomed out below the fit, the frame is the picture and stays put.
    m_panel.SetZoomCustom(5);
    m_panel.SetData(m_overview.get(), &m_view);
    EXPECT_EQ(m_panel.GetViewFrame(), kPlacement);
    shot = m_panel.grab().toImage();
    guitest::ExpectPixels(shot, {{10, 77, red}, {259, 201, red}, {100, 150, kThumbColour}});
    m_sent.clear();
    Drag(QPoint(100, 150), QPoint(160, 180));
    ASSERT_FALSE(Moves().empty());
    EXPECT_EQ(Moves().back().offset, CPoint(0, 0));
}

// Zoomed out so far that the frame is the whole picture, later position
// reports and a panel resize keep it there.
TEST_F(NavigationTest, AFrameThatIsThePictureStaysOnIt)
{
    m_panel.SetPosition(800, 400);
    m_panel.SetZoomCustom(5);
    m_panel.SetData(m_overview.get(), &m_view);
    ASSERT_EQ(m_panel.GetViewFrame(), kPlacement);
    m_panel.SetPosition(800, 400);
    EXPECT_EQ(m_panel.GetViewFrame(), m_panel.GetPlacement());
    m_panel.resize(380, 330);
    QCoreApplication::processEvents();
    m_panel.SetPosition(800, 400);
    EXPECT_EQ(m_panel.GetViewFrame(), m_panel.GetPlacement());
}

TEST(NavigationBareTest, WithoutAPictureOnlyGreyAndNoMouse)
{
    guitest::App();
    WvUINavigation panel;
    std::vector<WvNavigationRequest> sent;
    QObject::connect(&panel, &WvUINavigation::Navigation,
                     [&](QWidget*, WvNavigationRequest r) { sent.push_back(r); });
    panel.resize(300, 300);
    panel.show();
    guitest::SendMouse(&panel, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(50, 50));
    guitest::SendMouse(&panel, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(50, 50));
    EXPECT_TRUE(sent.empty());
    guitest::ExpectPixels(panel.grab().toImage(), {{10, 10, QColor(51, 51, 51)}, {150, 200, QColor(51, 51, 51)}});
}

}  // namespace
