// The view's two pictures (the table of values and the zoomed drawing) and
// its input: wheel, keys, scroll bars, resizing, the popup.
#include "CNOVUChildView.h"

#include "NOVUDataTreeItem.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvDC/WvDCMain.h"
#include "WvDCPaint/WvFontMap.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr COLORREF kHeaderColour = RGB(236, 233, 216);
constexpr COLORREF kGridColour = RGB(172, 168, 153);
constexpr COLORREF kBackgroundColour = RGB(0x33, 0x33, 0x33);

}  // namespace

// Draws the visible cells into an off-screen surface of the viewport's size and copies it over in
// one step. The first row and column of cells are headers, so data starts at cell 1, 1.
void CNOVUChildView::PaintTable(QPainter& painter)
{
    const int cw = viewport()->width(), ch = viewport()->height();
    const CRect client(0, 0, cw, ch);
    WvDCMain dc(nullptr, &client);
    dc.SetBackgroundColor(RGB(255, 255, 255), TRUE);
    // The cell sizes are 0 until LayoutTable has run, and they are divisors below.
    if (m_pValues && m_nCellWidth > 0 && m_nCellHeight > 0) {
        const CSize scroll = m_pScroll->GetScrollPos();
        // Rounds down to a whole cell, so the table moves in cell steps: a scroll of 150 with
        // cells 62 wide starts at column 2.
        const int firstColumn = scroll.cx / m_nCellWidth;
        const int firstRow = scroll.cy / m_nCellHeight;
        // Counts the header as well as the data columns, limited by the viewport or by what is
        // left: with 100 columns and firstColumn 95 at most 6, the header and columns 95 to 99.
        const int nc = std::min(cw / m_nCellWidth + 1, static_cast<int>(m_nWidth) - firstColumn + 1);
        const int nr = std::min(ch / m_nCellHeight + 1, static_cast<int>(m_nHeight) - firstRow + 1);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetBkMode(TRANSPARENT);
        dc.SelectFont("Lucida Console", 12, FW_NORMAL);

        dc.SelectPen(PS_SOLID, 1, kHeaderColour);
        dc.SelectBrush(kHeaderColour);
        dc.Rectangle(CRect(0, 0, cw, m_nCellHeight));
        dc.Rectangle(CRect(0, 0, m_nCellWidth, ch));
        CString text;
        // Labels count from 0, so cell 1 carries firstColumn itself.
        for (int i = 1; i < nc; ++i) {
            text.Format("%d", i + firstColumn - 1);
            dc.DrawText(text, CRect(i * m_nCellWidth, 0, (i + 1) * m_nCellWidth, m_nCellHeight),
                        DT_CENTER | DT_VCENTER);
        }
        for (int i = 1; i < nr; ++i) {
            text.Format("%d", i + firstRow - 1);
            dc.DrawText(text, CRect(0, i * m_nCellHeight, m_nCellWidth, (i + 1) * m_nCellHeight),
                        DT_CENTER | DT_VCENTER);
        }

        CString format;
        // The doubled percent sign survives the first formatting: precision 2 yields "%.2f".
        format.Format("%%.%df", m_nPrecision);
        dc.SelectPen(PS_SOLID, 1, kGridColour);
        dc.SelectBrush(RGB(255, 255, 255));
        const double* layer = m_pValues.get() + static_cast<size_t>(m_nLayer) * m_nWidth * m_nHeight;
        // Stops one short of nr because nr includes the header. The last row read is therefore at
        // most m_nHeight - 1, which keeps the index inside the layer; the column loop does the
        // same with nc.
        for (int k = 0; k + 1 < nr; ++k) {
            dc.MoveTo(0, k * m_nCellHeight);
            dc.LineTo(cw, k * m_nCellHeight);
            const size_t row = static_cast<size_t>(firstRow + k) * m_nWidth;
            for (int l = 0; l + 1 < nc; ++l) {
                text.Format(format.GetString(), layer[row + firstColumn + l]);
                CRect cell(0, 0, m_nCellWidth, m_nCellHeight);
                // Shifts the cell past the header row and column, and one pixel further to clear
                // the grid line.
                cell.OffsetRect((l + 1) * m_nCellWidth + 1, (k + 1) * m_nCellHeight + 1);
                dc.DrawText(text, cell, DT_BOTTOM);
            }
        }
    }
    painter.drawImage(0, 0, dc.GetSurfaceImage());
}

// Places the zoomed picture in the viewport, copies only the part from the visible corner on, and
// frames it. Viewport positions are in screen pixels, source positions in unzoomed picture pixels.
void CNOVUChildView::PaintImage(QPainter& painter)
{
    const int cw = viewport()->width(), ch = viewport()->height();
    const CRect client(0, 0, cw, ch);
    const float s = m_fZoom / 100.0f;
    const CRect picture = m_pDrawing->GetRect();
    const int width = static_cast<int>(picture.Width() * s), height = static_cast<int>(picture.Height() * s);
    const int margin = static_cast<int>(m_pDrawing->GetSpaceValue().x * s);

    WvDCMain dc(nullptr, &client);
    dc.CopyAttribute(m_pDrawing.get());
    dc.SetData(nullptr, picture.Width(), picture.Height(), 0.0f, 0.0f, 0.0f);
    dc.FillSolidRect(client, kBackgroundColour);

    const CSize scroll = m_pScroll->GetScrollPos();
    // Scrolling moves the picture left and up from its margin. The two tests below replace this by
    // a centred position on a side where the picture is smaller than the viewport: 600 in 800
    // starts at 100.
    CPoint origin(margin - scroll.cx, margin - scroll.cy);
    if (width < cw)
        origin.x = (cw - width) / 2;
    if (height < ch)
        origin.y = (ch - height) / 2;
    // Kept before the corner is cut to 0, so the frame follows the real picture edges even when
    // they lie outside the viewport.
    const CPoint frameAt = origin;
    CPoint source(0, 0);
    // The part scrolled off is skipped in the source instead: an origin of -90 at zoom 200 starts
    // at picture pixel 45 and draws from 0.
    if (origin.x < 0) {
        source.x = static_cast<int>(-origin.x * 100 / m_fZoom);
        origin.x = 0;
    }
    if (origin.y < 0) {
        source.y = static_cast<int>(-origin.y * 100 / m_fZoom);
        origin.y = 0;
    }
    const CSize destination(cw - origin.x, ch - origin.y);
    // The same area measured in picture pixels: 800 screen pixels at zoom 50 cover 1600.
    const CSize sourceSize(static_cast<int>(destination.cx * 100 / m_fZoom),
                           static_cast<int>(destination.cy * 100 / m_fZoom));
    dc.StretchBltCustom(origin.x, origin.y, destination.cx, destination.cy, m_pDrawing.get(), source.x, source.y,
                        sourceSize.cx, sourceSize.cy, SRCCOPY, m_fZoom, TRUE);
    dc.SetPositionData(s, origin.x, origin.y, source.x, source.y);
    dc.SelectPen(PS_SOLID, 1, RGB(255, 255, 255));
    // One pixel outside the picture, so the line hides none of its edge.
    dc.Frame(CRect(frameAt.x - 1, frameAt.y - 1, frameAt.x + width + 1, frameAt.y + height + 1));
    painter.drawImage(0, 0, dc.GetSurfaceImage());
}

void CNOVUChildView::resizeEvent(QResizeEvent* event)
{
    WvImageView::resizeEvent(event);
    // The text box is in no layout, so it has to be resized by hand, after the base class has
    // handled the event.
    if (m_pText)
        m_pText->setGeometry(viewport()->geometry());
}

void CNOVUChildView::wheelEvent(QWheelEvent* event)
{
    const short delta = static_cast<short>(event->angleDelta().y());
    const CPoint at(event->position().toPoint().x(), event->position().toPoint().y());
    // With Ctrl only the sign of the wheel movement counts, one zoom step an event; otherwise the
    // whole delta goes to the scroll helper.
    if (event->modifiers() & Qt::ControlModifier) {
        if (delta > 0)
            OnZoomIn();
        else
            OnZoomOut();
    } else {
        m_pScroll->OnMouseWheel(0, delta, at, (event->modifiers() & Qt::ShiftModifier) ? FALSE : TRUE);
    }
    // Table cells are computed from the scroll position on each paint, so the whole table is
    // repainted after a move.
    if (m_nDraw == 0)
        viewport()->update();
    // Accepting keeps the event from going on to the parent widget.
    event->accept();
}

void CNOVUChildView::keyPressEvent(QKeyEvent* event)
{
    m_pScroll->KeyDown(static_cast<UINT>(event->key()));
    if (m_nDraw == 0)
        viewport()->update();
}

void CNOVUChildView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu popup("ViewPopup", this);
    // Offered without asking a rule; OnExport returns at once when the view holds no values.
    popup.addAction("Export...", this, &CNOVUChildView::OnExport)->setObjectName("32987");
    popup.exec(event->globalPos());
}

void CNOVUChildView::focusOutEvent(QFocusEvent* event)
{
    m_bFocus = false;
    WvImageView::focusOutEvent(event);
}

void CNOVUChildView::mousePressEvent(QMouseEvent* event)
{
    // Takes the keyboard focus on a click, so that the scroll keys reach this view.
    setFocus();
    WvImageView::mousePressEvent(event);
}
