// One row of STQRTS (imaging and transfer status of the QRTS system).
#pragma once

#include "WvDB/WvTable.h"

// Records how far one imaging pass has come: its start and end, the raw bytes expected and
// received, and for each of three levels the blocks expected and completed. The class keeps the
// figures as they are given and derives nothing from them, so progress is for the reader to work
// out from each pair. Callers update single figures through the setters, while the statement code
// moves the whole row through Columns, where every column is writable. The transfer flag is stored
// text, separate from the block counts, so reaching the full count does not change it.
class WvTableStqrts : public WvTable {
    DECLARE_DYNAMIC(WvTableStqrts)
public:
    WvTableStqrts();
    // Eight int arguments follow the two dates, so the compiler cannot catch a swap among them.
    // The order is total bytes, received bytes, the three block totals, then the three completed
    // counts, the same as in Columns.
    WvTableStqrts(double stqrtsseq, int imagingcd, CTime imagingstartdt, CTime imagingenddt,
                  int rawdatatotalsizebyte, int rawdatareceivebyte, int lv0blocktotalcnt,
                  int lv1ablocktotalcnt, int lv1bblocktotalcnt, int lv0blockcompletecnt,
                  int lv1ablockcompletecnt, int lv1bblockcompletecnt,
                  const CString& lv1btransfercompleteflag);
    // Every member, read-only ones included, without text limits.
    explicit WvTableStqrts(const WvTableStqrts* other);
    ~WvTableStqrts() override;

    int GetFieldCount() const override;
    CString GetFieldName(int index) const override;

    void SetStqrtsseq(double value) { m_Stqrtsseq = value; }
    double GetStqrtsseq() const { return m_Stqrtsseq; }
    CString GetStqrtsseqFieldname() const { return "STQRTS_SEQ"; }
    void SetImagingcd(int value) { m_Imagingcd = value; }
    int GetImagingcd() const { return m_Imagingcd; }
    CString GetImagingcdFieldname() const { return "IMAGING_CD"; }
    void SetImagingstartdt(CTime value) { m_Imagingstartdt = value; }
    CTime GetImagingstartdt() const { return m_Imagingstartdt; }
    CString GetImagingstartdtFieldname() const { return "IMAGINGSTARTDT"; }
    void SetImagingenddt(CTime value) { m_Imagingenddt = value; }
    CTime GetImagingenddt() const { return m_Imagingenddt; }
    CString GetImagingenddtFieldname() const { return "IMAGINGENDDT"; }
    // The byte counts are int, whose largest value is 2147483647 where int has 32 bits, so a
    // figure just under 2 GiB is the most this member can hold.
    void SetRawdatatotalsizebyte(int value) { m_Rawdatatotalsizebyte = value; }
    int GetRawdatatotalsizebyte() const { return m_Rawdatatotalsizebyte; }
    CString GetRawdatatotalsizebyteFieldname() const { return "RAWDATATOTALSIZEBYTE"; }
    // Received bytes are not checked against the total. With a total of 1000 and 250 received, a
    // reader gets 25 percent, and must test for a total of 0 before dividing.
    void SetRawdatareceivebyte(int value) { m_Rawdatareceivebyte = value; }
    int GetRawdatareceivebyte() const { return m_Rawdatareceivebyte; }
    CString GetRawdatareceivebyteFieldname() const { return "RAWDATARECEIVEBYTE"; }
    void SetLv0blocktotalcnt(int value) { m_Lv0blocktotalcnt = value; }
    int GetLv0blocktotalcnt() const { return m_Lv0blocktotalcnt; }
    CString GetLv0blocktotalcntFieldname() const { return "LV0BLOCKTOTALCNT"; }
    void SetLv1ablocktotalcnt(int value) { m_Lv1ablocktotalcnt = value; }
    int GetLv1ablocktotalcnt() const { return m_Lv1ablocktotalcnt; }
    CString GetLv1ablocktotalcntFieldname() const { return "LV1ABLOCKTOTALCNT"; }
    void SetLv1bblocktotalcnt(int value) { m_Lv1bblocktotalcnt = value; }
    int GetLv1bblocktotalcnt() const { return m_Lv1bblocktotalcnt; }
    CString GetLv1bblocktotalcntFieldname() const { return "LV1BBLOCKTOTALCNT"; }
    // This replaces the count and does not add to it: after calls with 3 and then 4 the value is
    // 4, so the caller keeps the running number.
    void SetLv0blockcompletecnt(int value) { m_Lv0blockcompletecnt = value; }
    int GetLv0blockcompletecnt() const { return m_Lv0blockcompletecnt; }
    CString GetLv0blockcompletecntFieldname() const { return "LV0BLOCKCOMPLETECNT"; }
    void SetLv1ablockcompletecnt(int value) { m_Lv1ablockcompletecnt = value; }
    int GetLv1ablockcompletecnt() const { return m_Lv1ablockcompletecnt; }
    CString GetLv1ablockcompletecntFieldname() const { return "LV1ABLOCKCOMPLETECNT"; }
    void SetLv1bblockcompletecnt(int value) { m_Lv1bblockcompletecnt = value; }
    int GetLv1bblockcompletecnt() const { return m_Lv1bblockcompletecnt; }
    CString GetLv1bblockcompletecntFieldname() const { return "LV1BBLOCKCOMPLETECNT"; }
    // The flag is the one text in this row, and it is stored without a call to Limit, so its
    // length is left to the caller.
    void SetLv1btransfercompleteflag(const CString& value) { m_Lv1btransfercompleteflag = value; }
    CString GetLv1btransfercompleteflag() const { return m_Lv1btransfercompleteflag; }
    CString GetLv1btransfercompleteflagFieldname() const { return "LV1BTRANSFERCOMPLETEFLAG"; }

    // Calls visit(column name, member, writable) for every column in
    // order; the statements of the library read and write rows through it.
    template <class Row, class Visit>
    static void Columns(Row& row, Visit&& visit)
    {
        visit("STQRTS_SEQ", row.m_Stqrtsseq, true);
        visit("IMAGING_CD", row.m_Imagingcd, true);
        // From here on the column names have no underscores, unlike STQRTS_SEQ and IMAGING_CD. The
        // spelling goes to the visitor exactly as written, so do not even it out.
        visit("IMAGINGSTARTDT", row.m_Imagingstartdt, true);
        visit("IMAGINGENDDT", row.m_Imagingenddt, true);
        visit("RAWDATATOTALSIZEBYTE", row.m_Rawdatatotalsizebyte, true);
        visit("RAWDATARECEIVEBYTE", row.m_Rawdatareceivebyte, true);
        visit("LV0BLOCKTOTALCNT", row.m_Lv0blocktotalcnt, true);
        visit("LV1ABLOCKTOTALCNT", row.m_Lv1ablocktotalcnt, true);
        visit("LV1BBLOCKTOTALCNT", row.m_Lv1bblocktotalcnt, true);
        // The completed counts come after all three totals and not beside them, so a counting
        // visitor finds a level's completed count three places after its total: index 6 for
        // LV0BLOCKTOTALCNT and index 9 for this one.
        visit("LV0BLOCKCOMPLETECNT", row.m_Lv0blockcompletecnt, true);
        visit("LV1ABLOCKCOMPLETECNT", row.m_Lv1ablockcompletecnt, true);
        visit("LV1BBLOCKCOMPLETECNT", row.m_Lv1bblockcompletecnt, true);
        visit("LV1BTRANSFERCOMPLETEFLAG", row.m_Lv1btransfercompleteflag, true);
    }

private:
    double m_Stqrtsseq{0.0};
    int m_Imagingcd{0};
    CTime m_Imagingstartdt;
    CTime m_Imagingenddt;
    int m_Rawdatatotalsizebyte{0};
    int m_Rawdatareceivebyte{0};
    // The counts start at 0, so in a new row the totals equal the completed counts. Equality alone
    // therefore does not show that work was finished; the total must also be above 0.
    int m_Lv0blocktotalcnt{0};
    int m_Lv1ablocktotalcnt{0};
    int m_Lv1bblocktotalcnt{0};
    int m_Lv0blockcompletecnt{0};
    int m_Lv1ablockcompletecnt{0};
    int m_Lv1bblockcompletecnt{0};
    CString m_Lv1btransfercompleteflag;
};
