// The products a level-3 step reads or creates over its window, each
// released from its data set on every exit of the step.
#pragma once

#include "WvProc/WvHeldProduct.h"

#include <utility>
#include <vector>

class L3Products {
public:
    L3Products(int* start, int* edge) : m_start(start), m_edge(edge) {}

    // The product stored in the file; null when it cannot be read.
    float* Read(WvDataSet* set, int id) { return Hold(WvHeldProduct(set, id), &WvHeldProduct::Read); }
    // A new buffer set to the product's fill value; null when none can be had.
    float* Create(WvDataSet* set, int id) { return Hold(WvHeldProduct(set, id), &WvHeldProduct::Create); }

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
