// One row of MTMEDIA (archive media).
#pragma once

#include "WvDB/WvTable.h"

// Represents one archive medium as plain values with a column list beside them. A caller fills the
// row with the setters, and the statement code then walks Columns to take each value, or walks it
// on an empty row to fill it. Every column is writable, and the walk starts with the sequence
// number. Limits on text length belong to the setters, so values that come in through Columns are
// not cut by them.
class WvTableMtmedia : public WvTable {
    DECLARE_DYNAMIC(WvTableMtmedia)
public:
    WvTableMtmedia();
    // The arguments follow the order of Columns, with the date between the texts; a new column
    // should keep both lists in step.
    WvTableMtmedia(double mtmediaseq, const CString& mediainfo, const CString& archivedir,
                   CTime archivedate, const CString& remark, const CString& mediamachinenm);
    ~WvTableMtmedia() override;

    int GetFieldCount() const override;
    CString GetFieldName(int index) const override;

    void SetMtmediaseq(double value) { m_Mtmediaseq = value; }
    double GetMtmediaseq() const { return m_Mtmediaseq; }
    CString GetMtmediaseqFieldname() const { return "MTMEDIA_SEQ"; }
    void SetMediainfo(const CString& value) { m_Mediainfo = Limit(value, 50); }
    CString GetMediainfo() const { return m_Mediainfo; }
    CString GetMediainfoFieldname() const { return "MEDIA_INFO"; }
    // The path gets the widest limit in this row, 300, against 200 for the remark and 50 for the
    // two other texts.
    void SetArchivedir(const CString& value) { m_Archivedir = Limit(value, 300); }
    CString GetArchivedir() const { return m_Archivedir; }
    CString GetArchivedirFieldname() const { return "ARCHIVE_DIR"; }
    void SetArchivedate(CTime value) { m_Archivedate = value; }
    CTime GetArchivedate() const { return m_Archivedate; }
    CString GetArchivedateFieldname() const { return "ARCHIVE_DATE"; }
    void SetRemark(const CString& value) { m_Remark = Limit(value, 200); }
    CString GetRemark() const { return m_Remark; }
    CString GetRemarkFieldname() const { return "REMARK"; }
    void SetMediamachinenm(const CString& value) { m_Mediamachinenm = Limit(value, 50); }
    CString GetMediamachinenm() const { return m_Mediamachinenm; }
    CString GetMediamachinenmFieldname() const { return "MEDIA_MACHINE_NM"; }

    // Calls visit(column name, member, writable) for every column in
    // order; the statements of the library read and write rows through it.
    template <class Row, class Visit>
    static void Columns(Row& row, Visit&& visit)
    {
        // The visitor is called by name and not forwarded, so one object serves all the calls and
        // can keep state such as a running column index.
        visit("MTMEDIA_SEQ", row.m_Mtmediaseq, true);
        visit("MEDIA_INFO", row.m_Mediainfo, true);
        visit("ARCHIVE_DIR", row.m_Archivedir, true);
        visit("ARCHIVE_DATE", row.m_Archivedate, true);
        visit("REMARK", row.m_Remark, true);
        visit("MEDIA_MACHINE_NM", row.m_Mediamachinenm, true);
    }

private:
    double m_Mtmediaseq{0.0};
    CString m_Mediainfo;
    CString m_Archivedir;
    CTime m_Archivedate;
    CString m_Remark;
    CString m_Mediamachinenm;
};
