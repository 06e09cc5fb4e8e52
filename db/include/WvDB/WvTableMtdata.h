// One row of MTDATA (archived product files).
#pragma once

#include "WvDB/WvTable.h"

// Carries one archived product record between the database and the query holders. Columns is the
// route for statements: it hands each member to a visitor with its column name and a flag telling
// whether the column may be written. The last three columns are read-only texts without setters,
// which WvProcMtdata reads along with the row. WvDataRows::AddData builds its own copy through the
// pointer constructor, so that constructor must take over every member, these three included.
class WvTableMtdata : public WvTable {
    DECLARE_DYNAMIC(WvTableMtdata)
public:
    WvTableMtdata();
    // The 14 parameters are the writable columns in the order of Columns; the three read-only
    // texts have no parameter. Neighbours often share a type, such as width and height or the
    // three closing sequence numbers, so a swapped pair still compiles.
    WvTableMtdata(double mtdataseq, CTime scandate, int width, int height, unsigned long filesize,
                  int colorbit, CTime createdate, const CString& filenm,
                  const CString& qualityinfo, const CString& pubyn, const CString& delyn,
                  double mtnetdirseq, double mtareainfoseq, double mtdatatypeseq);
    // Every member, read-only ones included, without text limits.
    explicit WvTableMtdata(const WvTableMtdata* other);
    ~WvTableMtdata() override;

    int GetFieldCount() const override;
    CString GetFieldName(int index) const override;

    void SetMtdataseq(double value) { m_Mtdataseq = value; }
    double GetMtdataseq() const { return m_Mtdataseq; }
    CString GetMtdataseqFieldname() const { return "MTDATA_SEQ"; }
    void SetScandate(CTime value) { m_Scandate = value; }
    CTime GetScandate() const { return m_Scandate; }
    CString GetScandateFieldname() const { return "SCAN_DATE"; }
    void SetWidth(int value) { m_Width = value; }
    int GetWidth() const { return m_Width; }
    CString GetWidthFieldname() const { return "WIDTH"; }
    void SetHeight(int value) { m_Height = value; }
    int GetHeight() const { return m_Height; }
    CString GetHeightFieldname() const { return "HEIGHT"; }
    // The range is that of unsigned long: up to 4294967295 where it has 32 bits, as on Windows,
    // and far more where it has 64, as on 64-bit Linux.
    void SetFilesize(unsigned long value) { m_Filesize = value; }
    unsigned long GetFilesize() const { return m_Filesize; }
    CString GetFilesizeFieldname() const { return "FILE_SIZE"; }
    void SetColorbit(int value) { m_Colorbit = value; }
    int GetColorbit() const { return m_Colorbit; }
    CString GetColorbitFieldname() const { return "COLOR_BIT"; }
    void SetCreatedate(CTime value) { m_Createdate = value; }
    CTime GetCreatedate() const { return m_Createdate; }
    CString GetCreatedateFieldname() const { return "CREATE_DATE"; }
    // Characters beyond the 70th are dropped without notice, so a longer name reads back shorter
    // than the one passed in.
    void SetFilenm(const CString& value) { m_Filenm = Limit(value, 70); }
    CString GetFilenm() const { return m_Filenm; }
    CString GetFilenmFieldname() const { return "FILE_NM"; }
    void SetQualityinfo(const CString& value) { m_Qualityinfo = Limit(value, 100); }
    CString GetQualityinfo() const { return m_Qualityinfo; }
    CString GetQualityinfoFieldname() const { return "QUALITY_INFO"; }
    // Only the first character stays: "YES" is kept as "Y", and an empty text stays empty. No
    // check is made that the character is one of a fixed set.
    void SetPubyn(const CString& value) { m_Pubyn = Limit(value, 1); }
    CString GetPubyn() const { return m_Pubyn; }
    CString GetPubynFieldname() const { return "PUB_YN"; }
    void SetDelyn(const CString& value) { m_Delyn = Limit(value, 1); }
    CString GetDelyn() const { return m_Delyn; }
    CString GetDelynFieldname() const { return "DEL_YN"; }
    void SetMtnetdirseq(double value) { m_Mtnetdirseq = value; }
    double GetMtnetdirseq() const { return m_Mtnetdirseq; }
    CString GetMtnetdirseqFieldname() const { return "MTNETDIR_SEQ"; }
    void SetMtareainfoseq(double value) { m_Mtareainfoseq = value; }
    double GetMtareainfoseq() const { return m_Mtareainfoseq; }
    CString GetMtareainfoseqFieldname() const { return "MTAREAINFO_SEQ"; }
    void SetMtdatatypeseq(double value) { m_Mtdatatypeseq = value; }
    double GetMtdatatypeseq() const { return m_Mtdatatypeseq; }
    CString GetMtdatatypeseqFieldname() const { return "MTDATATYPE_SEQ"; }
    // Without a setter, this text is filled only by a visitor given a non-const row or by copying
    // another row; in a row built from values it stays empty. The same holds for the area and data
    // names below.
    CString GetArchivedir() const { return m_Archivedir; }
    CString GetArchivedirFieldname() const { return "ARCHIVE_DIR"; }
    CString GetAreanm() const { return m_Areanm; }
    CString GetAreanmFieldname() const { return "AREA_NM"; }
    CString GetDatanm() const { return m_Datanm; }
    CString GetDatanmFieldname() const { return "DATA_NM"; }

    // Calls visit(column name, member, writable) for every column in
    // order; the statements of the library read and write rows through it.
    template <class Row, class Visit>
    static void Columns(Row& row, Visit&& visit)
    {
        // A visitor that numbers columns as it is called depends on this order, so a select list
        // read by position has to name the columns in the same sequence.
        visit("MTDATA_SEQ", row.m_Mtdataseq, true);
        visit("SCAN_DATE", row.m_Scandate, true);
        visit("WIDTH", row.m_Width, true);
        visit("HEIGHT", row.m_Height, true);
        visit("FILE_SIZE", row.m_Filesize, true);
        visit("COLOR_BIT", row.m_Colorbit, true);
        visit("CREATE_DATE", row.m_Createdate, true);
        visit("FILE_NM", row.m_Filenm, true);
        visit("QUALITY_INFO", row.m_Qualityinfo, true);
        visit("PUB_YN", row.m_Pubyn, true);
        visit("DEL_YN", row.m_Delyn, true);
        visit("MTNETDIR_SEQ", row.m_Mtnetdirseq, true);
        visit("MTAREAINFO_SEQ", row.m_Mtareainfoseq, true);
        visit("MTDATATYPE_SEQ", row.m_Mtdatatypeseq, true);
        // False marks a column that a writing visitor has to leave out. Of the 17 calls, the first
        // 14 pass true, so an insert built from the flag names 14 columns while a select can fill
        // all 17.
        visit("ARCHIVE_DIR", row.m_Archivedir, false);
        visit("AREA_NM", row.m_Areanm, false);
        visit("DATA_NM", row.m_Datanm, false);
    }

private:
    // A double holds whole numbers exactly up to 9007199254740992 (2 to the power 53), which
    // bounds the sequence numbers that survive unchanged.
    double m_Mtdataseq{0.0};
    CTime m_Scandate;
    int m_Width{0};
    int m_Height{0};
    unsigned long m_Filesize{0};
    int m_Colorbit{0};
    CTime m_Createdate;
    CString m_Filenm;
    CString m_Qualityinfo;
    CString m_Pubyn;
    CString m_Delyn;
    double m_Mtnetdirseq{0.0};
    // Same column name and type as the sequence number in WvTableMtareainfo, so the two values
    // compare without conversion.
    double m_Mtareainfoseq{0.0};
    double m_Mtdatatypeseq{0.0};
    CString m_Archivedir;
    CString m_Areanm;
    CString m_Datanm;
};
