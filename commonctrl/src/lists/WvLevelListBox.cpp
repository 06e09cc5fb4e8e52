/*
 * Draws level styles as list rows. The items themselves hold only empty text: the delegate calls
 * back into DrawItem, which asks StyleAt for the row's style each time it paints. A changed style
 * therefore needs a repaint, not a new item.
 */
#include "WvCommonCtrl/WvLevelListBox.h"

#include "../combo/WvOwnerDrawDelegate.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kDotColour = RGB(0, 0, 0);
// A menu check mark's height on the desktop the rows were sized for.
constexpr int kMenuCheckHeight = 13;

}  // namespace

WvLevelListBox::WvLevelListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new WvOwnerDrawDelegate(
        this, [this](WvPainter* dc, const CRect& item, int row, UINT state) { DrawItem(dc, item, row, state); },
        [this](int) { return MeasureItem(); }));
}

WvLevelListBox::~WvLevelListBox() = default;

void WvLevelListBox::SetDraw(int)
{
    viewport()->update();
}

void WvLevelListBox::SetFill(int fill)
{
    m_nFill = fill;
    viewport()->update();
}

void WvLevelListBox::SetFormat(const CString& format, float number)
{
    m_strFormat = format;
    m_fFormat = number;
}

int WvLevelListBox::MeasureItem() const
{
    // 13 pixels for the mark and 4 to spare make rows of 17.
    return kMenuCheckHeight + 4;
}

// The new row is empty and becomes the current one; DrawItem paints nothing in it unless StyleAt
// has a style for it.
void WvLevelListBox::InsertRow(int row)
{
    insertItem(row, QString());
    setCurrentRow(row);
}

void WvLevelListBox::DrawItem(WvPainter* dc, const CRect& item, int row, UINT state) const
{
    const WvLevelStyle* style = StyleAt(row);
    if (style == nullptr)
        return;
    dc->FillSolidRect(item, kWhite);
    if (state & ODS_SELECTED) {
        dc->SelectPen(PS_DOT, 1, kDotColour);
        dc->SelectNullBrush();
        dc->Rectangle(item);
    }
    // Columns from the row's left edge: colour swatch to 20, line sample to 70, value to 150, and
    // the text in what is left.
    const int l = item.left;
    const int top = item.top + 1;
    const int bottom = item.bottom - 1;
    dc->FillSolidRect(CRect(l + 1, top, l + 20, bottom), style->m_crColor);
    const int y = (top + bottom) / 2;
    dc->SelectPen(style->m_nLine, 1, style->m_crColor);
    dc->MoveTo(l + 20, y);
    dc->LineTo(l + 70, y);

    dc->SelectFont("tahoma", 13, FW_THIN);
    dc->SetTextColor(kDotColour);
    dc->SetBkMode(TRANSPARENT);
    CString value;
    // The g format keeps values short: 0.50 shows as 0.5 and 100000000 as 1e+08.
    value.Format(" %g", style->m_fLevel);
    dc->DrawText(value, CRect(l + 70, top, l + 150, bottom), DT_SINGLELINE | DT_VCENTER);
    dc->DrawText(style->m_strText, CRect(l + 150, top, item.right, bottom), DT_SINGLELINE | DT_VCENTER);
}
