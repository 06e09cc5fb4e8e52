/*
 * Maps HDF5 types to the program's element kinds and back, describes compound records and renders
 * attributes as text. ElementKindOf decides which numbers are supported; CompoundOf and
 * AttributeText both build on it, and NativeType gives the memory type for a kind. H5Handle pairs
 * an id with its close function, so the early returns need no clean-up of their own.
 */
#include "H5Handle.h"

#include "WvHdfEos/WvHdfData.h"

#include <charconv>
#include <string>
#include <vector>

namespace hdfeos {

hid_t NativeType(int kind)
{
    switch (kind) {
    case WvHdfData::kInt8: return H5T_NATIVE_INT8;
    case WvHdfData::kUInt8: return H5T_NATIVE_UINT8;
    case WvHdfData::kInt16: return H5T_NATIVE_INT16;
    case WvHdfData::kUInt16: return H5T_NATIVE_UINT16;
    case WvHdfData::kInt32: return H5T_NATIVE_INT32;
    case WvHdfData::kUInt32: return H5T_NATIVE_UINT32;
    case WvHdfData::kInt64: return H5T_NATIVE_INT64;
    case WvHdfData::kUInt64: return H5T_NATIVE_UINT64;
    case WvHdfData::kFloat32: return H5T_NATIVE_FLOAT;
    // A kind not listed above also reads as double.
    default: return H5T_NATIVE_DOUBLE;
    }
}

// Returns false, with kind untouched, for a class or size that has no kind.
bool ElementKindOf(hid_t type, int& kind)
{
    const size_t size = H5Tget_size(type);
    switch (H5Tget_class(type)) {
    case H5T_INTEGER: {
        const bool isSigned = H5Tget_sign(type) == H5T_SGN_2;
        const int base = size == 1 ? WvHdfData::kInt8 : size == 2 ? WvHdfData::kInt16
                       : size == 4 ? WvHdfData::kInt32 : size == 8 ? WvHdfData::kInt64 : -1;
        if (base < 0) return false;
        // Relies on each unsigned constant being one above its signed partner: an unsigned 2-byte
        // integer gives kInt16 + 1, which must be kUInt16.
        kind = base + (isSigned ? 0 : 1);
        return true;
    }
    case H5T_FLOAT:
        if (size != 4 && size != 8) return false;
        kind = size == 4 ? WvHdfData::kFloat32 : WvHdfData::kFloat64;
        return true;
    default:
        return false;
    }
}

constexpr size_t kMaxRecordBytes = 65536;

// Describes a record whose members are all numbers or fixed-length text; one member of another
// type gives nullopt. Fields are packed without the file's padding: an int32, a float64 and a text
// of 10 bytes get the offsets 0, 4 and 12 in a record of 22 bytes.
std::optional<WvHdfCompound> CompoundOf(hid_t type)
{
    if (H5Tget_class(type) != H5T_COMPOUND) return std::nullopt;
    const int members = H5Tget_nmembers(type);
    if (members <= 0) return std::nullopt;
    WvHdfCompound description;
    for (unsigned i = 0; i < static_cast<unsigned>(members); ++i) {
        H5Handle member(H5Tget_member_type(type, i), H5Tclose);
        if (!member) return std::nullopt;
        WvHdfCompound::Field field;
        char* name = H5Tget_member_name(type, i);
        if (!name) return std::nullopt;
        field.name = CString(name);
        // HDF5 allocated the name, so HDF5's own function has to free it.
        H5free_memory(name);
        // A text field's kind is not set here, so its initial value must be negative for the kind
        // >= 0 test below to tell it from a number.
        if (H5Tget_class(member.get()) == H5T_STRING) {
            if (H5Tis_variable_str(member.get()) != 0) return std::nullopt;
            field.size = H5Tget_size(member.get());
        } else if (ElementKindOf(member.get(), field.kind)) {
            field.size = H5Tget_size(NativeType(field.kind));
        } else {
            return std::nullopt;
        }
        if (field.size == 0) return std::nullopt;
        field.offset = description.recordSize;
        description.recordSize += field.size;
        // Blocks hold 64 records and offsets are ints: a larger record is no table.
        if (description.recordSize > kMaxRecordBytes) return std::nullopt;
        description.fields.push_back(field);
    }
    // H5Tcreate needs the final record size, hence a second pass over the members.
    H5Handle memory(H5Tcreate(H5T_COMPOUND, description.recordSize), H5Tclose);
    if (!memory) return std::nullopt;
    for (unsigned i = 0; i < description.fields.size(); ++i) {
        const WvHdfCompound::Field& field = description.fields[i];
        H5Handle fileMember(H5Tget_member_type(type, i), H5Tclose);
        // Text keeps its file type (size, padding); numbers read as native.
        H5Handle memberType(field.kind >= 0 ? H5Tcopy(NativeType(field.kind)) : H5Tcopy(fileMember.get()), H5Tclose);
        if (!memberType || H5Tinsert(memory.get(), field.name.GetString(), field.offset, memberType.get()) < 0)
            return std::nullopt;
    }
    // The handle closes its own id on return, so the description gets a copy that stays open.
    description.memoryType = H5Tcopy(memory.get());
    return description;
}

// Joins the values with commas, except fixed-length text, whose elements follow one another
// directly. A failed read gives an empty string, as an attribute without values does.
std::string AttributeText(hid_t attribute)
{
    H5Handle type(H5Aget_type(attribute), H5Tclose);
    H5Handle space(H5Aget_space(attribute), H5Sclose);
    if (!type || !space) return {};
    const hssize_t count = H5Sget_simple_extent_npoints(space.get());
    if (count < 0) return {};
    if (H5Tget_class(type.get()) == H5T_STRING) {
        if (H5Tis_variable_str(type.get()) > 0) {
            std::vector<char*> texts(static_cast<size_t>(count));
            H5Handle memory(H5Tcopy(H5T_C_S1), H5Tclose);
            H5Tset_size(memory.get(), H5T_VARIABLE);
            if (H5Aread(attribute, memory.get(), texts.data()) < 0) return {};
            std::string joined;
            for (size_t i = 0; i < texts.size(); ++i) joined += (i ? ", " : "") + std::string(texts[i] ? texts[i] : "");
            // HDF5 allocated each string during the read; they are freed after joined has copied
            // them.
            H5Dvlen_reclaim(memory.get(), space.get(), H5P_DEFAULT, texts.data());
            return joined;
        }
        const size_t size = H5Tget_size(type.get());
        std::string text(size * static_cast<size_t>(count), '\0');
        if (H5Aread(attribute, type.get(), text.data()) < 0) return {};
        // For text made up of NULs alone the search returns npos, and npos + 1 wraps to 0, leaving
        // an empty string.
        text.resize(text.find_last_not_of('\0') + 1);
        return text;
    }
    int kind = 0;
    if (!ElementKindOf(type.get(), kind)) return "(not shown)";
    std::vector<double> values(static_cast<size_t>(count));
    if (H5Aread(attribute, H5T_NATIVE_DOUBLE, values.data()) < 0) return {};
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        char number[32];
        // Going back to float gives the shortest digits for that type: a stored 0.1 prints as 0.1,
        // not as 0.10000000149011612. The shortest form of a double takes at most 24 characters,
        // so 32 suffice.
        const auto end = kind == WvHdfData::kFloat32
                             ? std::to_chars(number, number + sizeof number, static_cast<float>(values[i])).ptr
                             : std::to_chars(number, number + sizeof number, values[i]).ptr;
        text += (i ? ", " : "") + std::string(number, end);
    }
    return text;
}

}  // namespace hdfeos
