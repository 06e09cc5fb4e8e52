// One row of MTDATAUSER (product files uploaded by users).
#pragma once

#include "WvDB/WvTable.h"

// Carries one uploaded product record between callers and the statement code. Callers use the
// setters, four of which pass their text through Limit; the statement code goes through Columns,
// which gives direct references to the private members and marks each one writable. The class
// checks no value against another: area code, type code and path are stored independently, so
// keeping them consistent is up to the caller.
class WvTableMtdatauser : public WvTable {
    DECLARE_DYNAMIC(WvTableMtdatauser)
public:
    WvTableMtdatauser();
    // The last six arguments are all text, so two swapped ones still compile. Their order is the
    // order of the columns in Columns.
    WvTableMtdatauser(double mtdatauserseq, CTime scandate, unsigned long filesize,
                      const CString& filenm, const CString& gentime, const CString& filepath,
                      const CString& filedesc, const CString& mtareainfocd,
                      const CString& mtdatatypecd);
    // Every member, read-only ones included, without text limits.
    explicit WvTableMtdatauser(const WvTableMtdatauser* other);
    ~WvTableMtdatauser() override;

    int GetFieldCount() const override;
    CString GetFieldName(int index) const override;

    void SetMtdatauserseq(double value) { m_Mtdatauserseq = value; }
    double GetMtdatauserseq() const { return m_Mtdatauserseq; }
    CString GetMtdatauserseqFieldname() const { return "MTDATAUSER_SEQ"; }
    void SetScandate(CTime value) { m_Scandate = value; }
    CTime GetScandate() const { return m_Scandate; }
    CString GetScandateFieldname() const { return "SCAN_DATE"; }
    // The width of unsigned long depends on the platform: 32 bits on Windows, which gives a
    // maximum of 4294967295, and 64 bits on 64-bit Linux.
    void SetFilesize(unsigned long value) { m_Filesize = value; }
    unsigned long GetFilesize() const { return m_Filesize; }
    CString GetFilesizeFieldname() const { return "FILE_SIZE"; }
    void SetFilenm(const CString& value) { m_Filenm = Limit(value, 70); }
    CString GetFilenm() const { return m_Filenm; }
    CString GetFilenmFieldname() const { return "FILE_NM"; }
    // GEN_TIME is text here, limited to 14, while the row class for MTDATARCUSER holds a column of
    // the same name as a CTime. Values cannot be passed from one to the other without conversion.
    void SetGentime(const CString& value) { m_Gentime = Limit(value, 14); }
    CString GetGentime() const { return m_Gentime; }
    CString GetGentimeFieldname() const { return "GEN_TIME"; }
    void SetFilepath(const CString& value) { m_Filepath = Limit(value, 300); }
    CString GetFilepath() const { return m_Filepath; }
    CString GetFilepathFieldname() const { return "FILE_PATH"; }
    void SetFiledesc(const CString& value) { m_Filedesc = Limit(value, 256); }
    CString GetFiledesc() const { return m_Filedesc; }
    CString GetFiledescFieldname() const { return "FILE_DESC"; }
    // This setter and SetMtdatatypecd store the text as given, without a call to Limit, so the
    // caller answers for the length of both codes.
    void SetMtareainfocd(const CString& value) { m_Mtareainfocd = value; }
    CString GetMtareainfocd() const { return m_Mtareainfocd; }
    CString GetMtareainfocdFieldname() const { return "MTAREAINFO_CD"; }
    void SetMtdatatypecd(const CString& value) { m_Mtdatatypecd = value; }
    CString GetMtdatatypecd() const { return m_Mtdatatypecd; }
    CString GetMtdatatypecdFieldname() const { return "MTDATATYPE_CD"; }

    // Calls visit(column name, member, writable) for every column in
    // order; the statements of the library read and write rows through it.
    template <class Row, class Visit>
    static void Columns(Row& row, Visit&& visit)
    {
        visit("MTDATAUSER_SEQ", row.m_Mtdatauserseq, true);
        visit("SCAN_DATE", row.m_Scandate, true);
        // This member makes unsigned long one of the types a visitor must accept, beside double,
        // CTime and CString.
        visit("FILE_SIZE", row.m_Filesize, true);
        visit("FILE_NM", row.m_Filenm, true);
        visit("GEN_TIME", row.m_Gentime, true);
        visit("FILE_PATH", row.m_Filepath, true);
        visit("FILE_DESC", row.m_Filedesc, true);
        visit("MTAREAINFO_CD", row.m_Mtareainfocd, true);
        visit("MTDATATYPE_CD", row.m_Mtdatatypecd, true);
    }

private:
    double m_Mtdatauserseq{0.0};
    CTime m_Scandate;
    unsigned long m_Filesize{0};
    CString m_Filenm;
    CString m_Gentime;
    CString m_Filepath;
    CString m_Filedesc;
    CString m_Mtareainfocd;
    CString m_Mtdatatypecd;
};
