/*
 * Fills a five-column SCMISSION row object and gives its column names by position.
 */
#include "WvDB/WvTableScmission.h"

namespace {

const char* const kScmissionFields[] = {
    "SCMISSION_SEQ",
    "TASKSTART_TIME",
    "TASKEND_TIME",
    "TASK_ID",
    "TASK_DURATION",
};

}  // namespace

IMPLEMENT_DYNAMIC(WvTableScmission, CObject)

WvTableScmission::WvTableScmission()
{
    // Unlike the default row of WvTableMtmedia, this one takes no time from the clock here.
    m_Scmissionseq = -1.0;
}

// The duration is passed on as given; it is not worked out here from the start and end times.
WvTableScmission::WvTableScmission(double scmissionseq, CTime taskstarttime, CTime taskendtime,
                                   int taskid, int taskduration)
{
    SetScmissionseq(scmissionseq);
    SetTaskstarttime(taskstarttime);
    SetTaskendtime(taskendtime);
    SetTaskid(taskid);
    SetTaskduration(taskduration);
}

// The pointer is dereferenced unchecked and must not be null.
WvTableScmission::WvTableScmission(const WvTableScmission* other) : WvTableScmission(*other) {}

WvTableScmission::~WvTableScmission() = default;

int WvTableScmission::GetFieldCount() const
{
    return 5;
}

CString WvTableScmission::GetFieldName(int index) const
{
    return FieldName(kScmissionFields, GetFieldCount(), index);
}
