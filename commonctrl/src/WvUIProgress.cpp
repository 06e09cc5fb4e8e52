#include "WvCommonCtrl/WvUIProgress.h"

#include "WvCommonCtrl/WvDialogKit.h"

#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvTitleBar.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <QWindow>

namespace {

// The strip of animation frames (bitmap 22023): square frames side by side.
constexpr int kFrameSide = 130;
constexpr int kAnimationMs = 500;
// A screen's frame: more paints than this are never seen.
constexpr int kPaintFrameMs = 16;
// The dialog's own frame around its title bar and body.
constexpr int kBorder = 1;

// The title bar the dialog draws itself: window managers put their close,
// minimise and maximise buttons on every frame they draw (openbox whatever
// the window asks), and this window has a title only. Dragged, it moves the
// window as a manager's title bar does.
class Caption : public QLabel {
public:
    explicit Caption(QWidget* parent) : QLabel(parent)
    {
        setObjectName("caption");
        setAlignment(Qt::AlignCenter);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Highlight);
        setForegroundRole(QPalette::HighlightedText);
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        setMargin(4);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr)
            window()->windowHandle()->startSystemMove();
    }
};

}  // namespace

WvUIProgress::WvUIProgress(QWidget* parent, int animated, CString title)
    : QDialog(parent), m_strTitle(title), m_bAnimate(animated)
{
}

WvUIProgress::~WvUIProgress() = default;

BOOL WvUIProgress::Create(QWidget* owner, int showStop, UINT stopMessage, UINT wParam, LONG lParam)
{
    m_pOwner = owner;
    m_bShowStop = showStop;
    m_uStopMessage = stopMessage;
    m_uStopWParam = wParam;
    m_lStopLParam = lParam;
    // Over the owner's top-level window, not the owner itself, so that it
    // centres and stacks over it; it stays enabled when that window is not
    // (changeEvent).
    if (owner != nullptr && parentWidget() == nullptr)
        setParent(owner->window(), windowFlags());
    // A title and no buttons: the frame is the dialog's own (Caption). The
    // window stays hidden until shown.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    OnInitDialog();
    return TRUE;
}

void WvUIProgress::OnInitDialog()
{
    setObjectName("idd_59");
    m_ctrlCaption = new Caption(this);
    setWindowTitle("The Progress of Process");
    m_ctrlInfo = wvkit::PlainLabel("Static");
    m_ctrlInfo->setParent(this);
    m_ctrlInfo->setObjectName("idc_60");
    m_ctrlInfo->setWordWrap(true);
    m_ctrlInfo->setMinimumSize(370, 45);
    m_ctrlInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ctrlProgress = new QProgressBar(this);
    m_ctrlProgress->setObjectName("idc_58");
    m_ctrlProgress->setTextVisible(false);
    m_ctrlStop = new QPushButton("stop", this);
    m_ctrlStop->setObjectName("idc_82");
    m_ctrlStop->setAutoDefault(false);
    m_ctrlStop->hide();
    connect(m_ctrlStop, &QPushButton::clicked, this, [this] { OnStop(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->addWidget(m_ctrlCaption);
    auto* body = new QVBoxLayout;
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    body->setContentsMargins(margin, margin, margin, margin);
    body->addWidget(m_ctrlInfo);
    body->addWidget(m_ctrlProgress);
    body->addWidget(m_ctrlStop, 0, Qt::AlignRight);
    layout->addLayout(body);
    layout->addStretch();

    m_ctrlProgress->setRange(0, 100);
    m_ctrlProgress->setValue(0);
    m_strInfo = "start";
    if (m_bShowStop)
        m_ctrlStop->show();
    if (m_animation.load(":/WvCommonCtrl/progress_22023.png"))
        m_nFrames = m_animation.width() / kFrameSide;
    UpdateData();
    if (m_bAnimate)
        StartAuto();
    if (!m_strTitle.IsEmpty())
        setWindowTitle(ToQString(m_strTitle));
}

void WvUIProgress::UpdateData()
{
    if (m_ctrlInfo == nullptr)
        return;
    HoldPaint();
    m_ctrlInfo->setText(ToQString(m_strInfo));
    ReleasePaint();
}

void WvUIProgress::SetTitle(CString title)
{
    m_strTitle = title;
    setWindowTitle(ToQString(title));
}

void WvUIProgress::SetTotal(float total)
{
    SetStartEnd(0.0f, total);
}

void WvUIProgress::SetStartEnd(float start, float end)
{
    m_fStart = start;
    m_fEnd = end;
    m_fRange = end - start;
}

void WvUIProgress::ShowPosition(float value)
{
    // A range of 0 has no position: the bar stays where it was.
    if (m_ctrlProgress == nullptr || m_fRange == 0.0f)
        return;
    HoldPaint();
    m_ctrlProgress->setValue(static_cast<int>((value - m_fStart) / m_fRange * 100.0f));
    ReleasePaint();
}

// A job may report each per cent within a few milliseconds, and waits for
// this thread each time: bar and text are painted at most once a frame,
// with their last values, while the job goes on.
void WvUIProgress::HoldPaint()
{
    m_ctrlProgress->setUpdatesEnabled(false);
    m_ctrlInfo->setUpdatesEnabled(false);
}

void WvUIProgress::ReleasePaint()
{
    if (m_paintHeld.isActive())
        return;  // painted within this frame: the frame's end paints it
    m_ctrlProgress->setUpdatesEnabled(true);
    m_ctrlInfo->setUpdatesEnabled(true);
    m_paintHeld.start(kPaintFrameMs, this);
}

void WvUIProgress::SetCurrent(float value)
{
    m_fCurrent = value;
    ShowPosition(value);
    UpdateData();
}

void WvUIProgress::SetInfo(CString text, float value)
{
    m_strInfo = text;
    m_fCurrent = value;
    ShowPosition(value);
    UpdateData();
}

void WvUIProgress::SetInfo(CString text)
{
    m_strInfo = text;
    UpdateData();
}

void WvUIProgress::StartAuto()
{
    m_bAnimate = TRUE;
    m_timer.start(kAnimationMs, this);
}

void WvUIProgress::StopAuto()
{
    m_timer.stop();
}

void WvUIProgress::reject() {}

void WvUIProgress::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void WvUIProgress::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && m_ctrlCaption != nullptr) {
        // Wide enough for the whole title, as a manager's title bar would be.
        m_ctrlCaption->setText(windowTitle());
        setMinimumWidth(WvTitleBar::Width(this));
        if (m_bAnimate && isVisible())
            FitAnimation();
    }
    // Owners disable their window while the work runs; that must not grey
    // the report of that work. Only an explicit setEnabled(false) holds.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && !testAttribute(Qt::WA_ForceDisabled))
        setEnabled(true);
}

void WvUIProgress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_bAnimate) {
        m_ctrlProgress->hide();
        m_ctrlInfo->hide();
        m_ctrlStop->hide();
        FitAnimation();
        if (m_frame.isNull())
            NextFrame();
    }
    // A child owner's geometry is relative to its parent: centre on where
    // it is on the screen.
    QRect over = screen()->availableGeometry();
    if (m_pOwner != nullptr)
        over = m_pOwner->isWindow() ? m_pOwner->frameGeometry()
                                    : QRect(m_pOwner->mapToGlobal(QPoint(0, 0)), m_pOwner->size());
    QRect frame = frameGeometry();
    frame.moveCenter(over.center());
    move(frame.topLeft());
}

QRect WvUIProgress::AnimationRect() const
{
    const int top = m_ctrlCaption->geometry().bottom() + 1;
    return QRect((width() - kFrameSide) / 2, top, kFrameSide, kFrameSide);
}

void WvUIProgress::FitAnimation()
{
    // One frame under the title, the window as wide as the title needs.
    const int width = std::max(kFrameSide + 2 * kBorder, WvTitleBar::Width(this));
    setFixedSize(width, kBorder + m_ctrlCaption->sizeHint().height() + kFrameSide + kBorder);
}

void WvUIProgress::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_paintHeld.timerId()) {
        m_paintHeld.stop();
        if (!m_ctrlProgress->updatesEnabled())
            ReleasePaint();
        return;
    }
    if (event->timerId() != m_timer.timerId()) {
        QDialog::timerEvent(event);
        return;
    }
    NextFrame();
}

void WvUIProgress::NextFrame()
{
    // Frames move on with the timer alone: any other repaint (an expose, a
    // grab) shows the frame of the last tick again.
    m_frame = QImage(kFrameSide, kFrameSide, QImage::Format_RGB32);
    m_frame.fill(palette().window().color());
    QPainter painter(&m_frame);
    PlayAnimate(painter, m_frame.rect());
    painter.end();
    repaint();
}

void WvUIProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (m_bAnimate && !m_frame.isNull())
        painter.drawImage(AnimationRect(), m_frame);
    // The frame's edge around caption and body.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void WvUIProgress::PlayAnimate(QPainter& painter, const QRect& target)
{
    if (m_nFrames == 0)
        return;
    QRect source(0, 0, kFrameSide, kFrameSide);
    if (kFrameSide * m_nFrame < m_animation.width()) {
        source.moveLeft(kFrameSide * m_nFrame);
        ++m_nFrame;
    } else {
        m_nFrame = 0;  // the first frame shows twice at each wrap
    }
    painter.drawImage(target, m_animation, source);
}

void WvUIProgress::OnStop()
{
    if (m_pOwner == nullptr || m_uStopMessage == 0)
        return;
    m_pOwner = nullptr;
    QMetaObject::invokeMethod(
        this, [this, message = m_uStopMessage, wParam = m_uStopWParam, lParam = m_lStopLParam] {
            emit StopRequested(message, wParam, lParam);
        },
        Qt::QueuedConnection);
}
