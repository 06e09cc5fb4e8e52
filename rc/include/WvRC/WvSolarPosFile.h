// The sun positions of a TM file: "SUN <time> <x> <y> <z>" records, the
// time in seconds on the imager's clock (year counted from 2000, so 30 is
// added to the year of the 1970-based instant), the position in the frame
// and unit of the satellite positions of the L0C line headers.
#pragma once

#include "platform/afx.h"

class WvSolarPosItem : public CObject {
public:
    WvSolarPosItem();
    WvSolarPosItem(const WvSolarPosItem&) = default;
    WvSolarPosItem& operator=(const WvSolarPosItem&) = default;
    ~WvSolarPosItem() override = default;

    // "<seconds>, YYYY-MM-DD hh:mm:ss : x, y, z" as the logs give a record.
    CString Text() const;

    CString m_Tag;
    CTime m_Time;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_Z = 0.0f;
};

class WvSolarPosFile {
public:
    virtual ~WvSolarPosFile() = default;

    // Empties the list and loads the file; the result of Load.
    int Create(CString path);
    // Appends the SUN records of the file; 0 when it cannot be opened.
    static int Load(CString path, CArray<WvSolarPosItem, WvSolarPosItem>& records);
    // The two records around t (file order, times ascending); 0 without
    // records or bracket.
    int GetSuitablePos(CTime t, WvSolarPosItem& first, WvSolarPosItem& second) const;

    const CArray<WvSolarPosItem, WvSolarPosItem>& Records() const { return m_Records; }

private:
    CArray<WvSolarPosItem, WvSolarPosItem> m_Records;
};
