#include "WvDataSet/WvDataSetUtil.h"

#include "FileNames.h"
#include "He5File.h"
#include "ProductCatalog.h"

using namespace dataset;

int WvDataSetUtil::ReadDataSetTypeSub(const CString& path)
{
    std::string error;
    auto file = He5File::Open(path.str(), He5File::Access::ReadOnly, error);
    int32_t kind = -1;
    if (!file || !file->ReadInts("", "DataSetTypeSub", &kind, 1, error) || !FindKind(kind)) return -1;
    return kind;
}

int WvDataSetUtil::ReadDataSetType(const CString& path)
{
    const KindInfo* info = FindKind(ReadDataSetTypeSub(path));
    return info ? info->setType : 0;
}

CString WvDataSetUtil::GetFileTokenName(const CString& path)
{
    return CString(FileNameOf(path.str()));
}
