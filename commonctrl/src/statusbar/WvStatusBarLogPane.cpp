/*
 * Paints a single line of text as an embossed logo on a status bar pane. The text and font are the
 * pane's only state: the setters store them and ask for a repaint, and paintEvent reads both each
 * time. The constructor sets a default font, so Create has only to supply the text.
 */
#include "WvCommonCtrl/WvStatusBarEx.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvUtil/WvQtBridge.h"

#include <QPainter>
#include <QPalette>

WvStatusBarLogPane::WvStatusBarLogPane(QWidget* parent) : QWidget(parent)
{
    SetLogoFont("Arial", 18, 700, TRUE, FALSE);
}

WvStatusBarLogPane::~WvStatusBarLogPane() = default;

BOOL WvStatusBarLogPane::Create(CString text, DWORD style, QWidget* parent, UINT id)
{
    setParent(parent);
    wvkit::Named(this, id);
    setWindowTitle(ToQString(text));
    // The pane starts with no area and shows nothing until it is given a size.
    setGeometry(0, 0, 0, 0);
    m_strLogoText = text;
    setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

void WvStatusBarLogPane::SetLogoText(CString text)
{
    m_strLogoText = text;
    update();
}

void WvStatusBarLogPane::SetLogoFont(CString face, int height, int weight, BYTE italic, BYTE underline)
{
    QFont font(ToQString(face));
    font.setPixelSize(height);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic != 0);
    font.setUnderline(underline != 0);
    font.setStrikeOut(false);
    m_fontLogo = font;
    update();
}

void WvStatusBarLogPane::paintEvent(QPaintEvent*)
{
    const QRect r(0, 0, width(), height());
    const QString text = ToQString(m_strLogoText);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    QPainter painter(this);
    painter.fillRect(r, palette().color(QPalette::Button));
    painter.setFont(m_fontLogo);
    painter.setPen(palette().color(QPalette::Light));
    // The light copy, one pixel right and down, must come first so that the dark text covers it
    // and leaves only a lit edge.
    painter.drawText(r.translated(1, 1), flags, text);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawText(r, flags, text);
}
