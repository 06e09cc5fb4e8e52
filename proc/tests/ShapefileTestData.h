// Shapes of every type of the shapefile format, and the helpers the
// shapefile tests share: a scratch folder, header words, and a shape
// filled from or compared with a table row.
#pragma once

#include "WvProc/WvShape.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct ShapeData {
    const char* name;
    int type;
    std::vector<int> starts;
    std::vector<int> partTypes;  // multipatch only
    std::vector<double> x, y, z, m;
};

// Per family: a point; three points; a line of two parts; a square with a
// hole, outer ring clockwise and hole counter-clockwise as the format wants.
inline std::vector<ShapeData> EveryShapeType()
{
    const std::vector<double> px{1.5}, py{2.5}, pz{3.5}, pm{4.5};
    const std::vector<double> mx{0, 1, 2}, my{0, 1, 4}, mz{5, 6, 7}, mm{8, 9, 10};
    const std::vector<double> lx{0, 1, 2, 5, 6}, ly{0, 1, 0, 5, 6}, lz{1, 2, 3, 4, 5}, lm{10, 20, 30, 40, 50};
    const std::vector<double> gx{0, 0, 10, 10, 0, 2, 4, 4, 2, 2}, gy{0, 10, 10, 0, 0, 2, 2, 4, 4, 2},
        gz{1, 1, 1, 1, 1, 2, 2, 2, 2, 2}, gm{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    return {
        {"Point", WvShape::kPoint, {}, {}, px, py, {}, {}},
        {"PointZ", WvShape::kPointZ, {}, {}, px, py, pz, pm},
        {"PointM", WvShape::kPointM, {}, {}, px, py, {}, pm},
        {"MultiPoint", WvShape::kMultiPoint, {}, {}, mx, my, {}, {}},
        {"MultiPointZ", WvShape::kMultiPointZ, {}, {}, mx, my, mz, mm},
        {"MultiPointM", WvShape::kMultiPointM, {}, {}, mx, my, {}, mm},
        {"PolyLine", WvShape::kPolyLine, {0, 3}, {}, lx, ly, {}, {}},
        {"PolyLineZ", WvShape::kPolyLineZ, {0, 3}, {}, lx, ly, lz, lm},
        {"PolyLineM", WvShape::kPolyLineM, {0, 3}, {}, lx, ly, {}, lm},
        {"Polygon", WvShape::kPolygon, {0, 5}, {}, gx, gy, {}, {}},
        {"PolygonZ", WvShape::kPolygonZ, {0, 5}, {}, gx, gy, gz, gm},
        {"PolygonM", WvShape::kPolygonM, {0, 5}, {}, gx, gy, {}, gm},
        // A triangle strip and a ring.
        {"MultiPatch", WvShape::kMultiPatch, {0, 5}, {0, 5}, {0, 1, 0, 1, 0, 2, 4, 4, 2, 2},
         {0, 0, 1, 1, 2, 2, 2, 4, 4, 2}, {0, 0, 1, 1, 2, 3, 3, 3, 3, 3}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
}

inline bool Fill(WvShape& shape, const ShapeData& d)
{
    return shape.SetVertices(d.type, static_cast<int>(d.starts.size()), d.starts.data(),
                             d.partTypes.empty() ? nullptr : d.partTypes.data(), static_cast<int>(d.x.size()),
                             d.x.data(), d.y.data(), d.z.empty() ? nullptr : d.z.data(),
                             d.m.empty() ? nullptr : d.m.data()) == 1;
}

// Compares type, parts and coordinates; z and m only where the row has them.
inline void ExpectShape(WvShape& shape, const ShapeData& d)
{
    SCOPED_TRACE(d.name);
    ASSERT_EQ(shape.GetType(), d.type);
    ASSERT_EQ(shape.GetPartCount(), static_cast<int>(d.starts.size()));
    for (size_t i = 0; i < d.starts.size(); ++i) {
        EXPECT_EQ(shape.GetPartStart(static_cast<int>(i)), d.starts[i]);
        EXPECT_EQ(shape.GetPartType(static_cast<int>(i)), d.partTypes.empty() ? WvShape::kRing : d.partTypes[i]);
    }
    ASSERT_EQ(shape.GetVertexCount(), static_cast<int>(d.x.size()));
    for (size_t i = 0; i < d.x.size(); ++i) {
        EXPECT_EQ(shape.GetX()[i], d.x[i]) << "vertex " << i;
        EXPECT_EQ(shape.GetY()[i], d.y[i]) << "vertex " << i;
        if (!d.z.empty()) {
            EXPECT_EQ(shape.GetZ()[i], d.z[i]) << "vertex " << i;
        }
        if (!d.m.empty()) {
            EXPECT_EQ(shape.GetM()[i], d.m[i]) << "vertex " << i;
        }
    }
}

// A scratch folder per test, and the big-endian words of the file headers.
class ShapefileFolder : public talvtest::TempFolderTest {
protected:
    static uint32_t Big32(const std::string& bytes, size_t at)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
    }
    static void PutBig32(std::string& bytes, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
    }
};
