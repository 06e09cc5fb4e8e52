// The composite records and the tool records: LRIT images, level-3
// auxiliary import, band math, band composite and the placeholder record.
#include "WvParm/WvDataParmBandComp.h"
#include "WvParm/WvDataParmBandMath.h"
#include "WvParm/WvDataParmComposite.h"
#include "WvParm/WvDataParmImportL3AUX.h"
#include "WvParm/WvDataParmLRIT.h"
#include "WvParm/WvDataParmRC.h"
#include "WvParm/WvParmName.h"

#include "IniDump.h"
#include "TalvTest/TestSupport.h"

#include "WvUtil/WvLastError.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using parmtest::DumpIni;
using parmtest::SectionLines;
using talvtest::TempFolder;
using talvtest::IniValue;
using talvtest::WriteText;

// The composite, LRIT and band records write a FILE_INFO section ahead of their own, so the
// hand-written files in these tests start with the same block.
const char* kToolRecordHeader = "[FILE_INFO]\nTITLE=Tool\nVERSION=1.000000\n"
                      "VERSION_TIME=2012-05-01 10:20:30\nAUTHOR=TALV\nDESCRIPTION=TALV\n";

// ---- composites ----

template <class Record>
void ExpectCompositeFile(const char* section)
{
    TempFolder folder;
    const std::string path = folder.File("composite.ini");
    Record record(path.c_str(), 1);
    // The values are set by hand and read back from the file as text, so the test depends on the
    // writer alone and not on the record's own reading.
    record.SetMode(2);
    record.SetMaxImages(12);
    record.SetBgValue(-999.0f);
    record.SetSavePathname("/data/out");
    ASSERT_EQ(record.WriteParameters(), 1);
    const auto dump = DumpIni(folder, path);
    // The exact list of sections is compared: just the header and the record's own section. That
    // is what shows that no colour section is written.
    EXPECT_EQ(parmtest::Sections(dump), (std::vector<std::string>{"FILE_INFO", section}));
    // The keys come in a fixed order, and the float is written with six decimals, so -999 becomes
    // -999.000000.
    EXPECT_EQ(SectionLines(dump, section),
              (std::vector<std::string>{"COMPOSITE_MODE=2", "MAX_IMAGES=12",
                                        "BG_VALUE=-999.000000", "SAVE_PATHNAME=/data/out"}));
}

TEST(CompositeRecords, EachWritesItsOwnSectionAndNoColourInformation)
{
    ExpectCompositeFile<WvDataParmCT>("COMPOSITE_TIME");
    ExpectCompositeFile<WvDataParmCA>("COMPOSITE_AREA");
    // IsKindOf follows the chain of base classes. Both composites derive from the common record,
    // but neither check would allow one to pass for the other's base.
    EXPECT_TRUE(WvDataParmCT(1).IsKindOf(RUNTIME_CLASS(WvDataParm)));
    EXPECT_FALSE(WvDataParmCA(1).IsKindOf(RUNTIME_CLASS(WvDataParmCT)));
}

TEST(CompositeRecords, SetModeTakesOnlyTheThreeCodes)
{
    WvDataParmCA record(1);
    EXPECT_EQ(record.GetMode(), 0);
    // The mode is moved to 2 first. If a refused code reset it to 0, the checks in the loop would
    // notice, which they could not do from the starting value.
    EXPECT_EQ(record.SetMode(2), 1);
    for (const int refused : {3, -1, 7}) {
        EXPECT_EQ(record.SetMode(refused), 0);
        EXPECT_EQ(record.GetMode(), 2);
    }
    EXPECT_EQ(record.SetMode(0), 1);
    EXPECT_EQ(record.GetMode(), 0);
}

TEST(CompositeRecords, ReadingTakesAnyModeAndAlwaysWritesMissingKeysBack)
{
    TempFolder folder;
    const std::string path = folder.File("composite.ini");
    // Mode 7 is a code that SetMode refuses. A read does not apply that check, so code that uses
    // GetMode after a read can meet values other than 0, 1 and 2.
    WriteText(path, std::string(kToolRecordHeader) + "[COMPOSITE_TIME]\nCOMPOSITE_MODE=7\nBG_VALUE=-1.5\n");
    WvDataParmCT record(path.c_str(), 0);
    // These are set before the read because a missing key keeps the value the record holds. The 24
    // and "/keep" then go into the file, although write-defaults is off.
    record.SetMaxImages(24);
    record.SetSavePathname("/keep");
    ASSERT_EQ(record.ReadParameters(), 1);
    EXPECT_EQ(record.GetMode(), 7);
    EXPECT_EQ(record.GetBgValue(), -1.5f);
    EXPECT_EQ(record.GetMaxImages(), 24);
    EXPECT_EQ(IniValue(path, "COMPOSITE_TIME", "MAX_IMAGES"), "24");
    EXPECT_EQ(IniValue(path, "COMPOSITE_TIME", "SAVE_PATHNAME"), "/keep");
}

TEST(CompositeRecords, AssignmentCopiesTheBaseAndTheValues)
{
    WvDataParmCT source("/somewhere/ct.ini", 0);
    source.SetMode(1);
    source.SetBgValue(-999.0f);
    source.SetSavePathname("/out");
    // Write-defaults differs between the two records, so the 0 checked below must come from the
    // source. The base part, with path and flag, is copied along with the composite values.
    WvDataParmCT target(1);
    target = source;
    EXPECT_EQ(target.GetPathname(), "/somewhere/ct.ini");
    EXPECT_EQ(target.IsWriteDefault(), 0);
    EXPECT_EQ(target.GetMode(), 1);
    EXPECT_EQ(target.GetBgValue(), -999.0f);
    EXPECT_EQ(target.GetSavePathname(), "/out");
}

// ---- LRIT ----

struct Image {
    int fileType, dataType;
    std::string name;
    int utcDelta, sequence;
    // The defaulted comparison covers every member, which lets whole lists of images be compared
    // in one check.
    bool operator==(const Image&) const = default;
};

// GoogleTest uses this operator to print an image when a comparison fails, so the message shows
// the values and not raw bytes. It must stay in the namespace of Image to be found.
std::ostream& operator<<(std::ostream& os, const Image& i)
{
    return os << i.fileType << "," << i.dataType << "," << i.name << "," << i.utcDelta << ","
              << i.sequence;
}

// Copies the record's list into plain values in list order. The name is copied as well, so the
// result can still be used after the record has changed or gone.
std::vector<Image> Images(WvDataParmLRIT& record)
{
    std::vector<Image> images;
    WvDataParmLRIT::LRITList* list = record.GetLRITList();
    // GetNext returns the entry at pos and moves pos on to the following one, or to null after the
    // last. The loop therefore has no step of its own, and an empty list gives an empty vector.
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        const WvParmLRIT* p = list->GetNext(pos);
        images.push_back({p->m_nFileType, p->m_nDataType, p->m_strImageName.str(), p->m_nUTCDelta,
                          p->m_nSequentialNumber});
    }
    return images;
}

// The order matters: the image at position n is the one stored in section LRIT_IMAGE_DATA_n, so
// CDOM with 17 and 19 is found in LRIT_IMAGE_DATA_1.
const std::vector<Image> kBuiltIn = {
    {4, 18, "CHL", 3, 1}, {4, 17, "CDOM", 19, 1}, {4, 20, "TSS", 11, 1}};

TEST(LritRecord, ANewFileHoldsTheBuiltInImages)
{
    TempFolder folder;
    const std::string path = folder.File("L2ParameterLRIT.ini");
    WvDataParmLRIT record(path.c_str(), 1);
    ASSERT_EQ(record.ReadParameters(), 1);
    const auto dump = DumpIni(folder, path);
    // IMAGE_COUNT is 3 and the image sections are numbered from zero, so they run from 0 to 2.
    EXPECT_EQ(parmtest::Sections(dump),
              (std::vector<std::string>{"FILE_INFO", "LRIT_FORMAT", "LRIT_IMAGE_DATA_0",
                                        "LRIT_IMAGE_DATA_1", "LRIT_IMAGE_DATA_2"}));
    EXPECT_EQ(SectionLines(dump, "LRIT_FORMAT"),
              (std::vector<std::string>{"RESIZE_IMAGE_SIZE_1=1000", "RESIZE_IMAGE_SIZE_2=1043",
                                        "IMAGE_FILE_FORMAT=JPG", "IMAGE_COUNT=3"}));
    EXPECT_EQ(SectionLines(dump, "LRIT_IMAGE_DATA_1"),
              (std::vector<std::string>{"FILE_TYPE=4", "DATA_TYPE=17", "IMAGE_NAME=CDOM",
                                        "UTC_DELTA=19", "SEQUENTIAL_NUMBER=1"}));
    EXPECT_EQ(Images(record), kBuiltIn);
    EXPECT_EQ(record.GetResize().cx, 1000);
    EXPECT_EQ(record.GetResize().cy, 1043);
    EXPECT_EQ(record.GetImageFormat(), "JPG");
}

TEST(LritRecord, AFileWithoutImagesKeepsAndWritesTheCurrentOnes)
{
    TempFolder folder;
    // A count of zero and no count at all mean the same: the file brings no images, and the list
    // the record was built with stays.
    for (const char* count : {"IMAGE_COUNT=0\n", ""}) {
        const std::string path = folder.File("L2ParameterLRIT.ini");
        WriteText(path, std::string(kToolRecordHeader) + "[LRIT_FORMAT]\nRESIZE_IMAGE_SIZE_1=500\n" + count);
        WvDataParmLRIT record(path.c_str(), 0);
        ASSERT_EQ(record.ReadParameters(), 1);
        EXPECT_EQ(Images(record), kBuiltIn);
        EXPECT_EQ(record.GetResize().cx, 500);
        // Only the first size was in the file. The two are read separately, so the width becomes
        // 500 while the height keeps 1043.
        EXPECT_EQ(record.GetResize().cy, 1043);
        // The write-back happens with write-defaults off. It replaces the count of 0 and adds the
        // image sections, so the file matches the list in memory afterwards.
        EXPECT_EQ(IniValue(path, "LRIT_FORMAT", "IMAGE_COUNT"), "3");
        EXPECT_EQ(IniValue(path, "LRIT_FORMAT", "IMAGE_FILE_FORMAT"), "JPG");
        EXPECT_EQ(IniValue(path, "LRIT_IMAGE_DATA_2", "IMAGE_NAME"), "TSS");
    }
}

TEST(LritRecord, AnEntryWithoutKeysTakesTheEntryDefaults)
{
    TempFolder folder;
    const std::string path = folder.File("L2ParameterLRIT.ini");
    // The count announces two images, but only section 0 exists. The second entry must then be
    // filled without any key to read.
    WriteText(path, std::string(kToolRecordHeader) +
                        "[LRIT_FORMAT]\nIMAGE_FILE_FORMAT=PNG\nIMAGE_COUNT=2\n"
                        "[LRIT_IMAGE_DATA_0]\nFILE_TYPE=5\nDATA_TYPE=30\nIMAGE_NAME=KD490\n"
                        "UTC_DELTA=9\nSEQUENTIAL_NUMBER=4\n");
    WvDataParmLRIT record(path.c_str(), 0);
    ASSERT_EQ(record.ReadParameters(), 1);
    // The second image is {4, 18, "CHL", 0, 0}. These are the defaults of a single entry: not the
    // built-in image at that position, which is CDOM, nor the built-in CHL, which has 3 and 1.
    EXPECT_EQ(Images(record),
              (std::vector<Image>{{5, 30, "KD490", 9, 4}, {4, 18, "CHL", 0, 0}}));
    EXPECT_EQ(record.GetImageFormat(), "PNG");
    // The name is written back whatever the write-defaults flag.
    EXPECT_EQ(IniValue(path, "LRIT_IMAGE_DATA_1", "IMAGE_NAME"), "CHL");
    EXPECT_EQ(IniValue(path, "LRIT_IMAGE_DATA_1", "FILE_TYPE"), "<missing>");
}

// An image name becomes part of an output file name.
TEST(LritRecord, AnImageNameThatIsNoPlainNameFailsTheRead)
{
    TempFolder folder;
    const std::string path = folder.File("L2ParameterLRIT.ini");
    // These cover a climb out of the folder, a subfolder, a backslash as separator and a bare
    // "..".
    for (const char* name : {"../../etc/cron.d/x", "sub/CHL", "..\\CHL", ".."}) {
        // The bad name stands between two good ones, so the test can tell whether reading stops
        // there or skips it.
        WriteText(path, std::string(kToolRecordHeader) +
                            "[LRIT_FORMAT]\nIMAGE_COUNT=3\n[LRIT_IMAGE_DATA_0]\nIMAGE_NAME=TSS\n"
                            "[LRIT_IMAGE_DATA_1]\nIMAGE_NAME=" +
                            name + "\n[LRIT_IMAGE_DATA_2]\nIMAGE_NAME=CDOM\n");
        WvDataParmLRIT record(path.c_str(), 0);
        EXPECT_EQ(record.ReadParameters(), 0) << name;
        const auto images = Images(record);
        // One image remains: TSS, read before the bad name. CDOM after it was not reached, and the
        // three built-in images are already gone, so a caller must not use the list after a failed
        // read as if it were complete.
        ASSERT_EQ(images.size(), 1u) << name;
        EXPECT_EQ(images[0].name, "TSS");
        // Find returns -1 when the text does not occur, so this demands that the error message
        // quotes the refused name.
        EXPECT_NE(WvUtil_GetLastError().Find(name), -1) << WvUtil_GetLastError();
    }
}

TEST(LritRecord, PlainNames)
{
    // A single dot inside a name is accepted, and so are characters outside ASCII.
    for (const char* good : {"CHL", "KD490", "a.b", "Chl-a_v2", "名前"})
        EXPECT_EQ(WvParmIsPlainName(good), 1) << good;
    // Two dots in a row are refused anywhere, even in "x..y", which names no parent folder. Tab
    // and line feed are refused too, as is the empty name.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/abs", "x..y", "a\tb", "a\nb"})
        EXPECT_EQ(WvParmIsPlainName(bad), 0) << bad;
}

TEST(LritRecord, AssignmentCopiesTheImagesWithoutSharingThem)
{
    // The source is held by pointer so that it can be destroyed before the checks on the target.
    auto source = std::make_unique<WvDataParmLRIT>("/params/L2ParameterLRIT.ini", 1);
    source->SetResize(CSize(640, 480));
    source->SetImageFormat("PNG");
    WvDataParmLRIT target(0);
    // The target would otherwise start with the same built-in images, and the comparison would
    // pass even if the assignment copied no images.
    target.ClearList();
    target = *source;
    // If the two lists shared their entries, the target would now show "changed", or point to
    // freed entries once the source is gone. Each record must own its images.
    source->GetLRITList()->GetHead()->m_strImageName = "changed";
    source.reset();
    EXPECT_EQ(Images(target), kBuiltIn);
    EXPECT_EQ(target.GetPathname(), "/params/L2ParameterLRIT.ini");
    EXPECT_EQ(target.GetResize().cx, 640);
    EXPECT_EQ(target.GetImageFormat(), "PNG");
}

// ---- level-3 auxiliary import ----

TEST(ImportL3AuxRecord, WritesOneSectionWithoutHeader)
{
    TempFolder folder;
    const std::string path = folder.File("ImportL3AUX.ini");
    WvDataParmImportL3AUX record(path.c_str(), 1);
    ASSERT_EQ(record.ReadParameters(), 1);
    // The dump gives one line per key as SECTION|KEY=VALUE. No FILE_INFO line is expected, which
    // sets this record apart from the others that write a file here.
    EXPECT_EQ(DumpIni(folder, path),
              (std::vector<std::string>{"IMPORTL3AUX|SST_SRC=E:\\FTP_HOME\\SST",
                                        "IMPORTL3AUX|SST_DST=Z:\\VEXA\\data\\auxdata\\sst",
                                        "IMPORTL3AUX|PAR_SRC=E:\\FTP_HOME\\PAR",
                                        "IMPORTL3AUX|PAR_DST=Z:\\VEXA\\data\\auxdata\\par",
                                        "IMPORTL3AUX|ELAPSE_TIME=5"}));

    WriteText(path, "[IMPORTL3AUX]\nSST_SRC=/ftp/sst\nELAPSE_TIME=15\n");
    WvDataParmImportL3AUX edited(path.c_str(), 0);
    ASSERT_EQ(edited.ReadParameters(), 1);
    EXPECT_EQ(edited.GetSSTSrcPath(), "/ftp/sst");
    // PAR_DST is not in the shorter file, so the default path stays while the keys that are
    // present replace theirs.
    EXPECT_EQ(edited.GetPARDstPath(), "Z:\\VEXA\\data\\auxdata\\par");
    EXPECT_EQ(edited.GetElapseTime(), 15);
}

TEST(ImportL3AuxRecord, AssignmentCopiesTheBaseToo)
{
    WvDataParmImportL3AUX source("/params/aux.ini", 0);
    // The title belongs to the common record, not to the import values, so it shows that the
    // assignment also copies the base.
    source.SetTitle("aux");
    source.SetPARSrcPath("/in/par");
    source.SetElapseTime(60);
    WvDataParmImportL3AUX target(1);
    target = source;
    EXPECT_EQ(target.GetPathname(), "/params/aux.ini");
    EXPECT_EQ(target.IsWriteDefault(), 0);
    EXPECT_EQ(target.IsFile(), 0);
    EXPECT_EQ(target.GetTitle(), "aux");
    EXPECT_EQ(target.GetPARSrcPath(), "/in/par");
    EXPECT_EQ(target.GetElapseTime(), 60);
}

// ---- band math and band composite ----

TEST(BandMathRecord, KeepsTheExpressionAsTextAndAnEmptyMessage)
{
    TempFolder folder;
    const std::string path = folder.File("expression.ini");
    WvDataParmBandMath writer(path.c_str(), 1);
    // The percent sign, brackets and comma must reach the file unchanged. An expression used as a
    // printf format would lose or garble the "%".
    writer.SetExpression("(b1 - b2) / (b1 + b2) * 100%");
    writer.SetMsg("NDVI, scaled");
    ASSERT_EQ(writer.WriteParameters(), 1);
    EXPECT_EQ(SectionLines(DumpIni(folder, path), "BANDMATH"),
              (std::vector<std::string>{"EXPRESSION=(b1 - b2) / (b1 + b2) * 100%",
                                        "MSG=NDVI, scaled"}));

    WriteText(path, std::string(kToolRecordHeader) + "[BANDMATH]\nEXPRESSION=b3*2\n");
    WvDataParmBandMath reader(path.c_str(), 0);
    ASSERT_EQ(reader.ReadParameters(), 1);
    EXPECT_EQ(reader.GetExpression(), "b3*2");
    // MSG is absent from this file, and an absent message reads as empty without failing the read.
    EXPECT_EQ(reader.GetMsg(), "");
}

TEST(BandCompositeRecord, WritesTwentySevenZeroBasedKeys)
{
    TempFolder folder;
    const std::string path = folder.File("bandcomp.ini");
    WvDataParmBandComp record(path.c_str(), 1);
    ASSERT_EQ(record.ReadParameters(), 1);
    std::vector<std::string> expected;
    // The loops build the keys in file order, nine for red, then green, then blue, numbered 0 to
    // 8, which makes 27.
    for (const char* colour : {"RED", "GREEN", "BLUE"})
        for (int i = 0; i < 9; ++i)
            expected.push_back(std::string(colour) + "_COEFFS_" + std::to_string(i) +
                               "=0.000000");
    const auto dump = DumpIni(folder, path);
    EXPECT_EQ(parmtest::Sections(dump),
              (std::vector<std::string>{"FILE_INFO", "BAND_COMPOSITE"}));
    EXPECT_EQ(SectionLines(dump, "BAND_COMPOSITE"), expected);

    // The first and last valid indexes are used, along with RED_COEFFS_9, one past the end. That
    // key must be ignored, so red 8 is still 0 afterwards.
    WriteText(path, std::string(kToolRecordHeader) + "[BAND_COMPOSITE]\nGREEN_COEFFS_0=1.25\n"
                                           "BLUE_COEFFS_8=-2\nRED_COEFFS_9=7\n");
    WvDataParmBandComp reader(path.c_str(), 0);
    ASSERT_EQ(reader.ReadParameters(), 1);
    EXPECT_EQ(reader.GetGreenCoeff(0), 1.25f);
    EXPECT_EQ(reader.GetBlueCoeff(8), -2.0f);
    EXPECT_EQ(reader.GetRecCoeff(8), 0.0f);
}

TEST(BandCompositeRecord, IndexAccessorsStayInsideTheNineCoefficients)
{
    WvDataParmBandComp record(1);
    EXPECT_EQ(record.SetRedCoeff(8, 3.0f), 1);
    EXPECT_EQ(record.GetRecCoeff(8), 3.0f);
    // An index outside 0 to 8 reads as 0, which looks the same as a stored zero. Only the setters
    // report a bad index, by returning 0.
    EXPECT_EQ(record.GetRecCoeff(9), 0.0f);
    EXPECT_EQ(record.GetRecCoeff(-1), 0.0f);
    EXPECT_EQ(record.SetBlueCoeff(9, 1.5f), 0);
    EXPECT_EQ(record.SetBlueCoeff(-1, 1.5f), 0);

    const float twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Twelve values are offered and nine are taken: coefficient 8 becomes 9.0, and 10, 11 and 12
    // are dropped. The call still returns 1, so the result does not tell the caller about the cut.
    EXPECT_EQ(record.SetGreenCoeff(twelve, 12), 1);
    EXPECT_EQ(record.GetGreenCoeff(8), 9.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(record.GetBlueCoeff(i), 0.0f) << i;  // the next colour is untouched
    // A negative count copies nothing and still returns 1, so red 0 keeps its 0 and does not
    // become the 1 from the array.
    EXPECT_EQ(record.SetRedCoeff(twelve, -3), 1);
    EXPECT_EQ(record.GetRecCoeff(0), 0.0f);
    // Without an index the getter returns a pointer to the record's own coefficients, so a write
    // through it changes the record. No index check applies on this path.
    record.GetBlueCoeff()[4] = 0.5f;
    EXPECT_EQ(record.GetBlueCoeff(4), 0.5f);
}

// ---- placeholder ----

TEST(PlaceholderRecord, WritesNoFileAndRefusesAnExistingOne)
{
    TempFolder folder;
    const std::string path = folder.File("rc.ini");
    WvDataParmRC record(path.c_str(), 1);
    EXPECT_EQ(record.InitKeyString(), 0);
    // With no file present the read succeeds but creates nothing, even though write-defaults is
    // on.
    EXPECT_EQ(record.ReadParameters(), 1);
    EXPECT_FALSE(talvtest::Exists(path));
    EXPECT_EQ(record.WriteParameters(), 0);

    WriteText(path, kToolRecordHeader);
    // Once a file exists the read returns 0, even though it holds the same header the other
    // records are given. For this record the result depends on whether the file is there.
    EXPECT_EQ(WvDataParmRC(path.c_str(), 1).ReadParameters(), 0);
}

}  // namespace
