/*
 * Carries GDI-style text calls out with a QPainter. SelectFont leaves a font and an escapement in
 * the members, and the drawing and measuring methods read them on later calls. Measuring needs
 * only the stored font, while drawing does nothing without a painter. TextOut alone turns its text
 * by the escapement.
 */
#include "WvDCPaint/WvPainter.h"

#include "WvDCPaint/WvFontMap.h"
#include "WvDCPaint/WvQtBridge.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

namespace {

struct FormatFlag {
    UINT format;
    int qt;
};

// DT_LEFT and DT_TOP are 0: Qt's left and top alignment are the default
// when no other flag is given.
const FormatFlag kFormats[] = {
    {DT_CENTER, Qt::AlignHCenter}, {DT_RIGHT, Qt::AlignRight},        {DT_VCENTER, Qt::AlignVCenter},
    {DT_BOTTOM, Qt::AlignBottom},  {DT_WORDBREAK, Qt::TextWordWrap}, {DT_SINGLELINE, Qt::TextSingleLine},
    {DT_NOCLIP, Qt::TextDontClip},
};

int ToQtFlags(UINT format)
{
    int flags = 0;
    for (const FormatFlag& f : kFormats)
        if (format & f.format)
            flags |= f.qt;
    if (!(flags & (Qt::AlignHCenter | Qt::AlignRight)))
        flags |= Qt::AlignLeft;
    if (!(flags & (Qt::AlignVCenter | Qt::AlignBottom)))
        flags |= Qt::AlignTop;
    return flags;
}

}  // namespace

void WvPainter::SelectFont(const char* face, int height, int weight, bool italic, int escapement)
{
    QFont font;
    const QString family = WvFontFamily(face);
    if (!family.isEmpty())
        font.setFamily(family);
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // A cell height: scale the em so ascent + descent fit it.
        font.setPixelSize(height);
        const int cell = QFontMetrics(font).height();
        // A cell of 23 for a height of 20 gives 20 * 20 / 23 = 17 pixels. A cell that already fits
        // is left alone, and the size stays at least 1 because Qt refuses 0.
        if (cell > height)
            font.setPixelSize(std::max(1, height * height / cell));
    }
    // Rounded down to a multiple of 10 and held in 100..900: 705 becomes 700, and 0 becomes 100.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight / 10 * 10, 100, 900)));
    font.setItalic(italic);
    font.setStyleStrategy(QFont::NoAntialias);
    m_font = font;
    m_escapement = escapement;
    if (m_painter)
        m_painter->setFont(m_font);
}

void WvPainter::TextOut(int x, int y, const CString& text)
{
    if (m_painter == nullptr || text.IsEmpty())
        return;
    const QString q = ToQString(text);
    const QFontMetrics metrics(m_font);
    m_painter->save();
    m_painter->translate(x, y);
    // Escapement is in tenths of a degree counter-clockwise, while Qt turns clockwise: 900 becomes
    // rotate(-90). The translation comes first, so the text turns about (x, y).
    if (m_escapement != 0)
        m_painter->rotate(-m_escapement / 10.0);
    if (m_bkMode == OPAQUE)
        m_painter->fillRect(QRect(0, 0, metrics.horizontalAdvance(q), metrics.height()), ToQColor(m_bkColour));
    m_painter->setPen(ToQColor(m_textColour));
    // Qt places text by its baseline; going down by the ascent makes (x, y) the top left corner.
    m_painter->drawText(QPoint(0, metrics.ascent()), q);
    m_painter->restore();
}

int WvPainter::DrawText(const CString& text, const CRect& rect, UINT format)
{
    if (m_painter == nullptr || text.IsEmpty())
        return 0;
    const int flags = ToQtFlags(format);
    const QRect box = ToQRect(rect);
    const QString q = ToQString(text);
    const QRect used = QFontMetrics(m_font).boundingRect(box, flags, q);
    // The background stays inside the box even when the text is larger, but the height returned
    // below is the whole text's.
    if (m_bkMode == OPAQUE)
        m_painter->fillRect(used & box, ToQColor(m_bkColour));
    m_painter->setPen(ToQColor(m_textColour));
    m_painter->drawText(box, flags, q);
    return used.height();
}

CSize WvPainter::GetTextExtent(const CString& text) const
{
    const QFontMetrics metrics(m_font);
    return CSize(metrics.horizontalAdvance(ToQString(text)), metrics.height());
}
