// An HDF5 id closed by its own close function on every way out.
#pragma once

#include <hdf5.h>

#include "WvHdfEos/WvHdfData.h"

#include <optional>

#include <string>
#include <utility>

namespace hdfeos {

class H5Handle {
public:
    using Closer = herr_t (*)(hid_t);
    H5Handle(hid_t id, Closer close) : m_id(id), m_close(close) {}
    ~H5Handle()
    {
        if (m_id >= 0) m_close(m_id);
    }
    H5Handle(H5Handle&& other) noexcept : m_id(std::exchange(other.m_id, -1)), m_close(other.m_close) {}
    H5Handle(const H5Handle&) = delete;
    H5Handle& operator=(const H5Handle&) = delete;

    hid_t get() const { return m_id; }
    explicit operator bool() const { return m_id >= 0; }

private:
    hid_t m_id;
    Closer m_close;
};

// The native memory type of an editor element kind.
hid_t NativeType(int kind);
// The element kind of a file type; false for a type the editor cannot show.
bool ElementKindOf(hid_t type, int& kind);
// The field description of a compound file type, with a packed memory type
// for its records; none when a member is neither a number nor fixed-length
// text.
std::optional<WvHdfCompound> CompoundOf(hid_t type);
// An attribute's value as text (numbers separated by ", ").
std::string AttributeText(hid_t attribute);

}  // namespace hdfeos
