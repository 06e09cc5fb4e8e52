#include "WvPLXA/WvPLXAGate.h"

namespace plxa {

namespace {

// No algorithm to run: said once through the caller's log, unless the
// caller is stopping anyway.
int NoAlgorithm(LogCallback log, StopCallback stop)
{
    if (stop != nullptr && stop() != 0)
        return 0;
    if (log != nullptr)
        log(kNoAlgorithm);
    return 0;
}

LogCallback g_log = nullptr;    // of the last Create, for Run
StopCallback g_stop = nullptr;

}  // namespace

int WvPLXAGate::Create(const CString& /*configFile*/, const CString& /*outputFile*/, WvHdfEos& /*output*/,
                       const tagHDFPROJ_S& /*projection*/, CSize /*size*/, LogCallback log, StopCallback stop)
{
    g_log = log;
    g_stop = stop;
    return NoAlgorithm(log, stop);
}

int WvPLXAGate::Run(const CString& /*configFile*/, const CString& /*configFolder*/, WvHdfEos& /*input*/,
                    WvDataSetL2* /*l2p*/, WvHdfEos& /*output*/, const WvScaleOffset& /*scaleOffset*/)
{
    return NoAlgorithm(g_log, g_stop);
}

// The output model holds no results without an algorithm.
int WvPLXAGate::CopyLw(WvHdfEos& /*output*/, int /*band*/, float* /*buffer*/, int /*count*/, CPoint /*origin*/,
                       CSize /*size*/)
{
    return 0;
}

int WvPLXAGate::CopyBitmask(WvHdfEos& /*output*/, unsigned char* /*mask*/, int /*count*/, CPoint /*origin*/,
                            CSize /*size*/)
{
    return 0;
}

}  // namespace plxa
