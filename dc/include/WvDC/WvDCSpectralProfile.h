// The spectral profiles of picked pixels: one curve with point markers per
// series over the band index, the current series again on top in red, the
// band names of the longest series under the axis.
#pragma once

#include "WvDC/WvDCGraph.h"

#include "platform/carray.h"

class WvSpectralBand;

using WvSpectralBandList = CTypedPtrList<CPtrList, WvSpectralBand*>;

class WvDCSpectralProfile : public WvDCGraph {
public:
    WvDCSpectralProfile(CDC* target, const CRect* rect);
    ~WvDCSpectralProfile() override;

    // series and current are not owned. When min equals max the range is
    // widened to min - min / 2 .. max + max / 2 (for negative values that
    // range runs downwards). 1 when drawn, 0 when the list held nothing
    // (the empty frame is drawn).
    int DrawSpectralProfile(WvSpectralBandList* series, WvSpectralBand* current, float min, float max);

protected:
    // The number of series in the list.
    int DrawData(WvSpectralBand* current);
    // The bands whose draw flag is set, in colour (null: the series' own);
    // the number of points drawn.
    int DrawOneData(WvSpectralBand* series, DWORD* colour);
    int DrawTickX(WvSpectralBand* longest);
    int DrawTickY(int count);

private:
    WvSpectralBandList* m_series = nullptr;
};
