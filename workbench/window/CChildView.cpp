// Binding, the jobs and their reports, zoom, scrolling and the coordinate maps.
#include "CChildView.h"

#include "TALVTrace.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvCommonCtrl/WvUIDrawingObjectHelper.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvCommonObj/WvDataParmMaskConfig.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIPrinterOption.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvConvertImageText/WvProcSaveScreen.h"
#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCThumbnail.h"
#include "WvMask/WvProcLoadingImage.h"
#include "WvMask/WvProcRotateImage.h"
#include "WvProc/WvProcContour.h"
#include "WvProc/WvProcessException.h"
#include "WvUtil/WvZoomInOut.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRubberBand>
#include <QWheelEvent>

#include <algorithm>


namespace {

// A copy of a surface's unrotated picture and of what the view reads of it.
template <class Surface>
std::unique_ptr<Surface> CopyPicture(const Surface& from)
{
    // The copy gets the same rectangle as the source, so the picture drawn at 0, 0 covers it one
    // to one.
    const CRect rect = from.GetRect();
    auto copy = std::make_unique<Surface>(nullptr, &rect);
    QPainter* painter = copy->GetPainter();
    painter->save();
    // Source mode replaces the target's pixels, alpha included. The default mode would blend the
    // picture with whatever the new surface already holds.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(0, 0, from.GetSurfaceImage());
    painter->restore();
    copy->SetBkColor(from.GetBkColor());
    return copy;
}

// Makes the surface a rotation job may change while the screen goes on showing the original. The
// picture is copied first, then the attributes, counts, value range and margin that the view reads
// after the swap.
std::unique_ptr<WvDCMain> CloneSurface(WvDCMain& from)
{
    auto copy = CopyPicture(from);
    copy->CopyAttribute(&from);
    // The data pointer is null: the clone carries the counts, the range and the fill value, but no
    // data array.
    copy->SetData(nullptr, from.GetCountX(), from.GetCountY(), from.GetMinValue(), from.GetMaxValue(),
                  from.GetFillValue());
    copy->SetSpaceValue(from.GetSpaceValue());
    return copy;
}

std::unique_ptr<WvDCThumbnail> CloneThumbnail(const WvDCThumbnail& from)
{
    auto copy = CopyPicture(from);
    copy->SetData(from.GetOriginalSize(), from.GetOriginalSpace(), from.GetOriginalXMin(), from.GetOriginalYMin());
    return copy;
}

}  // namespace

CChildView::CChildView(CChildViewHost* host, QWidget* parent)
    : WvImageView(100.0f, parent),
      m_pHost(host),
      m_pRunner(std::make_unique<WvJobRunner>(this)),
      m_pAnnotation(std::make_unique<WvUIAnnotationHelper>()),
      m_pDrawingObjects(std::make_unique<WvUIDrawingObjectHelper>()),
      m_pZoomBand(new QRubberBand(QRubberBand::Rectangle, viewport())),
      m_pPrinterOption(std::make_unique<WvUIPrinterOption>())
{
    setObjectName("IDC_IMAGE_VIEW");
    setFrameShape(QFrame::StyledPanel);
    // Qt does not clear the viewport before a paint event with this attribute, so painting has to
    // cover all of the exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // With tracking on, mouse moves arrive even when no button is held.
    viewport()->setMouseTracking(true);
    AttachOverlays(m_pAnnotation.get(), m_pDrawingObjects.get());
    m_pAnnotation->SetFillColor(RGB(255, 0, 0), TRUE);
    m_pAnnotation->SetLineColor(RGB(255, 0, 0));
    // WM_ANNOTATION_ADDED.
    connect(m_pAnnotation.get(), &WvUIAnnotationHelper::AnnotationAdded, this, &CChildView::OnAnnotationAdded);
    // An error gives the main window back at once; the job still ends.
    connect(m_pRunner.get(), &WvJobRunner::Failed, this, [this] { emit BusyChanged(false); });
    // After each job's own reaction.
    connect(m_pRunner.get(), &WvJobRunner::Finished, this, [this] {
        // While a further job is still running, the end of this one does not give the main window
        // back.
        if (!m_pRunner->IsRunning())
            emit BusyChanged(false);
        if (m_bZoomFitPending) {
            // The flag is cleared before the fit is queued, so one load leads to one fit and later
            // jobs leave the user's zoom alone. Queuing lets this handler return to the event loop
            // before the zoom changes.
            m_bZoomFitPending = false;
            QMetaObject::invokeMethod(this, [this] { OnZoomFit(); }, Qt::QueuedConnection);
        }
    });
}

CChildView::~CChildView()
{
    ReleaseNavigation();
    if (m_pItem)
        m_pItem->SetLoad(0);
    // Jobs end first: they hold the item and the bitmaps they fill.
    m_pRunner.reset();
    ClearContours();
    m_pScroll->DetachWnd();
    m_pAnnotation->DetachWnd();
}

// Binds the view to an item and starts its load. The option has to be set before this call, as
// CChildFrame::BindItem does, because the load's mask request reads it at once. A null item clears
// the binding and loads nothing.
void CChildView::SetItem(WvObjectTreeItem* item, WvUINavigation* navigation, WvGshhs* coast)
{
    m_pItem = item;
    m_pCoast = coast;
    m_pNavigation = navigation;
    if (item == nullptr)
        return;
    m_pAnnotation->SetAnnoInfo(item->GetAnnoInfo());
    m_pDrawingObjects->SetItem(item);
    if (WvDataParmColorTable* tables = ColorTables())
        item->SetColorTable(*tables);
    // Set before the load starts, so that the Finished handler finds it when the job ends.
    m_bZoomFitPending = true;
    StartLoadingImage();
}

// Starts a job that reads the item's image; its reaction hands the thumbnail and the bitmap to
// this view. SetItem calls it for a new item, and without an item it does nothing.
void CChildView::StartLoadingImage()
{
    if (m_pItem == nullptr)
        return;
    auto job = std::make_unique<WvProcLoadingImage>(m_pRunner.get());
    job->SetData({.item = m_pItem, .keepThumbnail = 1, .mask = MaskRequest()});
    // A load that never started must not leave the main window disabled.
    // The job reads while the progress window is made: its notices wait
    // for this thread's next pass, when the window is there.
    const bool started = AddJob(std::move(job), WvJobRunner::Typed<WvProcLoadingImage>([this](
                                                    WvProcLoadingImage& loading, int) {
        m_pRunner->CloseProgress();
        // The view takes ownership of both results: the thumbnail here, the bitmap in
        // TakeRenderer. The thumbnail goes first because TakeRenderer ends by binding the
        // navigation to it.
        m_pThumbnail.reset(loading.GetThumbnail());
        TakeRenderer(loading.GetData());
    }));
    if (!started)
        return;
    m_pRunner->ShowProgress({"Load and Display Image", "Load and Display Image"});
    emit BusyChanged(true);
}

// Turns the picture by a job working on clones, which RefreshAfterRotate swaps in at the end. A
// call without a picture, or during another turn, is ignored, so one pair of clones exists at a
// time.
void CChildView::RotateImage(float angle)
{
    if (!m_pRenderer || IsRotating())
        return;
    // The job turns copies; what is on screen stays untouched until the swap.
    m_pRotatedRenderer = CloneSurface(*m_pRenderer);
    if (m_pThumbnail)
        m_pRotatedThumbnail = CloneThumbnail(*m_pThumbnail);
    // Kept for RefreshAfterRotate, which passes it to the item and the overlays once the turned
    // picture is there.
    m_fRotateAngle = angle;
    m_pRunner->ShowProgress({"Rotate Image", "Wait for a while Do Rotate Image", true});
    auto job = std::make_unique<WvProcRotateImage>(m_pRunner.get());
    job->SetData({.angle = angle, .source = m_pRotatedRenderer.get(), .overview = m_pRotatedThumbnail.get()});
    // The parent stays disabled during the turn; RefreshAfterRotate enables it again, or the
    // branch below if the job did not start.
    if (QWidget* frame = parentWidget())
        frame->setEnabled(false);
    if (!AddJob(std::move(job), [this](WvProcessGUI&, int) {
            RefreshAfterRotate();
            m_pRunner->CloseProgress();
        })) {
        // Dropping the clones also ends the rotating state, since IsRotating tests this pointer.
        // Left in place, it would block wheel input, navigation binding and further turns.
        m_pRotatedRenderer.reset();
        m_pRotatedThumbnail.reset();
        if (QWidget* frame = parentWidget())
            frame->setEnabled(true);
    }
}

bool CChildView::IsRotating() const
{
    // The clone doubles as the state flag: it exists from the start of RotateImage until the swap
    // or a failed start.
    return m_pRotatedRenderer != nullptr;
}

// Collects what the loading job needs to draw masks. A default request goes back when the item has
// no mask configuration or draws neither land nor cloud.
WvImageMaskRequest CChildView::MaskRequest()
{
    WvImageMaskRequest mask;
    const WvDataParmMaskConfig* config = m_pItem->GetMaskConfig();
    if (config == nullptr || !(config->IsDraw(WvDataParmMaskConfig::kLand) ||
                               config->IsDraw(WvDataParmMaskConfig::kCloud)))
        return mask;
    // Once land or cloud is drawn, the looks of all classes go along, each with its own draw flag.
    for (int c = 0; c < WvDataParmMaskConfig::kClasses; ++c)
        mask.looks[c] = {config->IsDraw(c) != 0, config->GetColor(c), config->GetTransparency(c)};
    if (m_pOption) {
        mask.auxFolder = m_pOption->GetAuxPath();
        mask.auxFile = m_pOption->GetAuxFile();
        mask.configFolder = m_pOption->GetConfigPath();
    }
    // The buffer is moved into the request, not shared. The early return above leaves it with the
    // view.
    mask.made = std::move(m_pMaskBuffer);
    return mask;
}

// Starts a job with its reaction. When the runner refuses, the reason is logged and shown here, so
// callers only have to undo their own preparations on false.
bool CChildView::AddJob(std::unique_ptr<WvProcessGUI> job, WvJobRunner::Reaction onEnd)
{
    CString failure;
    if (m_pRunner->Start(std::move(job), std::move(onEnd), &failure))
        return true;
    TraceLogAndShow("%s", failure.GetString());
    return false;
}

// Takes ownership of a loaded bitmap and sets up what depends on it: size, value range, overlays,
// printer values and zoom. A null bitmap leaves the present picture in place.
void CChildView::TakeRenderer(WvDCMain* bitmap)
{
    if (bitmap == nullptr)
        return;
    wvkit::WaitCursor wait;
    m_pDrawingObjects->DrawScaleColor(m_pItem->IsLogScale());
    const CSize size = m_pItem->GetMeta()->GetDimSize();
    m_nImageWidth = size.cx;
    m_nImageHeight = size.cy;
    m_pRenderer.reset(bitmap);
    m_pRenderer->SetData(nullptr, m_nImageWidth, m_nImageHeight, m_pItem->GetMin(), m_pItem->GetMax(),
                         m_pItem->GetFillValue());
    m_pDrawingObjects->DrawCompass();
    // Kept for the RotateFit request, which computes its angle from it.
    m_fCompassAngle = m_pDrawingObjects->GetAngle();
    m_pDrawingObjects->DrawScaleRuler();
    m_pPrinterOption->SetItemValues(m_pItem->GetMeta(), m_pItem->GetIndex());
    viewport()->update();
    SetDisplayToPicture();
    ActivateView();
}

// Marks the view active and, once a picture is there, applies the zoom again and binds the
// navigation. It runs after a load, on focus and when the main frame asks, so it must cope with a
// view that is still empty.
void CChildView::ActivateView()
{
    m_nActive = 1;
    if (!m_pRenderer)
        return;
    SetZoom(m_fZoom, true);
    BindNavigation();
}

void CChildView::BindNavigation()
{
    // During a turn the thumbnail on hand is about to be replaced, so binding waits for
    // RefreshAfterRotate.
    if (!IsRotating())
        WvImageView::BindNavigation(m_pThumbnail.get());
}

void CChildView::OnNavigation(const WvNavigationRequest& request)
{
    // The zoom is reported back to the navigation only when it is bound to this very view;
    // otherwise the request would pull it over from another one.
    const bool bound = m_pNavigation && m_pNavigation->GetView() == this;
    switch (request.kind) {
    case WvNavigationRequest::Zoom:
        // The request carries hundredths of a percent: 12500 becomes a zoom of 125.
        SetZoom(static_cast<float>(request.value) / 100.0f, bound);
        break;
    case WvNavigationRequest::Move:
        MoveToNavigation(request.offset);
        break;
    case WvNavigationRequest::RotateFit:
        // The angle is the compass angle less a quarter turn: a compass at 100 degrees asks for
        // 10.
        RotateImage(m_fCompassAngle - 90.0f);
        break;
    case WvNavigationRequest::Rotate:
        RotateImage(static_cast<float>(request.value));
        break;
    }
    viewport()->update();
}

// Ends a turn. Moving the clone out empties m_pRotatedRenderer, so IsRotating is false from the
// first step on, which the BindNavigation call further down relies on.
void CChildView::RefreshAfterRotate()
{
    // The turned copies replace what was on screen, here on the GUI thread.
    m_pRenderer = std::move(m_pRotatedRenderer);
    // Without a cloned thumbnail the present one stays, instead of being replaced by null.
    if (m_pRotatedThumbnail)
        m_pThumbnail = std::move(m_pRotatedThumbnail);
    m_pItem->SetAngle(m_fRotateAngle);
    m_pAnnotation->SetRotate(m_fRotateAngle);
    m_pDrawingObjects->SetRotate(m_fRotateAngle);
    // A turned picture usually has other bounds than the item's own dimensions, so the size is
    // read from the image. Scroll extent, fit and thumbnail then follow the turned size.
    const QImage& turned = m_pRenderer->GetSelectedImage();
    m_nImageWidth = turned.width();
    m_nImageHeight = turned.height();
    if (m_pThumbnail)
        m_pThumbnail->SetOriginalSize(m_nImageWidth, m_nImageHeight);
    if (QWidget* frame = parentWidget())
        frame->setEnabled(true);
    BindNavigation();
    UpdateScrollExtent();
    m_nActive = 1;
    // The old grid belongs to the previous angle. It is rebuilt after SetAngle has given the item
    // the new one.
    m_pItem->RemoveGridData();
    m_pItem->MakeGridData();
    viewport()->update();
}

bool CChildView::HasPicture() const
{
    return m_pRenderer && !IsRotating();
}

CSize CChildView::PictureExtent() const
{
    if (!m_pRenderer)
        return CSize(0, 0);
    const CPoint margin = m_pRenderer->GetSpaceValue();
    // The margin counts on both sides: 1000 pixels with a margin of 50 give an extent of 1100.
    return CSize(m_nImageWidth + 2 * margin.x, m_nImageHeight + 2 * margin.y);
}

int CChildView::FitExtent() const
{
    return std::max(m_nImageWidth, m_nImageHeight);
}

void CChildView::PlacePicture()
{
    if (m_pRenderer)
        PlaceImage();
}

void CChildView::OnZoomChanged(BOOL synchronise)
{
    if (synchronise)
        BindNavigation();
}

// Zooms so that the dragged band fills the view, then scrolls its centre to the middle. An empty
// band, such as a plain click, changes nothing.
void CChildView::ZoomToRect(CRect band)
{
    if (!m_pRenderer || band.Width() == 0 || band.Height() == 0)
        return;
    const int c = std::min(viewport()->width(), viewport()->height());
    const CPoint a = ScreenToData(band.TopLeft());
    const CPoint b = ScreenToData(band.BottomRight());
    // Taken as an image point before the zoom changes, because ScreenToData works with the current
    // zoom and origin.
    const CPoint centre = ScreenToData(band.CenterPoint());
    // The shorter sides set the zoom: a band of 200 by 150 image pixels in a viewport of 800 by
    // 600 gives 100 * 600 / 150, so 400 percent goes to UserZoomIn.
    const int d = std::min(std::abs(b.x - a.x), std::abs(b.y - a.y));
    // A band inside one image pixel maps to no width: it zooms as far as a
    // one-pixel band does instead of dividing by zero.
    SetZoom(WvZoomInOut::UserZoomIn(100.0f * static_cast<float>(c) / static_cast<float>(std::max(d, 1))), true);
    // Computed after SetZoom, since the scroll position depends on the new zoom. Half the viewport
    // is then taken off to bring the point to the middle.
    const CPoint scroll = DataToScroll(centre);
    m_pScroll->ScrollToCustom(scroll.x - viewport()->width() / 2, scroll.y - viewport()->height() / 2);
    viewport()->update();
}

// Maps a viewport point to an image pixel. With the origin at 50 and a zoom of 200, x = 250 gives
// (250 - 50) * 100 / 200 = 100. On a turned picture the result is mapped back to the unturned one.
CPoint CChildView::ScreenToData(CPoint p) const
{
    const int x = static_cast<int>((p.x - m_origin.x) * 100 / m_fZoom);
    const int y = static_cast<int>((p.y - m_origin.y) * 100 / m_fZoom);
    if (!m_pRenderer || m_pRenderer->GetRotateAngle() == 0.0f)
        return CPoint(x, y);
    int ux = 0, uy = 0;
    return m_pRenderer->GetOriginalPoint(x, y, ux, uy);
}

// Scales a picture point by the zoom and adds the origin. No rotation is applied, so it undoes
// ScreenToData only for an unturned picture, and up to rounding.
CPoint CChildView::DataToScreen(CPoint p) const
{
    return CPoint(static_cast<int>(p.x * m_fZoom / 100) + m_origin.x,
                  static_cast<int>(p.y * m_fZoom / 100) + m_origin.y);
}

CPoint CChildView::DataToScroll(CPoint p) const
{
    // Scroll positions count from the outer edge of the margin, which scales with the zoom: at 200
    // percent, x = 100 with a margin of 20 gives 200 + 40 = 240.
    const int margin = m_pRenderer ? static_cast<int>(m_pRenderer->GetSpaceValue().x * m_fZoom / 100) : 0;
    return CPoint(static_cast<int>(p.x * m_fZoom / 100) + margin, static_cast<int>(p.y * m_fZoom / 100) + margin);
}

void CChildView::resizeEvent(QResizeEvent* event)
{
    WvImageView::resizeEvent(event);
    // An inactive view leaves the navigation alone, as another view may be using it.
    if (m_nActive && m_pRenderer)
        BindNavigation();
}

void CChildView::wheelEvent(QWheelEvent* event)
{
    // Accepted even when nothing is done with it, so the event does not pass on to the parent
    // widget.
    event->accept();
    if (!m_pRenderer || IsRotating())
        return;
    const short delta = static_cast<short>(event->angleDelta().y());
    const CPoint at(event->position().toPoint().x(), event->position().toPoint().y());
    // Other modifiers, such as the keypad's, are masked out so that the exact comparisons below
    // still match. Combinations like Ctrl+Shift fall through to the plain wheel.
    const Qt::KeyboardModifiers keys = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (keys == Qt::ShiftModifier) {
        m_pScroll->OnMouseWheel(0, delta, at, FALSE);
    } else if (keys == Qt::ControlModifier) {
        if (delta > 0)
            OnZoomIn();
        else
            OnZoomOut();
    } else {
        m_pScroll->OnMouseWheel(0, delta, at, TRUE);
        viewport()->update();
    }
}

void CChildView::keyPressEvent(QKeyEvent* event)
{
    m_pAnnotation->OnKeyDown(static_cast<UINT>(event->key()), 1, 0);
    m_pScroll->KeyDown(static_cast<UINT>(event->key()));
    WvImageView::keyPressEvent(event);
}

void CChildView::focusInEvent(QFocusEvent* event)
{
    WvImageView::focusInEvent(event);
    ActivateView();
}

void CChildView::focusOutEvent(QFocusEvent* event)
{
    WvImageView::focusOutEvent(event);
    // From here on a resize no longer binds the navigation to this view, until ActivateView runs
    // again.
    m_nActive = 0;
}
