// A second-sensor data file (HDF4, HDF5 or netCDF) read as a tree of nodes.
// Groups of the file become group nodes, arrays of one to three dimensions
// with numbers become data layers, every other array another item; the
// attributes of a group or array are its node's properties. The layout of
// the file is read when it is opened; values only when ReadData asks.
#pragma once

#include <NOVU/NOVUDataParm.h>

#include <platform/carray.h>
#include <platform/cstring.h>

#include <memory>
#include <string>
#include <vector>

class GDALGroup;
struct NOVUFile;

class NOVUDataSet {
public:
    NOVUDataSet();
    ~NOVUDataSet();
    NOVUDataSet(const NOVUDataSet&) = delete;
    NOVUDataSet& operator=(const NOVUDataSet&) = delete;

    // Opens and indexes the file; nonzero on success. A second call replaces
    // what the first one read. On zero GetLastError (and the thread's last
    // error) says why: missing, empty, of no known format, cut short, ...
    int ReadFile(CString path);
    const CString& GetLastError() const { return m_strError; }
    // The path ReadFile was last given.
    const CString& GetFilePath() const { return m_strPath; }

    void SetFileOpenSequence(int sequence) { m_sequence = sequence; }
    int GetFileOpenSequence() const { return m_sequence; }

    // The top-level nodes, in the file's order; null when i is out of range.
    int GetCount() const { return static_cast<int>(m_nodes.size()); }
    NOVUDataParm* GetMeta(int i) const;

    // A text describing the node: its place in the file, its shape and its
    // attributes, one a line. Nonzero on success.
    int ReadAttribute(NOVUDataParm* node, CString& text);

    // The node's properties as parallel lists: for arrays their rank,
    // dimensions and data type first, then every attribute.
    int ReadProperties(NOVUDataParm* node, CArray<CString, const CString&>& names,
                       CArray<CString, const CString&>& values);

    // The node's values as layers x height x width doubles (value (x, y) of
    // layer l at x + width * (y + l * height)), handed over to be freed with
    // delete[]; null when the node holds no data or cannot be read. min and
    // max span the values that are neither the fill value nor NaN;
    // precision is the number of decimals worth showing.
    double* ReadData(NOVUDataParm* node, long& rank, long& layers, long& height, long& width, double& min,
                     double& max, int& precision);

private:
    static void Index(GDALGroup& group, std::vector<std::unique_ptr<NOVUDataParm>>& out, int depth);
    int Refuse(const std::string& reason);

    std::unique_ptr<NOVUFile> m_file;
    std::vector<std::unique_ptr<NOVUDataParm>> m_nodes;
    int m_sequence = 0;
    CString m_strPath;
    CString m_strError;
};
