// One row of MTDATARC (archived radiometric-correction files).
#pragma once

#include "WvDB/WvTable.h"

// Holds one archive record in memory and describes its columns to the statement code. Values
// arrive through the setters, through a constructor, or through Columns, which hands out
// references to the private members so that one list can serve both for filling a row and for
// writing it out. The last three columns are marked not writable and have getters but no setters,
// so other code can read them but not set them by name. SetFilenm passes its text through Limit;
// an assignment made through a Columns reference does not.
class WvTableMtdatarc : public WvTable {
    DECLARE_DYNAMIC(WvTableMtdatarc)
public:
    WvTableMtdatarc();
    WvTableMtdatarc(double mtdatarcseq, CTime gentime, const CString& filenm, int filesize,
                    CTime createdate, double mtnetdirseq);
    // Every member, read-only ones included, without text limits.
    explicit WvTableMtdatarc(const WvTableMtdatarc* other);
    ~WvTableMtdatarc() override;

    int GetFieldCount() const override;
    CString GetFieldName(int index) const override;

    void SetMtdatarcseq(double value) { m_Mtdatarcseq = value; }
    double GetMtdatarcseq() const { return m_Mtdatarcseq; }
    CString GetMtdatarcseqFieldname() const { return "MTDATARC_SEQ"; }
    void SetGentime(CTime value) { m_Gentime = value; }
    CTime GetGentime() const { return m_Gentime; }
    CString GetGentimeFieldname() const { return "GEN_TIME"; }
    void SetFilenm(const CString& value) { m_Filenm = Limit(value, 70); }
    CString GetFilenm() const { return m_Filenm; }
    CString GetFilenmFieldname() const { return "FILE_NM"; }
    void SetFilesize(int value) { m_Filesize = value; }
    int GetFilesize() const { return m_Filesize; }
    CString GetFilesizeFieldname() const { return "FILE_SIZE"; }
    void SetCreatedate(CTime value) { m_Createdate = value; }
    CTime GetCreatedate() const { return m_Createdate; }
    CString GetCreatedateFieldname() const { return "CREATE_DATE"; }
    void SetMtnetdirseq(double value) { m_Mtnetdirseq = value; }
    double GetMtnetdirseq() const { return m_Mtnetdirseq; }
    CString GetMtnetdirseqFieldname() const { return "MTNETDIR_SEQ"; }
    double GetMtdatatypeseq() const { return m_Mtdatatypeseq; }
    CString GetArchivedir() const { return m_Archivedir; }
    CString GetDatanm() const { return m_Datanm; }

    // Calls visit(column name, member, writable) for every column in
    // order; the statements of the library read and write rows through it.
    template <class Row, class Visit>
    static void Columns(Row& row, Visit&& visit)
    {
        // Row is deduced from the argument: a const row yields const references, a non-const row
        // yields references that can be assigned. The names repeat those in the Fieldname getters,
        // so a renamed column must be changed in both places.
        visit("MTDATARC_SEQ", row.m_Mtdatarcseq, true);
        visit("GEN_TIME", row.m_Gentime, true);
        visit("FILE_NM", row.m_Filenm, true);
        visit("FILE_SIZE", row.m_Filesize, true);
        visit("CREATE_DATE", row.m_Createdate, true);
        visit("MTNETDIR_SEQ", row.m_Mtnetdirseq, true);
        // The flag is false from here on, so a visitor that builds an insert or update can leave
        // these columns out while one that reads can still fill them.
        visit("MTDATATYPE_SEQ", row.m_Mtdatatypeseq, false);
        visit("ARCHIVE_DIR", row.m_Archivedir, false);
        visit("DATA_NM", row.m_Datanm, false);
    }

private:
    double m_Mtdatarcseq{0.0};
    CTime m_Gentime;
    CString m_Filenm;
    int m_Filesize{0};
    CTime m_Createdate;
    double m_Mtnetdirseq{0.0};
    double m_Mtdatatypeseq{0.0};
    CString m_Archivedir;
    CString m_Datanm;
};
