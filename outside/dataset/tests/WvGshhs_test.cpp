#include "WvDataSet/WvGshhs.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The imager's area widened by 3 degrees, as the coast-line process asks.
const WvGshhsPoint kNorthWest(108.324, 49.9902, 0, 0);
const WvGshhsPoint kSouthEast(146.581, 18.5436, 0, 0);

class Gshhs : public talvtest::TempFolderTest {
protected:
    // A fixture written by an independent writer (Python struct).
    std::string Make(const std::string& name, const std::string& damage = "")
    {
        const std::string path = Path(name);
        std::vector<std::string> args{path};
        if (!damage.empty())
            args.push_back(damage);
        EXPECT_EQ(talvtest::RunPython(MAKE_GSHHS, args), 0) << name << " " << damage;
        return path;
    }
};

}  // namespace

TEST_F(Gshhs, CountsThenLoadsThePolygonsOfTheBox)
{
    const std::string path = Make("gshhs_h.b");
    WvGshhs coast;
    int count = 0;
    ASSERT_EQ(coast.Load(path.c_str(), kNorthWest, kSouthEast, -999, nullptr, &count, 1), 1) << coast.GetLastError();
    EXPECT_EQ(count, 4);  // land, lake, the north-east land, the empty island
    EXPECT_EQ(coast.GetHdrCount(), 0);

    CString text;
    int percent = -1, reports = 0;
    WvProgressMsg progress([&] { ++reports; }, "[Load Coast Line Data]", &text, &percent);
    ASSERT_EQ(coast.Load(path.c_str(), kNorthWest, kSouthEast, -1, &progress, &count, 1), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(reports, 4);
    EXPECT_EQ(percent, 100);
    EXPECT_STREQ(text, "[Load Coast Line Data] 4/4");
    ASSERT_EQ(coast.GetHdrCount(), 4);
    const WvGshhsHdr* land = coast.GetHdrArray()[0];
    EXPECT_EQ(land->id, 0);
    EXPECT_EQ(land->level, 1);
    ASSERT_EQ(land->points.GetSize(), 5);
    EXPECT_DOUBLE_EQ(land->points[1].dLon, 129.25);
    EXPECT_DOUBLE_EQ(land->points[2].dLat, 37.75);
    EXPECT_DOUBLE_EQ(land->west, 126.0);
    EXPECT_DOUBLE_EQ(land->north, 37.75);
    EXPECT_EQ(coast.GetHdrArray()[1]->level, 2);
    EXPECT_EQ(coast.GetHdrArray()[2]->id, 3);
    EXPECT_EQ(coast.GetHdrArray()[3]->points.GetSize(), 0);

    // One level only, appended to what is held.
    ASSERT_EQ(coast.Load(path.c_str(), kNorthWest, kSouthEast, 2, nullptr, &count, 0), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(coast.GetHdrCount(), 5);
}

TEST_F(Gshhs, LongitudesWrapToTheWest)
{
    const std::string path = Make("gshhs_c.b");
    WvGshhs coast;
    int count = 0;
    ASSERT_EQ(coast.Load(path.c_str(), WvGshhsPoint(-20, 70), WvGshhsPoint(20, 0), -1, nullptr, &count, 1), 1);
    ASSERT_EQ(count, 2);  // 350..355 E and the polygon across Greenwich
    EXPECT_DOUBLE_EQ(coast.GetHdrArray()[0]->points[0].dLon, -10.0);
    EXPECT_DOUBLE_EQ(coast.GetHdrArray()[1]->points[0].dLon, -5.0);
}

TEST_F(Gshhs, DamagedFilesFailAndKeepWhatWasLoaded)
{
    WvGshhs coast;
    int count = 0;
    ASSERT_EQ(coast.Load(Make("good.b").c_str(), kNorthWest, kSouthEast, -1, nullptr, &count, 1), 1);
    for (const char* damage : {"short-header", "short-points", "negative-count", "huge-count"}) {
        count = 0;
        EXPECT_EQ(coast.Load(Make(std::string(damage) + ".b", damage).c_str(), kNorthWest, kSouthEast, -1, nullptr,
                             &count, 1),
                  0)
            << damage;
        EXPECT_FALSE(coast.GetLastError().IsEmpty());
        EXPECT_EQ(coast.GetHdrCount(), 4) << damage;
    }
    EXPECT_EQ(coast.Load(Path("missing.b").c_str(), kNorthWest, kSouthEast, -1, nullptr, &count, 1), 0);
}
