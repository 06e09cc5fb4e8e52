// One row of MTAREAINFO (areas).
#pragma once

#include "WvDB/WvTable.h"

// Holds one area record in memory, each column as a private member with a setter, a getter and a
// getter for the column's name. Columns pairs the same names with the members, so code that moves
// rows to or from the database needs no accessor per column. A new column therefore has to be
// added to the member, the accessors, Columns and the name list behind GetFieldName.
class WvTableMtareainfo : public WvTable {
    DECLARE_DYNAMIC(WvTableMtareainfo)
public:
    WvTableMtareainfo();
    // Parameters follow the column order of Columns; width and height are both int, so the
    // compiler accepts them swapped.
    WvTableMtareainfo(double mtareainfoseq, const CString& areanm, const CString& areacd,
                      const CString& areadesc, int width, int height);
    ~WvTableMtareainfo() override;

    int GetFieldCount() const override;
    CString GetFieldName(int index) const override;

    void SetMtareainfoseq(double value) { m_Mtareainfoseq = value; }
    double GetMtareainfoseq() const { return m_Mtareainfoseq; }
    CString GetMtareainfoseqFieldname() const { return "MTAREAINFO_SEQ"; }
    void SetAreanm(const CString& value) { m_Areanm = Limit(value, 30); }
    CString GetAreanm() const { return m_Areanm; }
    CString GetAreanmFieldname() const { return "AREA_NM"; }
    // The limit counts characters, not bytes: "ABCDE" is kept as "ABCD", while four characters of
    // three UTF-8 bytes each are kept whole in 12 bytes.
    void SetAreacd(const CString& value) { m_Areacd = Limit(value, 4); }
    CString GetAreacd() const { return m_Areacd; }
    CString GetAreacdFieldname() const { return "AREA_CD"; }
    void SetAreadesc(const CString& value) { m_Areadesc = Limit(value, 200); }
    CString GetAreadesc() const { return m_Areadesc; }
    CString GetAreadescFieldname() const { return "AREA_DESC"; }
    void SetWidth(int value) { m_Width = value; }
    int GetWidth() const { return m_Width; }
    CString GetWidthFieldname() const { return "WIDTH"; }
    void SetHeight(int value) { m_Height = value; }
    int GetHeight() const { return m_Height; }
    CString GetHeightFieldname() const { return "HEIGHT"; }

    // Calls visit(column name, member, writable) for every column in
    // order; the statements of the library read and write rows through it.
    template <class Row, class Visit>
    static void Columns(Row& row, Visit&& visit)
    {
        // Row is deduced, so a const row hands the visitor const members to read and a non-const
        // row hands it members to fill.
        visit("MTAREAINFO_SEQ", row.m_Mtareainfoseq, true);
        visit("AREA_NM", row.m_Areanm, true);
        visit("AREA_CD", row.m_Areacd, true);
        visit("AREA_DESC", row.m_Areadesc, true);
        visit("WIDTH", row.m_Width, true);
        visit("HEIGHT", row.m_Height, true);
    }

private:
    double m_Mtareainfoseq{0.0};
    CString m_Areanm;
    CString m_Areacd;
    CString m_Areadesc;
    int m_Width{0};
    int m_Height{0};
};
