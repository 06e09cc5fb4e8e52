/*
 * Draws the tools' icons in code instead of loading them from image files. WvToolGlyphOf turns a
 * menu command's id into a glyph, and WvToolIcon turns a glyph into an icon by having Picture
 * paint it at two sizes. Draw holds one case per glyph and builds the common shapes from the small
 * helpers above it. All of them share one painter and leave their pen, brush and font set on it,
 * so the order of calls decides both what covers what and which colours are in force.
 */
#include "WvToolCommon/WvToolIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cstring>

namespace {

// Every glyph is drawn on a 16 x 16 grid; the painter scales it.
const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 180);
const QColor kGreen(40, 150, 60);
const QColor kRed(200, 40, 40);
const QColor kPaper(250, 250, 250);
const QColor kFolder(230, 180, 60);

// A sheet with two lines of writing, 2 units in from its sides. The rectangle (2.5, 1.5, 9, 12)
// gets lines from x = 4.5 to 9.5 at y = 4.5 and 7.5.
void Document(QPainter& p, QRectF r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.drawLine(QPointF(r.left() + 2, r.top() + 3), QPointF(r.right() - 2, r.top() + 3));
    p.drawLine(QPointF(r.left() + 2, r.top() + 6), QPointF(r.right() - 2, r.top() + 6));
}

// h is half the cross's width: centre 11.5 with h = 2.5 reaches from 9 to 14, plus the round pen
// ends.
void Cross(QPainter& p, QPointF c, double h)
{
    p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-h, -h), c + QPointF(h, h));
    p.drawLine(c + QPointF(-h, h), c + QPointF(h, -h));
}

// A round badge holding one letter.
void Badge(QPainter& p, QRectF r, const QColor& colour, const QString& letter)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(r);
    QFont font = p.font();
    font.setBold(true);
    // The size is in grid units and must be whole: a badge 8 high gives 6.4, cut to 6, and one 14
    // high gives 11. The painter's scale enlarges the letter along with the rest.
    font.setPixelSize(static_cast<int>(r.height() * 0.8));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, letter);
}

// The magnifier's glass and handle; what the glass shows is drawn after.
void Magnifier(QPainter& p)
{
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(220, 235, 250));
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
    // Left set for the caller, which draws its sign in this blue pen. The empty brush keeps the
    // rectangles of ZoomFit and ZoomRange from covering the glass.
    p.setPen(QPen(kBlue, 1.5));
    p.setBrush(Qt::NoBrush);
}

// Spans left to right and 3 to 13 in height, with the point at mid-height, 8. Pointing left swaps
// the two sides. The colour is given to fillPath, so the painter's pen and brush play no part.
void Triangle(QPainter& p, double left, double right, bool pointsRight)
{
    QPainterPath path;
    path.moveTo(pointsRight ? left : right, 3);
    path.lineTo(pointsRight ? right : left, 8);
    path.lineTo(pointsRight ? left : right, 13);
    path.closeSubpath();
    p.fillPath(path, kBlue);
}

void FilmStrip(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRect(QRectF(1, 3, 14, 10));
    p.setBrush(kPaper);
    // Five holes along each edge of the film, at x = 2, 5, 8, 11 and 14.
    for (int x = 2; x < 15; x += 3) {
        p.drawRect(QRectF(x, 4, 1.5, 1.5));
        p.drawRect(QRectF(x, 10.5, 1.5, 1.5));
    }
    p.setBrush(QColor(120, 170, 230));
    p.drawRect(QRectF(2.5, 6, 4.5, 4));
    p.drawRect(QRectF(9, 6, 4.5, 4));
}

// Later shapes cover earlier ones, so the order within a case matters. A case that draws after a
// helper sets the pen and brush it needs again, unless it means to use what the helper left.
void Draw(QPainter& p, WvToolGlyph glyph)
{
    switch (glyph) {
    case WvToolGlyph::Open:
        p.setPen(QPen(kInk, 1));
        // The darker tab goes first; the folder's body starts at y = 5.5 and hides the tab's lower
        // edge at 6.5.
        p.setBrush(kFolder.darker(115));
        p.drawRect(QRectF(1.5, 3.5, 6, 3));
        p.setBrush(kFolder);
        p.drawRect(QRectF(1.5, 5.5, 13, 8));
        return;
    case WvToolGlyph::CloseFile:
        Document(p, QRectF(2.5, 1.5, 9, 12));
        Cross(p, QPointF(11.5, 11.5), 2.5);
        return;
    case WvToolGlyph::CloseAll:
        // The rear sheet is drawn first, and the front one, filled with paper colour, covers part
        // of it.
        Document(p, QRectF(4.5, 0.5, 9, 11));
        Document(p, QRectF(1.5, 3.5, 9, 11));
        Cross(p, QPointF(11.5, 12), 2.5);
        return;
    case WvToolGlyph::DrawArea:
        p.setPen(QPen(kBlue, 1.5, Qt::DashLine));
        // The last number is the opacity, 90 of 255, so the button shows through the area.
        p.setBrush(QColor(120, 170, 230, 90));
        p.drawRect(QRectF(2, 3, 12, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(12, 11, 3, 3));
        return;
    case WvToolGlyph::Run: {
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        QPainterPath path;
        path.moveTo(6, 4.5);
        path.lineTo(11.5, 8);
        path.lineTo(6, 11.5);
        path.closeSubpath();
        p.fillPath(path, Qt::white);
        return;
    }
    case WvToolGlyph::Option:
        p.setPen(QPen(kInk, 1.5));
        // The slider lines lie at y = 3.5, 8 and 12.5. The knobs below are 3 high and start 1.5
        // above them, at 2, 6.5 and 11, so each is centred on its line.
        for (int row = 0; row < 3; ++row)
            p.drawLine(QPointF(2, 3.5 + row * 4.5), QPointF(14, 3.5 + row * 4.5));
        p.setBrush(kBlue);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(4, 2, 3, 3));
        p.drawRect(QRectF(9, 6.5, 3, 3));
        p.drawRect(QRectF(6, 11, 3, 3));
        return;
    case WvToolGlyph::MakeFrames:
        FilmStrip(p);
        return;
    case WvToolGlyph::FrameInfo:
        FilmStrip(p);
        // The badge takes the lower right quarter, from 8 to 16, and must follow the strip to lie
        // on top of it.
        Badge(p, QRectF(8, 8, 8, 8), kBlue, "i");
        return;
    case WvToolGlyph::FileInfo:
        Document(p, QRectF(2.5, 1.5, 9, 12));
        Badge(p, QRectF(8, 8, 8, 8), kBlue, "i");
        return;
    case WvToolGlyph::DisplaySetting: {
        p.setPen(QPen(kInk, 1));
        // Gradient points are in the same grid units as the shapes; beyond 2 and 14 the end
        // colours carry on to the box's edges.
        QLinearGradient ramp(2, 0, 14, 0);
        ramp.setColorAt(0, Qt::black);
        ramp.setColorAt(1, Qt::white);
        p.setBrush(ramp);
        p.drawRect(QRectF(1.5, 2.5, 13, 9));
        p.drawLine(QPointF(8, 11.5), QPointF(8, 14));
        p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
        return;
    }
    case WvToolGlyph::Selection: {
        // The outline runs from the tip at the upper left down the left side, around the tail and
        // back along the right.
        QPainterPath arrow;
        arrow.moveTo(4, 1.5);
        arrow.lineTo(4, 13);
        arrow.lineTo(7, 10);
        arrow.lineTo(9.5, 15);
        arrow.lineTo(11.5, 14);
        arrow.lineTo(9, 9.5);
        arrow.lineTo(13, 9.5);
        arrow.closeSubpath();
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawPath(arrow);
        return;
    }
    case WvToolGlyph::Scroll: {
        // Four arrows: the picture moves whichever way it is dragged.
        p.setPen(QPen(kInk, 1.5));
        // The shafts end at 2 and 14, inside the arrowheads, whose bases lie at 3.5 and 12.5, so
        // no gap shows.
        p.drawLine(QPointF(8, 2), QPointF(8, 14));
        p.drawLine(QPointF(2, 8), QPointF(14, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // Each triple is the tip and then the two corners of its base, in the order up, down,
        // left, right.
        const QPointF tips[4][3] = {{{8, 0.5}, {5.5, 3.5}, {10.5, 3.5}},
                                    {{8, 15.5}, {5.5, 12.5}, {10.5, 12.5}},
                                    {{0.5, 8}, {3.5, 5.5}, {3.5, 10.5}},
                                    {{15.5, 8}, {12.5, 5.5}, {12.5, 10.5}}};
        for (const auto& tip : tips)
            p.drawPolygon(tip, 3);
        return;
    }
    case WvToolGlyph::ColorScale: {
        // Runs from y = 14 up to y = 2, so stop 0.0, blue, is at the bottom and stop 1.0, red, at
        // the top.
        QLinearGradient ramp(0, 14, 0, 2);
        ramp.setColorAt(0.0, QColor(0, 0, 200));
        ramp.setColorAt(0.33, QColor(0, 200, 200));
        ramp.setColorAt(0.66, QColor(240, 220, 0));
        ramp.setColorAt(1.0, QColor(220, 0, 0));
        p.setPen(QPen(kInk, 1));
        p.setBrush(ramp);
        p.drawRect(QRectF(4.5, 1.5, 7, 13));
        return;
    }
    case WvToolGlyph::ZoomIn:
        Magnifier(p);
        // The glass is centred on (6.5, 6.5) with radius 5, so strokes from 4 to 9 stand in its
        // middle. ZoomOut draws the same level stroke without the upright one.
        p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
        p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
        return;
    case WvToolGlyph::ZoomOut:
        Magnifier(p);
        p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
        return;
    case WvToolGlyph::ZoomFit:
        Magnifier(p);
        p.setPen(QPen(kBlue, 1));
        p.drawRect(QRectF(4, 4.5, 5, 4));
        return;
    case WvToolGlyph::Zoom100: {
        Magnifier(p);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(7);
        p.setFont(font);
        p.setPen(kBlue);
        // The text box is centred on the glass too: 1.5 + 10 / 2 and 2 + 9 / 2 are both 6.5.
        p.drawText(QRectF(1.5, 2, 10, 9), Qt::AlignCenter, "1:1");
        return;
    }
    case WvToolGlyph::ZoomRange:
        Magnifier(p);
        p.setPen(QPen(kBlue, 1, Qt::DotLine));
        p.drawRect(QRectF(3.5, 3.5, 6, 6));
        return;
    case WvToolGlyph::First:
        // Mirror image of Last about x = 8: the bar from 2.5 to 4.5 answers the one from 11.5 to
        // 13.5, and the triangle from 5 to 13 the one from 3 to 11. A change to one needs the same
        // change in the other.
        p.fillRect(QRectF(2.5, 3, 2, 10), kBlue);
        Triangle(p, 5, 13, false);
        return;
    case WvToolGlyph::Previous:
        Triangle(p, 4, 12, false);
        return;
    case WvToolGlyph::Play:
        Triangle(p, 4, 13, true);
        return;
    case WvToolGlyph::Pause:
        p.fillRect(QRectF(4, 3, 3, 10), kBlue);
        // With the bar from 4 to 7, this one from 9 to 12 keeps the pair centred on 8.
        p.fillRect(QRectF(9, 3, 3, 10), kBlue);
        return;
    case WvToolGlyph::Stop:
        p.fillRect(QRectF(3.5, 3.5, 9, 9), kBlue);
        return;
    case WvToolGlyph::Next:
        Triangle(p, 4, 12, true);
        return;
    case WvToolGlyph::Last:
        Triangle(p, 3, 11, true);
        p.fillRect(QRectF(11.5, 3, 2, 10), kBlue);
        return;
    case WvToolGlyph::Help:
        Badge(p, QRectF(1, 1, 14, 14), kBlue, "?");
        return;
    case WvToolGlyph::About:
        Badge(p, QRectF(1, 1, 14, 14), kGreen.darker(120), "i");
        return;
    case WvToolGlyph::Exit: {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(170, 120, 70));
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
        // The arrow starts inside the door, which ends at x = 9.5, and points out of it to 14.
        p.drawLine(QPointF(7, 8), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
        return;
    }
    }
}

QPixmap Picture(WvToolGlyph glyph, int side)
{
    QPixmap pixmap(side, side);
    // A new pixmap's contents are undefined, so it is cleared before painting; what the glyph
    // leaves free stays transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Maps the 16-unit grid onto the pixmap: side 32 doubles every length and pen width, side 16
    // leaves them as they are.
    p.scale(side / 16.0, side / 16.0);
    Draw(p, glyph);
    return pixmap;
}

}  // namespace

QIcon WvToolIcon(WvToolGlyph glyph)
{
    QIcon icon;
    // Painted afresh for each size, so the larger picture is drawn sharp and not stretched from
    // the smaller one.
    for (int side : {16, 32})
        icon.addPixmap(Picture(glyph, side));
    return icon;
}

bool WvToolGlyphOf(const QString& commandId, WvToolGlyph& glyph)
{
    // The tools share their command ids; Open also adds files.
    static const struct {
        // Several ids may share a glyph, as the two run commands do. Glyphs without a row here,
        // such as Play or FileInfo, are reached by passing their value to WvToolIcon.
        const char* id;
        WvToolGlyph glyph;
    } kGlyphs[] = {
        {"ID_FILE_OPEN", WvToolGlyph::Open},         {"ID_FILE_CLOSE", WvToolGlyph::CloseFile},
        {"ID_FILE_CLOSE_ALL", WvToolGlyph::CloseAll}, {"ID_AREA_DRAW", WvToolGlyph::DrawArea},
        {"ID_RUN_DIVIDE", WvToolGlyph::Run},          {"ID_RUN_COMBINE", WvToolGlyph::Run},
        {"ID_COMBINE_OPTION", WvToolGlyph::Option},   {"ID_MODE_SELECTION", WvToolGlyph::Selection},
        {"ID_MODE_SCROLL", WvToolGlyph::Scroll},      {"ID_COLOR_SCALE", WvToolGlyph::ColorScale},
        {"ID_ZOOM_IN", WvToolGlyph::ZoomIn},          {"ID_ZOOM_OUT", WvToolGlyph::ZoomOut},
        {"ID_ZOOM_FIT", WvToolGlyph::ZoomFit},        {"ID_ZOOM_100", WvToolGlyph::Zoom100},
        {"ID_ZOOM_RANGE", WvToolGlyph::ZoomRange},    {"ID_HELP_CONTENTS", WvToolGlyph::Help},
        {"ID_APP_ABOUT", WvToolGlyph::About},         {"ID_APP_EXIT", WvToolGlyph::Exit},
    };
    // Held in a variable because constData points into it for the whole loop.
    const QByteArray id = commandId.toLatin1();
    for (const auto& row : kGlyphs)
        if (std::strcmp(row.id, id.constData()) == 0) {
            // Written only on a match; for an unknown id the caller's glyph keeps its value and
            // the result is false. Case counts in the comparison.
            glyph = row.glyph;
            return true;
        }
    return false;
}
