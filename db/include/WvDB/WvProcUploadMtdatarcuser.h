// Sends local files to an FTP server and records each sent file in the
// product database: radiometric-correction files, one MTDATARCUSER row each. The run and its
// rules are those of WvProcUploadRecorded.
#pragma once

#include "WvDB/WvDAOMtdatarcuser.h"
#include "WvDB/WvProcUploadRecorded.h"

class WvProcUploadMtdatarcuser : public WvProcUploadRecorded {
    DECLARE_DYNAMIC(WvProcUploadMtdatarcuser)
public:
    explicit WvProcUploadMtdatarcuser(WvWorkStatOwner* owner);
    ~WvProcUploadMtdatarcuser() override;

protected:
    int Record(const CString& name, unsigned long long size) override;
    int CountRows(const CString& name) override;

private:
    WvDAOMtdatarcuser m_dao;
};
