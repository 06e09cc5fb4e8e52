// The histogram and statistics of an image as an interactive job.
#pragma once

#include "WvProc/WvDataHistogram.h"
#include "WvProc/WvProcessGUI.h"

// What the job computes; bits.
enum WvHistogramMode : int {
    WV_HISTOGRAM_BINS = 1,        // the bins, and the data-range bins when asked for
    WV_HISTOGRAM_STATISTICS = 2,  // mean and standard deviation
};

class WvProcHistogram : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcHistogram)
public:
    // The histogram stays the caller's and must outlive the job.
    WvProcHistogram(WvWorkStatOwner* owner, WvDataHistogram* data, WvHistogramMode mode);
    ~WvProcHistogram() override;

protected:
    // 0 when the main bins or the statistics asked for were not computed.
    int Calculate() override;

private:
    WvDataHistogram* m_pData;
    int m_nMode;
};
