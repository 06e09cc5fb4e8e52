/*
 * Rebuilds what the window shows as a separate picture, one picture pixel per image pixel, for
 * saving. The displayed image is laid down first, and the overlays are drawn over it in a fixed
 * order, later ones covering earlier ones. A scale bar that reaches beyond the image leads to a
 * second, larger picture. The caller owns the result, which is null when there is no renderer.
 * WvProcSaveScreen runs this on the application's thread, as the window's own objects are read
 * and, for annotations, changed for a moment.
 */
#include "WvConvertImageText/WvScreenPicture.h"

#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvCommonCtrl/WvUIDrawingObjectHelper.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvDataParmMaskConfig.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvWCVCtrl.h"
#include "WvDC/WvDCMain.h"

#include <QPainter>

std::unique_ptr<WvDCMain> ComposeScreenPicture(WvDCMain* renderer, const WvScreenOverlays& o)
{
    if (renderer == nullptr)
        return nullptr;
    const QImage& shown = renderer->GetSelectedImage();
    const CRect rect(0, 0, shown.width(), shown.height());
    auto picture = std::make_unique<WvDCMain>(nullptr, &rect);
    picture->CopyAttribute(renderer);
    // No values are passed, because the pixels come from the image drawn below; only the range and
    // the fill value are carried over.
    picture->SetData(nullptr, rect.Width(), rect.Height(), renderer->GetMinValue(), renderer->GetMaxValue(),
                     renderer->GetFillValue());
    {
        QPainter* painter = picture->GetPainter();
        painter->save();
        // Source mode replaces the pixels, alpha included, instead of blending with what the new
        // surface holds. The save and restore keep this mode from affecting the overlays.
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawImage(0, 0, shown);
        painter->restore();
    }
    // Image pixels are picture pixels.
    picture->SetPositionData(1.0f, 0, 0, 0, 0);
    WvObjectTreeItem* item = o.item;
    // Without an item there is no mask, which also rules out the coast line.
    const WvDataParmMaskConfig* mask = item != nullptr ? item->GetMaskConfig() : nullptr;
    if (o.coast != nullptr && mask != nullptr && mask->IsDraw(0))
        WvUIUtil::DrawCoastLine(picture.get(), item, o.coast, 0);
    if (o.contours != nullptr)
        picture->DrawContour(o.contours, o.contourGridX, o.contourGridY, o.contourLineSize);
    if (o.vectors != nullptr && item != nullptr && o.vectors->IsShow() && o.vectors->GetLineCount() > 0)
        picture->DrawWCV(o.vectors, item->GetMeta()->GetDimSize());
    if (item != nullptr && item->IsShowGraticule())
        WvUIUtil::DrawGraticule(picture.get(), item);
    if (o.annotations != nullptr) {
        // The annotations are the window's own and have their own zoom. They are drawn into the
        // picture at 100 to match its scale, then the former zoom is put back and the list drawn
        // again for the window.
        const float zoom = o.annotations->GetZoom();
        o.annotations->SetZoom(100.0f);
        o.annotations->DrawAnnotationList();
        o.annotations->DrawAnnotationList(picture.get(), TRUE);
        o.annotations->SetZoom(zoom);
        o.annotations->DrawAnnotationList();
    }
    if (o.drawingObjects == nullptr)
        return picture;
    o.drawingObjects->PaintMarks(picture.get(), TRUE);
    const CRect bar = o.drawingObjects->ScaleInPicture();
    if (bar.IsRectEmpty())
        return picture;
    CRect whole;
    whole.UnionRect(&rect, &bar);
    // An unchanged union means that the bar lies within the image, so it can be painted straight
    // onto this picture.
    if (whole == rect) {
        o.drawingObjects->PaintScale(picture.get(), bar.TopLeft());
        return picture;
    }
    // A bar beside the image widens the picture to hold both, on white.
    const CRect grown(0, 0, whole.Width(), whole.Height());
    auto framed = std::make_unique<WvDCMain>(nullptr, &grown);
    framed->CopyAttribute(renderer);
    framed->SetData(nullptr, grown.Width(), grown.Height(), renderer->GetMinValue(), renderer->GetMaxValue(),
                    renderer->GetFillValue());
    framed->FillSolidRect(grown, RGB(255, 255, 255));
    // The union may start left of or above the image, so everything shifts by its origin. For a
    // bar starting at x -50, whole.left is -50: the image lands at x 50 and the bar at x 0.
    framed->StretchBltCustom(-whole.left, -whole.top, rect.Width(), rect.Height(), picture.get(), 0, 0, rect.Width(),
                             rect.Height(), SRCCOPY, 100.0f, FALSE);
    o.drawingObjects->PaintScale(framed.get(), CPoint(bar.left - whole.left, bar.top - whole.top));
    return framed;
}
