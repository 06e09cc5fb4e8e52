// Bytes as a product file opened by the editor's model: the item tree, the
// attributes of every item and the corner values of every field.
#include "WvHdfEos/WvHdfBase.h"
#include "WvHdfEos/WvHdfData.h"

#include "FuzzFile.h"

#include <functional>
#include <vector>

// The HDF5 library keeps blocks on some of its error paths; ours must not.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libhdf5\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("item.he5", data, size);
    if (path.empty())
        return 0;
    WvHdfBase model(WvHdfBase::ReadVEXADataType(path.c_str()));
    if (!model.OnOpenHdf(path.c_str(), 0))
        return 0;
    std::function<void(WvHdfItem*)> walk = [&](WvHdfItem* item) {
        std::vector<WvPropertyParam> properties;
        item->ReadData(path.c_str(), 0, CPoint(0, 0), CSize(0, 0));
        item->GetProperty(properties);
        if (item->IsEnableOpen() && item->ReadData(path.c_str(), 1, CPoint(0, 0), CSize(0, 0))) {
            WvHdfData* values = item->GetData();
            const int columns = static_cast<int>(values->GetDataDim().cx);
            const int rows = static_cast<int>(values->GetDataDim().cy);
            values->GetData(0, 0);
            values->GetData(columns - 1, rows - 1);
            item->DestroyAllData();
        }
        for (const auto& child : item->GetChildren()) walk(child.get());
    };
    walk(model.FindHdfItem(3, WvHdfItem::kRankFile));
    return 0;
}
