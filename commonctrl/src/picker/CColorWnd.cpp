/*
 * Shows a popup palette of named colours, with an optional default box above the grid and an
 * optional custom box below it. Mouse and arrow keys move m_nCurrentSel through ChangeSelection,
 * which previews each move with SelChange; m_nChosenColourSel marks the cell the palette opened on
 * and stays fixed. However the palette is dismissed, EndSelection runs to its end once, emits
 * either SelEndOK or SelEndCancel and closes the window, which Qt then deletes. GetCellRect is the
 * single source of geometry for painting, hit testing and tooltips.
 */
#include "WvCommonCtrl/CColorWnd.h"

#include "WvCommonCtrl/CColorPicker.h"

#include "../controls/WvSysColor.h"

#include "WvDCPaint/WvPainter.h"
#include "WvUtil/WvQtBridge.h"

#include <QApplication>
#include <QColorDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace {

struct NamedColour {
    COLORREF colour;
    const char* name;
};

// The position in this table is the cell number, so reordering entries moves colours in the grid
// and changes the order the arrow keys follow.
const NamedColour kColours[CColorWnd::kColourCount] = {
    {RGB(0, 0, 0), "Black"},
    {RGB(165, 42, 0), "Brown"},
    {RGB(0, 64, 64), "Dark Olive Green"},
    {RGB(0, 85, 0), "Dark Green"},
    {RGB(0, 0, 94), "Dark Teal"},
    {RGB(0, 0, 139), "Dark blue"},
    {RGB(75, 0, 130), "Indigo"},
    {RGB(40, 40, 40), "Dark grey"},
    {RGB(139, 0, 0), "Dark red"},
    {RGB(255, 104, 32), "Orange"},
    {RGB(139, 139, 0), "Dark yellow"},
    {RGB(0, 147, 0), "Green"},
    {RGB(56, 142, 142), "Teal"},
    {RGB(0, 0, 255), "Blue"},
    {RGB(123, 123, 192), "Blue-grey"},
    {RGB(102, 102, 102), "Grey - 40"},
    {RGB(255, 0, 0), "Red"},
    {RGB(255, 173, 91), "Light orange"},
    {RGB(50, 205, 50), "Lime"},
    {RGB(60, 179, 113), "Sea green"},
    {RGB(127, 255, 212), "Aqua"},
    {RGB(125, 158, 192), "Light blue"},
    {RGB(128, 0, 128), "Violet"},
    {RGB(127, 127, 127), "Grey - 50"},
    {RGB(255, 192, 203), "Pink"},
    {RGB(255, 215, 0), "Gold"},
    {RGB(255, 255, 0), "Yellow"},
    {RGB(0, 255, 0), "Bright green"},
    {RGB(64, 224, 208), "Turquoise"},
    {RGB(192, 255, 255), "Skyblue"},
    {RGB(72, 0, 72), "Plum"},
    {RGB(192, 192, 192), "Light grey"},
    {RGB(255, 228, 225), "Rose"},
    {RGB(210, 180, 140), "Tan"},
    {RGB(255, 255, 224), "Light yellow"},
    {RGB(152, 251, 152), "Pale green "},
    {RGB(175, 238, 238), "Pale turquoise"},
    {RGB(104, 131, 139), "Pale blue"},
    {RGB(230, 230, 250), "Lavender"},
    {RGB(255, 255, 255), "White"},
};

constexpr int kLast = CColorWnd::kColourCount - 1;

}  // namespace

COLORREF CColorWnd::GetColour(int cell)
{
    return cell >= 0 && cell < kColourCount ? kColours[cell].colour : CLR_DEFAULT;
}

const char* CColorWnd::GetColourName(int cell)
{
    return cell >= 0 && cell < kColourCount ? kColours[cell].name : "";
}

// The row count rounds up: with 8 columns, 40 colours would take (40 + 7) / 8 = 5 rows and 41
// would take 6. m_crColour starts as the initial colour, so accepting before any move reports that
// colour.
CColorWnd::CColorWnd(QPoint screenPoint, COLORREF initial, CColorPicker* picker, const CString& defaultText,
                     const CString& customText)
    : QWidget(picker, Qt::Popup),
      m_pParent(picker),
      m_strDefaultText(defaultText),
      m_strCustomText(customText),
      m_crInitialColour(initial),
      m_crColour(initial),
      m_nRows((kColourCount + kColumns - 1) / kColumns)
{
    setObjectName("CColorWnd");
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    // Uses the captions and m_nRows set by the initialisers, and runs before show() so that the
    // palette appears in its final place.
    SetWindowSize(screenPoint, picker != nullptr ? picker->height() : 0);
    // Switching to another program cancels.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && !m_bChildWindowVisible)
            EndSelection(End::Cancel);
    });

    // Finds the cell to mark as chosen: the default box, else the first table entry equal to the
    // initial colour, else the custom box if it has a caption. Without a default caption,
    // CLR_DEFAULT goes through the table search like any other value.
    if (initial == CLR_DEFAULT && !m_strDefaultText.IsEmpty()) {
        m_nChosenColourSel = kDefaultBox;
    } else {
        const NamedColour* found = std::find_if(std::begin(kColours), std::end(kColours),
                                                [initial](const NamedColour& c) { return c.colour == initial; });
        if (found != std::end(kColours))
            m_nChosenColourSel = static_cast<int>(found - kColours);
        else
            m_nChosenColourSel = m_strCustomText.IsEmpty() ? kNoCell : kCustomBox;
    }
    show();
    setFocus();
}

CColorWnd::~CColorWnd() = default;

// Stacks default box, grid and custom box, then fits the window on the screen. As an example, take
// a margin of 3, cells of 18, 8 columns, 5 rows and text 13 high: the grid alone needs 150 by 96
// and boxHeight is 27. The default box then runs from y 3 to 33 and raises the height to 132; the
// custom box runs from 132 to 162 and raises it to 168.
void CColorWnd::SetWindowSize(QPoint point, int pickerHeight)
{
    const QFontMetrics metrics(font());
    const int m = m_nMargin;
    QSize text(0, 0);
    for (const CString* t : {&m_strDefaultText, &m_strCustomText}) {
        if (t->IsEmpty())
            continue;
        const QRect r = metrics.boundingRect(ToQString(*t));
        // Both boxes are sized for the larger caption, so they come out equally wide.
        text = text.expandedTo(QSize(r.width(), metrics.height()));
    }
    const int boxWidth = text.width() + 2 * m;
    const int boxHeight = text.height() + 4 * m + 2;
    int width = kColumns * m_nBoxSize + 2 * m;
    int height = m_nRows * m_nBoxSize + 2 * m;
    if (!m_strDefaultText.IsEmpty()) {
        width = std::max(width, boxWidth);
        m_DefaultTextRect = CRect(m, m, width - m, 2 * m + boxHeight);
        height += m_DefaultTextRect.Height() + 2 * m;
    }
    if (!m_strCustomText.IsEmpty()) {
        width = std::max(width, boxWidth);
        m_CustomTextRect = CRect(m, height, width - m, height + m + boxHeight);
        height += m_CustomTextRect.Height() + 2 * m;
    }
    // The default box spans the final width.
    if (!m_strDefaultText.IsEmpty())
        m_DefaultTextRect.right = width - m;

    // On the screen; above the picker when there is no room below it.
    QRect window(point, QSize(width, height));
    // screenAt() gives null for a point that lies on no screen.
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->geometry();
        // On a screen 1920 wide, a 150-wide palette at x 1850 sticks out by 80 and moves to 1770.
        const int pastRight = window.x() + window.width() - (area.x() + area.width());
        if (pastRight > 0)
            window.translate(-pastRight, 0);
        // Tested after the shift to the left, so a palette wider than the screen keeps its left
        // edge visible.
        if (window.x() < area.x())
            window.moveLeft(area.x());
        // The point is the picker's lower left corner. With it at y 1000, a picker 20 high and a
        // palette 168 high, the top moves to 812 and the bottom to 980, which is the picker's top.
        if (window.y() + window.height() > area.y() + area.height())
            window.translate(0, -(pickerHeight + window.height()));
    }
    setGeometry(window);
}

// Gives an empty rectangle for a box without a caption and for a number outside the grid. CellAt,
// DrawCell and the update() calls rely on that instead of testing for the captions themselves.
CRect CColorWnd::GetCellRect(int cell) const
{
    if (cell == kDefaultBox)
        return m_strDefaultText.IsEmpty() ? CRect() : m_DefaultTextRect;
    if (cell == kCustomBox)
        return m_strCustomText.IsEmpty() ? CRect() : m_CustomTextRect;
    if (cell < 0 || cell >= kColourCount)
        return CRect();
    // The grid moves down by the default box and one margin. With the figures used in
    // SetWindowSize, cell 10 is column 2, row 1, and lands at x 2 * 18 + 3 = 39, y 18 + 3 + 33 =
    // 54.
    const int top = m_strDefaultText.IsEmpty() ? 0 : m_DefaultTextRect.Height() + m_nMargin;
    const int x = (cell % kColumns) * m_nBoxSize + m_nMargin;
    const int y = (cell / kColumns) * m_nBoxSize + m_nMargin + top;
    return CRect(x, y, x + m_nBoxSize, y + m_nBoxSize);
}

// Points in the margins belong to no cell and give kNoCell.
int CColorWnd::CellAt(QPoint pos) const
{
    const CPoint p = ToCPoint(pos);
    for (int box : {kCustomBox, kDefaultBox})
        if (GetCellRect(box).PtInRect(p))
            return box;
    for (int cell = 0; cell < kColourCount; ++cell)
        if (GetCellRect(cell).PtInRect(p))
            return cell;
    return kNoCell;
}

void CColorWnd::ChangeSelection(int cell)
{
    if (cell >= kColourCount)
        cell = kCustomBox;
    // The old cell is invalidated before m_nCurrentSel changes, while its number is still known;
    // the painting itself comes later and sees the new state.
    if (m_nCurrentSel != kNoCell)
        update(ToQRect(GetCellRect(m_nCurrentSel)));
    m_nCurrentSel = cell;
    update(ToQRect(GetCellRect(cell)));
    // The chosen cell keeps its mark; it is repainted as the current
    // moves away from or onto it.
    if (m_nChosenColourSel != kNoCell)
        update(ToQRect(GetCellRect(m_nChosenColourSel)));
    // The custom colour is unknown until the dialog in EndSelection has run, so the preview falls
    // back to the initial colour and m_crColour is left alone.
    if (cell == kCustomBox) {
        emit SelChange(m_crInitialColour);
    } else if (cell == kDefaultBox) {
        m_crColour = CLR_DEFAULT;
        emit SelChange(CLR_DEFAULT);
    } else if (cell >= 0) {
        m_crColour = kColours[cell].colour;
        emit SelChange(m_crColour);
    }
}

// Treats default box, cells and custom box as one ring, leaving out boxes without a caption. With
// both boxes present, Left from cell 0 goes to the default box and Left again to the custom box;
// with neither, Left from cell 0 wraps to the last cell.
int CColorWnd::NextCell(int key) const
{
    const bool hasDefault = !m_strDefaultText.IsEmpty();
    const bool hasCustom = !m_strCustomText.IsEmpty();
    // Where a move off either end of the cells lands.
    const int beforeFirst = hasDefault ? kDefaultBox : hasCustom ? kCustomBox : kLast;
    const int afterLast = hasCustom ? kCustomBox : hasDefault ? kDefaultBox : 0;
    int cell = m_nCurrentSel;
    // With no chosen cell either, whichever arrow is pressed lands on cell 0.
    if (cell == kNoCell) {
        // Nothing under the cursor yet: the keys start from the chosen cell.
        if (m_nChosenColourSel == kNoCell)
            return 0;
        cell = m_nChosenColourSel;
    }
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (cell == kDefaultBox)
            return hasCustom ? kCustomBox : kLast;
        if (cell == kCustomBox)
            return kLast;
        if (key == Qt::Key_Left)
            return cell > 0 ? cell - 1 : beforeFirst;
        // Up from anywhere in the first row leaves the grid; the column is not remembered.
        return cell >= kColumns ? cell - kColumns : beforeFirst;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (cell == kDefaultBox)
            return 0;
        if (cell == kCustomBox)
            return hasDefault ? kDefaultBox : 0;
        if (key == Qt::Key_Right)
            return cell < kLast ? cell + 1 : afterLast;
        // With 40 cells in 8 columns, Down from 30 reaches 38, while Down from 33 would need 41
        // and goes to afterLast.
        return cell + kColumns <= kLast ? cell + kColumns : afterLast;
    default:
        return cell;
    }
}

void CColorWnd::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        EndSelection(End::OK);
        return;
    case Qt::Key_Escape:
        m_crColour = m_crInitialColour;
        EndSelection(End::Cancel);
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        ChangeSelection(NextCell(event->key()));
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CColorWnd::mouseMoveEvent(QMouseEvent* event)
{
    const int cell = CellAt(event->position().toPoint());
    // Crossing a margin keeps the last cell current, and moving within one cell does not repeat
    // SelChange.
    if (cell != kNoCell && cell != m_nCurrentSel)
        ChangeSelection(cell);
}

void CColorWnd::mouseReleaseEvent(QMouseEvent* event)
{
    // A release on a margin still counts as inside and accepts the cell that was last current.
    EndSelection(rect().contains(event->position().toPoint()) ? End::OK : End::Cancel);
}

bool CColorWnd::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Colour cells are numbered from 0; the boxes and kNoCell fall outside that range and get
        // no tip.
        const int cell = CellAt(help->pos());
        if (cell >= 0)
            QToolTip::showText(help->globalPos(), kColours[cell].name, this, ToQRect(GetCellRect(cell)));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CColorWnd::closeEvent(QCloseEvent* event)
{
    // Closed from outside (a click off the palette): a cancelled choice.
    if (!m_bEnded && !m_bChildWindowVisible)
        EndSelection(End::Cancel);
    QWidget::closeEvent(event);
}

// Settles the final colour, reports it and closes. The signals go out before close(), so the
// picker has dropped its pointer by the time Qt disposes of the window.
void CColorWnd::EndSelection(End end)
{
    if (m_bEnded)
        return;
    if (end == End::OK && m_nCurrentSel == kCustomBox) {
        // Set before hide() and the dialog, so that neither closeEvent nor a change of application
        // state takes the palette's absence for a cancel.
        m_bChildWindowVisible = true;
        hide();
        QColorDialog dialog(ToQColor(m_crInitialColour), m_pParent != nullptr ? m_pParent->window() : nullptr);
        dialog.setObjectName("CColorDialog");
        if (dialog.exec() == QDialog::Accepted)
            m_crColour = ToCOLORREF(dialog.currentColor());
        else
            end = End::Cancel;
        m_bChildWindowVisible = false;
    }
    // Also reached when the colour dialog was dismissed, since that turned the OK into a cancel.
    if (end == End::Cancel)
        m_crColour = m_crInitialColour;
    // Set before the signals and close(), because closeEvent calls back into this method and would
    // otherwise report a cancel as well.
    m_bEnded = true;
    if (end == End::OK)
        emit SelEndOK(m_crColour);
    else
        emit SelEndCancel(m_crColour);
    close();
}

void CColorWnd::DrawCell(WvPainter* dc, int cell)
{
    const CRect r = GetCellRect(cell);
    if (r.IsRectEmpty())
        return;
    // Being current wins over being chosen: a cell that is both is drawn raised on the plain face
    // colour.
    const bool current = cell == m_nCurrentSel;
    const bool chosen = cell == m_nChosenColourSel;
    COLORREF back = GetSysColor(SysColor::BtnFace);
    if (chosen && !current)
        back = GetSysColor(cell >= 0 ? SysColor::BtnHighlight : SysColor::Light3D);
    CRect face = r;
    if (cell == kCustomBox) {
        // A groove between the cells and the custom box.
        const int m = m_nMargin;
        dc->FillSolidRect(CRect(r.left + 2 * m, r.top + 1, r.right - 2 * m, r.top + 2),
                          GetSysColor(SysColor::BtnShadow));
        dc->FillSolidRect(CRect(r.left + 2 * m, r.top + 2, r.right - 2 * m, r.top + 3),
                          GetSysColor(SysColor::BtnHighlight));
        // Keeps the background and the raised or sunken edge clear of the groove just drawn.
        face.top += 2 * m;
    }
    dc->FillSolidRect(face, back);
    if (current)
        DrawRaised(dc, face);
    else if (chosen)
        DrawSunken(dc, face);

    if (cell >= 0) {
        CRect swatch = r;
        swatch.DeflateRect(m_nMargin + 1, m_nMargin + 1);
        dc->SelectPen(PS_SOLID, 1, GetSysColor(SysColor::BtnShadow));
        dc->SelectBrush(kColours[cell].colour);
        dc->Rectangle(swatch);
        return;
    }
    if (cell == kDefaultBox) {
        CRect outline = r;
        outline.DeflateRect(2 * m_nMargin + 1, 2 * m_nMargin + 1);
        dc->SelectPen(PS_SOLID, 1, GetSysColor(SysColor::BtnShadow));
        dc->Frame(outline);
    }
    QPainter* painter = dc->GetPainter();
    painter->setPen(ToQColor(GetSysColor(SysColor::BtnText)));
    painter->setFont(font());
    painter->drawText(ToQRect(face), Qt::AlignCenter | Qt::TextSingleLine,
                      ToQString(cell == kDefaultBox ? m_strDefaultText : m_strCustomText));
}

void CColorWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    WvPainter dc(painter);
    // Painted from back to front: the background first, and the palette's edge last so that no
    // cell covers it.
    dc.FillSolidRect(CRect(0, 0, width(), height()), GetSysColor(SysColor::BtnFace));
    DrawCell(&dc, kDefaultBox);
    for (int cell = 0; cell < kColourCount; ++cell)
        DrawCell(&dc, cell);
    DrawCell(&dc, kCustomBox);
    // A raised edge two pixels deep around the palette.
    const CRect outer(0, 0, width(), height());
    Draw3dRect(&dc, outer, GetSysColor(SysColor::Light3D), RGB(0, 0, 0));
    CRect inner = outer;
    inner.DeflateRect(1, 1);
    DrawRaised(&dc, inner);
}
