// One node of a second-sensor file's tree: a group, a data layer or another
// item. Nodes belong to their NOVUDataSet and stay valid until it is deleted.
#pragma once

#include <platform/cstring.h>

#include <memory>
#include <string>
#include <vector>

class NOVUDataParm {
public:
    enum Kind { KindGroup = 0, KindData = 1, KindOther = 2 };

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Null when i is out of range.
    NOVUDataParm* GetChild(int i) const;

    // Read directly by the viewer.
    CString m_strName;   // the tree label
    int m_nKind = KindOther;
    int m_nDims = 0;     // data layers: 0 to 3

private:
    friend class NOVUDataSet;

    std::string m_path;  // full name of the group or array inside the file
    std::vector<std::unique_ptr<NOVUDataParm>> m_children;
};
