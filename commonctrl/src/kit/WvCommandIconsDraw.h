// Drawing of the command glyphs on a 16 x 16 grid; the painter's scale
// sets the pixel size.
#pragma once

#include "WvCommonCtrl/WvCommandIcons.h"

class QPainter;

void WvDrawCommandGlyph(QPainter& p, WvCommandGlyph glyph);
