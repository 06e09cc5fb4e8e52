// The products a level-3 step reads or creates over its window, each
// released from its data set on every exit of the step.
#pragma once

#include "WvProc/WvHeldProduct.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

class L3Products {
public:
    L3Products(int* start, int* edge) : m_start(start), m_edge(edge) {}

    // The product stored in the file; null when it cannot be read.
    float* Read(WvDataSet* set, int id) { return Hold(WvHeldProduct(set, id), &WvHeldProduct::Read); }
    // A new buffer set to the product's fill value; null when none can be had.
    float* Create(WvDataSet* set, int id) { return Hold(WvHeldProduct(set, id), &WvHeldProduct::Create); }
    // Whether a product holds no value at all, which its step then says:
    // a user opening an all-fill product must know it is meant to be so.
    static bool OnlyFill(const float* values, std::size_t count, float fill)
    {
        return std::all_of(values, values + count, [fill](float v) { return v == fill; });
    }

private:
    float* Hold(WvHeldProduct product, void* (WvHeldProduct::*get)(int*, int*))
    {
        void* buffer = (product.*get)(m_start, m_edge);
        if (buffer != nullptr)
            m_held.push_back(std::move(product));
        return static_cast<float*>(buffer);
    }

    int* m_start;
    int* m_edge;
    std::vector<WvHeldProduct> m_held;
};
