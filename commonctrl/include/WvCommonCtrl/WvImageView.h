// An image view: one picture in a scroll area at a zoom. It owns what all
// image views share: the zoom steps, the fit, the scroll extent at a zoom,
// and the annotation and drawing-object editors and the navigation panel
// kept on the picture's place and zoom. A view says whether it has a
// picture, places and paints it, and handles its input.
#pragma once

#include "platform/geometry.h"
#include "platform/wintypes.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <memory>

class CScrollHelper;
class WvDCMain;
class WvDCThumbnail;
class WvUIAnnotationHelper;
class WvUIDrawingObjectHelper;
class WvUINavigation;

class WvImageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // zoom: the zoom in percent before the first picture.
    explicit WvImageView(float zoom, QWidget* parent = nullptr);
    ~WvImageView() override;

    // Nothing while HasPicture says no. synchronise: the navigation panel
    // takes the zoom (and, by the view's OnZoomChanged, its overview).
    void SetZoom(float zoom, bool synchronise);
    void OnZoomIn();
    void OnZoomOut();
    void OnZoom100();
    // The zoom step that fits FitExtent into the window's shorter side.
    void OnZoomFit();

    float GetZoom() const { return m_fZoom; }
    // The client position of the picture's top-left pixel.
    CPoint GetOrigin() const { return m_origin; }
    CScrollHelper* GetScrollHelper() const { return m_pScroll.get(); }
    // The frame's navigation panel (not owned, may be null).
    void SetNavigation(WvUINavigation* navigation);

signals:
    // Every zoom set, so the status bar's zoom combo can follow the active view.
    void ZoomChanged(float percent);

protected:
    // The picture the zoom and the scroll bars are measured on; null when
    // there is none.
    virtual WvDCMain* Picture() const = 0;
    // Whether the zoom commands act: a picture is shown.
    virtual bool HasPicture() const { return Picture() != nullptr; }
    // The picture with its margins at 100 %: the scroll extent; empty
    // without a picture.
    virtual CSize PictureExtent() const;
    // The extent the fit puts into the window's shorter side; the width of
    // PictureExtent by default. 0 when nothing fits.
    virtual int FitExtent() const { return PictureExtent().cx; }
    // The zoom that fits into side pixels; 0 when nothing fits.
    virtual float FitZoom(int side) const;
    // Works out where the picture stands at the zoom and scroll position in
    // force and gives it to SetOrigin; after every zoom and scroll.
    virtual void PlacePicture() {}
    // The view's own part of SetZoom, after the scroll extent, the editors,
    // ZoomChanged and PlacePicture, before the repaint.
    virtual void OnZoomChanged(BOOL synchronise);

    // The editors that follow the picture's place and zoom (either null).
    void AttachOverlays(WvUIAnnotationHelper* annotation, WvUIDrawingObjectHelper* objects);
    // Where the picture's top-left pixel stands now; the editors follow.
    void SetOrigin(CPoint origin);
    // The scroll extent at 100 % after a new picture.
    void SetDisplayToPicture();
    // The scroll extent at the zoom in force; the contents' point at the
    // window's corner stays there.
    void UpdateScrollExtent();
    // Scrolls to where the navigation panel's frame was moved to (offset in
    // the panel's overview).
    void MoveToNavigation(CPoint offset);
    // The navigation panel shows overview for this view and where it is.
    void BindNavigation(WvDCThumbnail* overview);
    // The panel's frame follows the scroll position when it shows this view.
    void UpdateNavigationPosition();
    // The panel keeps no overview of a view that goes.
    void ReleaseNavigation();

    // Before a picture the display is the window; the scroll bars follow
    // every new size.
    void resizeEvent(QResizeEvent* event) override;
    // Every scroll (bars, wheel, keys, drags, the panel) ends here: the
    // picture and the editors move, the panel's frame follows.
    void scrollContentsBy(int dx, int dy) override;

    std::unique_ptr<CScrollHelper> m_pScroll;
    float m_fZoom;
    CPoint m_origin{0, 0};
    QPointer<WvUINavigation> m_pNavigation;

private:
    WvUIAnnotationHelper* m_pAnnotation = nullptr;
    WvUIDrawingObjectHelper* m_pObjects = nullptr;
    // SetZoom is setting the scroll bars: it places the picture itself.
    bool m_bZooming = false;
};
