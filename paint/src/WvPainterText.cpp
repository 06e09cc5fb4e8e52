#include "WvDCPaint/WvPainter.h"

#include "WvDCPaint/WvFontMap.h"
#include "WvDCPaint/WvQtBridge.h"

#include <QFontMetrics>
#include <QImage>
#include <QPen>

#include <algorithm>
#include <cstdlib>
#include <vector>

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

// TextOut and the text extent take a tab as a character of the text, as
// the platform does, never as a jump to a tab stop (which Qt would make,
// past the glyph mask measured for the text).
QString Characters(const CString& text)
{
    QString q = ToQString(text);
    q.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return q;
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
        if (cell > height)
            font.setPixelSize(std::max(1, height * height / cell));
    }
    // The system's faces come in regular and bold: a lighter weight draws
    // regular, as there. An installed extra-light face, drawn without
    // blending, would lose thin strokes and whole periods.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight / 10 * 10, 400, 900)));
    font.setItalic(italic);
    font.setStyleStrategy(QFont::NoAntialias);
    m_font = font;
    m_escapement = escapement;
    if (m_painter)
        m_painter->setFont(m_font);
}

UINT WvPainter::SetTextAlign(UINT align)
{
    const UINT old = m_textAlign;
    m_textAlign = align;
    return old;
}

// The glyphs drawn into a mask and set as whole pixels of the text colour
// where they cover at least half a pixel: the platform's text has no
// blended edge pixels, and the raster engine blends them on some platforms
// whatever the font's style strategy.
void WvPainter::FillText(int x, int baseline, const QString& text)
{
    const QRect bounds = QFontMetrics(m_font).boundingRect(text).adjusted(-2, -2, 2, 2);
    if (bounds.isEmpty())
        return;
    QImage glyphs(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(Qt::transparent);
    {
        QPainter p(&glyphs);
        p.setFont(m_font);
        p.setPen(Qt::black);
        p.drawText(-bounds.left(), -bounds.top(), text);
    }
    std::vector<QPoint> pixels;
    for (int r = 0; r < glyphs.height(); ++r) {
        const QRgb* row = reinterpret_cast<const QRgb*>(glyphs.constScanLine(r));
        for (int c = 0; c < glyphs.width(); ++c)
            if (qAlpha(row[c]) >= 128)
                pixels.emplace_back(x + bounds.left() + c, baseline + bounds.top() + r);
    }
    if (pixels.empty())
        return;
    m_painter->setPen(QPen(ToQColor(m_textColour), 0));
    m_painter->drawPoints(pixels.data(), static_cast<int>(pixels.size()));
}

void WvPainter::TextOut(int x, int y, const CString& text)
{
    if (m_painter == nullptr || text.IsEmpty())
        return;
    const QString q = Characters(text);
    const QFontMetrics metrics(m_font);
    const int width = metrics.horizontalAdvance(q);
    const int left = (m_textAlign & TA_CENTER) == TA_CENTER ? -width / 2
                     : (m_textAlign & TA_RIGHT)            ? -width
                                                           : 0;
    m_painter->save();
    m_painter->translate(x, y);
    if (m_escapement != 0)
        m_painter->rotate(-m_escapement / 10.0);
    if (m_bkMode == OPAQUE)
        m_painter->fillRect(QRect(left, 0, width, metrics.height()), ToQColor(m_bkColour));
    FillText(left, metrics.ascent(), q);
    m_painter->restore();
}

int WvPainter::DrawText(const CString& text, const CRect& rect, UINT format)
{
    if (m_painter == nullptr || text.IsEmpty())
        return 0;
    const int flags = ToQtFlags(format);
    const QRect box = ToQRect(rect);
    const QString q = ToQString(text);
    const QFontMetrics metrics(m_font);
    const QRect used = metrics.boundingRect(box, flags, q);
    if (m_bkMode == OPAQUE)
        m_painter->fillRect(used & box, ToQColor(m_bkColour));
    m_painter->save();
    if (!(format & DT_NOCLIP))
        m_painter->setClipRect(box, Qt::IntersectClip);
    if (flags & Qt::TextWordWrap) {
        m_painter->setPen(ToQColor(m_textColour));
        m_painter->drawText(box, flags, q);
    } else {
        FillText(used.left(), used.top() + metrics.ascent(), q);
    }
    m_painter->restore();
    return used.height();
}

CSize WvPainter::GetTextExtent(const CString& text) const
{
    const QFontMetrics metrics(m_font);
    return CSize(metrics.horizontalAdvance(Characters(text)), metrics.height());
}
