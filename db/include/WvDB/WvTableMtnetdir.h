// One row of MTNETDIR (network archive folders).
#pragma once

#include "WvDB/WvTable.h"

// Describes one network folder used for archiving, with setters for callers and a column walk for
// the statement code. Every column is writable and is handed out by reference, so the walk can
// both read and fill the row. MTNETDIR_SEQ is also a column of the MTDATARC row class, where it
// sits beside the file's own sequence number.
class WvTableMtnetdir : public WvTable {
    DECLARE_DYNAMIC(WvTableMtnetdir)
public:
    WvTableMtnetdir();
    WvTableMtnetdir(double mtnetdirseq, const CString& netmachinenm, const CString& archivedir,
                    CTime archivedate, const CString& remark);
    ~WvTableMtnetdir() override;

    int GetFieldCount() const override;
    CString GetFieldName(int index) const override;

    void SetMtnetdirseq(double value) { m_Mtnetdirseq = value; }
    double GetMtnetdirseq() const { return m_Mtnetdirseq; }
    CString GetMtnetdirseqFieldname() const { return "MTNETDIR_SEQ"; }
    void SetNetmachinenm(const CString& value) { m_Netmachinenm = Limit(value, 50); }
    CString GetNetmachinenm() const { return m_Netmachinenm; }
    CString GetNetmachinenmFieldname() const { return "NET_MACHINE_NM"; }
    // Folder and machine name are separate columns with separate limits, 300 and 50; nothing here
    // joins them into one path.
    void SetArchivedir(const CString& value) { m_Archivedir = Limit(value, 300); }
    CString GetArchivedir() const { return m_Archivedir; }
    CString GetArchivedirFieldname() const { return "ARCHIVE_DIR"; }
    void SetArchivedate(CTime value) { m_Archivedate = value; }
    CTime GetArchivedate() const { return m_Archivedate; }
    CString GetArchivedateFieldname() const { return "ARCHIVE_DATE"; }
    void SetRemark(const CString& value) { m_Remark = Limit(value, 200); }
    CString GetRemark() const { return m_Remark; }
    CString GetRemarkFieldname() const { return "REMARK"; }

    // Calls visit(column name, member, writable) for every column in
    // order; the statements of the library read and write rows through it.
    template <class Row, class Visit>
    static void Columns(Row& row, Visit&& visit)
    {
        // The position of a call decides the column's place in the walk: this one is index 0 and
        // REMARK is index 4, so reordering the lines changes what a counting visitor sees.
        visit("MTNETDIR_SEQ", row.m_Mtnetdirseq, true);
        visit("NET_MACHINE_NM", row.m_Netmachinenm, true);
        visit("ARCHIVE_DIR", row.m_Archivedir, true);
        visit("ARCHIVE_DATE", row.m_Archivedate, true);
        visit("REMARK", row.m_Remark, true);
    }

private:
    double m_Mtnetdirseq{0.0};
    CString m_Netmachinenm;
    CString m_Archivedir;
    CTime m_Archivedate;
    CString m_Remark;
};
