/*
 * Combo boxes whose rows pair a text with an integer and are painted by hand, with variants for
 * line styles, line thicknesses and font sizes. The constructor leaves the list empty;
 * InitializeDefault fills it from the table, after which rows are found, selected or removed by
 * value or by name. DrawItem paints ground and focus frame for both the list and the closed box,
 * then hands the row's value to the subclass's DrawValue. The DDX functions at the end copy the
 * selection to or from a dialog variable.
 */
#include "WvCommonCtrl/WvStyleCombo.h"

#include "../controls/WvSysColor.h"
#include "WvOwnerDrawDelegate.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

constexpr WvStyleCombo::Row kStyles[] = {{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}};
constexpr WvStyleCombo::Row kThickness[] = {{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"},
                                            {6, "6"}, {7, "7"}, {8, "8"}, {9, "9"}, {10, "10"}};

constexpr WvStyleCombo::Row kFontSizes[] = {
    {7, "7"}, {8, "8"}, {9, "9"}, {10, "10"}, {11, "11"}, {12, "12"}, {13, "13"}, {14, "14"},
    {15, "15"}, {16, "16"}, {17, "17"}, {18, "18"}, {19, "19"}, {20, "20"}, {21, "21"}, {22, "22"},
    {23, "23"}, {24, "24"}, {25, "25"}, {26, "26"}, {27, "27"}, {28, "28"}, {29, "29"}, {30, "30"},
    {31, "31"}, {32, "32"}, {33, "33"}, {34, "34"}, {35, "35"}, {36, "36"}, {37, "37"}, {38, "38"},
};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kItemHeight = 18;

}  // namespace

WvStyleCombo::WvStyleCombo(std::span<const Row> table, int defaultValue, QWidget* parent)
    : WvComboBoxEx(parent), m_table(table), m_nDefault(defaultValue)
{
    view()->setItemDelegate(new WvOwnerDrawDelegate(
        this, [this](WvPainter* dc, const CRect& item, int index, UINT state) { DrawItem(dc, item, index, state); },
        [](int) { return kItemHeight; }));
}

WvStyleCombo::~WvStyleCombo() = default;

// Starts from an empty list, so rows added or removed since the last call are undone.
void WvStyleCombo::InitializeDefault()
{
    clear();
    for (const Row& row : m_table)
        AddValue(row.name, row.value);
}

int WvStyleCombo::AddValue(const char* text, int value)
{
    return InsertItemEx(-1, text, value);
}

// Removes the first row with this value and returns false if there is none; a second row with the
// same value stays.
bool WvStyleCombo::RemoveValue(int value)
{
    const int index = findData(static_cast<qlonglong>(value));
    if (index < 0)
        return false;
    removeItem(index);
    return true;
}

// Compares without regard to case and returns the first match, or -1. A null text is searched for
// as an empty one.
int WvStyleCombo::FindName(const char* text) const
{
    const CString wanted(text != nullptr ? text : "");
    for (int i = 0; i < count(); ++i)
        if (wanted.CompareNoCase(ToCString(itemText(i))) == 0)
            return i;
    return -1;
}

bool WvStyleCombo::RemoveValue(const char* text)
{
    const int index = FindName(text);
    if (index < 0)
        return false;
    removeItem(index);
    return true;
}

// A value that is not in the list leaves the current selection as it is.
void WvStyleCombo::SetSelectedValue(int value)
{
    const int index = findData(static_cast<qlonglong>(value));
    if (index >= 0)
        setCurrentIndex(index);
}

void WvStyleCombo::SetSelectedName(const char* text)
{
    const int index = FindName(text);
    if (index >= 0)
        setCurrentIndex(index);
}

int WvStyleCombo::GetSelectedValue() const
{
    // Without a selection the default given to the constructor is returned, for example 1 for
    // CLineThicknessCombo.
    return currentIndex() < 0 ? m_nDefault : currentData().toInt();
}

CString WvStyleCombo::GetSelectedName() const
{
    return currentIndex() < 0 ? CString() : ToCString(currentText());
}

void WvStyleCombo::DrawItem(WvPainter* dc, const CRect& item, int index, UINT state)
{
    if (state & ODS_SELECTED) {
        dc->FillSolidRect(item, GetSysColor(SysColor::Highlight));
        const COLORREF text = GetSysColor(SysColor::WindowText);
        // Selected text takes the inverse of the window text colour: black (0, 0, 0) becomes white
        // (255, 255, 255).
        dc->SetTextColor(RGB(255 - GetRValue(text), 255 - GetGValue(text), 255 - GetBValue(text)));
        dc->SetBkColor(GetSysColor(SysColor::Highlight));
    } else {
        dc->FillSolidRect(item, GetSysColor(SysColor::Window));
        dc->SetTextColor(GetSysColor(SysColor::WindowText));
    }
    if (state & ODS_FOCUS) {
        dc->SelectPen(PS_DOT, 1, GetSysColor(SysColor::WindowText));
        dc->SelectNullBrush();
        dc->Rectangle(item);
    }
    // Tested only after ground and focus frame are painted, so a box without a selection still
    // gets both.
    if (index < 0 || index >= count())
        return;
    CRect inner = item;
    inner.DeflateRect(2, 2);
    // A disabled combo shows its default, not the chosen row: a thickness combo set to 5 draws "1
    // pixel" while disabled, though GetSelectedValue still returns 5.
    const int value = (state & ODS_DISABLED) ? m_nDefault : itemData(index).toInt();
    DrawValue(dc, item, inner, value);
}

void WvStyleCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are blanked because DrawItem paints the content over the edit field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    UINT state = ODS_COMBOBOXEDIT;
    // Disabled and focused exclude each other here, so a disabled box is never painted as
    // selected.
    if (!isEnabled())
        state |= ODS_DISABLED;
    else if (hasFocus())
        state |= ODS_SELECTED | ODS_FOCUS;
    WvPainter dc(painter);
    DrawItem(&dc, ToCRect(field), currentIndex(), state);
}

void WvStyleCombo::mousePressEvent(QMouseEvent* event)
{
    // Focus is taken before the base class handles the press.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    WvComboBoxEx::mousePressEvent(event);
}

CLineStyleCombo::CLineStyleCombo(QWidget* parent) : WvStyleCombo(kStyles, 0, parent) {}

void CLineStyleCombo::DrawValue(WvPainter* dc, const CRect&, CRect inner, int value)
{
    const int y = (inner.top + inner.bottom) / 2;
    // The row's value, 0 to 4 in the default table, is itself the pen style.
    dc->SelectPen(value, 1, kBlack);
    dc->MoveTo(inner.left + 2, y);
    dc->LineTo(inner.right - 2, y);
    // Back to a solid pen, or the frame would be drawn in the previewed style.
    dc->SelectPen(PS_SOLID, 1, kBlack);
    dc->Frame(inner);
}

CLineThicknessCombo::CLineThicknessCombo(QWidget* parent) : WvStyleCombo(kThickness, 1, parent) {}

void CLineThicknessCombo::DrawValue(WvPainter* dc, const CRect& item, CRect inner, int value)
{
    // The line gets the left three quarters and the caption the rest: in an item 100 wide starting
    // at 0, the line's area ends at 75 and the text starts at 78.
    const int quarter3 = item.Width() * 3 / 4;
    inner.right = item.left + quarter3;
    CString caption;
    caption.Format("%d pixel", value);
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(item.left + quarter3 + 3, item.top + 2, caption);
    const int y = (inner.top + inner.bottom) / 2 - value / 2;
    dc->SelectPen(PS_SOLID, value, kBlack);
    dc->MoveTo(inner.left + 2, y);
    dc->LineTo(inner.right - 2, y);
}

CFontSizeCombo::CFontSizeCombo(QWidget* parent) : WvStyleCombo(kFontSizes, 1, parent) {}

void CFontSizeCombo::DrawValue(WvPainter* dc, const CRect&, CRect inner, int value)
{
    CString caption;
    caption.Format("%d", value);
    // Keeps the ground DrawItem has filled, highlight included, visible behind the digits.
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(inner.left, inner.top, caption);
}

// With save set, the combo's text goes to the variable, empty if nothing is selected; otherwise
// the row of that name is selected, and an unknown name changes nothing.
void DDX_ColorPicker(bool save, WvStyleCombo& combo, CString& name)
{
    if (save)
        name = combo.GetSelectedName();
    else
        combo.SetSelectedName(name);
}

// Works like the overload above by value; saving without a selection stores the combo's default.
void DDX_ColorPicker(bool save, WvStyleCombo& combo, int& value)
{
    if (save)
        value = combo.GetSelectedValue();
    else
        combo.SetSelectedValue(value);
}
