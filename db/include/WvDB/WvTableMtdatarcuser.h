// One row of MTDATARCUSER (radiometric-correction files uploaded by users).
#pragma once

#include "WvDB/WvTable.h"

// Keeps one uploaded-file record and offers it in two ways: by named getters and setters, and as a
// column list that Columns walks with a single visitor. Every column is marked writable, so the
// same walk can cover the whole row in either direction. The text setters pass their value through
// Limit before storing it, but a visitor that assigns to a member directly bypasses that step.
class WvTableMtdatarcuser : public WvTable {
    DECLARE_DYNAMIC(WvTableMtdatarcuser)
public:
    WvTableMtdatarcuser();
    WvTableMtdatarcuser(double mtdatarcuserseq, CTime gentime, const CString& filenm, int filesize,
                        const CString& uptime, const CString& filepath, const CString& filedesc);
    // Every member, read-only ones included, without text limits.
    explicit WvTableMtdatarcuser(const WvTableMtdatarcuser* other);
    ~WvTableMtdatarcuser() override;

    int GetFieldCount() const override;
    CString GetFieldName(int index) const override;

    void SetMtdatarcuserseq(double value) { m_Mtdatarcuserseq = value; }
    double GetMtdatarcuserseq() const { return m_Mtdatarcuserseq; }
    CString GetMtdatarcuserseqFieldname() const { return "MTDATARCUSER_SEQ"; }
    void SetGentime(CTime value) { m_Gentime = value; }
    CTime GetGentime() const { return m_Gentime; }
    CString GetGentimeFieldname() const { return "GEN_TIME"; }
    void SetFilenm(const CString& value) { m_Filenm = Limit(value, 70); }
    CString GetFilenm() const { return m_Filenm; }
    CString GetFilenmFieldname() const { return "FILE_NM"; }
    void SetFilesize(int value) { m_Filesize = value; }
    int GetFilesize() const { return m_Filesize; }
    CString GetFilesizeFieldname() const { return "FILE_SIZE"; }
    // UP_TIME is kept as text with a limit of 14, whereas GEN_TIME is a CTime, so the caller has
    // to format the time before calling this.
    void SetUptime(const CString& value) { m_Uptime = Limit(value, 14); }
    CString GetUptime() const { return m_Uptime; }
    CString GetUptimeFieldname() const { return "UP_TIME"; }
    void SetFilepath(const CString& value) { m_Filepath = Limit(value, 300); }
    CString GetFilepath() const { return m_Filepath; }
    CString GetFilepathFieldname() const { return "FILE_PATH"; }
    void SetFiledesc(const CString& value) { m_Filedesc = Limit(value, 256); }
    CString GetFiledesc() const { return m_Filedesc; }
    CString GetFiledescFieldname() const { return "FILE_DESC"; }

    // Calls visit(column name, member, writable) for every column in
    // order; the statements of the library read and write rows through it.
    template <class Row, class Visit>
    static void Columns(Row& row, Visit&& visit)
    {
        // One visitor receives double, CTime, CString and int members in turn, so it must be
        // generic or have an overload for each of these types.
        visit("MTDATARCUSER_SEQ", row.m_Mtdatarcuserseq, true);
        visit("GEN_TIME", row.m_Gentime, true);
        visit("FILE_NM", row.m_Filenm, true);
        visit("FILE_SIZE", row.m_Filesize, true);
        visit("UP_TIME", row.m_Uptime, true);
        visit("FILE_PATH", row.m_Filepath, true);
        visit("FILE_DESC", row.m_Filedesc, true);
    }

private:
    // A double holds whole numbers exactly up to 9007199254740992 (2 to the power 53); beyond
    // that, neighbouring sequence numbers can become equal.
    double m_Mtdatarcuserseq{0.0};
    CTime m_Gentime;
    CString m_Filenm;
    int m_Filesize{0};
    CString m_Uptime;
    CString m_Filepath;
    CString m_Filedesc;
};
