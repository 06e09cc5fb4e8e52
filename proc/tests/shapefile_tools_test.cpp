// The shapefile reader and writer against the field's own tools: files we
// write are read by shpdump (shapelib) and ogrinfo (GDAL) with the same
// shapes, and files ogr2ogr writes from a GeoJSON (CSV with WKT for the
// measured forms, which GeoJSON cannot carry) read back equal.
#include "ShapefileTestData.h"

#include "WvProc/WvShapeFile.h"

#include "TalvTest/TestSupport.h"

#include <algorithm>
#include <iomanip>
#include <regex>
#include <sstream>

namespace {

using ShapefileTools = ShapefileFolder;

// Splits the text at the separator and collects the leading run of numbers from each piece. After
// a number it steps over blanks and one comma or bracket, so "1,2" gives {1, 2}. Reading a piece
// stops at the first thing that is not a number, and a piece without numbers yields no entry, so
// the result can be shorter than the number of pieces.
std::vector<std::vector<double>> Numbers(const std::string& text, char separator)
{
    std::vector<std::vector<double>> out;
    std::stringstream groups(text);
    std::string group;
    while (std::getline(groups, group, separator)) {
        std::vector<double> values;
        std::stringstream in(group);
        for (double v; in >> v;) {
            values.push_back(v);
            in >> std::ws;
            if (in.peek() == ',' || in.peek() == '(' || in.peek() == ')')
                in.get();
        }
        if (!values.empty())
            out.push_back(values);
    }
    return out;
}

// shpdump's vertex lines: "   + (x,y, z, m) Ring"; '+' opens a new part.
struct Dumped {
    std::string typeName;
    // Indexes into vertices at which a part opens, in the same form as a shape's own part starts.
    std::vector<int> starts;
    // One list for each vertex line, holding as many numbers as shpdump printed there. Callers
    // must check its length before they reach for z or m.
    std::vector<std::vector<double>> vertices;
};

// Turns shpdump's text back into a type name, part starts and vertices. Vertices of successive
// shapes would run together in one list, so it suits files with a single shape, which is what the
// callers give it.
Dumped ParseShpdump(const std::string& text)
{
    Dumped d;
    std::smatch match;
    if (std::regex_search(text, match, std::regex("Shapefile Type: (\\w+)")))
        d.typeName = match[1];
    // Group 1 is the optional '+', group 2 whatever stands between the brackets.
    const std::regex vertex(R"(^\s+(\+)?\s*\(([^)]*)\))");
    std::stringstream lines(text);
    // Stays false through the file's header lines, which must not be taken for vertices.
    bool inShape = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Shape:", 0) == 0)
            inShape = true;
        // Bounds lines, and their continuations with " to ", also hold bracketed coordinates, so
        // they are dropped before the pattern is tried.
        if (!inShape || line.find("Bounds") != std::string::npos || line.find(" to ") != std::string::npos ||
            !std::regex_search(line, match, vertex))
            continue;
        // The first vertex opens part 0 even when it has no '+', as starts would otherwise lack
        // its leading 0.
        if (match[1].matched || d.vertices.empty())
            d.starts.push_back(static_cast<int>(d.vertices.size()));
        std::string values = match[2];
        std::replace(values.begin(), values.end(), ',', ' ');
        // "1,2, 3, 4" has become blanks and numbers on one line, so Numbers returns a single group
        // and at(0) is the whole vertex. With no number at all, at(0) throws and the test fails.
        d.vertices.push_back(Numbers(values, '\n').at(0));
    }
    return d;
}

// shapelib calls polylines arcs. A null result means that shpdump's name for the type is the test
// data's own name, which the caller then uses.
const char* ShpdumpName(int type)
{
    switch (type) {
    case WvShape::kPolyLine: return "Arc";
    case WvShape::kPolyLineZ: return "ArcZ";
    case WvShape::kPolyLineM: return "ArcM";
    default: return nullptr;
    }
}

// ogrinfo's first geometry: its dimensions word (Z, M, ZM) and coordinates.
bool ParseOgrGeometry(const std::string& text, std::string* dims, std::vector<double>* coords)
{
    std::smatch match;
    // The line break and two blanks tie the match to the feature's geometry line. The dimensions
    // word may be missing, which leaves group 2 empty. For "ZM" the pattern first tries Z, fails
    // at the M and backtracks to the longer form.
    const std::regex geometry(R"(\n  (POINT|MULTIPOINT|LINESTRING|MULTILINESTRING|POLYGON|MULTIPOLYGON) ?(Z|M|ZM)? ?(\(.*))");
    if (!std::regex_search(text, match, geometry))
        return false;
    *dims = match[2];
    // With brackets and commas blanked out, the nesting is lost and all coordinates form one flat
    // list. They are appended to coords, so the caller passes an empty vector.
    std::string values = match[3];
    for (char& c : values)
        if (c == '(' || c == ')' || c == ',')
            c = ' ';
    std::stringstream in(values);
    for (double v; in >> v;)
        coords->push_back(v);
    return true;
}

// Writes a file holding just this shape. A failed ASSERT leaves only this helper and not the test
// that called it, so the caller goes on and fails again at the missing or bad file.
void WriteOurs(const std::string& base, const ShapeData& d)
{
    WvShapeFile file;
    WvShape shape;
    ASSERT_EQ(file.Create(base.c_str(), d.type), 1);
    ASSERT_TRUE(Fill(shape, d));
    ASSERT_EQ(file.WriteShape(-1, &shape), 0);
    ASSERT_EQ(file.Close(), 1);
}

// shpdump's reading of the file's first shape equals shape.
void ExpectShpdump(const std::string& base, WvShape& shape)
{
    int status = -1;
    const Dumped dumped = ParseShpdump(talvtest::RunProgram({"shpdump", base + ".shp"}, &status));
    ASSERT_EQ(status, 0);
    const int type = shape.GetType();
    // Part starts are compared only for types that have parts, since the parser notes a start at 0
    // for the others too.
    if (WvShape::IsPoly(type)) {
        const std::vector<int> starts(shape.GetPartStart(), shape.GetPartStart() + shape.GetPartCount());
        EXPECT_EQ(dumped.starts, starts);
    }
    // This has to stop the function on a mismatch, because the loop uses the dump's indexes on the
    // shape's arrays.
    ASSERT_EQ(dumped.vertices.size(), size_t(shape.GetVertexCount()));
    for (size_t i = 0; i < dumped.vertices.size(); ++i) {
        const auto& v = dumped.vertices[i];
        ASSERT_GE(v.size(), 2u);
        EXPECT_DOUBLE_EQ(v[0], shape.GetX()[i]);
        EXPECT_DOUBLE_EQ(v[1], shape.GetY()[i]);
        // Z and m are compared only if shpdump printed them. M is the fourth number even for types
        // without z, so a line with three numbers gives no m to compare.
        if (WvShape::HasZ(type) && v.size() >= 3) {
            EXPECT_DOUBLE_EQ(v[2], shape.GetZ()[i]);
        }
        if (WvShape::HasM(type) && v.size() >= 4) {
            EXPECT_DOUBLE_EQ(v[3], shape.GetM()[i]);
        }
    }
}

TEST_F(ShapefileTools, ShpdumpReadsTheShapesWeWrite)
{
    for (const ShapeData& d : EveryShapeType()) {
        SCOPED_TRACE(d.name);
        const std::string base = Path(d.name);
        WriteOurs(base, d);
        int status = -1;
        EXPECT_EQ(ParseShpdump(talvtest::RunProgram({"shpdump", base + ".shp"}, &status)).typeName,
                  ShpdumpName(d.type) ? ShpdumpName(d.type) : d.name);
        // Filled from the source data and not read back from the file, so that an error shared by
        // our reader and writer cannot hide.
        WvShape shape;
        ASSERT_TRUE(Fill(shape, d));
        ExpectShpdump(base, shape);
    }
}

TEST_F(ShapefileTools, OgrinfoReadsTheShapesWeWrite)
{
    for (const ShapeData& d : EveryShapeType()) {
        SCOPED_TRACE(d.name);
        const std::string base = Path(d.name);
        WriteOurs(base, d);
        int status = -1;
        const std::string text = talvtest::RunProgram({"ogrinfo", "-ro", "-al", base + ".shp"}, &status);
        ASSERT_EQ(status, 0) << text;
        EXPECT_NE(text.find("Feature Count: 1\n"), std::string::npos) << text;
        std::ostringstream extent;
        // ogrinfo prints the extent with six decimals, so the expected text is formatted alike. It
        // comes from the source vertices and thereby checks the box our writer put into the
        // header.
        extent << "Extent: (" << std::fixed << std::setprecision(6) << *std::min_element(d.x.begin(), d.x.end())
               << ", " << *std::min_element(d.y.begin(), d.y.end()) << ") - ("
               << *std::max_element(d.x.begin(), d.x.end()) << ", " << *std::max_element(d.y.begin(), d.y.end())
               << ")";
        EXPECT_NE(text.find(extent.str()), std::string::npos) << text;
        if (d.type == WvShape::kMultiPatch)
            continue;  // GDAL turns patches into other geometries
        std::string dims;
        std::vector<double> coords;
        ASSERT_TRUE(ParseOgrGeometry(text, &dims, &coords)) << text;
        const bool z = dims.find('Z') != std::string::npos, m = dims.find('M') != std::string::npos;
        EXPECT_EQ(z, WvShape::HasZ(d.type));
        EXPECT_EQ(m, WvShape::HasM(d.type));
        // The two flags count as 0 or 1, so a vertex takes 2, 3 or 4 numbers. With both z and m
        // the stride is 4, and the m of vertex 1 is at 4 + 2 + 1 = 7.
        const size_t stride = 2 + z + m;
        // Must hold before the loop, which indexes coords by the source's vertex count.
        ASSERT_EQ(coords.size(), stride * d.x.size());
        for (size_t i = 0; i < d.x.size(); ++i) {
            EXPECT_EQ(coords[stride * i], d.x[i]);
            EXPECT_EQ(coords[stride * i + 1], d.y[i]);
            if (z) {
                EXPECT_EQ(coords[stride * i + 2], d.z[i]);
            }
            if (m) {
                EXPECT_EQ(coords[stride * i + 2 + z], d.m[i]);
            }
        }
    }
}

// One geometry as GeoJSON (x, y and z), or as WKT in a CSV file (x, y and
// m): GeoJSON has no measures, and GDAL's ESRI JSON reader drops them.
std::string Position(const ShapeData& d, size_t i, bool measured)
{
    std::ostringstream out;
    // 17 significant digits carry a double through text without loss, so the values read back can
    // be compared for equality.
    out << std::setprecision(17);
    if (measured) {
        out << d.x[i] << " " << d.y[i] << " " << d.m[i];
        return out.str();
    }
    out << "[" << d.x[i] << "," << d.y[i];
    if (!d.z.empty())
        out << "," << d.z[i];
    out << "]";
    return out.str();
}

// Writes a bracketed list of parts, each a bracketed list of positions:
// "[[[0,0],[0,1]],[[5,5],[5,6]]]" in JSON, or "((0 0 1,0 1 2),(5 5 3,5 6 4))" in WKT.
std::string Parts(const ShapeData& d, bool measured)
{
    const char* open = measured ? "(" : "[";
    const char* close = measured ? ")" : "]";
    std::string out = open;
    for (size_t p = 0; p < d.starts.size(); ++p) {
        // The last part has no successor and runs to the end of the vertices.
        const size_t end = p + 1 < d.starts.size() ? size_t(d.starts[p + 1]) : d.x.size();
        out += p ? std::string(",") + open : open;
        for (size_t i = size_t(d.starts[p]); i < end; ++i)
            out += (i > size_t(d.starts[p]) ? "," : "") + Position(d, i, measured);
        out += close;
    }
    return out + close;
}

// Like Parts but one level flatter, as a multipoint has no parts. A WKT position has no brackets
// of its own, so each point gets a pair here, while a JSON position already has them.
std::string Points(const ShapeData& d, bool measured)
{
    std::string out = measured ? "(" : "[";
    for (size_t i = 0; i < d.x.size(); ++i)
        out += (i ? "," : "") + (measured ? "(" + Position(d, i, true) + ")" : Position(d, i, false));
    return out + (measured ? ")" : "]");
}

// Wraps the geometry in a collection with one feature. Whatever is not a point, multipoint or
// polyline is written as a polygon with its parts as rings, so the patch case must arrive here
// with polygon data.
std::string GeoJson(const ShapeData& d)
{
    std::string geometry;
    if (WvShape::IsPoint(d.type))
        geometry = R"({"type":"Point","coordinates":)" + Position(d, 0, false) + "}";
    else if (WvShape::IsMultiPoint(d.type))
        geometry = R"({"type":"MultiPoint","coordinates":)" + Points(d, false) + "}";
    else if (d.type == WvShape::kPolyLine || d.type == WvShape::kPolyLineZ)
        geometry = R"({"type":"MultiLineString","coordinates":)" + Parts(d, false) + "}";
    else
        geometry = R"({"type":"Polygon","coordinates":)" + Parts(d, false) + "}";
    return R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},"geometry":)" + geometry +
           "}]}";
}

// Only the point adds brackets here, since Points and Parts bring their own. The WKT is quoted
// because its commas would otherwise split the CSV field, and the column name must match the
// GEOM_POSSIBLE_NAMES option given to ogr2ogr.
std::string CsvWkt(const ShapeData& d)
{
    std::string wkt;
    if (WvShape::IsPoint(d.type))
        wkt = "POINT M (" + Position(d, 0, true) + ")";
    else if (WvShape::IsMultiPoint(d.type))
        wkt = "MULTIPOINT M " + Points(d, true);
    else if (d.type == WvShape::kPolyLineM)
        wkt = "MULTILINESTRING M " + Parts(d, true);
    else
        wkt = "POLYGON M " + Parts(d, true);
    return "id,WKT\n1,\"" + wkt + "\"\n";
}

// The value for ogr2ogr's SHPT option, which fixes the type of the file it creates. The source
// alone would not do: a multipatch is fed in as an ordinary polygon.
const char* Shpt(int type)
{
    switch (type) {
    case WvShape::kPoint: return "POINT";
    case WvShape::kPointZ: return "POINTZ";
    case WvShape::kPointM: return "POINTM";
    case WvShape::kMultiPoint: return "MULTIPOINT";
    case WvShape::kMultiPointZ: return "MULTIPOINTZ";
    case WvShape::kMultiPointM: return "MULTIPOINTM";
    case WvShape::kPolyLine: return "ARC";
    case WvShape::kPolyLineZ: return "ARCZ";
    case WvShape::kPolyLineM: return "ARCM";
    case WvShape::kPolygon: return "POLYGON";
    case WvShape::kPolygonZ: return "POLYGONZ";
    case WvShape::kPolygonM: return "POLYGONM";
    default: return "MULTIPATCH";
    }
}

TEST_F(ShapefileTools, FilesWrittenByOgr2ogrReadBackEqual)
{
    const auto every = EveryShapeType();
    // Taken by value, because the loop changes d into what GDAL is expected to write.
    for (ShapeData d : every) {
        SCOPED_TRACE(d.name);
        const bool measured = d.type == WvShape::kPointM || d.type == WvShape::kMultiPointM ||
                              d.type == WvShape::kPolyLineM || d.type == WvShape::kPolygonM;
        if (d.type == WvShape::kMultiPatch) {
            // GDAL makes a patch of outer and inner rings from a polygon.
            d = every[10];
            d.type = WvShape::kMultiPatch;
            // In the shapefile format part type 2 is an outer ring and 3 an inner ring, one for
            // each of the polygon's two rings.
            d.partTypes = {2, 3};
        }
        if (!measured)
            d.m.clear();  // GeoJSON has no measures; GDAL writes "no data"
        const std::string source = Path(std::string(d.name) + (measured ? ".csv" : ".geojson"));
        talvtest::WriteText(source, measured ? CsvWkt(d) : GeoJson(d));
        const std::string base = Path(std::string(d.name) + "_gdal");
        int status = -1;
        talvtest::RunProgram({"ogr2ogr", "-f", "ESRI Shapefile", base + ".shp", source, "-oo", "GEOM_POSSIBLE_NAMES=WKT", "-lco",
                    std::string("SHPT=") + Shpt(d.type)},
                   &status);
        ASSERT_EQ(status, 0);

        WvShapeFile file;
        ASSERT_EQ(file.Open(base.c_str(), "rb"), 1);
        EXPECT_EQ(file.GetShapeType(), d.type);
        ASSERT_EQ(file.GetRecordCount(), 1);
        WvShape back;
        ASSERT_EQ(file.ReadShape(0, &back), 0);
        // Has to come before the rewind below, as shpdump shows the rings in the order the file
        // stores them.
        ExpectShpdump(base, back);
        // GDAL may turn a ring of a polygon with Z; turned the format's
        // way, as the source gives them, the rings must be the source's.
        file.RewindShape(&back);
        ExpectShape(back, d);
    }
}

}  // namespace
