// One node of an opened second-sensor file bound to its display state: the
// layer window showing it and the colour table its picture is drawn with.
// Made by the main frame while it builds the tree, owned by its item list.
#pragma once

#include <NOVU/NOVUDataSet.h>

#include "WvParm/WvParmColorTable.h"

#include "platform/carray.h"
#include "platform/cstring.h"

class QWidget;

class NOVUDataTreeItem {
public:
    // Neither is owned.
    NOVUDataTreeItem(NOVUDataSet* dataSet, NOVUDataParm* node);

    NOVUDataSet* GetDataSet() const { return m_pDataSet; }
    NOVUDataParm* GetNode() const { return m_pNode; }
    CString GetName() const { return m_pNode->m_strName; }
    int GetOpenFlag() const { return m_nOpen; }
    void SetOpenFlag(int open) { m_nOpen = open; }
    // The layer window showing the node; null while none does.
    QWidget* GetWindow() const { return m_pWindow; }
    void SetWindow(QWidget* window) { m_pWindow = window; }
    WvParmColorTable* GetColorTable() { return &m_colorTable; }

    int ReadAttribute(CString& text) const { return m_pDataSet->ReadAttribute(m_pNode, text); }
    int ReadProperties(CArray<CString, const CString&>& names, CArray<CString, const CString&>& values) const
    {
        return m_pDataSet->ReadProperties(m_pNode, names, values);
    }
    int GetFileOpenSequence() const { return m_pDataSet->GetFileOpenSequence(); }
    bool IsData() const { return m_pNode->m_nKind == NOVUDataParm::KindData; }

    // The node's values (owned by the caller, delete[]) or null; a read
    // also makes the read range the colour table's fixed range.
    double* ReadData(long& rank, long& layers, long& height, long& width, int& precision);

private:
    NOVUDataSet* m_pDataSet;
    NOVUDataParm* m_pNode;
    int m_nOpen = 0;
    QWidget* m_pWindow = nullptr;
    WvParmColorTable m_colorTable{CString(), 0, 1, 0.0f, 0.0f, -999.0f, 0, nullptr};
    double m_dMin = 0.0;
    double m_dMax = 0.0;
};
