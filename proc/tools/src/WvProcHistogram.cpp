/*
 * Runs the histogram steps that the mode bits select on the data object given to the constructor,
 * and returns 0 when there is no data or an X, Y or statistics step fails.
 */
#include "WvProc/WvProcHistogram.h"

IMPLEMENT_DYNAMIC(WvProcHistogram, WvProcessGUI)

WvProcHistogram::WvProcHistogram(WvWorkStatOwner* owner, WvDataHistogram* data, WvHistogramMode mode)
    : WvProcessGUI(owner), m_pData(data), m_nMode(mode)
{
    m_strProcessName = "[Compute Histogram]";
}

WvProcHistogram::~WvProcHistogram()
{
    DestroyForDeletion();
}

int WvProcHistogram::Calculate()
{
    if (m_pData == nullptr)
        return 0;
    if (m_nMode & WV_HISTOGRAM_BINS) {
        if (!m_pData->CalculateX() || !m_pData->CalculateY())
            return 0;
        // Nothing to do unless the data-range histogram was asked for.
        m_pData->CalculateXT();
        m_pData->CalculateYT();
    }
    // Runs after the bins, so a bin failure skips it.
    if ((m_nMode & WV_HISTOGRAM_STATISTICS) && !m_pData->CalculateS())
        return 0;
    return 1;
}
