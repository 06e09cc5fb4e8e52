/*
 * Fills an area row, either with a default key or from given values, and gives its column names by
 * index.
 */
#include "WvDB/WvTableMtareainfo.h"

namespace {

const char* const kMtareainfoFields[] = {
    "MTAREAINFO_SEQ",
    "AREA_NM",
    "AREA_CD",
    "AREA_DESC",
    "WIDTH",
    "HEIGHT",
};

}  // namespace

IMPLEMENT_DYNAMIC(WvTableMtareainfo, CObject)

WvTableMtareainfo::WvTableMtareainfo()
{
    // Only a default row gets this key; the other constructor takes it from its argument.
    m_Mtareainfoseq = -1.0;
}

WvTableMtareainfo::WvTableMtareainfo(double mtareainfoseq, const CString& areanm,
                                     const CString& areacd, const CString& areadesc, int width,
                                     int height)
{
    SetMtareainfoseq(mtareainfoseq);
    SetAreanm(areanm);
    SetAreacd(areacd);
    SetAreadesc(areadesc);
    SetWidth(width);
    SetHeight(height);
}

WvTableMtareainfo::~WvTableMtareainfo() = default;

int WvTableMtareainfo::GetFieldCount() const
{
    // FieldName uses this as its bound, so it must match the length of kMtareainfoFields.
    return 6;
}

CString WvTableMtareainfo::GetFieldName(int index) const
{
    return FieldName(kMtareainfoFields, GetFieldCount(), index);
}
