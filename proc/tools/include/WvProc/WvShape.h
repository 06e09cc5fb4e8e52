// One record of a shapefile: its type, parts and vertices with Z and M, and
// its bounds. Reads a whole record from the bytes of the main file, writes
// its content back, and turns polygon rings to the file format's
// orientation (outer rings clockwise, holes counter-clockwise).
#pragma once

#include <vector>

class WvShape {
public:
    // Shape type codes of the file format.
    enum {
        kNull = 0, kPoint = 1, kPolyLine = 3, kPolygon = 5, kMultiPoint = 8,
        kPointZ = 11, kPolyLineZ = 13, kPolygonZ = 15, kMultiPointZ = 18,
        kPointM = 21, kPolyLineM = 23, kPolygonM = 25, kMultiPointM = 28,
        kMultiPatch = 31
    };
    // Part type of every part that is not a multipatch part.
    enum { kRing = 5 };

    WvShape() = default;
    virtual ~WvShape();
    // A shape owns its arrays; the library never copies one.
    WvShape(const WvShape&) = delete;
    WvShape& operator=(const WvShape&) = delete;

    // Parses a whole record (8-byte record header included, length bytes)
    // into this shape. 0 when the record's counts need more bytes than it
    // holds or its part starts do not fit its vertices.
    int SetShape(int id, const unsigned char* record, int length);
    // Serialises the content from byte 12 on into record and gives the whole
    // record length; record must hold RecordLength() bytes. 0 for a type
    // this format does not know.
    int GetShape(unsigned char* record, int& length) const;
    // Bytes the record of this shape takes, record header included; 0 for
    // an unknown type.
    int RecordLength() const;

    // Fills the shape from coordinates: parts (partStarts, and partTypes
    // for a multipatch, else every part a ring), vertices, and z and m
    // (null: all 0). Bounds are computed. 0 when the part starts are not
    // non-decreasing indices within the vertices or a count is negative.
    int SetVertices(int type, int partCount, const int* partStarts, const int* partTypes, int vertexCount,
                    const double* x, const double* y, const double* z = nullptr, const double* m = nullptr);

    // Turns polygon rings (types 5, 15, 25) so that outer rings run
    // clockwise and holes counter-clockwise. Number of rings reversed.
    int RewindShape();

    // Frees the arrays; the counts stay.
    void Destroy();

    int GetType() const { return m_nType; }
    void SetType(int type) { m_nType = type; }
    int GetId() const { return m_nId; }
    void SetId(int id) { m_nId = id; }
    int GetPartCount() const { return m_nParts; }
    int* GetPartStart() { return Data(m_partStart); }
    int* GetPartType() { return Data(m_partType); }
    int GetPartStart(int i) const { return i >= 0 && i < m_nParts && i < Size(m_partStart) ? m_partStart[i] : -1; }
    int GetPartType(int i) const { return i >= 0 && i < m_nParts && i < Size(m_partType) ? m_partType[i] : -1; }
    int GetVertexCount() const { return m_nVertices; }
    double* GetX() { return Data(m_x); }
    double* GetY() { return Data(m_y); }
    double* GetZ() { return Data(m_z); }
    double* GetM() { return Data(m_m); }
    double GetXMin() const { return m_xMin; }
    double GetYMin() const { return m_yMin; }
    double GetZMin() const { return m_zMin; }
    double GetMMin() const { return m_mMin; }
    double GetXMax() const { return m_xMax; }
    double GetYMax() const { return m_yMax; }
    double GetZMax() const { return m_zMax; }
    double GetMMax() const { return m_mMax; }

    // Type families of the format.
    static bool IsPoint(int type) { return type == kPoint || type == kPointZ || type == kPointM; }
    static bool IsMultiPoint(int type) { return type == kMultiPoint || type == kMultiPointZ || type == kMultiPointM; }
    static bool IsPoly(int type);
    static bool HasZ(int type);
    static bool HasM(int type);
    static bool IsKnown(int type) { return type == kNull || IsPoint(type) || IsMultiPoint(type) || IsPoly(type); }

protected:
    // Writes x min, y min, x max, y max at at (32 bytes).
    void SetBounds(unsigned char* at) const;

private:
    template <class T>
    static T* Data(std::vector<T>& v) { return v.empty() ? nullptr : v.data(); }
    template <class T>
    static int Size(const std::vector<T>& v) { return static_cast<int>(v.size()); }
    int AllocateVertices(int partCount, int vertexCount);
    void ComputeBounds();

    int m_nType = kNull;
    int m_nId = -1;
    int m_nParts = 0;
    std::vector<int> m_partStart;
    std::vector<int> m_partType;
    int m_nVertices = 0;
    std::vector<double> m_x, m_y, m_z, m_m;
    double m_xMin = 0, m_yMin = 0, m_zMin = 0, m_mMin = 0;
    double m_xMax = 0, m_yMax = 0, m_zMax = 0, m_mMax = 0;
};
