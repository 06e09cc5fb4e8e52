// The row list every query holder keeps: copies of rows of one table that
// the holder allocates and deletes.
#pragma once

#include "platform/afx.h"

template <class Row>
class WvDataRows : public CObject {
public:
    WvDataRows() = default;
    ~WvDataRows() override { Clear(); }
    WvDataRows(const WvDataRows&) = delete;
    WvDataRows& operator=(const WvDataRows&) = delete;

    // Null outside 0 .. count - 1.
    Row* GetData(int index)
    {
        if (index < 0 || index >= GetDataCount())
            return nullptr;
        return m_list.GetAt(m_list.FindIndex(index));
    }
    int GetDataCount() const { return static_cast<int>(m_list.GetCount()); }
    // Appends a copy of the row.
    virtual void AddData(const Row* row) { m_list.AddTail(new Row(row)); }
    virtual void RemoveAll() { Clear(); }

protected:
    CTypedPtrList<CPtrList, Row*> m_list{10};

private:
    void Clear()
    {
        while (!m_list.IsEmpty())
            delete m_list.RemoveHead();
    }
};
