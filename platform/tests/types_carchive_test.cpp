#include "platform/carchive.h"

#include <gtest/gtest.h>

#include <vector>

// The byte layout is the contract with other readers: little-endian, fixed
// widths, nothing in between.
TEST(CArchive, StoresLittleEndianFixedWidthsWithoutPadding)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << uint8_t{0xAB} << int16_t{-2} << uint32_t{0x01020304} << int32_t{-1} << 1.5f
           << int64_t{0x1122334455667788} << 2.0;
    }
    const std::vector<BYTE> expected{0xAB, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0x00, 0x00, 0xC0, 0x3F, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22,
                                     0x11, 0, 0, 0, 0, 0, 0, 0, 0x40};
    EXPECT_EQ(file.GetData(), expected);

    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    uint8_t a;
    int16_t b;
    uint32_t c;
    int32_t d;
    float e;
    int64_t f;
    double g;
    in >> a >> b >> c >> d >> e >> f >> g;
    EXPECT_EQ(a, 0xAB);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 0x01020304u);
    EXPECT_EQ(d, -1);
    EXPECT_EQ(e, 1.5f);
    EXPECT_EQ(f, 0x1122334455667788);
    EXPECT_EQ(g, 2.0);
}

TEST(CArchive, ShortReadAndWrongDirectionThrowArchiveExceptions)
{
    const BYTE three[3] = {1, 2, 3};
    CMemFile file(three, sizeof three);
    CArchive in(&file, CArchive::load);
    uint32_t v = 0;
    try {
        in >> v;
        FAIL() << "a short read must throw";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        e->Delete();
    }
    try {
        in << v;
        FAIL() << "a loading archive must refuse writes";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
        e->Delete();
    }
}
