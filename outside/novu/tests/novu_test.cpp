// The reader over small HDF4, HDF5 and netCDF files written by Python's own
// libraries (pyhdf, h5py) and ncgen, whose values are planted by formula.
#include <NOVU/NOVUDataSet.h>

#include <TalvTest/HeldLibcLock.h>
#include <TalvTest/TestSupport.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace {

using talvtest::TempFolder;

constexpr long H = 3, W = 4, L = 2;
double Layer(long y, long x) { return y == 0 && x == 0 ? -999.0 : 10.0 * y + x + 0.5; }
double Stack(long l, long y, long x) { return 100.0 * l + 10.0 * y + x; }

class NovuFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<TempFolder>("talv-novu-");
        ASSERT_EQ(talvtest::RunPython(MAKE_NOVU_FILES, {s_folder->Path()}), 0);
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    static std::string File(const char* name) { return s_folder->File(name); }

    static NOVUDataParm* Find(NOVUDataSet& set, std::initializer_list<const char*> path)
    {
        NOVUDataParm* node = nullptr;
        for (const char* name : path) {
            NOVUDataParm* found = nullptr;
            const int count = node ? node->GetChildCount() : set.GetCount();
            for (int i = 0; i < count && !found; ++i) {
                NOVUDataParm* child = node ? node->GetChild(i) : set.GetMeta(i);
                if (child->m_strName == name)
                    found = child;
            }
            if (!found)
                return nullptr;
            node = found;
        }
        return node;
    }

    static std::map<std::string, std::string> Properties(NOVUDataSet& set, NOVUDataParm* node)
    {
        CArray<CString, const CString&> names, values;
        EXPECT_TRUE(set.ReadProperties(node, names, values));
        std::map<std::string, std::string> out;
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            out[names[i].GetString()] = values[i].GetString();
        return out;
    }

    static inline std::unique_ptr<TempFolder> s_folder;
};

struct Layout {
    const char* file;
    std::initializer_list<const char*> layer;
    std::initializer_list<const char*> stack;
    std::initializer_list<const char*> group;
};

const Layout kLayouts[] = {
    {"sample.h5", {"geophysical", "chlor_a"}, {"geophysical", "stack"}, {"geophysical"}},
    {"sample.nc", {"sst"}, {"stack"}, {"meta"}},
    {"sample.hdf", {"scientific_datasets", "chl"}, {"scientific_datasets", "cube"}, {"scientific_datasets"}},
};

TEST_F(NovuFiles, EveryFormatGivesGroupsLayersAndTheirValues)
{
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.file);
        NOVUDataSet set;
        ASSERT_NE(set.ReadFile(File(layout.file).c_str()), 0);

        NOVUDataParm* group = Find(set, layout.group);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->m_nKind, NOVUDataParm::KindGroup);
        long rank = 0, layers = 0, height = 0, width = 0;
        double min = 0, max = 0;
        int precision = -1;
        EXPECT_EQ(set.ReadData(group, rank, layers, height, width, min, max, precision), nullptr);

        NOVUDataParm* layer = Find(set, layout.layer);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->m_nKind, NOVUDataParm::KindData);
        EXPECT_EQ(layer->m_nDims, 2);
        std::unique_ptr<double[]> values(set.ReadData(layer, rank, layers, height, width, min, max, precision));
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(rank, 2);
        EXPECT_EQ(layers, 1);
        EXPECT_EQ(height, H);
        EXPECT_EQ(width, W);
        for (long y = 0; y < H; ++y)
            for (long x = 0; x < W; ++x)
                EXPECT_EQ(values[x + W * y], Layer(y, x)) << x << "," << y;
        EXPECT_EQ(min, 1.5) << "the fill value is no value";
        EXPECT_EQ(max, 23.5);
        EXPECT_EQ(precision, 4);

        NOVUDataParm* stack = Find(set, layout.stack);
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->m_nDims, 3);
        values.reset(set.ReadData(stack, rank, layers, height, width, min, max, precision));
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(rank, 3);
        EXPECT_EQ(layers, L);
        for (long l = 0; l < L; ++l)
            for (long y = 0; y < H; ++y)
                for (long x = 0; x < W; ++x)
                    EXPECT_EQ(values[x + W * (y + l * H)], Stack(l, y, x));
        EXPECT_EQ(min, 0.0);
        EXPECT_EQ(max, Stack(L - 1, H - 1, W - 1));
        EXPECT_EQ(precision, 0);
    }
}

// Files are probed and read in forked children, which have only the forking
// thread: none may wait for a lock of the C library that another thread of
// the process held at the fork.
TEST_F(NovuFiles, ChildrenFinishWhileAnotherThreadHoldsALockOfTheCLibrary)
{
    for (const auto lock : {talvtest::HeldLibcLock::kExitWork, talvtest::HeldLibcLock::kTimeZone}) {
        const talvtest::HeldLibcLock held(lock);
        for (const Layout& layout : kLayouts) {
            SCOPED_TRACE(layout.file);
            NOVUDataSet set;
            ASSERT_NE(set.ReadFile(File(layout.file).c_str()), 0);
            long rank = 0, layers = 0, height = 0, width = 0;
            double min = 0, max = 0;
            int precision = -1;
            const std::unique_ptr<double[]> values(
                set.ReadData(Find(set, layout.stack), rank, layers, height, width, min, max, precision));
            ASSERT_NE(values, nullptr);
            EXPECT_EQ(values[1], Stack(0, 0, 1));
        }
    }
}

TEST_F(NovuFiles, PropertiesAreShapeTypeAndAttributes)
{
    NOVUDataSet h5;
    ASSERT_TRUE(h5.ReadFile(File("sample.h5").c_str()));
    auto group = Properties(h5, Find(h5, {"geophysical"}));
    EXPECT_EQ(group["units"], "mg m-3");
    EXPECT_EQ(group["version"], "2");
    auto layer = Properties(h5, Find(h5, {"geophysical", "chlor_a"}));
    EXPECT_EQ(layer["Rank"], "2");
    EXPECT_EQ(layer["Dimensions"], "3 x 4");
    EXPECT_EQ(layer["Data type"], "Float32");
    EXPECT_EQ(layer["long_name"], "Chlorophyll");
    EXPECT_EQ(layer["Fill value"], "-999");

    NOVUDataSet nc;
    ASSERT_TRUE(nc.ReadFile(File("sample.nc").c_str()));
    auto meta = Properties(nc, Find(nc, {"meta"}));
    EXPECT_EQ(meta["platform"], "NOAA-19");
    EXPECT_EQ(meta["orbit"], "1234");
    EXPECT_EQ(Properties(nc, Find(nc, {"sst"}))["Unit"], "degC");

    CString text;
    ASSERT_TRUE(nc.ReadAttribute(Find(nc, {"meta"}), text));
    EXPECT_NE(text.Find("platform = NOAA-19"), -1) << text.GetString();
}

TEST_F(NovuFiles, ArraysThatAreNoLayerAreOtherItems)
{
    NOVUDataSet set;
    ASSERT_TRUE(set.ReadFile(File("sample.h5").c_str()));
    NOVUDataParm* fourD = Find(set, {"four_d"});
    ASSERT_NE(fourD, nullptr);
    EXPECT_EQ(fourD->m_nKind, NOVUDataParm::KindOther);
    long rank = 0, layers = 0, height = 0, width = 0;
    double min = 0, max = 0;
    int precision = 0;
    EXPECT_EQ(set.ReadData(fourD, rank, layers, height, width, min, max, precision), nullptr);
    EXPECT_EQ(set.GetMeta(set.GetCount()), nullptr);
    EXPECT_EQ(set.GetMeta(-1), nullptr);
    EXPECT_EQ(fourD->GetChild(0), nullptr);
}

TEST_F(NovuFiles, UnreadableFilesAreRefused)
{
    TempFolder folder;
    talvtest::WriteText(folder.File("text.hdf"), "not a data file\n");
    for (const std::string& path : {folder.File("text.hdf"), folder.File("missing.nc")}) {
        NOVUDataSet set;
        EXPECT_EQ(set.ReadFile(path.c_str()), 0) << path;
        EXPECT_EQ(set.GetCount(), 0);
    }
}

// Files that crash or exhaust the HDF4 and netCDF libraries are refused, and
// this process lives on.
TEST_F(NovuFiles, DamagedFilesAreRefusedWithoutHarm)
{
    for (const char* name : {"segv-VPgetinfo.hdf", "segv-VSPgetinfo.hdf", "nc-27s-1.8GB.nc"}) {
        NOVUDataSet set;
        const std::string path = std::string(DAMAGED_DIR) + "/" + name;
        if (set.ReadFile(path.c_str()) == 0)
            continue;
        // Opened: every layer is then read in the child as well.
        for (int i = 0; i < set.GetCount(); ++i)
            for (int k = 0; set.GetMeta(i) && k < set.GetMeta(i)->GetChildCount(); ++k) {
                long rank, layers, height, width;
                double min, max;
                int precision;
                std::unique_ptr<double[]> values(
                    set.ReadData(set.GetMeta(i)->GetChild(k), rank, layers, height, width, min, max, precision));
            }
    }
    SUCCEED();
}

// The top-level node names of path as the reader lists them, one a line.
std::string TopNodes(const std::string& path)
{
    NOVUDataSet set;
    if (!set.ReadFile(path.c_str()))
        return "refused: " + std::string(set.GetLastError().GetString()) + "\n";
    std::string names;
    for (int i = 0; i < set.GetCount(); ++i)
        names += std::string(set.GetMeta(i)->m_strName.GetString()) + "\n";
    return names;
}

// Another file (here netCDF-4, HDF5 of another layout) renamed over the
// path after the reader judged the file there, in its child, and before it
// opens it here: the file judged is the file read, never the newcomer.
TEST_F(NovuFiles, AFileRenamedOverTheJudgedOneIsNeverRead)
{
    TempFolder folder;
    const std::string path = folder.File("sample.h5");
    const std::string incoming = folder.File("incoming.nc");
    std::filesystem::copy_file(File("sample.h5"), path);
    std::filesystem::copy_file(File("sample.nc"), incoming);
    const std::string judged = TopNodes(path);
    ASSERT_NE(judged, TopNodes(incoming));
    int code = -2;
    const std::string said = talvtest::RunProgram(
        {"env", std::string("LD_PRELOAD=") + SWAP_ON_OPEN, "TALV_SWAP_FROM=" + incoming, "TALV_SWAP_TO=" + path, NOVU_OPEN_CHILD, path},
        &code);
    EXPECT_FALSE(std::filesystem::exists(incoming)) << "the swap did not happen";
    EXPECT_EQ(code, 0) << said;  // -1: ended by a signal
    EXPECT_EQ(said, judged);
}

// A pipe or a folder named like a data file is refused before anything
// could wait on it.
TEST_F(NovuFiles, WhatIsNoRegularFileIsRefusedAtOnce)
{
    TempFolder folder;
    ASSERT_EQ(mkfifo(folder.File("pipe.nc").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.File("folder.h5"));
    EXPECT_EQ(TopNodes(folder.File("pipe.nc")), "refused: it is not a regular file\n");
    EXPECT_EQ(TopNodes(folder.File("folder.h5")), "refused: it is a folder\n");
}

TEST_F(NovuFiles, TheOpenSequenceIsTheViewersOwn)
{
    NOVUDataSet set;
    set.SetFileOpenSequence(7);
    EXPECT_EQ(set.GetFileOpenSequence(), 7);
}

}  // namespace
