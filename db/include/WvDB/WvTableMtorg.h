// One row of MTORG (source data files).
#pragma once

#include "WvDB/WvTable.h"

// Holds one source-file record: when it was made and scanned, its image size and angle, its file
// details, two one-character flags and the sequence number of a medium. Callers set the values one
// by one or through the long constructor, and the statement code reaches the same members through
// Columns, where each is writable. The setters for numbers and dates store what they get without a
// range check; the text setters go through Limit first. The row holds the medium's number and not
// a medium object, so media details have to be fetched separately.
class WvTableMtorg : public WvTable {
    DECLARE_DYNAMIC(WvTableMtorg)
public:
    WvTableMtorg();
    // Several neighbours share a type: the two dates, width and height, and the two flags. A
    // swapped pair compiles without complaint, so check the order against Columns when editing a
    // call.
    WvTableMtorg(double mtorgseq, CTime createdate, CTime scandate, float scanangle, int width,
                 int height, const CString& filenm, int filesize, const CString& qualityinfo,
                 const CString& pubyn, const CString& delyn, double mtmediaseq);
    ~WvTableMtorg() override;

    int GetFieldCount() const override;
    CString GetFieldName(int index) const override;

    void SetMtorgseq(double value) { m_Mtorgseq = value; }
    double GetMtorgseq() const { return m_Mtorgseq; }
    CString GetMtorgseqFieldname() const { return "MTORG_SEQ"; }
    void SetCreatedate(CTime value) { m_Createdate = value; }
    CTime GetCreatedate() const { return m_Createdate; }
    CString GetCreatedateFieldname() const { return "CREATE_DATE"; }
    void SetScandate(CTime value) { m_Scandate = value; }
    CTime GetScandate() const { return m_Scandate; }
    CString GetScandateFieldname() const { return "SCAN_DATE"; }
    // A float keeps about seven significant decimal digits, so an angle such as 12.3456789 is
    // rounded when it is stored.
    void SetScanangle(float value) { m_Scanangle = value; }
    float GetScanangle() const { return m_Scanangle; }
    CString GetScanangleFieldname() const { return "SCAN_ANGLE"; }
    void SetWidth(int value) { m_Width = value; }
    int GetWidth() const { return m_Width; }
    CString GetWidthFieldname() const { return "WIDTH"; }
    void SetHeight(int value) { m_Height = value; }
    int GetHeight() const { return m_Height; }
    CString GetHeightFieldname() const { return "HEIGHT"; }
    void SetFilenm(const CString& value) { m_Filenm = Limit(value, 70); }
    CString GetFilenm() const { return m_Filenm; }
    CString GetFilenmFieldname() const { return "FILE_NM"; }
    void SetFilesize(int value) { m_Filesize = value; }
    int GetFilesize() const { return m_Filesize; }
    CString GetFilesizeFieldname() const { return "FILE_SIZE"; }
    void SetQualityinfo(const CString& value) { m_Qualityinfo = Limit(value, 100); }
    CString GetQualityinfo() const { return m_Qualityinfo; }
    CString GetQualityinfoFieldname() const { return "QUALITY_INFO"; }
    // The limit of 1 matches a single-character flag, but the character itself is not checked,
    // here or in SetDelyn.
    void SetPubyn(const CString& value) { m_Pubyn = Limit(value, 1); }
    CString GetPubyn() const { return m_Pubyn; }
    CString GetPubynFieldname() const { return "PUB_YN"; }
    void SetDelyn(const CString& value) { m_Delyn = Limit(value, 1); }
    CString GetDelyn() const { return m_Delyn; }
    CString GetDelynFieldname() const { return "DEL_YN"; }
    void SetMtmediaseq(double value) { m_Mtmediaseq = value; }
    double GetMtmediaseq() const { return m_Mtmediaseq; }
    CString GetMtmediaseqFieldname() const { return "MTMEDIA_SEQ"; }

    // Calls visit(column name, member, writable) for every column in
    // order; the statements of the library read and write rows through it.
    template <class Row, class Visit>
    static void Columns(Row& row, Visit&& visit)
    {
        visit("MTORG_SEQ", row.m_Mtorgseq, true);
        visit("CREATE_DATE", row.m_Createdate, true);
        visit("SCAN_DATE", row.m_Scandate, true);
        // Here the visitor is given a float, so it must handle that type as well as double, int,
        // CTime and CString.
        visit("SCAN_ANGLE", row.m_Scanangle, true);
        visit("WIDTH", row.m_Width, true);
        visit("HEIGHT", row.m_Height, true);
        visit("FILE_NM", row.m_Filenm, true);
        visit("FILE_SIZE", row.m_Filesize, true);
        visit("QUALITY_INFO", row.m_Qualityinfo, true);
        visit("PUB_YN", row.m_Pubyn, true);
        visit("DEL_YN", row.m_Delyn, true);
        visit("MTMEDIA_SEQ", row.m_Mtmediaseq, true);
    }

private:
    double m_Mtorgseq{0.0};
    // The dates have no initializer in the class, unlike the numbers, and start with the value
    // that the default constructor of CTime gives them.
    CTime m_Createdate;
    CTime m_Scandate;
    float m_Scanangle{0.0f};
    int m_Width{0};
    int m_Height{0};
    CString m_Filenm;
    int m_Filesize{0};
    CString m_Qualityinfo;
    CString m_Pubyn;
    CString m_Delyn;
    // Zero is the starting value, so a row whose medium was not set cannot be told from one that
    // was set to 0.
    double m_Mtmediaseq{0.0};
};
