// "Add/Edit Contour Level": one contour level's value, label, line style
// and colour, written back into the style on OK only.
#pragma once

#include "WvCommonCtrl/WvDlgLevelStyle.h"

class WvContourStyle;

class WvUIEditContour : public WvDlgLevelStyle {
public:
    // The style is not owned.
    explicit WvUIEditContour(WvContourStyle* style, QWidget* parent = nullptr);

private:
    // A refused level takes the focus.
    void OnRefused(const WvLevelStyleData&) override;
};
