// The rows of a telemetry query as a time series: each row's frequency
// value over its index, the x axis labelled with each row's time.
#pragma once

#include "WvDC/WvDCGraph.h"

#include <vector>

class WvDataSttm;
class WvTableSttm;

class WvDCTm : public WvDCGraph {
public:
    WvDCTm(CDC* target, const CRect* rect);
    ~WvDCTm() override;

    // rows is not owned. With autoRange, min and max become the rows'
    // smallest and largest value (kept as they are without rows). When
    // min equals max the chart's range is widened to min - min / 2 ..
    // max + max / 2, the caller's values staying. timeFormat is a strftime
    // format, applied in local time.
    void DrawGraph(WvDataSttm* rows, BOOL autoRange, float& min, float& max, CString timeFormat);

protected:
    int DrawData();
    int DrawTick();
    int DrawTickY(int count);

private:
    CString m_timeFormat;
    // The holder's rows in order, taken once a drawing.
    std::vector<WvTableSttm*> m_rows;
};
