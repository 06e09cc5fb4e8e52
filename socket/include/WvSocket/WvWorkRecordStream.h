// The record protocol on a byte stream: every message is one 96-byte work
// record with no header. TCP keeps no message boundaries, so bytes are
// gathered here until a record is whole, whatever pieces the reads bring.
#pragma once

#include "WvParm/WvParmWork.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>

class WvWorkRecordStream {
public:
    static constexpr std::size_t kRecordSize = tagWvParmWork::kSize;

    // Calls deliver(const std::uint8_t* record) for every record completed
    // by these bytes, in order; the rest waits for the next call.
    template <class Deliver>
    void Feed(const std::uint8_t* data, std::size_t length, Deliver&& deliver)
    {
        if (m_fill != 0) {
            const std::size_t take = length < kRecordSize - m_fill ? length : kRecordSize - m_fill;
            std::memcpy(m_partial + m_fill, data, take);
            m_fill += take;
            data += take;
            length -= take;
            if (m_fill < kRecordSize)
                return;
            deliver(static_cast<const std::uint8_t*>(m_partial));
            m_fill = 0;
        }
        for (; length >= kRecordSize; data += kRecordSize, length -= kRecordSize)
            deliver(data);
        std::memcpy(m_partial, data, length);
        m_fill = length;
        if (length != 0)
            m_begun = std::chrono::steady_clock::now();
    }

    // Bytes of a record not yet whole.
    std::size_t Pending() const { return m_fill; }
    // When the first of them arrived.
    std::chrono::steady_clock::time_point Begun() const { return m_begun; }
    // Forgets them (the connection ended); returns how many there were.
    std::size_t Reset()
    {
        const std::size_t dropped = m_fill;
        m_fill = 0;
        return dropped;
    }

private:
    std::uint8_t m_partial[kRecordSize] = {};
    std::size_t m_fill = 0;
    std::chrono::steady_clock::time_point m_begun{};
};

// Why a received record may not reach its owner, or null when it may: the
// fields the processing side acts on must lie in their ranges.
const char* WvCheckWorkRecord(const tagWvParmWork& work);
