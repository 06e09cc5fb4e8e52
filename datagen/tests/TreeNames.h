// The tree of opened files shows every item's name whole, however narrow
// the "DataSet" bar: each item as wide as its text, the tree scrolling
// sideways to the widest.
#pragma once

#include "WvMainTreeCtrl.h"

#include <QScrollBar>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <string>
#include <vector>

// Writes a product file, the script's argument, whose grid holds the
// level-1B field names of every band (talvtest::RunPythonText).
inline const char* const kLongNamesScript = R"(
import sys
import h5py
import numpy as np
out, path = sys.argv[1], sys.argv[2]
with h5py.File(path, "w", track_order=True) as f:
    fields = f.create_group("HDFEOS/GRIDS/Image Data/Data Fields", track_order=True)
    f.create_group("HDFEOS INFORMATION").create_dataset("StructMetadata.0", data=np.bytes_("GROUP=GridStructure"))
    for band in range(1, 9):
        for kind in ("LW", "NLW"):
            fields.create_dataset("Band %d %s Image Pixel Values" % (band, kind), data=np.zeros((2, 3), np.uint16))
open(out, "w").write("ok")
)";

// With every level open: the names shown cut, and a tree that cannot scroll
// to its widest name.
inline std::vector<std::string> CutTreeNames(WvMainTreeCtrl* tree)
{
    tree->expandAll();
    tree->doItemsLayout();
    std::vector<std::string> cut;
    int widest = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QModelIndex index = tree->indexFromItem(*it);
        const QRect cell = tree->visualRect(index);
        if (cell.width() < tree->sizeHintForIndex(index).width())
            cut.push_back((*it)->text(0).toStdString());
        widest = std::max(widest, cell.right() + 1);
    }
    const int beyond = widest - tree->viewport()->width();
    if (beyond > 0 && tree->horizontalScrollBar()->maximum() < beyond)
        cut.push_back("scrolls " + std::to_string(tree->horizontalScrollBar()->maximum()) + " of " +
                      std::to_string(beyond) + " pixels");
    return cut;
}
