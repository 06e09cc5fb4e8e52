/*
 * Converts the palette's entries to Qt's opaque colour table, index for index.
 */
#include "WvDCPaint/WvPalette.h"

QList<QRgb> WvPalette::ToQt() const
{
    QList<QRgb> table(kEntries);
    for (int i = 0; i < kEntries; ++i)
        table[i] = qRgb(GetRValue(m_colours[i]), GetGValue(m_colours[i]), GetBValue(m_colours[i]));
    return table;
}
