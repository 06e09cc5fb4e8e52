/*
 * Draws the command pictures with painter calls instead of image files. WvDrawCommandGlyph saves
 * the painter, Draw picks the case for the glyph, and the case puts the picture together from
 * shared shapes such as Document, Window and Wand. Later shapes cover earlier ones, so the order
 * of calls is part of each picture. The helpers leave their pen and brush set, and several cases
 * go on drawing with them; moving a call can therefore change colours far below it. The caller
 * must have scaled the painter to the grid.
 */
#include "WvCommandIconsDraw.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace {
namespace glyph {

// Every glyph is drawn on a 16 x 16 grid; the painter scales it.
const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 180);
const QColor kGreen(40, 150, 60);
const QColor kRed(200, 40, 40);
const QColor kPaper(250, 250, 250);
const QColor kFolder(230, 180, 60);

// A rectangle in ink filled with colour.
void Box(QPainter& p, QRectF r, const QColor& colour)
{
    // The pen and brush stay set for the caller: Document rules its lines with this ink. The
    // stroke is centred on the edge, so an edge at 1.5 covers exactly the pixel from 1 to 2. This
    // is why most boxes are placed on halves.
    p.setPen(QPen(kInk, 1));
    p.setBrush(colour);
    p.drawRect(r);
}

void Document(QPainter& p, QRectF r)
{
    // The two text lines lie 3 and 6 below the top, 2 in from the sides. For the sheet at (2.5,
    // 1.5) with width 10 they run from x 4.5 to 10.5 at y 4.5 and 7.5, so a sheet must be more
    // than 6 high.
    Box(p, r, kPaper);
    p.drawLine(QPointF(r.left() + 2, r.top() + 3), QPointF(r.right() - 2, r.top() + 3));
    p.drawLine(QPointF(r.left() + 2, r.top() + 6), QPointF(r.right() - 2, r.top() + 6));
}

void Cross(QPainter& p, QPointF c, double h)
{
    // h is half the width of the cross. Round caps add 1 beyond the ends: around (12, 12.5) with h
    // 2.5 the strokes end at y 15 and their caps at 16, the edge of the grid.
    p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-h, -h), c + QPointF(h, h));
    p.drawLine(c + QPointF(-h, h), c + QPointF(h, -h));
}

void Text(QPainter& p, QRectF r, const QColor& colour, int pixels, const QString& text)
{
    QFont font = p.font();
    font.setBold(true);
    // The size is in pixels of the painter's own coordinates, so the letters grow with the grid; a
    // size in points would also depend on the device's resolution. The font stays changed until
    // the painter is restored.
    font.setPixelSize(pixels);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// A round badge holding one letter.
void Badge(QPainter& p, QRectF r, const QColor& colour, const QString& letter)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(r);
    // The letter takes four fifths of the height, cut to a whole number: 6 in a badge 8 high, 11
    // in one 14 high. It comes after the disc, which would cover it.
    Text(p, r, Qt::white, static_cast<int>(r.height() * 0.8), letter);
}

// The magnifier's glass and handle; what the glass shows is drawn after.
void Magnifier(QPainter& p)
{
    // The handle goes first so that the glass covers its inner end.
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(220, 235, 250));
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
    // Left set on purpose for the zoom cases, which draw their sign straight away. Without the
    // empty brush, a rectangle drawn in the glass would be filled with the glass's colour.
    p.setPen(QPen(kBlue, 1.5));
    p.setBrush(Qt::NoBrush);
}

void Triangle(QPainter& p, double left, double right, bool pointsRight)
{
    QPainterPath path;
    // The flat side stands on one x and the tip on the other, at mid-height 8. With 5, 13 and
    // pointsRight false, the points are (13, 3), (5, 8) and (13, 13). Filling the path directly
    // leaves the painter's pen and brush alone.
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
    // x takes the values 2, 5, 8, 11 and 14, which gives five holes along the top and five below
    // them along the bottom.
    for (int x = 2; x < 15; x += 3) {
        p.drawRect(QRectF(x, 4, 1.5, 1.5));
        p.drawRect(QRectF(x, 10.5, 1.5, 1.5));
    }
    p.setBrush(QColor(120, 170, 230));
    p.drawRect(QRectF(2.5, 6, 4.5, 4));
    p.drawRect(QRectF(9, 6, 4.5, 4));
}


const QColor kSky(120, 170, 230);
const QColor kYellow(240, 200, 40);

// A line with a filled head at its end.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap));
    // This line runs from the tip back towards the tail. Cut to 3.5, it ends at the base of the
    // head, and its normal gives the direction across, scaled to 2.2 for half the head's width.
    // From (9, 8) to (15.5, 8) the base is (12, 8) and its corners are (12, 5.8) and (12, 10.2).
    // The two points must differ, since a line without length has no direction.
    QLineF back(to, from);
    back.setLength(3.5);
    const QLineF side = back.normalVector();
    const QPointF across = (side.p2() - side.p1()) * (2.2 / 3.5);
    // The shaft stops at the base of the head, so its thick round end does not blunt the tip.
    p.drawLine(QLineF(from, back.p2()));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPointF head[3] = {to, back.p2() + across, back.p2() - across};
    p.drawPolygon(head, 3);
}

void Floppy(QPainter& p, QRectF r)
{
    // The parts are measured in thirteenths of the width, so the same disk fits both uses: u is 1
    // in the 13-wide disk of Save and about 0.77 in the 10-wide ones of SaveAll. The height is not
    // consulted, so r should be square.
    const double u = r.width() / 13.0;
    p.setPen(QPen(kInk, 1));
    p.setBrush(kBlue);
    p.drawRect(r);
    p.setBrush(kPaper);
    p.drawRect(QRectF(r.left() + 2.5 * u, r.top(), 8 * u, 5 * u));
    p.setBrush(QColor(180, 180, 180));
    p.drawRect(QRectF(r.left() + 3.5 * u, r.bottom() - 4.5 * u, 6 * u, 4.5 * u));
}

// A window frame with its blue title strip.
void Window(QPainter& p, QRectF r)
{
    Box(p, r, kPaper);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // The half-unit inset leaves the ink frame visible around the strip.
    p.drawRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, 2.5));
}

// A sheet of cells with a blue header row.
void Grid(QPainter& p, QRectF r)
{
    Box(p, r, kPaper);
    p.fillRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, 3), kSky);
    for (int i = 1; i < 3; ++i) {
        // The verticals stand at one and two thirds of the width. The first horizontal closes the
        // header and the second halves the rest: for a sheet from y 2.5 with height 11 they lie at
        // 6 and 9.75. The lines use the ink pen left by Box, which fillRect does not change.
        const double x = r.left() + r.width() * i / 3.0;
        const double y = r.top() + 3.5 + (r.height() - 3.5) * (i - 1) / 2.0;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

// A sheet, or two, with the red cross of closing.
void Closing(QPainter& p, void (*sheet)(QPainter&, QRectF), bool all)
{
    // The rear sheet must be drawn first so that the front one overlaps it. The sheet is passed as
    // a function, which lets files and windows share this arrangement, and the cross comes last to
    // lie over either.
    if (all) {
        sheet(p, QRectF(4.5, 0.5, 10, 9));
        sheet(p, QRectF(1.5, 3.5, 10, 9));
    } else {
        sheet(p, QRectF(1.5, 1.5, 11, 11));
    }
    Cross(p, QPointF(12, 12.5), 2.5);
}

// The wizards: a wand from the lower left pointing at what it makes.
void Wand(QPainter& p)
{
    // Fills the lower left, so the wizard cases keep their subject to the upper right and call
    // this last.
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(1.5, 14.5), QPointF(6.5, 9.5));
    // A white end continues the dark stick from (6.5, 9.5) to (7.5, 8.5); the two small crosses
    // around (4, 8) and (8, 12) are sparks.
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6.5, 9.5), QPointF(7.5, 8.5));
    p.setPen(QPen(kYellow.darker(110), 1));
    p.drawLine(QPointF(4, 7), QPointF(4, 9));
    p.drawLine(QPointF(3, 8), QPointF(5, 8));
    p.drawLine(QPointF(8, 11), QPointF(8, 13));
    p.drawLine(QPointF(7, 12), QPointF(9, 12));
}

// The annotation shapes are drawn in the annotations' red.
void ShapePen(QPainter& p)
{
    p.setPen(QPen(kRed, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Shapes are outlines only. A brush left by an earlier call would fill the circle, square and
    // polygon.
    p.setBrush(Qt::NoBrush);
}

void FlipVertical(QPainter& p)
{
    p.setPen(QPen(kInk, 1, Qt::DashLine));
    p.drawLine(QPointF(1, 8), QPointF(15, 8));
    // The triangles mirror each other about the dashed line at y 8: 1.5 answers 14.5 and 6.5
    // answers 9.5. The filled one and the outlined one tell the picture from its reflection.
    // FlipHorizontal reuses this whole drawing.
    const QPointF upper[3] = {{8, 1.5}, {3, 6.5}, {13, 6.5}};
    const QPointF lower[3] = {{8, 14.5}, {3, 9.5}, {13, 9.5}};
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(upper, 3);
    p.setPen(QPen(kBlue, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(lower, 3);
}

void Clock(QPainter& p, QPointF c, double r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(kRed, 1.2, Qt::SolidLine, Qt::RoundCap));
    // The long hand points up and the short one to the right, so the clock reads three. Both
    // lengths follow the radius: with 4.5 they are about 3.2 and 2.5.
    p.drawLine(c, c + QPointF(0, -r * 0.7));
    p.drawLine(c, c + QPointF(r * 0.55, 0));
}

void Draw(QPainter& p, WvCommandGlyph g)
{
    using G = WvCommandGlyph;
    // There is no default case, so compilers that warn about unhandled enumerators can point to a
    // glyph added without a drawing; until it has a case, such a glyph draws nothing.
    switch (g) {
    case G::New: {
        Document(p, QRectF(2.5, 1.5, 10, 13));
        // A yellow spark: the document is new.
        const QPointF star[8] = {{12, 0.5}, {13, 3}, {15.5, 4}, {13, 5}, {12, 7.5}, {11, 5}, {8.5, 4}, {11, 3}};
        p.setPen(QPen(kYellow.darker(130), 0.6));
        p.setBrush(kYellow);
        p.drawPolygon(star, 8);
        return;
    }
    case G::Open:
        // The darker tab goes first and the folder's body covers its lower edge.
        Box(p, QRectF(1.5, 3.5, 6, 3), kFolder.darker(115));
        Box(p, QRectF(1.5, 5.5, 13, 8), kFolder);
        return;
    case G::Save:
        Floppy(p, QRectF(1.5, 1.5, 13, 13));
        return;
    case G::SaveAll:
        // The rear disk first, then the front one over its lower left corner.
        Floppy(p, QRectF(5.5, 0.5, 10, 10));
        Floppy(p, QRectF(0.5, 5.5, 10, 10));
        return;
    case G::CloseFile:
    case G::CloseAll:
        Closing(p, Document, g == G::CloseAll);
        return;
    case G::Print:
        // The order puts the paper through the printer: the body hides the foot of the upper
        // sheet, and the lower sheet lies over the body.
        Box(p, QRectF(4.5, 1.5, 7, 5), kPaper);
        Box(p, QRectF(1.5, 6.5, 13, 6), QColor(160, 160, 160));
        Box(p, QRectF(4.5, 10.5, 7, 4), kPaper);
        p.fillRect(QRectF(11.5, 8, 1.5, 1.5), kGreen);
        return;
    case G::PrintPreview:
        Document(p, QRectF(1.5, 1.5, 10, 13));
        // A smaller lens than Magnifier draws, since that one has a fixed place and would cover
        // most of the page. The handle again goes before the glass.
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12.5, 12.5), QPointF(15, 15));
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(QPointF(10, 10), 3.5, 3.5);
        return;
    case G::ClearLog: {
        Document(p, QRectF(1.5, 1.5, 10, 13));
        const QPointF eraser[4] = {{6.5, 11}, {10.5, 7}, {15, 11.5}, {11, 15.5}};
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(240, 130, 150));
        p.drawPolygon(eraser, 4);
        return;
    }
    case G::DrawArea:
        p.setPen(QPen(kBlue, 1.5, Qt::DashLine));
        // The fill is partly transparent, so whatever lies behind the icon shows through the
        // selected area.
        p.setBrush(QColor(120, 170, 230, 90));
        p.drawRect(QRectF(2, 3, 12, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(12, 11, 3, 3));
        return;
    case G::Run: {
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
    case G::StopRun: {
        const QPointF octagon[8] = {{5, 1}, {11, 1}, {15, 5}, {15, 11}, {11, 15}, {5, 15}, {1, 11}, {1, 5}};
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawPolygon(octagon, 8);
        p.fillRect(QRectF(4, 6.75, 8, 2.5), Qt::white);
        return;
    }
    case G::Option:
        p.setPen(QPen(kInk, 1.5));
        for (int row = 0; row < 3; ++row)
            p.drawLine(QPointF(2, 3.5 + row * 4.5), QPointF(14, 3.5 + row * 4.5));
        p.setBrush(kBlue);
        p.setPen(Qt::NoPen);
        // The knobs are 3 high and start 1.5 above their lines, which lie at y 3.5, 8 and 12.5, so
        // each is centred on its line.
        p.drawRect(QRectF(4, 2, 3, 3));
        p.drawRect(QRectF(9, 6.5, 3, 3));
        p.drawRect(QRectF(6, 11, 3, 3));
        return;
    case G::MakeFrames:
        FilmStrip(p);
        return;
    case G::FrameInfo:
        FilmStrip(p);
        Badge(p, QRectF(8, 8, 8, 8), kBlue, "i");
        return;
    case G::FileInfo:
        Document(p, QRectF(2.5, 1.5, 9, 12));
        Badge(p, QRectF(8, 8, 8, 8), kBlue, "i");
        return;
    case G::DisplaySetting: {
        p.setPen(QPen(kInk, 1));
        // Gradient points are in the same grid coordinates as the shapes. Both have y 0, so the
        // ramp changes only from left to right.
        QLinearGradient ramp(2, 0, 14, 0);
        ramp.setColorAt(0, Qt::black);
        ramp.setColorAt(1, Qt::white);
        p.setBrush(ramp);
        p.drawRect(QRectF(1.5, 2.5, 13, 9));
        p.drawLine(QPointF(8, 11.5), QPointF(8, 14));
        p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
        return;
    }
    case G::Selection: {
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
    case G::Scroll: {
        // Four arrows: the picture moves whichever way it is dragged.
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(8, 2), QPointF(8, 14));
        p.drawLine(QPointF(2, 8), QPointF(14, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        const QPointF tips[4][3] = {{{8, 0.5}, {5.5, 3.5}, {10.5, 3.5}},
                                    {{8, 15.5}, {5.5, 12.5}, {10.5, 12.5}},
                                    {{0.5, 8}, {3.5, 5.5}, {3.5, 10.5}},
                                    {{15.5, 8}, {12.5, 5.5}, {12.5, 10.5}}};
        for (const auto& tip : tips)
            p.drawPolygon(tip, 3);
        return;
    }
    case G::ColorScale: {
        // y grows downwards, so the ramp starts at the bottom: blue at y 14, red at y 2.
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
    case G::ColorScale3Band: {
        const QColor bands[3] = {QColor(220, 0, 0), QColor(0, 170, 0), QColor(0, 60, 220)};
        p.setPen(QPen(kInk, 1));
        for (int i = 0; i < 3; ++i) {
            QLinearGradient ramp(0, 14, 0, 2);
            ramp.setColorAt(0, Qt::black);
            ramp.setColorAt(1, bands[i]);
            p.setBrush(ramp);
            // Bars 4 wide placed 4.5 apart start at x 1.5, 6 and 10.5 and end at 14.5, which
            // leaves the same margin on both sides.
            p.drawRect(QRectF(1.5 + i * 4.5, 1.5, 4, 13));
        }
        return;
    }
    case G::ZoomIn:
        Magnifier(p);
        // Uses the blue pen left by Magnifier; both strokes cross at the centre of the glass,
        // (6.5, 6.5).
        p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
        p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
        return;
    case G::ZoomOut:
        Magnifier(p);
        p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
        return;
    case G::ZoomFit:
        Magnifier(p);
        p.setPen(QPen(kBlue, 1));
        p.drawRect(QRectF(4, 4.5, 5, 4));
        return;
    case G::Zoom100:
        Magnifier(p);
        // The text box has its middle at (6.5, 6.5), so the centred text sits in the glass.
        Text(p, QRectF(1.5, 2, 10, 9), kBlue, 7, "1:1");
        return;
    case G::ZoomRange:
        Magnifier(p);
        p.setPen(QPen(kBlue, 1, Qt::DotLine));
        p.drawRect(QRectF(3.5, 3.5, 6, 6));
        return;
    case G::First:
        // First and Last are mirror images about x 8: the bar from 2.5 to 4.5 becomes 11.5 to
        // 13.5, and the triangle from 5 to 13 becomes 3 to 11. A change to one needs the same
        // change in the other.
        p.fillRect(QRectF(2.5, 3, 2, 10), kBlue);
        Triangle(p, 5, 13, false);
        return;
    case G::Previous:
        Triangle(p, 4, 12, false);
        return;
    case G::Play:
        Triangle(p, 4, 13, true);
        return;
    case G::Pause:
        p.fillRect(QRectF(4, 3, 3, 10), kBlue);
        p.fillRect(QRectF(9, 3, 3, 10), kBlue);
        return;
    case G::Stop:
        p.fillRect(QRectF(3.5, 3.5, 9, 9), kBlue);
        return;
    case G::Next:
        Triangle(p, 4, 12, true);
        return;
    case G::Last:
        Triangle(p, 3, 11, true);
        p.fillRect(QRectF(11.5, 3, 2, 10), kBlue);
        return;
    case G::GoTo:
        // A number field and the arrow that goes there.
        Box(p, QRectF(0.5, 4.5, 8, 7), kPaper);
        Text(p, QRectF(0.5, 4.5, 8, 7), kInk, 7, "#");
        Arrow(p, QPointF(9, 8), QPointF(15.5, 8), kGreen);
        return;
    case G::FlipVertical:
        FlipVertical(p);
        return;
    case G::FlipHorizontal:
        // The vertical flip mirrored across the diagonal.
        p.setTransform(QTransform(0, 1, 1, 0, 0, 0), true);
        // The matrix swaps x and y, so the upper tip (8, 1.5) lands at (1.5, 8). Its second
        // argument combines it with the scaling already on the painter; replacing that would draw
        // the glyph at the wrong size. The restore in WvDrawCommandGlyph takes it off again.
        FlipVertical(p);
        return;
    case G::Table:
        Grid(p, QRectF(1.5, 2.5, 13, 11));
        return;
    case G::Picture: {
        Box(p, QRectF(1.5, 2.5, 13, 11), kSky);
        p.setPen(Qt::NoPen);
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(11, 5.5), 1.8, 1.8);
        const QPointF hills[5] = {{2, 13}, {2, 10}, {6, 6}, {10, 11}, {14, 13}};
        // The hills come after the sun and so would cover it where they meet.
        p.setBrush(kGreen);
        p.drawPolygon(hills, 5);
        return;
    }
    case G::Scatter: {
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(1.5, 1), QPointF(1.5, 14.5));
        p.drawLine(QPointF(1.5, 14.5), QPointF(15, 14.5));
        const QPointF dots[] = {{4, 12}, {5.5, 10}, {7, 10.5}, {8, 8}, {9.5, 7.5}, {10.5, 5}, {12, 5.5}, {13, 3}};
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        for (const QPointF& dot : dots)
            p.drawEllipse(dot, 1.2, 1.2);
        return;
    }
    case G::TreeBar:
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(4, 4), QPointF(4, 13));
        // The branches meet the middle of the child boxes, which reach from 5.5 to 9.5 and from 11
        // to 15. The lines go first so that the boxes cover their ends.
        for (double y : {7.5, 13.0})
            p.drawLine(QPointF(4, y), QPointF(8, y));
        p.setBrush(kFolder);
        p.drawRect(QRectF(1.5, 0.5, 5, 4));
        p.setBrush(kSky);
        p.drawRect(QRectF(8.5, 5.5, 6, 4));
        p.drawRect(QRectF(8.5, 11, 6, 4));
        return;
    case G::SearchBar:
        // Binoculars: look for a value.
        Box(p, QRectF(2.5, 3.5, 4, 6), kInk);
        // Drawn with the ink pen and brush that Box left.
        p.drawRect(QRectF(9.5, 3.5, 4, 6));
        p.drawRect(QRectF(6.5, 5.5, 3, 3));
        p.setBrush(QColor(150, 200, 240));
        // With radius 3.5 around x 4.5 and 11.5 the two lenses touch at x 8.
        p.drawEllipse(QPointF(4.5, 11), 3.5, 3.5);
        p.drawEllipse(QPointF(11.5, 11), 3.5, 3.5);
        return;
    case G::AnnotationManager:
        Box(p, QRectF(1.5, 1.5, 13, 13), kPaper);
        ShapePen(p);
        p.drawEllipse(QPointF(5, 5), 2, 2);
        p.drawRect(QRectF(3, 9.5, 4, 3.5));
        // Back to ink for the strokes that stand for the text beside each red shape.
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(9, 5), QPointF(13, 5));
        p.drawLine(QPointF(9, 11), QPointF(13, 11));
        return;
    case G::AddLine:
        ShapePen(p);
        p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
        // The squares are centred on the line's ends, (2.5, 13.5) and (13.5, 2.5), like grips, and
        // are drawn over it.
        p.fillRect(QRectF(1, 12, 3, 3), kInk);
        p.fillRect(QRectF(12, 1, 3, 3), kInk);
        return;
    case G::AddSquare:
        ShapePen(p);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        return;
    case G::AddCircle:
        ShapePen(p);
        p.drawEllipse(QPointF(8, 8), 6, 6);
        return;
    case G::AddPolygon: {
        const QPointF corners[5] = {{2, 6}, {8, 1.5}, {14, 5}, {12, 14}, {4, 13}};
        ShapePen(p);
        p.drawPolygon(corners, 5);
        return;
    }
    case G::AddText:
        Text(p, QRectF(0, 0, 16, 16), kRed, 14, "A");
        return;
    case G::AddPoint:
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(8, 1), QPointF(8, 15));
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(8, 8), 3, 3);
        return;
    case G::AddDistance:
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(1.5, 4), QPointF(1.5, 12));
        p.drawLine(QPointF(14.5, 4), QPointF(14.5, 12));
        // Two arrows start from the middle, because Arrow puts a head at one end only. Their tips
        // at x 2 and 14 stop just short of the end marks.
        Arrow(p, QPointF(8, 8), QPointF(2, 8), kRed);
        Arrow(p, QPointF(8, 8), QPointF(14, 8), kRed);
        return;
    case G::Cascade:
        Window(p, QRectF(1.5, 1.5, 9, 8));
        Window(p, QRectF(5.5, 6.5, 9, 8));
        return;
    case G::TileHorizontal:
        // Horizontal means two wide windows one above the other; the vertical case below puts two
        // tall ones side by side.
        Window(p, QRectF(1.5, 1.5, 13, 6));
        Window(p, QRectF(1.5, 8.5, 13, 6));
        return;
    case G::TileVertical:
        Window(p, QRectF(1.5, 1.5, 6, 13));
        Window(p, QRectF(8.5, 1.5, 6, 13));
        return;
    case G::TileWindows:
        for (double x : {1.5, 8.5})
            for (double y : {1.5, 8.5})
                Window(p, QRectF(x, y, 6, 6));
        return;
    case G::CloseWindow:
    case G::CloseAllWindows:
        Closing(p, Window, g == G::CloseAllWindows);
        return;
    case G::L2Wizard:
    case G::L3Wizard:
        // The two wizards differ in this label alone; its box starts at x 5 and ends at y 9, above
        // the wand.
        Text(p, QRectF(5, 0, 11, 9), kBlue, 8, g == G::L2Wizard ? "L2" : "L3");
        Wand(p);
        return;
    case G::WcvWizard:
        // Current vectors.
        Arrow(p, QPointF(7, 8), QPointF(11, 3), kBlue);
        Arrow(p, QPointF(10, 9), QPointF(15, 6), kBlue);
        Wand(p);
        return;
    case G::BatchWizard:
        Document(p, QRectF(9.5, 0.5, 6, 7));
        Document(p, QRectF(7.5, 2.5, 6, 7));
        Wand(p);
        return;
    case G::DivideWizard:
        p.setPen(QPen(kBlue, 1));
        p.setBrush(QColor(120, 170, 230, 90));
        p.drawRect(QRectF(6.5, 0.5, 9, 9));
        p.setPen(QPen(kBlue, 1, Qt::DotLine));
        p.drawLine(QPointF(11, 0.5), QPointF(11, 9.5));
        p.drawLine(QPointF(6.5, 5), QPointF(15.5, 5));
        Wand(p);
        return;
    case G::ExportWizard:
        Document(p, QRectF(6.5, 0.5, 6, 9));
        Arrow(p, QPointF(9, 6), QPointF(15.5, 6), kGreen);
        Wand(p);
        return;
    case G::ObserverWizard:
        p.setPen(QPen(kRed, 1.5));
        // Without this the ring would be filled by whatever brush the painter came with.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(11, 5), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(11, 5), 1.5, 1.5);
        Wand(p);
        return;
    case G::GenerateL2L3:
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawRoundedRect(QRectF(0.5, 2, 15, 12), 2.5, 2.5);
        Text(p, QRectF(0.5, 2, 15, 12), Qt::white, 9, "L2");
        return;
    case G::DataGenerator:
        Grid(p, QRectF(0.5, 0.5, 12, 11));
        // The pencil's body has flat ends, so the thin dark point drawn next continues cleanly
        // from (8.5, 13).
        p.setPen(QPen(kFolder.darker(140), 2.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(15, 6.5), QPointF(8.5, 13));
        p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8.5, 13), QPointF(7.5, 14.5));
        return;
    case G::DivideArea:
        Box(p, QRectF(1.5, 1.5, 13, 13), kSky);
        p.setPen(QPen(kRed, 1.5, Qt::DashLine));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        return;
    case G::CombineArea:
        // Both squares are partly transparent, so their overlap from 6.5 to 9.5 shows a mixture of
        // the two colours.
        Box(p, QRectF(1.5, 1.5, 8, 8), QColor(30, 90, 180, 160));
        Box(p, QRectF(6.5, 6.5, 8, 8), QColor(40, 150, 60, 160));
        return;
    case G::CombineTime:
        // The lighter sheet lies behind, then the nearer one, and the clock covers the lower left
        // corner of both.
        Box(p, QRectF(6.5, 0.5, 9, 7), kSky.lighter(110));
        Box(p, QRectF(4.5, 2.5, 9, 7), kSky);
        Clock(p, QPointF(5.5, 10.5), 4.5);
        return;
    case G::Help:
        Badge(p, QRectF(1, 1, 14, 14), kBlue, "?");
        return;
    case G::About:
        Badge(p, QRectF(1, 1, 14, 14), kGreen.darker(120), "i");
        return;
    case G::Exit:
        Box(p, QRectF(2.5, 1.5, 7, 13), QColor(170, 120, 70));
        // The arrow starts inside the door, whose right edge is at x 9.5, and ends outside at 14.
        // Its head is two open strokes, not the filled head of Arrow.
        p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 8), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
        return;
    }
}

}  // namespace glyph
}  // namespace

void WvDrawCommandGlyph(QPainter& p, WvCommandGlyph glyph)
{
    // Draw changes the pen, brush and font, and for one glyph the transform, and its cases return
    // early. Saving and restoring here, around the whole call, undoes all of that for the caller
    // whichever case ran.
    p.save();
    glyph::Draw(p, glyph);
    p.restore();
}
