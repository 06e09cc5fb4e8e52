// The LRIT step on a real level-2 file: images coloured from the window
// without shift, LRIT files whose headers Python's struct decodes, and every
// failed entry or LRIT file reported and failing the run.
#include "WvProc/WvLRITFileWriter.h"
#include "WvProc/WvProcLRIT.h"

#include "Level2Files.h"
#include "ScriptOutput.h"
#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvParm/WvDataParmLRIT.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The width is not a multiple of 4 on purpose: 41 columns are padded to 44, so a run over the
// whole image exercises the padding too.
constexpr int kWidth = 41;
constexpr int kHeight = 30;
constexpr float kFill = -999.0f;
// Magenta cannot equal any grey, so a pixel in the fill colour is never mistaken for a value, not
// even for 0, which the grey table paints black.
constexpr QRgb kFillColour = qRgb(255, 0, 255);
const char* const kL2A = "ARDE_VEXA_L2A_GA_20110401031640.he5";

// Whole numbers 1..250, so that a grey table 0..255 paints value v as grey v.
float Chl(int x, int y)
{
    // Of the two fill pixels, (10, 5) lies inside the shifted window of the painting test, at
    // window pixel (7, 3), while (0, 0) lies outside it.
    if ((x == 0 && y == 0) || (x == 10 && y == 5))
        return kFill;
    // The pattern changes along both axes, so a shifted or transposed image gives wrong greys.
    // Pixel (3, 2) gives 1 + (15 + 6) % 250 = 22.
    return static_cast<float>(1 + (x * 5 + y * 3) % 250);
}

// A byte product: 0..2, its fill 255 here and there.
uint8_t Mask(int x, int y)
{
    return (x + y) % 17 == 0 ? 255 : static_cast<uint8_t>((x * y) % 3);
}

// One line of the LRIT parameter list. WriteList copies the fields one by one into a WvParmLRIT.
struct Entry {
    int fileType;
    int id;
    const char* name;
    int utcDelta;
    int sequence;
};

// Returns an empty string on success and a message otherwise, so that callers compare with "" and
// see the reason in the failure text. When the reader fails, fields keeps its old content.
std::string LritFile(const std::string& script, const std::string& lrit, const std::string& image,
                     std::map<std::string, std::string>& fields)
{
    const std::string out = lrit + ".fields";
    if (talvtest::RunPython(script, {out, lrit, image}) != 0)
        return "the reader failed on " + lrit;
    fields = ReadKeyValues(out);
    // The reader's output sits beside the LRIT file, so it is removed to keep it out of later
    // listings of that folder.
    fs::remove(out);
    return {};
}

// Each test gets a fresh folder with a level-2 file, a colour table and empty output folders. A
// test then calls WriteList for the entries, Run for the step, and checks the files and notices.
class LritStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_images);
        fs::create_directories(m_lrit);
        fs::create_directories(m_colours);
        const std::string file = m_folder.File(kL2A);
        // Product 21 is left out, which is what the missing product case of the failure test
        // relies on.
        ASSERT_EQ(CreateLevel2File(file, 4, {17, 18, 20, 26}, kWidth, kHeight), "");
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(file.c_str(), 4));
        // Values are appended row by row with x running fastest, the order in which the products
        // are written.
        std::vector<float> chl, other;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                chl.push_back(Chl(x, y));
                other.push_back(0.01f * static_cast<float>(x + y));
            }
        ASSERT_TRUE(set.WriteProduct(18, nullptr, nullptr, chl.data()));
        ASSERT_TRUE(set.WriteProduct(17, nullptr, nullptr, other.data()));
        ASSERT_TRUE(set.WriteProduct(20, nullptr, nullptr, other.data()));
        // Product 26 is handed over as bytes, one per pixel, unlike the float products above.
        std::vector<uint8_t> mask;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                mask.push_back(Mask(x, y));
        ASSERT_TRUE(set.WriteProduct(26, nullptr, nullptr, mask.data()));
        // The writing object closes the file before m_l2a opens the same path, so the step reads
        // finished data.
        ASSERT_TRUE(set.CloseFile());
        ASSERT_TRUE(m_l2a.OpenDataSet(file.c_str(), 4));

        // Chlorophyll and the mask in grey over 0..255 with a fill colour of their own.
        const std::string colours = m_colours + "/TALV_color.ini";
        WvDataParmColorTable set2(colours.c_str(), 1);
        DWORD grey[256];
        for (DWORD i = 0; i < 256; ++i)
            grey[i] = RGB(i, i, i);
        // Only these two products have their pixels checked, so only they need a table with known
        // colours.
        for (const int id : {18, 26}) {
            WvParmColorTable* table = set2.GetProductTable(m_l2a.GetProductName(id));
            ASSERT_NE(table, nullptr);
            // With 256 colours over 0 to 255 the index equals the value: 22 is painted as grey 22.
            // The mask's own fill, 255, would come out white by this scale, so the fill colour
            // expected for it shows that fill is recognised before scaling.
            table->Init(m_l2a.GetProductName(id), 0, 0, 0.0f, 255.0f, kFill, RGB(255, 0, 255), grey);
        }
        ASSERT_TRUE(set2.Export(colours.c_str()));
    }

    // Replaces the whole parameter file. An ASSERT here leaves only this helper, not the calling
    // test, although the failure is still recorded.
    void WriteList(const std::vector<Entry>& entries, CSize size)
    {
        WvDataParmLRIT parm(m_parameters.c_str(), 1);
        // The failure test writes its list several times to one path; without clearing, entries of
        // an earlier case could stay in the list.
        parm.ClearList();
        for (const Entry& e : entries) {
            WvParmLRIT entry;
            entry.m_nFileType = e.fileType;
            entry.m_nDataType = e.id;
            entry.m_strImageName = e.name;
            entry.m_nUTCDelta = e.utcDelta;
            entry.m_nSequentialNumber = e.sequence;
            parm.AddParameter(entry);
        }
        // The tests pass the window size with the width rounded up to a multiple of 4, 41 to 44
        // and 37 to 40, so that pixels map one to one.
        parm.SetResize(size);
        parm.SetImageFormat("PNG");
        ASSERT_TRUE(parm.WriteParameters());
    }

    // The window begins at start and edge holds its width and height, not its far corner. The
    // result is 1 when every entry succeeded and 0 when one failed. An empty lritFolder stands for
    // m_lrit.
    int Run(RecordingOwner& owner, int start[2], int edge[2], const std::string& lritFolder = {})
    {
        WvProcLRIT step(&owner, nullptr);
        step.Create(8, edge[0], edge[1], m_parameters.c_str(), &m_l2a, m_images.c_str(),
                    (lritFolder.empty() ? m_lrit : lritFolder).c_str(), m_colours.c_str(), start, edge);
        return step.GenerateL2();
    }

    static std::vector<std::string> Files(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before tests compare
        // them with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Picks the messages of one kind in the order they were posted: kind 1 holds the errors, kind
    // 2 the progress lines.
    static std::vector<std::string> Texts(const RecordingOwner& owner, WPARAM kind)
    {
        std::vector<std::string> texts;
        for (const Notice& n : owner.Notices())
            if (n.wParam == kind)
                texts.push_back(n.message);
        return texts;
    }

    // Must stay the first member: the paths below are built from it. Members are destroyed in
    // reverse order, so m_l2a goes before the folder does.
    talvtest::TempFolder m_folder;
    std::string m_images = m_folder.File("images");
    std::string m_lrit = m_folder.File("lrit");
    std::string m_colours = m_folder.File("colours");
    std::string m_parameters = m_folder.File("L2ParameterLRIT.ini");
    WvDataSetL2 m_l2a{3, ""};
};

TEST_F(LritStep, FiveEntriesGiveFiveImagesAndThreeLritFilesThatStructDecodes)
{
    // The first entry's delta of 9 moves its time from 03:16 to 12:16, in the image name as well
    // as in the LRIT file. The last two entries give images but no LRIT file.
    WriteList({{4, 18, "CHL", 9, 0}, {5, 20, "TSS", 0, 1}, {6, 17, "CDOM", 0, 2}, {7, 18, "CHL2", 0, 3},
               {4, 20, "TSS2", 0, 4}},
              CSize(44, 30));
    int start[2] = {0, 0}, edge[2] = {kWidth, kHeight};
    RecordingOwner owner;
    ASSERT_EQ(Run(owner, start, edge), 1) << ::testing::PrintToString(owner.Notices());
    EXPECT_EQ(Texts(owner, 1), std::vector<std::string>{});
    EXPECT_EQ(Texts(owner, 2), (std::vector<std::string>{
                                   "[LRIT]: [Process Time]=2011-04-01 03:16:40",
                                   "[LRIT]: Generating LRIT 1/5 Image",
                                   "[LRIT]: Generating LRIT 2/5 Image",
                                   "[LRIT]: Generating LRIT 3/5 Image",
                                   "[LRIT]: Generating LRIT 4/5 Image",
                                   "[LRIT]: Generating LRIT 4/5 Image",
                               }));
    EXPECT_EQ(Files(m_images), (std::vector<std::string>{
                                   "VEXA_20110401_0316_LRIT_CDOM.png", "VEXA_20110401_0316_LRIT_CHL2.png",
                                   "VEXA_20110401_0316_LRIT_TSS.png", "VEXA_20110401_0316_LRIT_TSS2.png",
                                   "VEXA_20110401_1216_LRIT_CHL.png"}));
    // Channel: sequence number + hour of the shifted time (12 + 0, 3 + 1, 3 + 2).
    const struct {
        const char* lrit;
        const char* image;
        const char* channel;
        const char* time;
    } expected[] = {
        {"VEXA_12_LRIT_20110401_121640_00.add", "VEXA_20110401_1216_LRIT_CHL.png", "12", "2011040112164000"},
        {"VEXA_04_LRIT_20110401_031640_00.add", "VEXA_20110401_0316_LRIT_TSS.png", "04", "2011040103164000"},
        {"VEXA_05_LRIT_20110401_031640_00.add", "VEXA_20110401_0316_LRIT_CDOM.png", "05", "2011040103164000"},
    };
    // The listing is sorted by name, so channels 04 and 05 come before 12, which is listed first
    // in the table.
    ASSERT_EQ(Files(m_lrit), (std::vector<std::string>{expected[1].lrit, expected[2].lrit, expected[0].lrit}));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.lrit);
        std::map<std::string, std::string> f;
        ASSERT_EQ(LritFile(LRIT_READER, m_lrit + "/" + e.lrit, m_images + "/" + e.image, f), "");
        // The size is taken from the image on disk, so the check does not depend on how well the
        // PNG compresses.
        const auto imageSize = fs::file_size(m_images + "/" + e.image);
        // Both names fill 8 bytes, but the satellite is padded with spaces and the sensor with
        // zero bytes. The reader prints Python bytes literals, hence the doubled backslashes.
        EXPECT_EQ(f["satellite"], "b'ARDE    '");
        EXPECT_EQ(f["sensor"], "b'VEXA\\x00\\x00\\x00\\x00'");
        EXPECT_EQ(f["channel"], e.channel);
        EXPECT_EQ(f["codes"], "00,00");
        EXPECT_EQ(f["format"], "288");
        // The frame adds 54 bytes around the image, so an image of 1000 bytes makes a file of
        // 1054.
        EXPECT_EQ(f["length"], std::to_string(imageSize + 54));
        EXPECT_EQ(f["size"], f["length"]);
        EXPECT_EQ(f["time"], e.time);
        EXPECT_EQ(f["tail_zero"], "1");
        EXPECT_EQ(f["payload_equal"], "1");
        EXPECT_EQ(f["sum"], "0");
    }
}

// The values cover only the window: window pixel (x, y) is image pixel
// (x, y); the columns added up to a multiple of 4 take the fill colour. A
// byte product is painted from its bytes, not read as floats.
TEST_F(LritStep, TheWindowIsPaintedInPlaceAndPaddedWithTheFillColour)
{
    WriteList({{4, 18, "CHL", 0, 0}, {4, 26, "MASK", 0, 0}}, CSize(40, 20));
    // The window covers columns 3 to 39 and rows 2 to 21, inside the 41 by 30 image. Its 37
    // columns are padded to 40.
    int start[2] = {3, 2}, edge[2] = {37, 20};
    RecordingOwner owner;
    ASSERT_EQ(Run(owner, start, edge), 1) << ::testing::PrintToString(owner.Notices());
    for (const bool mask : {false, true}) {
        SCOPED_TRACE(mask ? "mask" : "CHL");
        const QImage image(
            QString::fromStdString(m_images + (mask ? "/VEXA_20110401_0316_LRIT_MASK.png" : "/VEXA_20110401_0316_LRIT_CHL.png")));
        // A file that is missing or cannot be read gives a null QImage of size 0 by 0, so this
        // also stops the test before pixels are read.
        ASSERT_EQ(image.size(), QSize(40, 20));
        int wrong = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                // The padding test comes first and short-circuits the rest: at x = 39 the source
                // column would be 42, beyond the last one, 40.
                const bool fill = x >= 37 || (mask ? Mask(x + 3, y + 2) == 255 : Chl(x + 3, y + 2) == kFill);
                const int g = fill ? 0 : mask ? Mask(x + 3, y + 2) : static_cast<int>(Chl(x + 3, y + 2));
                const QRgb want = fill ? kFillColour : qRgb(g, g, g);
                // Every mismatch is counted, but only the first four are printed, so a wholly
                // wrong image does not flood the output.
                if (image.pixel(x, y) != want && ++wrong < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " " << std::hex << image.pixel(x, y);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(LritStep, AFailedEntryOrLritFileIsNamedAndFailsTheRun)
{
    const struct {
        const char* what;
        // The bad entry goes first in the list, so its error is errors[0] and the good entry after
        // it shows that the run goes on.
        Entry bad;
        bool lritFolderMissing;
        int code;
        std::string text;
    } cases[] = {
        {"file type", {8, 18, "BAD", 0, 0}, false, 8, "Not Available File ID = 8"},
        {"missing product", {4, 21, "VIS", 0, 0}, false, 4, "VEXA_20110401_0316_LRIT_VIS"},
        {"LRIT file", {4, 18, "CHL", 0, 0}, true, 5, "/nowhere/VEXA_03_LRIT_20110401_031640_00.add"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each case; otherwise the TSS image of the previous case would
        // satisfy the check at the end.
        fs::remove_all(m_images);
        fs::create_directories(m_images);
        WriteList({c.bad, {4, 20, "TSS", 0, 0}}, CSize(44, 30));
        int start[2] = {0, 0}, edge[2] = {kWidth, kHeight};
        RecordingOwner owner;
        // The folder "nowhere" is never created, so images can still be written while the LRIT
        // files cannot.
        EXPECT_EQ(Run(owner, start, edge, c.lritFolderMissing ? m_folder.File("nowhere") : std::string()), 0);
        std::vector<Notice> errors;
        for (const Notice& n : owner.Notices())
            if (n.wParam == 1)
                errors.push_back(n);
        // Without the LRIT folder the second entry's file fails as well.
        ASSERT_EQ(errors.size(), c.lritFolderMissing ? 2u : 1u);
        EXPECT_NE(errors[0].message.find(c.text), std::string::npos) << errors[0].message;
        EXPECT_EQ(errors[0].code, c.code);
        // The entry after the failed one is still made.
        EXPECT_TRUE(fs::exists(m_images + "/VEXA_20110401_0316_LRIT_TSS.png"));
        EXPECT_EQ(fs::exists(m_images + "/VEXA_20110401_0316_LRIT_BAD.png"), false);
    }
}

TEST_F(LritStep, AnImageNameLeavingTheImageFolderIsRefused)
{
    WriteList({{4, 18, "CHL", 0, 0}}, CSize(44, 30));
    // The name is put straight into the parameter file, past WvDataParmLRIT, so the step itself
    // meets it when it reads the list.
    WritePrivateProfileString("LRIT_IMAGE_DATA_0", "IMAGE_NAME", "../escaped", m_parameters.c_str());
    int start[2] = {0, 0}, edge[2] = {kWidth, kHeight};
    RecordingOwner owner;
    EXPECT_EQ(Run(owner, start, edge), 0);
    ASSERT_EQ(Texts(owner, 1).size(), 1u);
    // The refusal is also the last notice: nothing is posted after it.
    EXPECT_EQ(owner.Notices().back().code, 7);
    EXPECT_EQ(Files(m_images), std::vector<std::string>{});
    // "../escaped" would land one level above the image folder, so that level is searched too.
    for (const std::string& name : Files(m_folder.Path()))
        EXPECT_EQ(name.find("escaped"), std::string::npos) << name;
}

// The frame around images of any length, odd ones included; a channel of
// three digits names the file with all three and the header with two.
TEST(LritFileWriter, FramesImagesOfAnyLength)
{
    talvtest::TempFolder folder;
    const CTime time(2011, 4, 1, 3, 16, 40);
    // 1000 to 1003 cover each remainder modulo 4, and 1 is an image shorter than four bytes.
    for (const int length : {1000, 1001, 1002, 1003, 1}) {
        SCOPED_TRACE(length);
        const std::string image = folder.File("image.bin");
        std::string bytes(static_cast<size_t>(length), '\0');
        // As 7 is odd, any 256 consecutive bytes are all different, so a shifted, swapped or lost
        // byte shows in the payload comparison. The first two are 0xA5 and 0xA2.
        for (int i = 0; i < length; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<char>(0xA5 ^ (i * 7));
        talvtest::WriteText(image, bytes);
        const int channel = length == 1 ? 123 : 7;
        // The writer takes the channel as given: 7 stays 07 although the hour is 3. Adding the
        // hour is the step's work.
        WvLRITFileWriter writer(folder.Path().c_str(), image.c_str(), time, 0, channel);
        ASSERT_EQ(writer.Write(), 1);
        const std::string name = channel == 123 ? "VEXA_123_LRIT_20110401_031640_00.add"
                                                : "VEXA_07_LRIT_20110401_031640_00.add";
        EXPECT_EQ(writer.GetPath().str(), folder.File(name));
        std::map<std::string, std::string> f;
        ASSERT_EQ(LritFile(LRIT_READER, writer.GetPath().str(), image, f), "");
        EXPECT_EQ(f["size"], std::to_string(length + 54));
        EXPECT_EQ(f["length"], std::to_string(length + 54));
        // The header keeps the leading digits of 123, so 12 and not 23.
        EXPECT_EQ(f["channel"], channel == 123 ? "12" : "07");
        EXPECT_EQ(f["time"], "2011040103164000");
        EXPECT_EQ(f["payload_equal"], "1");
        EXPECT_EQ(f["sum"], "0");
        // The next length writes to the same name, so removing the file makes each round check its
        // own output.
        fs::remove(writer.GetPath().str());
    }
    // GetPath still names the file that would have been written, which lets the test check that a
    // failed write leaves nothing there.
    WvLRITFileWriter missing(folder.Path().c_str(), folder.File("none.png").c_str(), time, 0, 1);
    EXPECT_EQ(missing.Write(), 0);
    EXPECT_FALSE(fs::exists(missing.GetPath().str()));
}

TEST(LritStepFormats, FormatWordsGiveFreeImageCodes)
{
    // Letter case does not matter, but the whole word must match: "JPGX" is not taken for "JPG".
    // Unknown and empty words give -1, FreeImage's code for an unknown format.
    const std::pair<const char*, int> cases[] = {{"BMP", 0},  {"ico", 1},   {"JPEG", 2}, {"jpg", 2},
                                                 {"Png", 13}, {"TIFF", 18}, {"CUT", 21}, {"GIF", -1},
                                                 {"", -1},    {"JPGX", -1}};
    for (const auto& [word, code] : cases)
        EXPECT_EQ(WvProcLRIT::GetImageFormat(word), code) << word;
}

}  // namespace
