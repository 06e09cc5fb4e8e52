// One node of a product file's item tree: the file, a grid, a field or a
// group of attributes. Items are owned by their parent, the root by its file
// model.
#pragma once

#include "platform/cstring.h"
#include "platform/geometry.h"

#include <memory>
#include <vector>

class WvHdfBase;
class WvHdfData;

// One attribute of an item, name and value as text.
struct WvPropertyParam {
    CString name;
    CString value;
};

class WvHdfItem {
public:
    // Ranks of the tree.
    enum { kRankFile = 2, kRankGrid = 4, kRankAttributes = 11, kRankField = 12 };

    WvHdfItem(WvHdfBase* owner, int rank, CString gridName, CString fieldName, int index, WvHdfItem* parent);
    ~WvHdfItem();
    WvHdfItem(const WvHdfItem&) = delete;
    WvHdfItem& operator=(const WvHdfItem&) = delete;

    int GetRank() const { return m_rank; }
    // A two-dimensional field of numbers, which a grid window can show.
    bool IsEnableOpen() const { return m_openable; }
    // "<field> - <file name>" for a field, else the display name.
    CString GetTitle() const;
    CString GetFileName() const;
    CString GetDisplayName() const;
    CString GetGridName() const { return m_gridName; }
    CString GetFieldName() const { return m_fieldName; }
    int GetIndex() const { return m_index; }
    WvHdfBase* GetOwner() const { return m_owner; }
    WvHdfItem* GetParent() const { return m_parent; }
    const std::vector<std::unique_ptr<WvHdfItem>>& GetChildren() const { return m_children; }
    WvHdfItem* AddChild(std::unique_ptr<WvHdfItem> child);

    // The tree entry that shows the item (the editor's own handle).
    void* GetTreeItem() const { return m_treeItem; }
    void SetTreeItem(void* treeItem) { m_treeItem = treeItem; }

    // flag 1: ready the values (read later, block by block, as shown);
    // flag 0: read the attributes. A zero origin and size mean the whole
    // item, the only window the editor asks for. Nonzero on success.
    int ReadData(const CString& path, int flag, CPoint origin, CSize size);
    // Stores the edited values into the file at path, whole or not at all.
    int WriteData(const CString& path);
    // The attributes read by ReadData (flag 0).
    void GetProperty(std::vector<WvPropertyParam>& list) const { list = m_properties; }
    // The values, once ReadData (flag 1) succeeded; else null.
    WvHdfData* GetData() const { return m_data.get(); }
    void DestroyAllData();

    void SetOpenable(bool openable) { m_openable = openable; }

private:
    int ReadHdf4(const CString& path, int flag);

    WvHdfBase* m_owner;
    int m_rank;
    CString m_gridName;
    CString m_fieldName;
    int m_index;
    WvHdfItem* m_parent;
    std::vector<std::unique_ptr<WvHdfItem>> m_children;
    void* m_treeItem = nullptr;
    bool m_openable = false;
    std::unique_ptr<WvHdfData> m_data;
    std::vector<WvPropertyParam> m_properties;
};
