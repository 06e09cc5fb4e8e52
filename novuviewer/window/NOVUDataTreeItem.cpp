/*
 * Binds a node to its colour table and carries the range of the last read over to it.
 */
#include "NOVUDataTreeItem.h"

NOVUDataTreeItem::NOVUDataTreeItem(NOVUDataSet* dataSet, NOVUDataParm* node) : m_pDataSet(dataSet), m_pNode(node)
{
    m_colorTable.SetMin(static_cast<float>(m_dMin));
    m_colorTable.SetMax(static_cast<float>(m_dMax));
}

double* NOVUDataTreeItem::ReadData(long& rank, long& layers, long& height, long& width, int& precision)
{
    double* values = m_pDataSet->ReadData(m_pNode, rank, layers, height, width, m_dMin, m_dMax, precision);
    // Automatic ranging goes off so that the minimum and maximum set next stay in force.
    m_colorTable.SetAutoRangeFlag(0);
    m_colorTable.SetMin(static_cast<float>(m_dMin));
    m_colorTable.SetMax(static_cast<float>(m_dMax));
    return values;
}
