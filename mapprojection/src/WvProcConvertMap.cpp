/*
 * Converts the products of an opened data set to another map projection and writes them into a new
 * file. Calculate() turns the reference pixel into degrees, Convert() works out the output grid
 * and creates the file, and CopyProducts() resamples product after product through one pixel map
 * that they share. SetData() has to come before the run; after a successful one TakeOutput() hands
 * over the closed data set. A step that fails returns 0, null or false, and m_pOutput then stays
 * unset.
 */
#include "WvConvertMapProjection/WvProcConvertMap.h"

#include "MapProjections.h"
#include "MapResample.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcConvertMap, WvProcessGUI)

namespace {

// The product types copied, with the text of their allocation failure.
struct CopyType {
    int dataType;
    const char* memoryError;
};
// The type codes tested in CopyProducts() when it picks the Resample() instance; its last branch
// takes whatever is neither 10 nor 5 as uint32_t, so a type added here needs a branch there too.
constexpr CopyType kCopyTypes[] = {
    {10, "It's memory assignment error. [HE5T_NATIVE_FLOAT]"},
    {5, "It's memory assignment error. [HE5T_NATIVE_UCHAR]"},
    {1, "It's memory assignment error. [HE5T_NATIVE_UINT]"},
};

// Casts the untyped buffers to T and gathers through the map. The fill value arrives as double and
// has to fit T: 255.0 becomes 255 for uint8_t, while a value outside T's range has no defined
// result.
template <class T>
bool Resample(const void* source, const mapprojection::PixelMap& map, double fill, void* out)
{
    return mapprojection::Gather(static_cast<const T*>(source), map, static_cast<T>(fill), static_cast<T*>(out));
}

}  // namespace

WvProcConvertMap::WvProcConvertMap(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "[Convert Map Projection]";
}

// Called here because the members of this class are gone by the time the base destructor runs.
WvProcConvertMap::~WvProcConvertMap() { DestroyForDeletion(); }

// The request is copied, but its source is a pointer: the opened file has to outlive the job.
void WvProcConvertMap::SetData(const WvConvertMapRequest& request) { m_request = request; }

// The caller owns the result. Null after a failed run or a second call; an output nobody takes is
// deleted with the job.
WvDataSet* WvProcConvertMap::TakeOutput() { return m_pOutput.release(); }

// Returns 1 with m_pOutput set, or 0 with it left alone.
int WvProcConvertMap::Calculate()
{
    WvObjectHDFMeta* meta = m_request.source ? m_request.source->GetMeta() : nullptr;
    float lon = 0, lat = 0;
    int x = m_request.refX, y = m_request.refY;
    if (meta == nullptr || !meta->ConvertPixel2Degree(lon, lat, x, y, 1)) {
        SendErrorOpenDataSet("The reference pixel has no place on the earth.");
        return 0;
    }
    std::unique_ptr<WvDataSet> output = Convert(lon, lat);
    if (!output)
        return 0;
    WvSGroupFile* header = output->GetHeaderFile();
    // Cleared first so that no tail of an earlier text remains; copying at most size - 1 bytes
    // keeps the closing zero when the description is too long.
    std::memset(header->description, 0, sizeof header->description);
    std::memcpy(header->description, m_request.description.GetString(),
                std::min(sizeof header->description - 1, static_cast<size_t>(m_request.description.GetLength())));
    SendProgress(CString("Finishing Convert Map Projection."));
    // The attributes go in after the description is set and before the file is closed. The file
    // must be closed before the caller moves it to its final name.
    const bool closed = output->WriteFileAttr(2) && output->CloseFile();
    if (!closed) {
        SendErrorOpenDataSet("Can't create dataset. " + output->GetLastError());
        return 0;
    }
    m_pOutput = std::move(output);
    return 1;
}

// Relies on Calculate() having checked m_request.source and its meta object. Returns the created
// data set still open, its products filled.
std::unique_ptr<WvDataSet> WvProcConvertMap::Convert(double refLon, double refLat)
{
    WvDataSet* source = m_request.source->GetMeta()->GetDataSetObject();
    tagHDFPROJ_S from{}, to{};
    if (source == nullptr || !source->IsOK() || !source->GetProjection(&from)) {
        SendErrorOpenDataSet("Can't read source dataset file header.");
        return nullptr;
    }
    SendProgress(CString("Prepare dataset"));
    // Worked out before anything is created, so a reference point outside the projection leaves no
    // file behind.
    if (!mapprojection::MakeOutputGrid(m_request.gctpCode, refLon, refLat, m_request.parallel1, m_request.parallel2,
                                       from, to)) {
        SendErrorOpenDataSet("The reference point has no place in the projection.");
        return nullptr;
    }
    // The output takes the class of the source: L2 stays L2, and everything else is written as
    // L1B.
    const bool level2 = source->IsKindOf(RUNTIME_CLASS(WvDataSetL2));
    std::unique_ptr<WvDataSet> output;
    if (level2)
        output = std::make_unique<WvDataSetL2>(WvDataSet::kModeCreate, CString());
    else
        output = std::make_unique<WvDataSetL1B>(WvDataSet::kModeCreate);
    // Path and projection are set before CreateDataSet(), which is given neither as an argument.
    output->SetFileName(m_request.outputPath);
    output->SetProjection(to);

    SendProgress(CString("Initializing dataset..."));
    const int count = source->GetImageCount();
    // Product ids, not positions: ids[m], fills[m] and names[m] all describe image m, and
    // CreateDataSet() receives them as parallel arrays of count entries.
    std::vector<int> ids(static_cast<size_t>(count));
    for (int m = 0; m < count; ++m)
        ids[m] = source->GetProductIndex(m);
    // The products' fill values and names here, the source's area and
    // scene by the creation from it.
    SendProgress(CString("Copy attribute from source to output dataset..."));
    std::vector<double> fills(ids.size());
    CStringArray names;
    for (int m = 0; m < count; ++m) {
        fills[m] = source->GetProductFillValue(ids[m]);
        names.Add(source->GetImageName(m));
    }
    SendProgress(CString("Create output dataset..."));
    const int created = output->CreateDataSet(source->GetDataSetTypeSub(), count, ids.data(), source->GetStartX(),
                                              source->GetStartY(), source->GetXDim(), source->GetYDim(), source,
                                              fills.data(), &names);
    if (!created || !output->IsOK()) {
        SendErrorOpenDataSet(CString(level2 ? "Can't create dataset." : "Can't create dataset") + " " +
                             output->GetLastError());
        return nullptr;
    }
    if (!CopyProducts(*source, *output)) {
        // The data set is let go before its file is removed, so nothing still holds the partial
        // file open.
        output.reset();
        std::remove(m_request.outputPath.GetString());
        return nullptr;
    }
    return output;
}

// Resamples the products one by one with a single pixel map, since they share the source grid.
// False on an error or when a stop was asked for; Convert() then removes the file.
bool WvProcConvertMap::CopyProducts(WvDataSet& source, WvDataSet& output)
{
    tagHDFPROJ_S from{}, to{};
    source.GetProjection(&from);
    output.GetProjection(&to);
    struct Product {
        int image, id, type;
        const CopyType* copy;
    };
    std::vector<Product> products;
    for (int m = 0; m < output.GetImageCount(); ++m) {
        const int id = output.GetProductIndex(m), type = output.GetProductDataType(id);
        const auto copy = std::find_if(std::begin(kCopyTypes), std::end(kCopyTypes),
                                       [type](const CopyType& c) { return c.dataType == type; });
        // Other types are not converted: the product stays fill.
        if (copy != std::end(kCopyTypes) && source.GetImageIndex(id) != -1)
            products.push_back({m, id, type, copy});
    }
    // With nothing to convert, the pixel map is not computed and the file keeps its fill values.
    if (products.empty())
        return true;

    SendProgress(CString("Calculate output dataset LL..."));
    mapprojection::PixelMap map;
    const void* first = nullptr;
    {
        // The first product is read while the map is worked out: the one is
        // the disk's work, the other the processors'.
        std::jthread reader([&] {
            source.RemoveProduct(products[0].id);
            first = source.ReadProduct(products[0].id, nullptr, nullptr, nullptr);
        });
        try {
            // False here means a stop, not an error, so no message is sent.
            if (!mapprojection::NearestSourceIndex(to, from, map))
                return false;
        } catch (const std::bad_alloc&) {
            SendErrorOpenDataSet("It's memory assignment error.");
            return false;
        }
    }
    SendProgress(CString("Preparing copy image"));
    // Allocated once, on the first pass, and reused: 4 bytes per output pixel, so a 1000 x 1000
    // grid takes 4,000,000 bytes whatever the type.
    std::unique_ptr<uint32_t[]> values;  // room for the widest type
    for (size_t p = 0; p < products.size(); ++p) {
        const Product& product = products[p];
        const double fill = output.GetProductFillValue(product.id);
        const void* in = p == 0 ? first : source.ReadProduct(product.id, nullptr, nullptr, nullptr);
        // Also catches a failed read of the first product, as the reader thread only stores its
        // pointer.
        if (in == nullptr) {
            SendErrorLoadImage(source.GetProductName(product.id) + ": " + source.GetLastError(), product.image);
            return false;
        }
        try {
            if (!values)
                values = std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(map.count));
        } catch (const std::bad_alloc&) {
            source.RemoveProduct(product.id);
            SendErrorOpenDataSet(product.copy->memoryError);
            return false;
        }
        const bool done = product.type == 10  ? Resample<float>(in, map, fill, values.get())
                          : product.type == 5 ? Resample<uint8_t>(in, map, fill, values.get())
                                              : Resample<uint32_t>(in, map, fill, values.get());
        // Given up before the result is tested, so a stopped run releases the product too. `in`
        // must not be used after this.
        source.RemoveProduct(product.id);
        if (!done)
            return false;
        if (!output.WriteProduct(product.id, nullptr, nullptr, values.get())) {
            SendErrorWriteImage(output.GetProductName(product.id) + ": " + output.GetLastError(), product.image);
            return false;
        }
        // Percent of products written: with three of them 33.3, 66.7 and 100.
        SendProgress(static_cast<float>(p + 1) * 100.0f / static_cast<float>(products.size()));
    }
    return true;
}
