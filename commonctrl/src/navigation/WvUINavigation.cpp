/*
 * Shows a small overview of a picture with a frame around the part its view displays, plus zoom
 * and angle controls. Requests leave through SendMessage_Navigation as the Navigation signal. News
 * from the view comes in by SetData, SetZoomCustom and SetPosition, which emit no request, so the
 * two sides do not chase each other. SetViewWndSize fits the overview into its area and sizes the
 * frame; SetMovePosition places the frame from m_position, and HandleMouse does the reverse during
 * a drag. m_position is in unzoomed picture pixels, m_viewFrame in panel pixels.
 */
#include "WvCommonCtrl/WvUINavigation.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvDC/WvDCThumbnail.h"
#include "WvDCPaint/WvQtBridge.h"
#include "WvUtil/WvUtil.h"
#include "WvUtil/WvZoomInOut.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <utility>

namespace {

// The dialog-unit sizes of the form in pixels of its 8-point font.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kAreaMargin = 10;
constexpr int kSliderSteps = 4;  // slider positions per percent
constexpr COLORREF kBackground = RGB(51, 51, 51);
constexpr COLORREF kPictureFrame = RGB(0, 255, 0);
constexpr COLORREF kViewFrame = RGB(255, 0, 0);

QSize ClientSize(const QWidget* view)
{
    // For a scroll area the viewport counts, since scroll bars and borders show no picture.
    if (const auto* scroll = qobject_cast<const QAbstractScrollArea*>(view))
        return scroll->viewport()->size();
    return view->size();
}

}  // namespace

WvUINavigation::WvUINavigation(QWidget* parent) : QWidget(parent)
{
    const std::pair<const char*, const char*> rows[4] = {
        {"idc_21085", "Zoom In"}, {"idc_21086", "Zoom Out"}, {"idc_21088", "Zoom 100%"}, {"idc_21091", "Zoom Fit"}};
    m_nButtonWidth = kButtonWidth;
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = wvkit::Named(new QPushButton(rows[i].second, this), rows[i].first);
        // As wide as the widest caption needs in the user's font.
        m_nButtonWidth = std::max(m_nButtonWidth, m_buttons[i]->minimumSizeHint().width());
    }
    for (QPushButton* button : m_buttons)
        button->resize(m_nButtonWidth, kButtonHeight);
    connect(m_buttons[0], &QPushButton::clicked, this,
            [this] { SetZoom(WvZoomInOut::ZoomIn(m_fZoom, &m_fMinZoom, &m_fMaxZoom)); });
    connect(m_buttons[1], &QPushButton::clicked, this,
            [this] { SetZoom(WvZoomInOut::ZoomOut(m_fZoom, &m_fMinZoom, &m_fMaxZoom)); });
    connect(m_buttons[2], &QPushButton::clicked, this, [this] { SetZoom(WvZoomInOut::Zoom100()); });
    connect(m_buttons[3], &QPushButton::clicked, this, [this] {
        if (m_pView == nullptr)
            return;
        const QSize client = ClientSize(m_pView);
        const int across = m_originalSize.cx + m_margin.x;
        // A picture without width has no fit and would divide by zero.
        if (across <= 0)
            return;
        const float z = static_cast<float>(std::min(client.width(), client.height())) * 100.0f / across;
        SetZoom(WvZoomInOut::ZoomFit(z));
    });

    m_slider = wvkit::Named(new QSlider(Qt::Horizontal, this), "idc_21089");
    m_slider->setRange(static_cast<int>(m_fMinZoom) * kSliderSteps, static_cast<int>(m_fMaxZoom) * kSliderSteps);
    m_slider->setValue(static_cast<int>(m_fZoom * kSliderSteps));
    // Connected after the first range and value are set, so setting up the slider sends no zoom
    // request.
    connect(m_slider, &QSlider::valueChanged, this, &WvUINavigation::OnSliderMoved);

    m_zoomEdit = wvkit::Named(new QLineEdit(this), "idc_21090");
    connect(m_zoomEdit, &QLineEdit::returnPressed, this, &WvUINavigation::OnZoomEntered);
    m_angleEdit = wvkit::Named(new QLineEdit(this), "idc_21102");
    m_angleEdit->resize(38, kButtonHeight);
    m_angleEdit->hide();
    connect(m_angleEdit, &QLineEdit::returnPressed, this, &WvUINavigation::OnAngleEntered);
    m_angleLabel = wvkit::Named(new QLabel("Angle:", this), "idc_21103");
    m_angleLabel->resize(33, 13);
    m_angleLabel->hide();
    m_percentLabel = wvkit::Named(new QLabel("%", this), "idc_21093");
    m_percentLabel->resize(12, 13);
    m_sync = wvkit::Named(new QCheckBox("Sync", this), "idc_21187");
    m_sync->resize(m_sync->sizeHint());

    ShowFields();
}

WvUINavigation::~WvUINavigation() = default;

// Both pointers are used again at later paints and mouse events, so they have to be cleared before
// the objects go, as WvImageView::ReleaseNavigation does. A null overview leaves size, margin and
// angle at their last values.
void WvUINavigation::SetData(WvDCThumbnail* overview, QWidget* view)
{
    m_pOverview = overview;
    m_pView = view;
    if (overview != nullptr) {
        m_originalSize = overview->GetOriginalSize();
        m_fAngle = overview->GetRotateAngle();
        m_margin = overview->GetOriginalSpace();
        ShowFields();
    }
    SetViewWndSize();
}

// Shows a zoom without asking for it. The slider is blocked, because its valueChanged would run
// OnSliderMoved and send the zoom back to the view that has just set it.
void WvUINavigation::SetZoomCustom(float percent)
{
    m_fZoom = percent;
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(static_cast<int>(percent * kSliderSteps));
    ShowFields();
}

void WvUINavigation::SetZoom(float percent)
{
    SetZoomCustom(percent);
    // The request carries whole numbers, so the zoom goes in hundredths of a percent: 12.5 becomes
    // 1250.
    SendMessage_Navigation(WvNavigationRequest::Zoom, static_cast<LONG>(percent * 100.0f));
    m_bDragging = FALSE;
}

void WvUINavigation::SetRotate(float degrees)
{
    SendMessage_Navigation(WvNavigationRequest::Rotate, static_cast<LONG>(degrees));
}

void WvUINavigation::SetPosition(int x, int y)
{
    m_position = CPoint(x, y);
    SetMovePosition();
}

LONG WvUINavigation::SendMessage_Navigation(UINT wParam, LONG lParam)
{
    // With Sync checked the request is meant for the main window, otherwise for the view. The
    // receiver is only named in the signal, and whoever is connected has to act for it. A move
    // carries the frame's offset, other kinds carry lParam.
    QWidget* receiver = m_sync->isChecked() ? MainWindow() : m_pView;
    if (receiver == nullptr)
        return 0;
    WvNavigationRequest request;
    request.kind = static_cast<WvNavigationRequest::Kind>(wParam);
    if (request.kind == WvNavigationRequest::Move)
        request.offset = GetClientStartPos();
    else
        request.value = lParam;
    emit Navigation(receiver, request);
    return 0;
}

// Looks up the parents first, then among the top-level windows, and falls back on this widget's
// own window, so the result is not null.
QWidget* WvUINavigation::MainWindow() const
{
    // A floating bar keeps its main window as parent.
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (qobject_cast<QMainWindow*>(w))
            return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w))
            return w;
    return window();
}

// The frame's offset inside the placed overview, in panel pixels and with the picture's margin
// included.
CPoint WvUINavigation::GetClientStartPos() const
{
    return CPoint(m_viewFrame.left - m_placement.left, m_viewFrame.top - m_placement.top);
}

void WvUINavigation::ShowSyncCtrl(BOOL show) { m_sync->setVisible(show); }

void WvUINavigation::OnBnClickedBtnRotfit()
{
    SendMessage_Navigation(WvNavigationRequest::RotateFit, 0);
    update();
}

// Works out the geometry from picture, margins, area and zoom. A picture of 720 by 320 with
// margins of 40 measures 800 by 400; in an area of 200 by 200 the scale is the smaller of 0.25 and
// 0.5. The placement is then 200 by 100, centred 50 below the area's top, and m_imageArea is 180
// by 80, shifted by 10 for the margin. Without an overview or with an empty size the old geometry
// stays.
int WvUINavigation::SetViewWndSize()
{
    if (m_pOverview == nullptr)
        return 0;
    const float fw = static_cast<float>(m_originalSize.cx + 2 * m_margin.x);
    const float fh = static_cast<float>(m_originalSize.cy + 2 * m_margin.y);
    const int aw = m_overviewArea.Width(), ah = m_overviewArea.Height();
    if (fw <= 0.0f || fh <= 0.0f || aw <= 0 || ah <= 0)
        return 0;
    // The picture fits the area on both sides, whatever its shape.
    m_fScale = std::min(aw / fw, ah / fh);
    const int dw = std::min(aw, static_cast<int>(fw * m_fScale));
    const int dh = std::min(ah, static_cast<int>(fh * m_fScale));
    const int left = (aw - dw) / 2 + m_overviewArea.left, top = (ah - dh) / 2 + m_overviewArea.top;
    m_placement = CRect(left, top, left + dw, top + dh);
    m_imageArea = CRect(0, 0, static_cast<int>(m_originalSize.cx * m_fScale),
                        static_cast<int>(m_originalSize.cy * m_fScale));
    m_imageArea.OffsetRect(static_cast<int>(m_margin.x * m_fScale), static_cast<int>(m_margin.y * m_fScale));

    int frameWidth = dw, frameHeight = dh;
    if (m_pView != nullptr) {
        const QSize client = ClientSize(m_pView);
        // The frame covers the share of the zoomed picture that the client shows. A client 400
        // wide on an 800 wide picture at 200 percent shows a quarter, which is 50 of 200 overview
        // pixels.
        frameWidth = static_cast<int>(client.width() / (fw * m_fZoom / 100.0f) * dw);
        frameHeight = static_cast<int>(client.height() / (fh * m_fZoom / 100.0f) * dh);
    }
    m_frameSize = CSize(std::min(frameWidth, aw), std::min(frameHeight, ah));
    SetMovePosition();
    return 0;
}

// Needs m_fScale, m_placement and m_frameSize from SetViewWndSize. At a scale of 0.25 a position
// of 400 puts the frame 100 pixels into the placement. A frame larger than the placement in either
// direction becomes the whole placement.
void WvUINavigation::SetMovePosition()
{
    const CSize size = m_frameSize;
    m_viewFrame.left = m_placement.left + static_cast<int>(m_position.x * m_fScale);
    m_viewFrame.top = m_placement.top + static_cast<int>(m_position.y * m_fScale);
    m_viewFrame.right = m_viewFrame.left + size.cx;
    m_viewFrame.bottom = m_viewFrame.top + size.cy;
    if (size.cx > m_placement.Width() || size.cy > m_placement.Height())
        m_viewFrame = m_placement;
    update();
}

// Lays the controls out from the right and bottom edges. The order counts, because some take their
// place from others: the angle row starts below the last button, and the zoom field and slider
// line up with the percent sign.
void WvUINavigation::SetControlLayout(int width, int height)
{
    const int bx = width - m_nButtonWidth - 7;
    for (int i = 0; i < 4; ++i)
        m_buttons[i]->setGeometry(bx, 10 + i * (kButtonHeight + 2), m_nButtonWidth, kButtonHeight);
    const int below = m_buttons[3]->geometry().bottom() + 1;
    m_angleLabel->move(bx, below + 10);
    m_angleEdit->move(m_angleLabel->geometry().right() + 1 + 3, below + 7);
    m_sync->move(bx, below + 10);
    const QSize percent = m_percentLabel->size();
    m_percentLabel->move(width - percent.width() - 7, height - percent.height() - 10);
    const int top = m_percentLabel->y() - 4;
    m_zoomEdit->setGeometry(bx, top, m_percentLabel->x() - 2 - bx, kButtonHeight);
    m_slider->setGeometry(0, top, bx - 10, kButtonHeight);
}

void WvUINavigation::InitControls()
{
    m_viewFrame = m_placement;
    m_frameSize = m_placement.Size();
    m_slider->setSingleStep(std::max(1, m_placement.Width()));
    SetZoomCustom(m_fZoom);
    // The data may have come before the first show: lay the frame out
    // from it again, as a resize does.
    SetViewWndSize();
}

void WvUINavigation::ShowFields()
{
    m_zoomEdit->setText(QString::number(m_fZoom, 'g', 6));
    m_angleEdit->setText(QString::asprintf("%.0f", m_fAngle));
}

// m_fZoom changes only when the text is a number within the limits. A refusal leaves it as it was,
// which lets OnZoomEntered restore the field from it.
bool WvUINavigation::ReadZoomField()
{
    bool ok = false;
    const float zoom = m_zoomEdit->text().trimmed().toFloat(&ok);
    if (!ok) {
        WvUtil::AfxMessageBox("%s", "Please enter a number.");
        return false;
    }
    if (zoom < m_fMinZoom || zoom > m_fMaxZoom) {
        WvUtil::AfxMessageBox("%s", "Please enter a number between 5 and 1600.");
        return false;
    }
    m_fZoom = zoom;
    return true;
}

void WvUINavigation::OnSliderMoved(int position)
{
    if (m_pView == nullptr)
        return;
    // Position 401 means 100.25 percent. UserZoomIn may return another value, and SetZoom then
    // moves the slider to it without a second signal.
    SetZoom(WvZoomInOut::UserZoomIn(static_cast<float>(position) / kSliderSteps));
    ShowFields();
}

void WvUINavigation::OnZoomEntered()
{
    if (m_pView == nullptr)
        return;
    // A refused value is not sent: the field goes back to the zoom in use.
    if (!ReadZoomField()) {
        ShowFields();
        m_zoomEdit->setFocus();
        return;
    }
    SetZoom(m_fZoom);
}

void WvUINavigation::OnAngleEntered()
{
    if (m_pView == nullptr)
        return;
    bool ok = false;
    const float angle = m_angleEdit->text().trimmed().toFloat(&ok);
    if (!ok) {
        WvUtil::AfxMessageBox("%s", "Please enter a number.");
        return;
    }
    m_fAngle = angle;
    SetRotate(angle);
}

CRect WvUINavigation::DrawnFrame() const
{
    if (m_viewFrame.Width() > m_placement.Width() || m_viewFrame.Height() > m_placement.Height())
        return m_placement;
    return m_viewFrame;
}

// Moves the frame by the pointer's way since m_lastPoint, cut to stay inside the placement. With
// the placement ending at 200 and the frame at 180, a move of 50 to the right is cut to 20.
// m_lastPoint advances by the cut amount as well, so a pointer that has gone past the edge must
// come back to its spot on the frame before the frame follows again.
void WvUINavigation::HandleMouse(UINT, CPoint point)
{
    CSize delta = point - m_lastPoint;
    CRect moved = m_viewFrame;
    moved.OffsetRect(delta);
    if (moved.right > m_placement.right)
        delta.cx -= moved.right - m_placement.right;
    if (moved.bottom > m_placement.bottom)
        delta.cy -= moved.bottom - m_placement.bottom;
    moved = m_viewFrame;
    moved.OffsetRect(delta);
    if (moved.left < m_placement.left)
        delta.cx += m_placement.left - moved.left;
    if (moved.top < m_placement.top)
        delta.cy += m_placement.top - moved.top;
    // A frame as large as the placement has nowhere to go in that direction.
    if (m_viewFrame.Width() >= m_placement.Width())
        delta.cx = 0;
    if (m_viewFrame.Height() >= m_placement.Height())
        delta.cy = 0;

    m_viewFrame.OffsetRect(delta);
    m_lastPoint += delta;
    if (m_fScale > 0.0f) {
        const CPoint offset = GetClientStartPos();
        // Back to picture pixels: 25 panel pixels at a scale of 0.25 are 100. A later SetPosition
        // from the view replaces this value.
        m_position = CPoint(static_cast<int>(offset.x / m_fScale), static_cast<int>(offset.y / m_fScale));
    }
    update();
    SendMessage_Navigation(WvNavigationRequest::Move, 0);
    m_bFirstFrame = FALSE;
}

void WvUINavigation::mousePressEvent(QMouseEvent* event)
{
    if (m_pOverview == nullptr || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton))
        return;
    setCursor(Qt::PointingHandCursor);
    const CPoint point = ToCPoint(event->position().toPoint());
    m_bDragging = TRUE;
    m_bFirstFrame = TRUE;
    // Every press repaints the frame, which arms the move at release.
    m_bClickMove = TRUE;
    if (m_viewFrame.PtInRect(point)) {
        m_lastPoint = point;
        update();
    } else {
        // The frame centres on the click.
        m_lastPoint = m_viewFrame.CenterPoint();
        // With the frame's centre as the last point, the way to the click is the whole move:
        // centre 100 and click 130 shift it by 30, unless an edge cuts that short.
        HandleMouse(ToMouseFlags(event->buttons(), event->modifiers()), point);
    }
}

void WvUINavigation::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pOverview == nullptr || !m_bDragging)
        return;
    // buttons holds all the pressed buttons together, so pressing left and right at once pauses
    // the drag.
    if (event->buttons() != Qt::LeftButton && event->buttons() != Qt::RightButton)
        return;
    HandleMouse(ToMouseFlags(event->buttons(), event->modifiers()), ToCPoint(event->position().toPoint()));
}

void WvUINavigation::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pOverview == nullptr)
        return;
    unsetCursor();
    if (m_bClickMove)
        HandleMouse(ToMouseFlags(event->buttons(), event->modifiers()), ToCPoint(event->position().toPoint()));
    m_bClickMove = FALSE;
    m_bDragging = FALSE;
    update();
}

void WvUINavigation::paintEvent(QPaintEvent*)
{
    if (m_bDragging)
        m_bClickMove = TRUE;
    if (m_overviewArea.IsRectEmpty())
        return;
    // The parts are drawn off screen in panel coordinates and copied in one step, so no half-drawn
    // state shows.
    WvMemDC surface(nullptr, &m_overviewArea);
    surface.FillSolidRect(m_overviewArea, kBackground);
    if (m_pOverview != nullptr && !m_pOverview->GetSelectedImage().isNull()) {
        const QImage& picture = m_pOverview->GetSelectedImage();
        // The unrotated bitmap is wider than its picture by the row padding.
        const QRect source = m_pOverview->GetRotateAngle() != 0.0f
                                 ? picture.rect()
                                 : QRect(0, 0, m_pOverview->GetRect().Width(), m_pOverview->GetRect().Height());
        CRect target = m_imageArea;
        target.OffsetRect(m_placement.TopLeft());
        surface.GetPainter()->drawImage(ToQRect(target), picture, source);
        surface.SelectNullBrush();
        surface.SelectPen(PS_SOLID, 1, kPictureFrame);
        surface.Frame(m_placement);
        // The view frame comes last, so it stays visible where it meets the picture's border.
        surface.SelectPen(PS_SOLID, 1, kViewFrame);
        surface.Frame(DrawnFrame());
    }
    QPainter painter(this);
    painter.drawImage(QPoint(m_overviewArea.left, m_overviewArea.top), surface.GetSurfaceImage(),
                      QRect(0, 0, m_overviewArea.Width(), m_overviewArea.Height()));
}

void WvUINavigation::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    // Leaves room at the right for the buttons and below for the slider row. In a very small panel
    // the area has no size, and then SetViewWndSize keeps the old geometry and paintEvent draws
    // nothing.
    m_overviewArea = CRect(kAreaMargin, kAreaMargin, w - 100, h - 40);
    SetControlLayout(w, h);
    SetViewWndSize();
    // SetViewWndSize returns early without an overview; this call still places the frame and
    // repaints.
    SetMovePosition();
}

void WvUINavigation::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_bInitialised) {
        m_bInitialised = TRUE;
        InitControls();
    }
}
