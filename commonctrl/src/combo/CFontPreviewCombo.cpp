/*
 * Fills a combo box with the font families Qt knows and previews them in their own faces. Init
 * inserts and measures the families; the widest name and widest sample are kept in two members,
 * from which DrawItem aligns the second column and DropDownWidth sizes the list. The delegate
 * draws the list rows and paintEvent the closed box, both through DrawItem, which tells the two
 * apart by ODS_COMBOBOXEDIT.
 */
#include "WvCommonCtrl/CFontPreviewCombo.h"

#include "../controls/WvSysColor.h"
#include "WvOwnerDrawDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace {

// The mark of a scalable face: a small "T" 15 x 12 on a transparent ground.
QPixmap TrueTypeMark()
{
    QPixmap mark(15, 12);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.fillRect(2, 1, 9, 2, QColor(0, 0, 128));
    painter.fillRect(5, 1, 3, 10, QColor(0, 0, 128));
    return mark;
}

constexpr int kMarkWidth = 15;
constexpr int kGap = 10;

}  // namespace

CFontPreviewCombo::CFontPreviewCombo(QWidget* parent) : WvComboBoxEx(parent), m_trueType(TrueTypeMark())
{
    // The view does not take ownership of a delegate, so the combo is its parent and frees it.
    view()->setItemDelegate(new WvOwnerDrawDelegate(
        this, [this](WvPainter* dc, const CRect& item, int index, UINT state) { DrawItem(dc, item, index, state); },
        [this](int index) { return MeasureItem(index); }));
}

CFontPreviewCombo::~CFontPreviewCombo() = default;

void CFontPreviewCombo::Init()
{
    clear();
    // MeasureItem only widens these two, so without the reset a refilled list would keep the width
    // of the old one.
    m_nMaxNameWidth = m_nMaxSampleWidth = 0;
    for (const QString& family : QFontDatabase::families()) {
        const int type = QFontDatabase::isSmoothlyScalable(family) ? TRUETYPE_FONTTYPE : 0;
        // The item data carries the scalable flag, which DrawItem tests to decide on the mark.
        const int index = InsertItemEx(-1, family.toUtf8().constData(), type);
        // Called for its effect on the two widths; the returned height is not needed here.
        MeasureItem(index);
    }
    if (count() > 0)
        setCurrentIndex(0);
}

QFont CFontPreviewCombo::ItemFont(int index) const
{
    // The face at a cell height (ascent + descent) of the font height.
    QFont font(itemText(index));
    int pixels = m_nFontHeight;
    font.setPixelSize(pixels);
    // height() often exceeds the pixel size, so the size drops a pixel at a time until the face
    // fits. With a font height of 16, a face measuring 19 at 16 pixels, 17 at 15 and 16 at 14 ends
    // at 14. The loop stops at 1 pixel even if the face is still too tall.
    while (pixels > 1 && QFontMetrics(font).height() > m_nFontHeight)
        font.setPixelSize(--pixels);
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Returns the row height for the delegate and, as a side effect, widens the two maximum widths. An
// index outside the list gets a plain row height and leaves the widths alone.
int CFontPreviewCombo::MeasureItem(int index)
{
    if (index < 0 || index >= count())
        return m_nFontHeight + 4;
    const QFont font = ItemFont(index);
    // Every style measures, so the drop-down fits in every style; a name
    // in the font it is drawn in.
    const QFont nameFont = m_nStyle == NAME_ONLY ? font : QApplication::font();
    m_nMaxNameWidth = std::max(m_nMaxNameWidth, QFontMetrics(nameFont).horizontalAdvance(itemText(index)));
    m_nMaxSampleWidth = std::max(m_nMaxSampleWidth, QFontMetrics(font).horizontalAdvance(ToQString(m_strSample)));
    return std::max(QFontMetrics(font).height(), m_nFontHeight) + 4;
}

void CFontPreviewCombo::DrawItem(WvPainter* dc, const CRect& item, int index, UINT state)
{
    QPainter* painter = dc->GetPainter();
    if (index < 0 || index >= count())
        return;
    // The pieces below set font and pen straight on the painter; the matching restore undoes that
    // before the focus frame is drawn.
    painter->save();
    const bool selected = (state & ODS_SELECTED) != 0;
    QColor text = ToQColor(GetSysColor(SysColor::WindowText));
    QColor sample = ToQColor(m_clrSample);
    if (selected) {
        dc->FillSolidRect(item, GetSysColor(SysColor::Highlight));
        text = sample = ToQColor(GetSysColor(SysColor::HighlightText));
    } else {
        dc->FillSolidRect(item, GetSysColor(SysColor::Window));
    }
    if (itemData(index).toInt() & TRUETYPE_FONTTYPE)
        painter->drawPixmap(item.left + 5, item.top + 4, m_trueType);

    const QString name = itemText(index);
    const QString sampleText = ToQString(m_strSample);
    const QFont face = ItemFont(index);
    const QFont dialog = QApplication::font();
    struct Piece {
        QString text;
        QFont font;
        QColor colour;
    };
    // These defaults, the name in its own face and no second piece, are what a style without a
    // case below gets.
    Piece first{name, face, text};
    Piece second;
    switch (m_nStyle) {
    case NAME_GUI_FONT:
        first.font = dialog;
        break;
    case NAME_THEN_SAMPLE:
        first.font = dialog;
        second = {sampleText, face, sample};
        break;
    case SAMPLE_THEN_NAME:
        first = {sampleText, face, sample};
        second = {name, dialog, text};
        break;
    case SAMPLE_ONLY:
        first = {sampleText, face, sample};
        break;
    default:
        break;
    }
    QRect area = ToQRect(item);
    // Text starts 15 + 10 = 25 pixels in, with or without the mark, so the names of all rows line
    // up.
    area.setLeft(area.left() + kMarkWidth + kGap);
    auto draw = [&](const Piece& piece, int x) {
        painter->setFont(piece.font);
        painter->setPen(piece.colour);
        // QRect::right() is the last pixel inside, hence the + 1 to reach the full width.
        painter->drawText(QRect(x, area.top(), area.right() - x + 1, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece.text);
    };
    draw(first, area.left());
    if (!second.text.isEmpty()) {
        // Aligned after the widest first text of the list; in the closed
        // box after this entry's own.
        const int firstWidth = (state & ODS_COMBOBOXEDIT)
                                   ? QFontMetrics(first.font).horizontalAdvance(first.text)
                                   : (m_nStyle == NAME_THEN_SAMPLE ? m_nMaxNameWidth : m_nMaxSampleWidth);
        // With a widest name of 120, the samples of a NAME_THEN_SAMPLE list start at 25 + 120 + 10
        // = 155 pixels from the row's left edge.
        draw(second, area.left() + firstWidth + kGap);
    }
    painter->restore();
    if (state & ODS_FOCUS) {
        dc->SelectPen(PS_DOT, 1, GetSysColor(SysColor::WindowText));
        dc->SelectNullBrush();
        dc->Rectangle(item);
    }
}

int CFontPreviewCombo::DropDownWidth() const
{
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    switch (m_nStyle) {
    case NAME_ONLY:
    case NAME_GUI_FONT:
        return scroll + 15 + m_nMaxNameWidth;
    case SAMPLE_ONLY:
        return scroll + 15 + m_nMaxSampleWidth;
    default:
        // The 35 covers the mark (15), the gap after it (10) and the gap between the columns (10).
        // Names of 120, samples of 200 and a scroll bar of 16 give 371.
        return scroll + m_nMaxNameWidth + m_nMaxSampleWidth + 35;
    }
}

void CFontPreviewCombo::showPopup()
{
    // Set at each opening, before the base class lays out the popup, because the style and the
    // widths may have changed since the last one.
    view()->setMinimumWidth(DropDownWidth());
    WvComboBoxEx::showPopup();
}

void CFontPreviewCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The text is blanked so that the style draws only frame and arrow; DrawItem then paints the
    // entry into the edit field. Without a current entry the index is -1 and DrawItem paints
    // nothing.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    UINT state = ODS_COMBOBOXEDIT;
    if (hasFocus())
        state |= ODS_SELECTED | ODS_FOCUS;
    WvPainter dc(painter);
    DrawItem(&dc, ToCRect(field), currentIndex(), state);
}
