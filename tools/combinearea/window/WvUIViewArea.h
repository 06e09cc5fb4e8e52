// The "Area Information" pane of the area compositor: one row per opened
// file, its rectangle in the full-disk grid, in pixels or in degrees of the
// grid's projection while the pane has a current file. Rows are numbered
// when added and not renumbered.
#pragma once

#include "WvToolCommon/WvToolAreaPane.h"

class WvUIViewArea : public WvToolAreaPane {
    Q_OBJECT
public:
    explicit WvUIViewArea(QWidget* parent = nullptr);
    ~WvUIViewArea() override;

    // The area of a file: named after it, its grid rectangle.
    void AddFileArea(const CString& name, const CRect& rect);
    // Columns anew; the rows again when there are none; every row refilled.
    void RefreshAreaList();
    // Shows the first selected row in the read-only "Detail Area Info".
    void OnDblClkAreaList() override;

private:
    void OnUnitChanged() override { RefreshAreaList(); }
    WvAreaCorners Corners() const override { return WvAreaCorners::Grid(); }
};
