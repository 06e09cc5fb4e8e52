/*
 * Paints the sheet's caption bar and lets the user drag a caption-less window by it. The bar holds
 * no text of its own: each paint asks the sheet for the active entry, the fonts and the text
 * colours, so a change to these needs only an update(). Gradient and frame come from a cached
 * image that is drawn underneath.
 */
#include "CTreeSheetCaption.h"

#include "WvSupplement/CTreePropertySheet.h"

#include "WvDCPaint/WvPainter.h"

#include <QMouseEvent>

CTreeSheetCaption::CTreeSheetCaption(CTreePropertySheet& sheet) : m_sheet(sheet)
{
    setObjectName("idc_caption");
    setFixedHeight(CTreePropertySheet::kCaptionHeight);
}

void CTreeSheetCaption::DrawGradient()
{
    const int w = width(), h = height();
    m_gradient = QImage(w, h, QImage::Format_RGB32);
    WvPainter dc(&m_gradient);
    const COLORREF a = m_sheet.m_clrGradientStart, b = m_sheet.m_clrGradientEnd;
    // A weighted mean of the two end colours in integers: with w 200, start 0 and end 100, column
    // 50 gets 50 * 100 / 200 = 25. A width of 0 never divides, since the loop then has no column.
    auto channel = [w](int x, int end, int start) { return (x * end + (w - x) * start) / w; };
    for (int x = 0; x < w; ++x) {
        const COLORREF c = RGB(channel(x, GetRValue(b), GetRValue(a)), channel(x, GetGValue(b), GetGValue(a)),
                               channel(x, GetBValue(b), GetBValue(a)));
        dc.FillSolidRect(CRect(x, 0, x + 2, h + 1), c);
    }
    // The shadow is drawn after the highlight and over the full length, so it owns the top-right
    // and bottom-left corners.
    if (m_sheet.m_bFrame) {
        // Top and left edges lit, right and bottom in shadow.
        dc.FillSolidRect(CRect(0, 0, w - 1, 1), m_sheet.m_clrFrameHighlight);
        dc.FillSolidRect(CRect(0, 0, 1, h - 1), m_sheet.m_clrFrameHighlight);
        dc.FillSolidRect(CRect(w - 1, 0, w, h), m_sheet.m_clrFrameShadow);
        dc.FillSolidRect(CRect(0, h - 1, w, h), m_sheet.m_clrFrameShadow);
    }
}

void CTreeSheetCaption::paintEvent(QPaintEvent*)
{
    if (m_gradient.size() != size())
        DrawGradient();
    QPainter painter(this);
    painter.drawImage(0, 0, m_gradient);
    const int index = m_sheet.GetActiveIndex();
    if (index < 0)
        return;
    const cPropPage& entry = m_sheet.GetEntry(index);
    WvPainter dc(painter);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectFont(m_sheet.m_captionFont.face.GetString(), m_sheet.m_captionFont.height);
    dc.SetTextColor(m_sheet.m_clrCaption);
    // Leaves 4 pixels below the caption. The sub-caption reuses this y, so both texts start at the
    // same height even when their fonts differ.
    const int y = CTreePropertySheet::kCaptionHeight - dc.GetTextExtent(entry.caption).cy - 4;
    dc.TextOut(4, y, entry.caption);
    dc.SelectFont(m_sheet.m_subCaptionFont.face.GetString(), m_sheet.m_subCaptionFont.height);
    dc.SetTextColor(m_sheet.m_clrSubCaption);
    dc.TextOut(width() - dc.GetTextExtent(entry.subCaption).cx - 4, y, entry.subCaption);
}

void CTreeSheetCaption::mousePressEvent(QMouseEvent* event)
{
    if (m_sheet.m_bCaptionless && event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_lastMouse = event->globalPosition().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void CTreeSheetCaption::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        const QPoint now = event->globalPosition().toPoint();
        // Screen coordinates are needed because the bar moves with the window, which would shift
        // positions measured within it. Each event adds only the step since the one before.
        m_sheet.move(m_sheet.pos() + (now - m_lastMouse));
        m_lastMouse = now;
    }
    QWidget::mouseMoveEvent(event);
}

void CTreeSheetCaption::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
