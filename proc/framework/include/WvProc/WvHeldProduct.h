// A product buffer of a data set, released from its set on every exit of
// the scope that holds it: the one holder of steps and jobs (a mode run's
// products, a level-3 step's, a band loop's, a job's entry). Moving it
// moves the duty to release.
#pragma once

class WvDataSet;

class WvHeldProduct {
public:
    // A null set holds nothing: every call gives null.
    WvHeldProduct(WvDataSet* set, int id) : m_set(set), m_id(id) {}
    ~WvHeldProduct() { Release(); }
    WvHeldProduct(WvHeldProduct&& other) noexcept;
    WvHeldProduct& operator=(WvHeldProduct&& other) noexcept;
    WvHeldProduct(const WvHeldProduct&) = delete;
    WvHeldProduct& operator=(const WvHeldProduct&) = delete;

    // The set's CreateProduct, ReadProduct and ReadProductFile over the
    // window; the buffer, or null when there is none.
    void* Create(int* start, int* edge);
    void* Read(int* start, int* edge);
    void* ReadFile(int* start, int* edge, int flag);
    // Releases the buffer now; nothing when none is held.
    void Release();

    bool Holds(const WvDataSet* set, int id) const { return m_buffer != nullptr && m_set == set && m_id == id; }

private:
    void* Keep(void* buffer);

    WvDataSet* m_set;
    int m_id;
    void* m_buffer = nullptr;
};
