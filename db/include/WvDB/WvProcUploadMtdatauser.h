// Sends local files to an FTP server and records each sent file in the
// product database: user product files, one MTDATAUSER row each. The run and its
// rules are those of WvProcUploadRecorded.
#pragma once

#include "WvDB/WvDAOMtdatauser.h"
#include "WvDB/WvProcUploadRecorded.h"

class WvProcUploadMtdatauser : public WvProcUploadRecorded {
    DECLARE_DYNAMIC(WvProcUploadMtdatauser)
public:
    explicit WvProcUploadMtdatauser(WvWorkStatOwner* owner);
    ~WvProcUploadMtdatauser() override;

protected:
    int Record(const CString& name, unsigned long long size) override;
    int CountRows(const CString& name) override;

private:
    WvDAOMtdatauser m_dao;
};
