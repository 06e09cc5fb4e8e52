// The picture of an image window at the image's own size: the display
// bitmap with the overlays the window shows, for saving it to a file and
// for the printed page. Runs on the GUI thread: the annotations are
// rendered anew at zoom 100 and the window's rendering restored after.
#pragma once

#include "platform/afx.h"

#include <memory>

class WvDCMain;
class WvDataContour;
class WvGshhs;
class WvObjectTreeItem;
class WvUIAnnotationHelper;
class WvUIDrawingObjectHelper;
class WvWCVCtrl;

// What goes over the bitmap; every member may be null.
struct WvScreenOverlays {
    WvObjectTreeItem* item = nullptr;
    WvGshhs* coast = nullptr;
    WvWCVCtrl* vectors = nullptr;
    CTypedPtrList<CPtrList, WvDataContour*>* contours = nullptr;
    int contourGridX = 0;
    int contourGridY = 0;
    int contourLineSize = 1;
    WvUIAnnotationHelper* annotations = nullptr;
    // Compass, colour bar and ruler where the window shows them.
    WvUIDrawingObjectHelper* drawingObjects = nullptr;
};

// A new surface of the renderer's shown (turned) size with its pixels and
// attributes, then: the coast line when the item's mask settings draw
// class 0, the contours, the current vectors when shown and holding lines,
// the graticule when the item shows it, the annotations, the drawing
// objects. Null without a renderer.
std::unique_ptr<WvDCMain> ComposeScreenPicture(WvDCMain* renderer, const WvScreenOverlays& overlays);
