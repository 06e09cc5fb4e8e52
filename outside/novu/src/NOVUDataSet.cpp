#include <NOVU/NOVUDataSet.h>

#include "NOVUDataSetRefusal.h"
#include "NOVUPinnedFile.h"

#include <WvUtil/WvLastError.h>

#include <platform/contained.h>

#include <WvHdfEos/WvHdf4.h>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <hdf5.h>
#include <netcdf.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>

// The open file and its root group; nodes keep full names and are looked up
// again when read, so GDAL objects never outlive the data set. The file is
// held from before its judgement until the data set is let go.
struct NOVUFile {
    novu::PinnedFile pinned;
    std::unique_ptr<GDALDataset> dataset;
    std::shared_ptr<GDALGroup> root;
};

namespace {

// The format libraries under GDAL run in this process, and some crash, loop
// or allocate without end on a damaged file: a file is first indexed, and
// every layer read, in a child with these limits. Indexing reads only the
// layout; a layer's values go to memory the caller made before the child.
const platform::ContainLimits kIndexLimits{std::uint64_t{512} << 20, 60};
const platform::ContainLimits kReadLimits{std::uint64_t{1} << 30, 120};

// A reading of a few 10 000 x 10 000 layers at most: a declared shape beyond
// it is refused before anything is allocated.
constexpr GUInt64 kMaxValues = GUInt64{1} << 29;

// GDAL reports through a process-wide handler; the reader speaks only
// through its results, so its reports are kept quiet for the call.
class QuietErrors {
public:
    QuietErrors() { CPLPushErrorHandler(CPLQuietErrorHandler); }
    ~QuietErrors() { CPLPopErrorHandler(); }
};

// With the format libraries the drivers read through: started here, no
// probing child registers their exit work, which takes a lock of the C
// library another thread may hold at the fork.
void RegisterDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        // The projection library's default context, made as a reference
        // system is let go.
        OGRSpatialReference().SetWellKnownGeogCS("WGS84");
        H5open();
        nc_initialize();
        WvHdf4::Start();
    });
}

bool IsNumber(const GDALExtendedDataType& type)
{
    return type.GetClass() == GEDTC_NUMERIC && !GDALDataTypeIsComplex(type.GetNumericDataType());
}

int Precision(GDALDataType type)
{
    if (GDALDataTypeIsInteger(type))
        return 0;
    return type == GDT_Float64 ? 6 : 4;
}

CString Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

CString AttributeText(const GDALAttribute& attribute)
{
    const GDALExtendedDataType& type = attribute.GetDataType();
    if (type.GetClass() == GEDTC_STRING) {
        const CPLStringList strings(attribute.ReadAsStringArray());
        CString text;
        for (int i = 0; i < strings.size(); ++i)
            text += (i ? ", " : "") + CString(strings[i]);
        return text;
    }
    if (!IsNumber(type))
        return "";
    CString text;
    const std::vector<double> values = attribute.ReadAsDoubleArray();
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + Number(values[i]);
    return text;
}

CString Dimensions(const GDALMDArray& array)
{
    CString text;
    for (const auto& dimension : array.GetDimensions())
        text += (text.IsEmpty() ? "" : " x ") + Number(static_cast<double>(dimension->GetSize()));
    return text;
}

std::vector<std::shared_ptr<GDALAttribute>> Attributes(GDALGroup* root, const NOVUDataParm& node,
                                                       const std::string& path)
{
    if (node.m_nKind == NOVUDataParm::KindGroup) {
        auto group = root->OpenGroupFromFullname(path);
        return group ? group->GetAttributes() : std::vector<std::shared_ptr<GDALAttribute>>{};
    }
    auto array = root->OpenMDArrayFromFullname(path);
    return array ? array->GetAttributes() : std::vector<std::shared_ptr<GDALAttribute>>{};
}

}  // namespace

NOVUDataParm* NOVUDataParm::GetChild(int i) const
{
    return i >= 0 && i < GetChildCount() ? m_children[static_cast<size_t>(i)].get() : nullptr;
}

NOVUDataSet::NOVUDataSet() = default;
NOVUDataSet::~NOVUDataSet() = default;

NOVUDataParm* NOVUDataSet::GetMeta(int i) const
{
    return i >= 0 && i < GetCount() ? m_nodes[static_cast<size_t>(i)].get() : nullptr;
}

// Groups first, then arrays, each in the file's order; depth is bounded so a
// file whose groups refer to each other cannot recurse for ever.
void NOVUDataSet::Index(GDALGroup& group, std::vector<std::unique_ptr<NOVUDataParm>>& out, int depth)
{
    if (depth > 32)
        return;
    for (const std::string& name : group.GetGroupNames()) {
        auto child = group.OpenGroup(name);
        if (!child)
            continue;
        auto node = std::make_unique<NOVUDataParm>();
        node->m_strName = name.c_str();
        node->m_path = child->GetFullName();
        node->m_nKind = NOVUDataParm::KindGroup;
        Index(*child, node->m_children, depth + 1);
        out.push_back(std::move(node));
    }
    for (const std::string& name : group.GetMDArrayNames()) {
        auto array = group.OpenMDArray(name);
        if (!array)
            continue;
        auto node = std::make_unique<NOVUDataParm>();
        node->m_strName = name.c_str();
        node->m_path = array->GetFullName();
        const int rank = static_cast<int>(array->GetDimensionCount());
        const bool layer = rank >= 1 && rank <= 3 && IsNumber(array->GetDataType());
        node->m_nKind = layer ? NOVUDataParm::KindData : NOVUDataParm::KindOther;
        node->m_nDims = layer ? rank : 0;
        out.push_back(std::move(node));
    }
}

int NOVUDataSet::ReadFile(CString path)
{
    RegisterDrivers();
    m_nodes.clear();
    m_file.reset();
    m_strError.Empty();
    m_strPath = path;
    auto file = std::make_unique<NOVUFile>();
    std::string reason;
    if (!file->pinned.Hold(path.GetString(), reason))
        return Refuse(reason);
    // Judged and read through the same held file: what passed is what is read.
    const std::string name = file->pinned.Name();
    const platform::InputFile& held = file->pinned.Held();
    // The reason is worked out in the child too: finding it reads the file.
    const platform::ContainedRun probe = platform::RunContained(
        [&name, &held](const std::function<void(const std::string&)>& tell) {
            const QuietErrors quiet;
            std::unique_ptr<GDALDataset> dataset(
                GDALDataset::Open(name.c_str(), GDAL_OF_MULTIDIM_RASTER | GDAL_OF_READONLY));
            if (!dataset) {
                tell(novu::Refusal(held));
                return false;
            }
            auto root = dataset->GetRootGroup();
            if (!root) {
                tell("the file holds no groups of data");
                return false;
            }
            std::vector<std::unique_ptr<NOVUDataParm>> nodes;
            Index(*root, nodes, 0);
            return true;
        },
        kIndexLimits);
    if (!probe.done) {
        return Refuse(!probe.failure.empty() ? "reading it " + probe.failure
                      : !probe.texts.empty() ? probe.texts.back()
                                             : std::string("its library cannot read it"));
    }
    const QuietErrors quiet;
    file->dataset.reset(GDALDataset::Open(name.c_str(), GDAL_OF_MULTIDIM_RASTER | GDAL_OF_READONLY));
    if (!file->dataset)
        return Refuse("its library cannot read it");
    file->root = file->dataset->GetRootGroup();
    if (!file->root)
        return Refuse("the file holds no groups of data");
    Index(*file->root, m_nodes, 0);
    m_file = std::move(file);
    return 1;
}

int NOVUDataSet::Refuse(const std::string& reason)
{
    m_strError = reason.c_str();
    WvUtil_SetLastError("%s", reason.c_str());
    return 0;
}

int NOVUDataSet::ReadAttribute(NOVUDataParm* node, CString& text)
{
    CArray<CString, const CString&> names;
    CArray<CString, const CString&> values;
    if (!ReadProperties(node, names, values))
        return 0;
    text = CString(node->m_nKind == NOVUDataParm::KindGroup ? "Group: " : "Item: ") + node->m_path.c_str() + "\n";
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        text += names[i] + " = " + values[i] + "\n";
    return 1;
}

int NOVUDataSet::ReadProperties(NOVUDataParm* node, CArray<CString, const CString&>& names,
                                CArray<CString, const CString&>& values)
{
    names.RemoveAll();
    values.RemoveAll();
    if (!m_file || node == nullptr)
        return 0;
    const QuietErrors quiet;
    if (node->m_nKind != NOVUDataParm::KindGroup) {
        auto array = m_file->root->OpenMDArrayFromFullname(node->m_path);
        if (!array)
            return 0;
        names.Add("Rank");
        values.Add(Number(static_cast<double>(array->GetDimensionCount())));
        names.Add("Dimensions");
        values.Add(Dimensions(*array));
        names.Add("Data type");
        const GDALExtendedDataType& type = array->GetDataType();
        values.Add(type.GetClass() == GEDTC_NUMERIC ? GDALGetDataTypeName(type.GetNumericDataType())
                   : type.GetClass() == GEDTC_STRING ? "String"
                                                     : "Compound");
        // Some drivers keep these out of the attribute list.
        if (!array->GetUnit().empty()) {
            names.Add("Unit");
            values.Add(array->GetUnit().c_str());
        }
        bool hasFill = false;
        const double fill = array->GetNoDataValueAsDouble(&hasFill);
        if (hasFill) {
            names.Add("Fill value");
            values.Add(Number(fill));
        }
    }
    for (const auto& attribute : Attributes(m_file->root.get(), *node, node->m_path)) {
        names.Add(attribute->GetName().c_str());
        values.Add(AttributeText(*attribute));
    }
    return 1;
}

double* NOVUDataSet::ReadData(NOVUDataParm* node, long& rank, long& layers, long& height, long& width,
                              double& min, double& max, int& precision)
{
    if (!m_file || node == nullptr || node->m_nKind != NOVUDataParm::KindData)
        return nullptr;
    const QuietErrors quiet;
    auto array = m_file->root->OpenMDArrayFromFullname(node->m_path);
    if (!array)
        return nullptr;
    const auto& dimensions = array->GetDimensions();
    const size_t n = dimensions.size();
    if (n < 1 || n > 3)
        return nullptr;
    GUInt64 size[3] = {1, 1, 1};  // layers, height, width
    for (size_t i = 0; i < n; ++i)
        size[3 - n + i] = dimensions[i]->GetSize();
    if (size[0] == 0 || size[1] == 0 || size[2] == 0 || size[2] > kMaxValues || size[1] > kMaxValues / size[2] ||
        size[0] > kMaxValues / (size[1] * size[2]))
        return nullptr;
    const size_t count = static_cast<size_t>(size[0] * size[1] * size[2]);

    std::unique_ptr<double[]> values(new (std::nothrow) double[count]);
    const platform::SharedMemory shared(count * sizeof(double));
    if (!values || shared.Data() == nullptr)
        return nullptr;
    const std::string fileName = m_file->dataset->GetDescription();
    const std::string arrayName = node->m_path;
    const platform::ContainedRun read = platform::RunContained(
        [&](const std::function<void(const std::string&)>&) {
            const QuietErrors quietChild;
            std::unique_ptr<GDALDataset> dataset(
                GDALDataset::Open(fileName.c_str(), GDAL_OF_MULTIDIM_RASTER | GDAL_OF_READONLY));
            auto root = dataset ? dataset->GetRootGroup() : nullptr;
            auto source = root ? root->OpenMDArrayFromFullname(arrayName) : nullptr;
            if (!source || source->GetDimensionCount() != n)
                return false;
            const std::vector<GUInt64> start(n, 0);
            std::vector<size_t> shape(n);
            for (size_t i = 0; i < n; ++i)
                shape[i] = static_cast<size_t>(source->GetDimensions()[i]->GetSize());
            return source->Read(start.data(), shape.data(), nullptr, nullptr,
                                GDALExtendedDataType::Create(GDT_Float64), shared.Data());
        },
        kReadLimits);
    if (!read.done)
        return nullptr;
    std::memcpy(values.get(), shared.Data(), count * sizeof(double));

    bool hasFill = false;
    const double fill = array->GetNoDataValueAsDouble(&hasFill);
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (size_t i = 0; i < count; ++i) {
        const double v = values[i];
        if (std::isnan(v) || (hasFill && v == fill))
            continue;
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    if (lo > hi)
        lo = hi = 0.0;

    rank = static_cast<long>(n);
    layers = static_cast<long>(size[0]);
    height = static_cast<long>(size[1]);
    width = static_cast<long>(size[2]);
    min = lo;
    max = hi;
    precision = Precision(array->GetDataType().GetNumericDataType());
    return values.release();
}
