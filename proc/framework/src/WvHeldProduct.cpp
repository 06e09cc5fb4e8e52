#include "WvProc/WvHeldProduct.h"

#include "WvDataSet/WvDataSet.h"

#include <utility>

WvHeldProduct::WvHeldProduct(WvHeldProduct&& other) noexcept
    : m_set(other.m_set), m_id(other.m_id), m_buffer(std::exchange(other.m_buffer, nullptr))
{
}

WvHeldProduct& WvHeldProduct::operator=(WvHeldProduct&& other) noexcept
{
    if (this != &other) {
        Release();
        m_set = other.m_set;
        m_id = other.m_id;
        m_buffer = std::exchange(other.m_buffer, nullptr);
    }
    return *this;
}

void* WvHeldProduct::Keep(void* buffer)
{
    // A second buffer of the same product replaces the first in the set.
    if (buffer != nullptr)
        m_buffer = buffer;
    return buffer;
}

void* WvHeldProduct::Create(int* start, int* edge)
{
    return m_set != nullptr ? Keep(m_set->CreateProduct(m_id, start, edge)) : nullptr;
}

void* WvHeldProduct::Read(int* start, int* edge)
{
    return m_set != nullptr ? Keep(m_set->ReadProduct(m_id, start, edge, nullptr)) : nullptr;
}

void* WvHeldProduct::ReadFile(int* start, int* edge, int flag)
{
    return m_set != nullptr ? Keep(m_set->ReadProductFile(m_id, start, edge, nullptr, flag)) : nullptr;
}

void WvHeldProduct::Release()
{
    if (m_buffer != nullptr)
        m_set->RemoveProduct(m_id);
    m_buffer = nullptr;
}
