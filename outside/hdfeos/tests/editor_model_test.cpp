// The editor's model of a product file: the item tree of a file written by
// h5py, values read block by block, edits and fill values saved into the
// file and checked with h5dump's own binary dump.
#include "WvHdfEos/WvHdfBase.h"
#include "WvHdfEos/WvHdfData.h"

#include "WvDataSet/WvDataSetUtil.h"

#include "DamagedProducts.h"
#include "PathSwitcher.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kChl = "/HDFEOS/GRIDS/Image Data/Data Fields/CHL";

// Gives the tests a folder of their own to work in, fixture files written by a Python script, and
// h5dump as a second reader, so that a save is not judged by the editor's own code alone.
class EditorModel : public talvtest::TempFolderTest {
protected:
    // The script gets the path, the sub-type and, when bigColumns is above 0, the columns and rows
    // of a large field. A failing script is noted by EXPECT_EQ, which does not stop the test, so
    // the path comes back either way.
    std::string Make(const std::string& name, const std::string& subType = "4", int bigColumns = 0, int bigRows = 0)
    {
        const std::string path = Path(name);
        std::vector<std::string> args{path, subType};
        if (bigColumns > 0) {
            args.push_back(std::to_string(bigColumns));
            args.push_back(std::to_string(bigRows));
        }
        std::string out;
        EXPECT_EQ(talvtest::RunPythonText(m_folder, talvtest::ReadText(EDITOR_FIXTURE), args, &out), 0);
        return path;
    }

    // The values of a data set as h5dump writes them, little-endian.
    template <typename T>
    std::vector<T> Dump(const std::string& path, const std::string& dataset)
    {
        // The dump is bare values without a type, so T must match the stored element type, and
        // memcpy gives the right numbers on a little-endian host. Six floats make 24 bytes and so
        // 6 values. Further calls may reuse dump.bin, because the values are copied out before
        // returning.
        const std::string bin = Path("dump.bin");
        int code = -1;
        talvtest::RunProgram({"h5dump", "-d", dataset, "-b", "LE", "-o", bin, path}, &code);
        EXPECT_EQ(code, 0);
        const std::string bytes = talvtest::ReadText(bin);
        std::vector<T> values(bytes.size() / sizeof(T));
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
        return values;
    }
};

// Joins name and rank, as in "CHL:12", so that one comparison checks the names, the ranks and the
// order of the children.
std::vector<std::string> Names(const WvHdfItem* item)
{
    std::vector<std::string> names;
    for (const auto& child : item->GetChildren())
        names.push_back(std::string(child->GetDisplayName().GetString()) + ":" + std::to_string(child->GetRank()));
    return names;
}

}  // namespace

// Makes one file per sub-type and compares the kind read back. Sub-types "7" and "-" both end as
// general, and so does a path with no file.
TEST_F(EditorModel, KindsFollowTheDataSetSubTypes)
{
    // The editor's kind codes are not the data-set sub-types.
    const struct { const char* subType; int kind; } cases[] = {
        {"1", WvHdfBase::kL1B},  {"4", WvHdfBase::kL2A},   {"5", WvHdfBase::kL2B},     {"6", WvHdfBase::kL2C},
        {"8", WvHdfBase::kL2P},  {"10", WvHdfBase::kL2AUX}, {"7", WvHdfBase::kGeneral}, {"-", WvHdfBase::kGeneral}};
    for (const auto& c : cases) {
        const std::string path = Make(std::string("kind_") + c.subType + ".he5", c.subType);
        EXPECT_EQ(WvHdfBase::ReadVEXADataType(path.c_str()), c.kind) << "sub-type " << c.subType;
    }
    const std::string hdf4 = Path("old.hdf");
    // These four bytes are the signature at the start of an HDF4 file. What follows them is no
    // valid content, so the kind has to come from the signature alone.
    talvtest::WriteText(hdf4, std::string("\x0e\x03\x13\x01", 4) + "rest");
    EXPECT_EQ(WvHdfBase::ReadVEXADataType(hdf4.c_str()), WvHdfBase::kHdf4);
    EXPECT_EQ(WvHdfBase::ReadVEXADataType(Path("missing.he5").c_str()), WvHdfBase::kGeneral);
}

// Goes through the tree of a good file, then through two opens that must fail with one report
// each, and last through the property lists of a field and of the file.
TEST_F(EditorModel, OpensTheItemTreeAndReportsFailures)
{
    const std::string path = Make("scene.he5");
    WvHdfL2A model;
    ASSERT_TRUE(model.OnOpenHdf(path.c_str(), 0));
    WvHdfItem* root = model.FindHdfItem(3, WvHdfItem::kRankFile);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string(root->GetDisplayName().GetString()), "scene.he5");
    EXPECT_EQ(Names(root), (std::vector<std::string>{"Image Data:4", "Single:4", "FILE_ATTRIBUTES:11"}));
    const WvHdfItem* grid = root->GetChildren()[0].get();
    EXPECT_EQ(Names(grid), (std::vector<std::string>{"CHL:12", "Mask:12", "Cube:12"}));
    EXPECT_TRUE(grid->GetChildren()[0]->IsEnableOpen());
    EXPECT_FALSE(grid->GetChildren()[2]->IsEnableOpen());  // three dimensions
    // FindGrid counts fields across the grids in tree order: 0 to 2 are CHL, Mask and Cube of the
    // first grid, 3 is the first field of the second, and 5 is past the end.
    EXPECT_EQ(model.FindGrid(1), grid->GetChildren()[1].get());
    EXPECT_EQ(std::string(model.FindGrid(3)->GetDisplayName().GetString()), "One");
    EXPECT_EQ(model.FindGrid(5), nullptr);
    EXPECT_EQ(std::string(model.FindGrid(0)->GetTitle().GetString()), "CHL - scene.he5");

    std::vector<std::string> reported;
    WvHdfEos_Init([&](const CString& text) { reported.emplace_back(text.GetString()); });
    WvHdfGeneral missing;
    EXPECT_FALSE(missing.OnOpenHdf(Path("none.he5").c_str(), 0));
    talvtest::WriteText(Path("text.he5"), "not a product file");
    WvHdfGeneral text;
    EXPECT_FALSE(text.OnOpenHdf(Path("text.he5").c_str(), 0));
    EXPECT_EQ(text.FindHdfItem(3, WvHdfItem::kRankFile), nullptr);
    // The reporter refers to the local vector, so it is taken off before that vector goes away.
    // Nothing between setting and removing it can leave the test early.
    WvHdfEos_Init(nullptr);
    // Two failed opens must give exactly two reports. ASSERT stops the test here if there are
    // none, as the next line reads the first.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NE(reported[0].find("none.he5"), std::string::npos);

    // Attributes of the field and of the file.
    std::vector<WvPropertyParam> properties;
    WvHdfItem* chl = model.FindGrid(0);
    ASSERT_TRUE(chl->ReadData(path.c_str(), 0, CPoint(0, 0), CSize(0, 0)));
    chl->GetProperty(properties);
    std::vector<std::string> lines;
    for (const auto& p : properties) lines.push_back(std::string(p.name.GetString()) + "=" + p.value.GetString());
    // Shape and type come before the attributes, which follow in name order. "Unit" precedes
    // "_FillValue" because capital letters sort before the underscore.
    EXPECT_EQ(lines, (std::vector<std::string>{"Dimension=3 x 2", "Number type=float32", "Unit=mg/m3",
                                               "_FillValue=-999"}));
    ASSERT_TRUE(root->ReadData(path.c_str(), 0, CPoint(0, 0), CSize(0, 0)));
    root->GetProperty(properties);
    // The field's list had four entries, so a size of two also shows that GetProperty replaces the
    // list and does not add to it.
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(std::string(properties[0].name.GetString()) + "=" + properties[0].value.GetString(), "DataSetTypeSub=4");
}

// Edits two fields, saves one of them and looks at the file through h5dump. The same data pointer
// is used before and after the save, which works because WriteData keeps the data object.
TEST_F(EditorModel, EditsAndFillReachTheFileAsH5dumpSeesThem)
{
    const std::string path = Make("scene.he5");
    WvHdfL2A model;
    ASSERT_TRUE(model.OnOpenHdf(path.c_str(), 0));
    WvHdfItem* chl = model.FindGrid(0);
    WvHdfItem* mask = model.FindGrid(1);
    ASSERT_TRUE(chl->ReadData(path.c_str(), 1, CPoint(0, 0), CSize(0, 0)));
    ASSERT_TRUE(mask->ReadData(path.c_str(), 1, CPoint(0, 0), CSize(0, 0)));
    WvHdfData* data = chl->GetData();
    EXPECT_EQ(data->GetDataDim().cx, 3);
    EXPECT_EQ(data->GetDataDim().cy, 2);
    // The column comes first: (2, 0) is the third value of the first row, and (0, 1) the first
    // value of the second.
    EXPECT_EQ(std::string(data->GetData(2, 0).GetString()), "3");
    EXPECT_EQ(std::string(data->GetData(0, 1).GetString()), "4");

    // Values that are no value of the element type change nothing.
    const struct { WvHdfData* data; int column, row; const char* text; int ok; } edits[] = {
        {data, 1, 0, "7.25", 1}, {data, 2, 1, " -0.1 ", 1}, {data, 0, 0, "abc", 0}, {data, 0, 0, "", 0},
        {data, 3, 0, "1", 0},    {data, 0, 2, "1", 0},      {mask->GetData(), 0, 0, "300", 0},
        {mask->GetData(), 1, 0, "-1", 0}, {mask->GetData(), 2, 0, "1.5", 0}, {mask->GetData(), 2, 1, "17", 1}};
    // Mask holds bytes, so 300 and -1 are out of range and 1.5 is no whole number. Column 3 and
    // row 2 lie just past the field of 3 x 2. Blanks around a number are accepted, as " -0.1 "
    // shows.
    for (const auto& e : edits)
        EXPECT_EQ(e.data->SetData(e.column, e.row, e.text), e.ok) << e.text;
    EXPECT_TRUE(data->IsModified());
    EXPECT_EQ(std::string(data->GetData(2, 1).GetString()), "-0.1");

    ASSERT_TRUE(chl->WriteData(path.c_str()));
    EXPECT_FALSE(data->IsModified());
    // The dump runs row by row, so column 1 of row 0 is index 1, and column 2 of row 1 is index 1
    // * 3 + 2 = 5.
    EXPECT_EQ(Dump<float>(path, kChl), (std::vector<float>{1, 7.25f, 3, 4, 5, -0.1f}));
    // The other item's edit is kept for its own save, not written with this one.
    EXPECT_EQ(Dump<uint8_t>(path, "/HDFEOS/GRIDS/Image Data/Data Fields/Mask"),
              (std::vector<uint8_t>{0, 1, 2, 250, 254, 255}));
    EXPECT_EQ(std::string(mask->GetData()->GetData(2, 1).GetString()), "17");
    // Values read after the save come from the saved file.
    EXPECT_EQ(std::string(data->GetData(1, 0).GetString()), "7.25");

    // With nullptr as its first argument SetData sets the whole field, and it refuses text that is
    // no number just as it does for a single value.
    EXPECT_EQ(data->SetData(nullptr, 0, "x"), 0);
    ASSERT_TRUE(data->SetData(nullptr, 0, "-999"));
    EXPECT_EQ(std::string(data->GetData(1, 1).GetString()), "-999");
    // An edit made after the fill must win over it. Column 0 of row 1 is index 3 in the dump
    // below.
    ASSERT_TRUE(data->SetData(0, 1, "2.5"));
    ASSERT_TRUE(chl->WriteData(path.c_str()));
    EXPECT_EQ(Dump<float>(path, kChl), (std::vector<float>{-999, -999, -999, 2.5f, -999, -999}));
}

// Uses the count of bytes read to show that opening a large field reads no values, and that a
// value brings in just the block it lies in.
TEST_F(EditorModel, ReadsOnlyTheBlocksAskedFor)
{
    const std::string path = Make("big.he5", "4", 1000, 700);
    WvHdfL2A model;
    ASSERT_TRUE(model.OnOpenHdf(path.c_str(), 0));
    WvHdfItem* big = model.FindGrid(3);
    ASSERT_TRUE(big->ReadData(path.c_str(), 1, CPoint(0, 0), CSize(0, 0)));
    WvHdfData* data = big->GetData();
    EXPECT_EQ(data->BytesRead(), 0u);
    const size_t block = WvHdfData::kBlockColumns * WvHdfData::kBlockRows * sizeof(float);
    // The fixture's values are row * 10000 + column, so row 699 and column 999 give 6990999.
    // Floats hold whole numbers exactly up to 16777216, so the text has no rounding in it.
    EXPECT_EQ(std::string(data->GetData(999, 699).GetString()), "6990999");
    // Lies in the same block as the value before, so the byte count below must still be that of
    // one block.
    EXPECT_EQ(std::string(data->GetData(998, 650).GetString()), "6500998");
    // The last block of a row of blocks is narrower: 1000 = 3 x 256 + 232.
    EXPECT_EQ(data->BytesRead(), 232u * (700 - 640) * sizeof(float));
    // Column 10 of row 20 is in the first block, which has its full size. Its bytes are added to
    // those of the narrow block.
    EXPECT_EQ(std::string(data->GetData(10, 20).GetString()), "200010");
    EXPECT_EQ(data->BytesRead(), 232u * 60 * sizeof(float) + block);
    // Whole rows come through the blocks, edits included.
    ASSERT_TRUE(data->SetData(500, 300, "-1"));
    std::vector<float> row(1000);
    // The row runs through four blocks, 256 + 256 + 256 + 232 columns. Columns 0 and 999 check
    // both ends, and column 500 an edit that is not yet in the file.
    ASSERT_TRUE(data->CopyRows(300, 1, row.data()));
    EXPECT_EQ(row[0], 3000000.0f);
    EXPECT_EQ(row[500], -1.0f);
    EXPECT_EQ(row[999], 3000999.0f);
    // Rows run from 0 to 699, so 700 is the first one outside.
    EXPECT_FALSE(data->CopyRows(700, 1, row.data()));
}

namespace {

// Member names and record values of a compound data set as h5dump prints
// them, text without its NUL padding.
struct DumpedTable {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> records;
};

// Reads h5dump's text line by line in two phases. Up to "DATA {" it collects the member names of
// the type. After that a line such as "(1): {" starts a record, and the following lines hold one
// value each until a line begins with a closing brace.
DumpedTable DumpCompound(const std::string& path, const std::string& dataset)
{
    int code = -1;
    const std::string text = talvtest::RunProgram({"h5dump", "-d", dataset, path}, &code);
    EXPECT_EQ(code, 0);
    DumpedTable table;
    std::istringstream in(text);
    std::string line;
    bool inData = false;
    while (std::getline(in, line)) {
        // Indentation is cut so that the tests below can go by the first character. A line of
        // blanks alone becomes empty and is passed over.
        const auto first = line.find_first_not_of(' ');
        std::string s = first == std::string::npos ? "" : line.substr(first);
        if (s == "DATA {") {
            inData = true;
        } else if (!inData) {
            // Takes a quoted name followed by a semicolon at the line's end. Searching the whole
            // line also finds the name of a text member, which h5dump prints after the closing
            // brace of its type.
            const std::regex member(R"re("([^"]*)";$)re");
            std::smatch m;
            if (std::regex_search(s, m, member)) table.names.push_back(m[1]);
        } else if (s.size() > 1 && s[0] == '(' && s.back() == '{') {
            table.records.emplace_back();
        } else if (!s.empty() && s[0] != '}' && !table.records.empty()) {
            // The comma goes first, or the closing quote would not be the last character. Each
            // padding NUL is printed as the four characters \000, so "south\000\000\000", ends as
            // south.
            if (s.back() == ',') s.pop_back();
            if (s.size() >= 2 && s.front() == '"') s = s.substr(1, s.size() - 2);
            for (auto nul = s.find("\\000"); nul != std::string::npos; nul = s.find("\\000")) s.erase(nul, 4);
            table.records.back().push_back(s);
        }
    }
    return table;
}

std::string MakeCompound(const talvtest::TempFolder& folder, const std::string& path)
{
    EXPECT_EQ(talvtest::RunPythonText(folder, talvtest::ReadText(COMPOUND_FIXTURE), {path}, nullptr), 0);
    return path;
}

constexpr const char* kStations = "/HDFEOS/GRIDS/Table/Data Fields/Stations";

// A pipe and a product put at the path by turns while the editor opens it:
// each open reads the product or refuses the pipe at once, never waiting
// for a writer the pipe will never have. The opens run in a child killed
// after 20 s.
TEST_F(EditorModel, APipeSwappedInNeverHangsTheOpen)
{
    // Without the product there would be nothing to link to the path, so the test stops here.
    ASSERT_FALSE(damaged::Make(Path("made"), MAKE_SYNTHETIC_L1B).empty());
    const std::string product = Path("made/scene/TRUTH_L2A_GA_20071018030000.he5");
    const std::string path = Path("ARDE_VEXA_L2A_GA_20071018030000.he5");
    // A hard link shares the finished file, so the product is whole as soon as its name is there.
    switcher::PathSwitcher swaps(path, {{switcher::Turn::kHardLink, product}, {switcher::Turn::kPipe, {}}});
    const pid_t child = talvtest::ForkChild([&] {
        for (int run = 0; run < 20; ++run) {
            // Made anew in each run, so a message from an earlier run cannot pass for this one's.
            std::string reported;
            WvHdfEos_Init([&](const CString& text) { reported = text.GetString(); });
            // The check gets the open descriptor beside the path, since the path may already lead
            // to the other file by then.
            WvHdfEos_SetFileCheck([](const CString& checked, int descriptor) {
                return WvDataSetUtil::CheckOpenedProductFile(checked, descriptor);
            });
            WvHdfBase model(WvHdfBase::kL2A);
            // An open may fail only with this exact message, which is the refusal of the pipe. Any
            // other failure is printed and ends the child with a bad result.
            if (!model.OnOpenHdf(path.c_str(), 0) &&
                reported != "Cannot open the HDF-EOS5 file " + path + ": it is not a regular file") {
                std::fprintf(stderr, "run %d: %s\n", run, reported.c_str());
                return false;
            }
        }
        return true;
    });
    const int status = talvtest::WaitChildEnd(child);
    // The child must have ended by itself with code 0. One killed by a signal at the time limit
    // does not pass WIFEXITED, and -1 means that no end was seen.
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // If the swapping had stopped early, the later opens would have met the same file again and
    // again and shown nothing.
    EXPECT_TRUE(swaps.Stop()) << "the switch stopped early";
}

}  // namespace

// Takes h5dump's text as the expected names and values of a table, then edits cells, saves, and
// compares the file's records again.
TEST_F(EditorModel, CompoundTablesShowTheirFieldsAsH5dumpPrintsThem)
{
    const std::string path = MakeCompound(m_folder, Path("table.he5"));
    WvHdfL2A model;
    ASSERT_TRUE(model.OnOpenHdf(path.c_str(), 0));
    WvHdfItem* stations = model.FindGrid(0);
    ASSERT_TRUE(stations->IsEnableOpen());
    ASSERT_TRUE(stations->ReadData(path.c_str(), 1, CPoint(0, 0), CSize(0, 0)));
    WvHdfData* data = stations->GetData();
    EXPECT_EQ(data->GetKind(), WvHdfData::kCompound);

    const DumpedTable dumped = DumpCompound(path, kStations);
    // These counts are asserted because the loops below index names and records by them.
    ASSERT_EQ(dumped.names.size(), 4u);
    ASSERT_EQ(dumped.records.size(), 3u);
    ASSERT_EQ(data->GetDataDim(), CSize(4, 3));
    ASSERT_EQ(data->GetFieldCount(), 4);
    for (int field = 0; field < 4; ++field)
        EXPECT_EQ(std::string(data->GetFieldName(field).GetString()), dumped.names[static_cast<size_t>(field)]);
    EXPECT_TRUE(data->GetFieldName(4).IsEmpty());
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(std::string(data->GetData(column, row).GetString()),
                      dumped.records[static_cast<size_t>(row)][static_cast<size_t>(column)])
                << "record " << row << " field " << column;
    // A record is one element: fields packed, no padding.
    EXPECT_EQ(data->GetDataLen(), 3u);
    // The sizes 4, 4, 8 and 8 put the fields at offsets 0, 4, 8 and 16 of a 24-byte record.
    EXPECT_EQ(data->GetElementSize(), 4 + 4 + 8 + 8);

    // Each field takes values of its own type; text must fit its field.
    const struct { int column, row; const char* text; int ok; } edits[] = {
        {1, 1, "7.5", 1},        {2, 0, "east", 1}, {2, 2, "12345678", 1}, {2, 1, "123456789", 0},
        {0, 0, "1.5", 0},        {0, 2, "-40", 1},  {4, 0, "1", 0},        {0, 3, "1", 0}};
    // Field 2 holds 8 bytes of text, so "12345678" just fits and "123456789" does not. Field 0
    // takes whole numbers and refuses "1.5". Column 4 and row 3 are the first ones outside.
    for (const auto& e : edits)
        EXPECT_EQ(data->SetData(e.column, e.row, e.text), e.ok) << e.text;
    // A record has no single value to fill with.
    EXPECT_EQ(data->SetData(nullptr, 0, "0"), 0);
    ASSERT_TRUE(stations->WriteData(path.c_str()));
    const DumpedTable saved = DumpCompound(path, kStations);
    ASSERT_EQ(saved.records.size(), 3u);
    EXPECT_EQ(saved.records[0], (std::vector<std::string>{"1", "12.5", "east", "100.25"}));
    EXPECT_EQ(saved.records[1], (std::vector<std::string>{"2", "7.5", "south", "2000"}));
    // The text fills its field to the last byte, with no NUL after it, and still has to come back
    // whole.
    EXPECT_EQ(saved.records[2], (std::vector<std::string>{"-40", "0.125", "12345678", "-1.5"}));

    // Whole records as raw bytes, in field order.
    std::vector<uint8_t> record(data->GetRowBytes());
    // Record 1 is the second one, whose id 2 and last value 2000 are also in the saved text above.
    ASSERT_TRUE(data->CopyRows(1, 1, record.data()));
    int32_t id = 0;
    double depth = 0;
    std::memcpy(&id, record.data(), 4);
    // The last field starts at 4 + 4 + 8 = 16. Copying avoids reading a double through a byte
    // pointer that may not be aligned for it.
    std::memcpy(&depth, record.data() + 16, 8);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(depth, 2000.0);

    std::vector<WvPropertyParam> properties;
    ASSERT_TRUE(stations->ReadData(path.c_str(), 0, CPoint(0, 0), CSize(0, 0)));
    stations->GetProperty(properties);
    ASSERT_GE(properties.size(), 2u);
    // A table has a single dimension, so the text is the number of records alone and not "4 x 3".
    EXPECT_EQ(std::string(properties[0].value.GetString()), "3");
    EXPECT_EQ(std::string(properties[1].value.GetString()), "compound");
}

// The second table's type has no description. The item still opens with its size, but its cells
// and field names are empty, and edits and row copies return 0.
TEST_F(EditorModel, CompoundWithoutADescriptionShowsNothingAndTakesNothing)
{
    const std::string path = MakeCompound(m_folder, Path("table.he5"));
    WvHdfL2A model;
    ASSERT_TRUE(model.OnOpenHdf(path.c_str(), 0));
    WvHdfItem* nested = model.FindGrid(1);
    ASSERT_TRUE(nested->ReadData(path.c_str(), 1, CPoint(0, 0), CSize(0, 0)));
    WvHdfData* data = nested->GetData();
    EXPECT_EQ(data->GetKind(), WvHdfData::kCompound);
    EXPECT_EQ(data->GetCompound(), nullptr);
    EXPECT_EQ(data->GetFieldCount(), 0);
    // The size is known without a description, because ReadData takes it from the type's member
    // count and the extent of the data set.
    EXPECT_EQ(data->GetDataDim(), CSize(2, 2));
    EXPECT_TRUE(data->GetData(0, 0).IsEmpty());
    EXPECT_TRUE(data->GetFieldName(0).IsEmpty());
    EXPECT_EQ(data->SetData(0, 0, "9"), 0);
    std::vector<uint8_t> record(16);
    EXPECT_EQ(data->CopyRows(0, 1, record.data()), 0);
    // Opening the file and every item still succeeds.
    EXPECT_TRUE(model.ReadEveryItem());
}

TEST_F(EditorModel, AFileWhoseTextHeapWouldStallIsRefused)
{
    // A free block of length zero first in each heap collection of variable-
    // length texts: libhdf5's walk over it never ends (h5dump hangs on it).
    const std::string path = Path("stalling.he5");
    const char* script = "import sys, h5py\n"
                         "with h5py.File(sys.argv[2], 'w') as f:\n"
                         "    f.attrs['Title'] = 'a variable-length text'\n"
                         "    f.create_dataset('Values', data=[1.0, 2.0]).attrs['Unit'] = 'mg/m3'\n";
    ASSERT_EQ(talvtest::RunPythonText(m_folder, script, {path}, nullptr), 0);
    std::string bytes = talvtest::ReadText(path);
    size_t collections = 0;
    for (size_t at = bytes.find("GCOL"); at != std::string::npos; at = bytes.find("GCOL", at + 1), ++collections) {
        // A collection's own header takes 16 bytes, and its first object's header follows. That
        // object's index is at 16, where 0 marks free space, and its length of 8 bytes is at 24.
        std::memset(bytes.data() + at + 16, 0, 2);
        std::memset(bytes.data() + at + 24, 0, 8);
    }
    // Makes sure that the file had a heap to damage, or the missing report below would point to
    // the wrong cause.
    ASSERT_GT(collections, 0u);
    talvtest::WriteText(path, bytes);
    const pid_t child = talvtest::ForkChild([&] {
        // The default action of the alarm signal ends the process, so an endless walk fails the
        // test and does not hang it.
        alarm(30);
        std::string reported;
        WvHdfEos_Init([&](const CString& text) { reported = text.GetString(); });
        WvHdfL2A model;
        // The damage may be reported at the open or while the items are read, so the items are
        // read when the open succeeds.
        if (model.OnOpenHdf(path.c_str(), 0))
            model.ReadEveryItem();
        return reported.find("Damaged variable-length data") != std::string::npos;
    });
    EXPECT_EQ(talvtest::WaitChild(child), 0);
}

// A damaged file renamed over the path right after the check passed the
// file there (as a download or export replaces a file), before the editor
// opens it: the editor reads only the file that passed, held since before
// the check, so the newcomer is never parsed in this process. The open
// runs in a child, so that a crash ends only it.
TEST_F(EditorModel, AFileRenamedOverTheCheckedOneIsNeverRead)
{
    const std::vector<damaged::Product> files = damaged::Make(Path("made"), MAKE_SYNTHETIC_L1B);
    ASSERT_FALSE(files.empty());
    const std::string path = Path("ARDE_VEXA_L2A_GA_20071018030000.he5");
    const std::string incoming = Path("incoming.he5");
    // Both files lie in the same folder, so the later rename stays within one file system and
    // replaces the product in a single step.
    std::filesystem::copy_file(Path("made/scene/TRUTH_L2A_GA_20071018030000.he5"), path);
    std::filesystem::copy_file(files[0].path, incoming);
    const pid_t child = talvtest::ForkChild([&] {
        alarm(60);
        std::string reported;
        WvHdfEos_Init([&](const CString& text) { reported = text.GetString(); });
        // Stays false while the kind is being read, so that a check made then cannot use up the
        // swap meant for OnOpenHdf.
        bool armed = false;
        WvHdfEos_SetFileCheck([&](const CString& checked, int descriptor) {
            const CString refusal = WvDataSetUtil::CheckOpenedProductFile(checked, descriptor);
            // The refusal has been worked out on the good file by now, so the swap falls between
            // check and read. Exchange clears the flag, so a further check does not try to rename
            // a file that has already gone.
            if (std::exchange(armed, false) && std::rename(incoming.c_str(), path.c_str()) != 0)
                return CString("the swap did not happen");
            return refusal;
        });
        WvHdfBase model(WvHdfBase::ReadVEXADataType(path.c_str()));
        if (model.GetKind() != WvHdfBase::kL2A)
            return false;
        armed = true;  // the swap comes at the open that reads the tree
        // The incoming file being gone proves that the swap took place during this open. Without
        // that test, an open that ran no check would pass as well.
        return model.OnOpenHdf(path.c_str(), 0) && !std::filesystem::exists(incoming) && reported.empty();
    });
    EXPECT_EQ(talvtest::WaitChild(child), 0);
}
