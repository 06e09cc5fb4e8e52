// The products a level-3 step reads or creates over its window, each
// released from its data set on every exit of the step.
#pragma once

#include "WvDataSet/WvDataSet.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

class L3Products {
public:
    L3Products(int* start, int* edge) : m_start(start), m_edge(edge) {}
    ~L3Products()
    {
        for (const auto& [set, id] : m_held)
            set->RemoveProduct(id);
    }
    L3Products(const L3Products&) = delete;
    L3Products& operator=(const L3Products&) = delete;

    // The product stored in the file; null when it cannot be read.
    float* Read(WvDataSet* set, int id) { return Hold(set, id, set->ReadProduct(id, m_start, m_edge, nullptr)); }
    // A new buffer set to the product's fill value; null when none can be had.
    float* Create(WvDataSet* set, int id) { return Hold(set, id, set->CreateProduct(id, m_start, m_edge)); }
    // Whether a product holds no value at all, which its step then says:
    // a user opening an all-fill product must know it is meant to be so.
    static bool OnlyFill(const float* values, std::size_t count, float fill)
    {
        return std::all_of(values, values + count, [fill](float v) { return v == fill; });
    }

private:
    float* Hold(WvDataSet* set, int id, void* buffer)
    {
        if (buffer != nullptr)
            m_held.emplace_back(set, id);
        return static_cast<float*>(buffer);
    }

    int* m_start;
    int* m_edge;
    std::vector<std::pair<WvDataSet*, int>> m_held;
};
