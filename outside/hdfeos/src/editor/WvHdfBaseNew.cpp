// New product files and the point part copied into them.
#include "WvHdfEos/WvHdfBase.h"

#include "CheckedOpen.h"
#include "ElementText.h"
#include "H5Handle.h"
#include "He5Paths.h"
#include "WvHdfEos/He5Door.h"
#include "WvHdfEos/He5Lock.h"
#include "WvHdfEos/He5Reason.h"
#include "WvDataSet/WvProductIds.h"
#include "WvHdfEos/WvProjTALV.h"

#include "platform/atomicfile.h"

#include <HE5_HdfEosDef.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using hdfeos::H5Handle;
using hdfeos::ParseElement;
using hdfeos::kFileAttributesGroup;

namespace {

constexpr const char* kGridName = "Image Data";
// The chunk side aimed for, in values; ChunkSide finds the nearest one that divides the field.
constexpr int kChunkSide = 512;

// What describes a file's own kind and window; the point part is the rest.
constexpr const char* kOwnAttributes[] = {"FileFormat", "DataSetType", "DataSetTypeSub",
                                          "StartX",     "StartY",      "XDim",
                                          "YDim"};

// For one data type, what HDF-EOS5 calls it and how a fill text becomes its bytes. Both must
// describe the same type, as the parsed bytes are handed over as a value of he5Type.
struct TypeRow {
    hid_t he5Type;
    bool (*parse)(const std::string&, uint8_t*);
};

// Indexed by the editor's data-type code - 1.
constexpr TypeRow kTypes[] = {
    {HE5T_NATIVE_INT8, &ParseElement<int8_t>},   {HE5T_NATIVE_UINT8, &ParseElement<uint8_t>},
    {HE5T_NATIVE_SHORT, &ParseElement<int16_t>}, {HE5T_NATIVE_USHORT, &ParseElement<uint16_t>},
    {HE5T_NATIVE_INT, &ParseElement<int32_t>},   {HE5T_NATIVE_UINT, &ParseElement<uint32_t>},
    {HE5T_NATIVE_FLOAT, &ParseElement<float>},   {HE5T_NATIVE_DOUBLE, &ParseElement<double>},
};

// HDF-EOS5 wants every chunk side to divide the field's side: the divisor
// of n nearest to the wanted size (by ratio).
hsize_t ChunkSide(long n)
{
    // Starts with n itself, a single chunk along the side, which is what a prime above 512 ends up
    // with. n must be positive for the logarithm.
    long best = n;
    double bestDistance = std::abs(std::log(static_cast<double>(n) / kChunkSide));
    // Divisors come in pairs, so going up to the square root finds them all. For n = 1000 the pair
    // 2 and 500 turns up at d = 2, and 500 wins as the closest to 512.
    for (long d = 1; d * d <= n; ++d) {
        if (n % d != 0) continue;
        for (long candidate : {d, n / d}) {
            const double distance = std::abs(std::log(static_cast<double>(candidate) / kChunkSide));
            if (distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
    }
    return static_cast<hsize_t>(best);
}

// Writes one scalar attribute, replacing any of the same name. The type serves both as the type in
// the file and as the type of the value in memory.
bool WriteAttribute(hid_t group, const char* name, hid_t type, const void* value)
{
    // Creating an attribute under a name in use fails, and the old one may have another type, so
    // it is removed first.
    if (H5Aexists(group, name) > 0) H5Adelete(group, name);
    H5Handle space(H5Screate(H5S_SCALAR), H5Sclose);
    H5Handle attribute(H5Acreate2(group, name, type, space.get(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
    return attribute && H5Awrite(attribute.get(), type, value) >= 0;
}

bool WriteIntAttribute(hid_t group, const char* name, int value)
{
    return WriteAttribute(group, name, H5T_NATIVE_INT, &value);
}

bool WriteTextAttribute(hid_t group, const char* name, const std::string& text)
{
    H5Handle type(H5Tcopy(H5T_C_S1), H5Tclose);
    // One more byte for the closing NUL, which also keeps the size above zero for an empty text,
    // as HDF5 demands.
    H5Tset_size(type.get(), text.size() + 1);
    H5Tset_strpad(type.get(), H5T_STR_NULLTERM);
    return WriteAttribute(group, name, type.get(), text.c_str());
}

// The attributes of a product file of the data-set library that say its
// kind and window (a general file has no kind).
bool WriteKindAttributes(const std::string& temporary, int subType, CSize size)
{
    // The handle drops the result of its closer, so a failed write has to show in the flush at the
    // end.
    H5Handle file(hdfeos::OpenStaged(temporary), hdfeos::CloseWritten);
    if (!file) return false;
    H5Handle group(H5Lexists(file.get(), "/HDFEOS/ADDITIONAL", H5P_DEFAULT) > 0 &&
                           H5Lexists(file.get(), kFileAttributesGroup, H5P_DEFAULT) > 0
                       ? H5Gopen2(file.get(), kFileAttributesGroup, H5P_DEFAULT)
                       : -1,
                   H5Gclose);
    if (!group) return false;
    const hid_t g = group.get();
    // A sub-type of 0 leaves out both kind attributes, and ReadVEXADataType then reports the file
    // as general. The first write that fails stops the chain.
    return WriteTextAttribute(g, "FileFormat", "TALV product file 1") &&
           (subType == 0 || (WriteIntAttribute(g, "DataSetType", subType == SUBTYPE_L1B ? DATASET_L1B : DATASET_L2) &&
                             WriteIntAttribute(g, "DataSetTypeSub", subType))) &&
           WriteIntAttribute(g, "StartX", 0) && WriteIntAttribute(g, "StartY", 0) &&
           WriteIntAttribute(g, "XDim", size.cx) && WriteIntAttribute(g, "YDim", size.cy) &&
           H5Fflush(file.get(), H5F_SCOPE_LOCAL) >= 0;
}

// True for names that WriteKindAttributes looks after. Copying them would give the new file the
// kind and window of the source.
bool IsOwnAttribute(const char* name)
{
    for (const char* own : kOwnAttributes)
        if (std::strcmp(own, name) == 0) return true;
    return false;
}

// Handed through H5Aiterate2 to CopyAttribute: the group written to, which the caller owns, and
// whether the copying has worked so far.
struct AttributeCopy {
    hid_t target;
    bool ok = true;
};

// One attribute copied in its own file type (variable-length strings too).
herr_t CopyAttribute(hid_t source, const char* name, const H5A_info_t*, void* data)
{
    auto* copy = static_cast<AttributeCopy*>(data);
    // Zero goes on to the next attribute, whereas the negative results below end the iteration.
    if (IsOwnAttribute(name)) return 0;
    H5Handle attribute(H5Aopen(source, name, H5P_DEFAULT), H5Aclose);
    H5Handle type(attribute ? H5Aget_type(attribute.get()) : -1, H5Tclose);
    H5Handle space(attribute ? H5Aget_space(attribute.get()) : -1, H5Sclose);
    const hssize_t points = space ? H5Sget_simple_extent_npoints(space.get()) : -1;
    const size_t size = type ? H5Tget_size(type.get()) : 0;
    if (points < 0 || size == 0) {
        copy->ok = false;
        return -1;
    }
    // The extra byte keeps the buffer from being empty when the attribute has no points.
    std::vector<uint8_t> bytes(static_cast<size_t>(points) * size + 1);
    if (H5Aread(attribute.get(), type.get(), bytes.data()) < 0) {
        copy->ok = false;
        return -1;
    }
    // The target may already hold this name, and H5Acreate2 would then fail.
    if (H5Aexists(copy->target, name) > 0) H5Adelete(copy->target, name);
    H5Handle created(H5Acreate2(copy->target, name, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
    copy->ok = created && H5Awrite(created.get(), type.get(), bytes.data()) >= 0;
    // For variable-length data the buffer holds only pointers to memory that HDF5 allocated while
    // reading. It is given back after the write, whether or not that worked.
    if (H5Tdetect_class(type.get(), H5T_VLEN) > 0 ||
        (H5Tget_class(type.get()) == H5T_STRING && H5Tis_variable_str(type.get()) > 0))
        H5Dvlen_reclaim(type.get(), space.get(), H5P_DEFAULT, bytes.data());
    return copy->ok ? 0 : -1;
}

}  // namespace

// Makes a new file with one grid and the given fields, all of one data type and fill value. The
// arguments are tested before anything is created. The file is then built as a temporary in three
// steps: the grid, the kind attributes and the point part, and only the commit puts it at path.
// Returns 1 on success, 0 after a report.
int WvHdfBase::OnNewHdf(const CString& path, int dataType, CSize size, const CString& fillText,
                        const std::vector<CString>& fields)
{
    if (dataType < kChar || dataType > kDouble)
        return WvHdfEos_Report("Data type %d of a new file is not one the editor knows", dataType);
    if (size.cx <= 0 || size.cy <= 0 || size.cx > INT32_MAX || size.cy > INT32_MAX)
        return WvHdfEos_Report("Grid dimensions %ld x %ld of a new file are not usable", static_cast<long>(size.cx),
                               static_cast<long>(size.cy));
    const TypeRow& type = kTypes[dataType - 1];
    // Eight bytes hold the widest type of the table, a double.
    uint8_t fill[8] = {};
    std::string fillString = fillText.GetString();
    if (!type.parse(fillString, fill))
        return WvHdfEos_Report("Fill value \"%s\" is no value of the data type", fillText.GetString());
    if (fields.empty()) return WvHdfEos_Report("A new file of kind %d has no field", m_kind);

    platform::StagedFile staged(path.GetString());
    if (staged.Error() != 0)
        return WvHdfEos_Report("Cannot create %s: %s", path.GetString(),
                               platform::WriteFailureReason(path.str(), staged.Error()).c_str());
    {
        // The lock covers this block only and is released before WritePoint, which opens its
        // source before taking the lock itself.
        hdfeos::He5Lock lock;
        errno = 0;  // the reason of a failed write where HDF-EOS5 clears its stack
        const hid_t file = hdfeos::He5CreateStaged(staged.TempPath());
        if (file < 0) return WvHdfEos_Report("Cannot create %s%s", path.GetString(), hdfeos::SystemReason().c_str());
        WvProjTALV::GridDef def{};
        // Gives the projection and the upper left corner; the size and the lower right corner are
        // then replaced to suit the new grid.
        WvProjTALV::WindowDef(0, 0, 1, 1, def);
        def.xDim = static_cast<long>(size.cx);
        def.yDim = static_cast<long>(size.cy);
        // Columns grow to the right and rows downwards, so the width is added to the first
        // coordinate and the height taken from the second.
        def.lowRight[0] = def.upLeft[0] + static_cast<double>(size.cx) * WvProjTALV::kPixelSize;
        def.lowRight[1] = def.upLeft[1] - static_cast<double>(size.cy) * WvProjTALV::kPixelSize;
        const hid_t grid = HE5_GDcreate(file, kGridName, def.xDim, def.yDim, def.upLeft, def.lowRight);
        bool ok = grid >= 0 && HE5_GDdefproj(grid, def.projCode, def.zoneCode, def.sphereCode, def.projParm) >= 0 &&
                  HE5_GDdeforigin(grid, HE5_HDFE_GD_UL) >= 0 && HE5_GDdefpixreg(grid, HE5_HDFE_CENTER) >= 0;
        // In the order of dims below, rows first.
        hsize_t chunk[2] = {ChunkSide(def.yDim), ChunkSide(def.xDim)};
        char dims[] = "YDim,XDim";
        for (const CString& field : fields) {
            // The fill value and the tiling apply to the field defined next, so both are set again
            // before each HE5_GDdeffield. Once ok is false the remaining fields are skipped.
            ok = ok && HE5_GDsetfillvalue(grid, const_cast<char*>(field.GetString()), type.he5Type, fill) >= 0 &&
                 HE5_GDdeftile(grid, HE5_HDFE_TILE, 2, chunk) >= 0 &&
                 HE5_GDdeffield(grid, field.GetString(), dims, nullptr, type.he5Type, HE5_HDFE_NOMERGE) >= 0;
        }
        // Detached and closed even after a failure, so that no id stays open. Their results count,
        // since buffered data may be written only now.
        if (grid >= 0 && HE5_GDdetach(grid) < 0) ok = false;
        if (HE5_GDclose(file) < 0) {
            hdfeos::NoteFailedWrite();
            ok = false;
        }
        if (!ok || !WriteKindAttributes(staged.TempPath(), SubTypeOf(m_kind), size))
            return WvHdfEos_Report("Cannot create %s%s", path.GetString(), hdfeos::SystemReason().c_str());
    }
    // The point part goes into the same temporary: one rename replaces the
    // old file, so a failure at any step leaves it whole.
    if (!WritePoint(staged.TempPath(), path)) return 0;
    // Last step: up to here path has not been touched.
    if (const int error = staged.Commit(); error != 0)
        return WvHdfEos_Report("Cannot create %s: %s", path.GetString(), platform::WriteFailureReason(path.str(), error).c_str());
    return 1;
}

// Only remembers the path of the source, or clears it for null. The copying happens in WritePoint
// during the next OnNewHdf, so this must be called before it, and the source file must still be
// there then.
void WvHdfBase::CopyPoint(const WvHdfBase* source)
{
    m_pointSource = source ? source->GetFullPath().GetString() : "";
}

// Copies the file attributes of the remembered source into the temporary file, except those the
// new file has of its own. path is used for messages only. Without a source, or with one that has
// no such attributes, there is nothing to do and that counts as success.
int WvHdfBase::WritePoint(const std::string& temp, const CString& path)
{
    if (m_pointSource.empty()) return 1;
    // The import file is read as every file the editor opens: checked, held.
    std::string failure;
    bool refused = false;
    const hid_t opened = hdfeos::OpenCheckedFile(m_pointSource, failure, refused);
    hdfeos::He5Lock lock;
    H5Handle source(opened, H5Fclose);
    if (!source) return WvHdfEos_Report("%s", failure.c_str());
    if (H5Lexists(source.get(), "/HDFEOS", H5P_DEFAULT) <= 0 ||
        H5Lexists(source.get(), "/HDFEOS/ADDITIONAL", H5P_DEFAULT) <= 0 ||
        H5Lexists(source.get(), kFileAttributesGroup, H5P_DEFAULT) <= 0)
        return 1;
    // Clears an older value, so that a reason given below comes from this write.
    errno = 0;
    const hid_t file = hdfeos::OpenStaged(temp);
    bool ok = file >= 0;
    {
        // Both groups are closed at the end of this block, before the file: HDF5 puts off the real
        // closing while objects in the file are open, and a failed write would not show in
        // CloseWritten.
        H5Handle from(H5Gopen2(source.get(), kFileAttributesGroup, H5P_DEFAULT), H5Gclose);
        H5Handle to(ok ? H5Gopen2(file, kFileAttributesGroup, H5P_DEFAULT) : -1, H5Gclose);
        AttributeCopy copy{to.get()};
        ok = ok && from && to &&
             H5Aiterate2(from.get(), H5_INDEX_NAME, H5_ITER_INC, nullptr, CopyAttribute, &copy) >= 0 && copy.ok;
    }
    // Closing writes what HDF5 still holds: a full disk shows here.
    if (file >= 0 && hdfeos::CloseWritten(file) < 0) ok = false;
    if (!ok)
        return WvHdfEos_Report("Cannot write the point part into %s%s", path.GetString(),
                               hdfeos::SystemReason().c_str());
    return 1;
}
