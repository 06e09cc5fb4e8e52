// The value codecs, numbered names, time texts and JPEG flags.
#include "WvParm/WvDataParm.h"

#include "TalvTest/TestSupport.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>
#include <sstream>

namespace {

// The expected texts are compared character by character, because these strings are what ends up
// stored and must not drift between equivalent spellings of a number.
TEST(ParmCodec, TextFormsOfNumbers)
{
    EXPECT_EQ(WvDataParm::IntToString(-12), "-12");
    EXPECT_EQ(WvDataParm::Int2ToString(3, 4), "3,4");
    EXPECT_EQ(WvDataParm::Int3ToString(1, 2, 3), "1,2,3");
    // The pair form gives each float six decimals and a bare comma, with no space after it.
    EXPECT_EQ(WvDataParm::Float2ToString(1.0f, 2.5f), "1.000000,2.500000");

    // "%f" wherever it reads back exactly, the shortest exact text elsewhere.
    const struct {
        // The rows sit on both sides of the switch. 1.0e14f is really 100000000376832, and "%f"
        // prints that in full, so it stays. 1.0e-7f would print as 0.000000 and read back as zero,
        // and 0.1234567f would round to 0.123457, a different float, so both take the short form.
        float value;
        const char* text;
    } floats[] = {
        {0.25f, "0.250000"},
        {0.1f, "0.100000"},
        {-999.0f, "-999.000000"},
        {1.0e14f, "100000000376832.000000"},
        {-0.0934f, "-0.093400"},
        {1.0e-7f, "1e-07"},
        {1.2345678e-5f, "1.2345678e-05"},
        {0.1234567f, "0.1234567"},
    };
    for (const auto& c : floats)
        EXPECT_EQ(WvDataParm::FloatToString(c.value), c.text) << c.text;

    EXPECT_EQ(WvDataParm::DoubleToString(0.5), "0.500000");
    EXPECT_EQ(WvDataParm::DoubleToString(0.1), "0.100000");
    // 0.1 + 0.2 is not the double nearest to 0.3. "%f" would give 0.300000, which reads back as a
    // different value, so 17 digits are needed.
    EXPECT_EQ(WvDataParm::DoubleToString(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(WvDataParm::DoubleToString(1e-300), "1e-300");
}

TEST(ParmCodec, FloatsAndDoublesReadBackBitForBit)
{
    // A fixed seed makes a failure repeatable on the next run with the same library.
    std::mt19937 rng(20240501);
    // Default-constructed distributions cover the full range of their type, so the bit patterns
    // include negative values, denormals and extreme exponents, not just handy magnitudes. The
    // exponent bits are evenly spread: about one float in 256 is denormal.
    std::uniform_int_distribution<uint32_t> bits32;
    std::uniform_int_distribution<uint64_t> bits64;
    for (int i = 0; i < 50000; ++i) {
        const float f = std::bit_cast<float>(bits32(rng));
        const double d = std::bit_cast<double>(bits64(rng));
        // NaN is left out because its payload bits do not survive a trip through text. Infinities
        // are not filtered, so one that is drawn has to read back as well.
        if (!std::isnan(f)) {
            float back = 0;
            WvDataParm::StrValueToFloat(WvDataParm::FloatToString(f), back);
            // Comparing the bits is stricter than comparing the values: 0.0f == -0.0f holds, but
            // their bits differ, so a lost minus sign on zero would be caught here.
            ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(f))
                << WvDataParm::FloatToString(f);
        }
        if (!std::isnan(d)) {
            double back = 0;
            WvDataParm::StrValueToDouble(WvDataParm::DoubleToString(d), back);
            ASSERT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(d))
                << WvDataParm::DoubleToString(d);
        }
    }
}

TEST(ParmCodec, InversesFollowAtoiAndAtofAndCountCommaFields)
{
    // As with atoi, leading blanks and a sign are accepted and reading stops at the first
    // character that is no digit, so "7,8" gives 7 and "-5x" gives -5. Text without a number gives
    // 0, and a number too large for int ends at 2147483647.
    const struct {
        const char* text;
        int value;
    } ints[] = {{"7,8", 7}, {"abc", 0}, {"  12", 12}, {"-5x", -5}, {"", 0}, {"+3", 3},
                {"99999999999", 2147483647}};
    for (const auto& c : ints) {
        // Starting from -1 shows that the 0 expected for "abc" and "" was really stored. The
        // return value is 1 even then, so it does not tell a caller whether the text held a
        // number.
        int v = -1;
        EXPECT_EQ(WvDataParm::StrValueToInt(c.text, v), 1);
        EXPECT_EQ(v, c.value) << c.text;
    }

    float f = 0;
    WvDataParm::StrValueToFloat("1.5e-3", f);
    EXPECT_FLOAT_EQ(f, 0.0015f);
    WvDataParm::StrValueToFloat("x1", f);
    // Unreadable text overwrites the earlier 0.0015 with zero instead of leaving it in place.
    EXPECT_EQ(f, 0.0f);

    int a = 11, b = 22, c3 = 33;
    // With too few fields the call returns 0 and writes neither output, although the first field
    // was readable. A caller can therefore preload defaults and ignore the failure.
    EXPECT_EQ(WvDataParm::StrValueToInt2("5", a, b), 0);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 22);
    // Surplus fields do no harm: the 7 is ignored and the call succeeds.
    EXPECT_EQ(WvDataParm::StrValueToInt2("5,6,7", a, b), 1);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(WvDataParm::StrValueToInt2(",6", a, b), 1);  // an empty field is a field
    EXPECT_EQ(a, 0);
    // Only c3 is checked, as it still holds its starting 33 at this point, while a and b were
    // changed by the calls above.
    EXPECT_EQ(WvDataParm::StrValueToInt3("1,2", a, b, c3), 0);
    EXPECT_EQ(c3, 33);
    EXPECT_EQ(WvDataParm::StrValueToInt3("1,2,3", a, b, c3), 1);
    EXPECT_EQ(c3, 3);

    float x = 1, y = 2;
    // The float form keeps the same rule: one field of two leaves x at 1.
    EXPECT_EQ(WvDataParm::StrValueToFloat2("4.5", x, y), 0);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(WvDataParm::StrValueToFloat2("4.5,-1e2", x, y), 1);
    EXPECT_EQ(x, 4.5f);
    EXPECT_EQ(y, -100.0f);
}

// A GUI program may run under a locale with a decimal comma. When none is
// installed, one is compiled into a temporary folder (glibc's LOCPATH).
TEST(ParmCodec, NumberTextsIgnoreTheProcessLocale)
{
    // The folder has to outlive the setlocale call further down, which loads the compiled locale
    // from it.
    talvtest::TempFolder folder;
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The string returned by setlocale may be overwritten by the next call, so it is copied before
    // the locale is changed.
    const std::string saved = old != nullptr ? old : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        platform::Process localedef;
        ASSERT_TRUE(localedef.Start(
            {"localedef", "-i", "de_DE", "-f", "UTF-8", folder.File("de_DE.UTF-8")}));
        // The exit status is not looked at. Whether the locale can be used is decided by the
        // setlocale call that follows.
        localedef.Wait();
        // glibc reads LOCPATH while it loads a locale, so the variable is set just around that
        // call and then removed, which returns later lookups to the system folders.
        setenv("LOCPATH", folder.Path().c_str(), 1);
        const bool ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        unsetenv("LOCPATH");
        // A failed setlocale leaves the current locale unchanged, so nothing has to be restored
        // before skipping.
        if (!ok)
            GTEST_SKIP() << "no locale with a decimal comma available";
    }
    char probe[16];
    // snprintf follows LC_NUMERIC, so this text tells whether the decimal comma was active while
    // the codec ran. Without that proof the checks below would also pass under the "C" locale.
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    const CString text = WvDataParm::FloatToString(2.5f);
    float back = 0;
    WvDataParm::StrValueToFloat("2.5", back);
    // The locale is put back before the first assertion, since a failing ASSERT leaves the test at
    // once and would pass the decimal comma on to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_STREQ(probe, "2,5");  // the locale is in force
    EXPECT_EQ(text, "2.500000");
    EXPECT_EQ(back, 2.5f);
}

TEST(ParmCodec, NumberedNames)
{
    // The name is the prefix, an underscore and the number. A prefix that already ends in a number
    // simply gains another, as POINT_12_4 shows, so names can be nested.
    EXPECT_EQ(WvDataParm::GetSectionString("GCP", 3), "GCP_3");
    EXPECT_EQ(WvDataParm::GetSectionString("DIVIDE_AREA", 0), "DIVIDE_AREA_0");
    EXPECT_EQ(WvDataParm::GetSectionString("POINT_12", 4), "POINT_12_4");
}

class ParmTimeText : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the zone is held for the length of one
    // test and expected times do not depend on the machine's own setting.
    talvtest::ScopedZone m_zone{"Asia/Seoul"};
};

// Local times compared with Python's time.mktime under the same zone.
TEST_F(ParmTimeText, ParsesSixNumbersAsLocalTime)
{
    talvtest::TempFolder folder;
    std::string epochs;
    // The script gets its output path as the first argument and the time texts after it, and
    // writes one epoch per line in the same order, which the reads below rely on.
    ASSERT_EQ(talvtest::RunPythonText(folder,
                                  "import sys, time\n"
                                  "out = open(sys.argv[1], 'w')\n"
                                  "for t in sys.argv[2:]:\n"
                                  "    s = time.strptime(t, '%Y-%m-%d %H:%M:%S')\n"
                                  "    out.write('%d\\n' % int(time.mktime(s)))\n",
                                  {"2012-05-01 10:20:30", "1999-12-31 23:59:59", "2012-03-01 00:00:00"}, &epochs),
              0);
    std::istringstream read(epochs);
    int64_t first = 0, second = 0, firstOfMarch = 0;
    read >> first >> second >> firstOfMarch;

    // Only the six numbers count: other separators, a line end or trailing text change nothing,
    // and "30.250" still means second 30. February 2012 had 29 days, so 30 February is 1 March.
    const struct {
        const char* text;
        int64_t epoch;
    } good[] = {
        {"2012-05-01 10:20:30", first},
        {"2012/05/01 10.20.30", first},
        {"2012-05-01 10:20:30\r\n", first},
        {"1999-12-31 23:59:59", second},
        {"2012-05-01 10:20:30.250 trailing", first},
        // Any day up to 31 is a day: past the month's end it runs on.
        {"2012-02-30 00:00:00", firstOfMarch},
    };
    for (const auto& c : good) {
        CString text(c.text);
        // Zero is none of the expected epochs, so equality proves that the time was written.
        CTime t(0);
        EXPECT_EQ(WvDataParm::GetTimeFromString(text, t), 1) << c.text;
        EXPECT_EQ(t.GetTime(), c.epoch) << c.text;
    }
    EXPECT_EQ(WvDataParm::WriteTimeToString(CTime(first)), "2012-05-01 10:20:30");
}

TEST_F(ParmTimeText, LeavesTheTimeAloneOnTextsThatAreNoTime)
{
    // The reasons differ: fewer than six numbers, a day, month, hour or minute just past its
    // limit, a year outside the accepted span, and a number that does not fit 64 bits. Each must
    // be refused rather than rolled over.
    const char* bad[] = {"2012-05-01",          "",
                         "not a time",          "2012-02-32 00:00:00",
                         "2012-13-01 00:00:00", "2012-05-01 24:00:00",
                         "1899-12-31 00:00:00", "9999-01-01 00:00:00",
                         "2012-05-01 10:60:00", "99999999999999999999 1 1 1 1 1"};
    for (const char* b : bad) {
        CString text(b);
        // The arbitrary 12345 would reveal a partial result or a reset to zero.
        CTime t(12345);
        EXPECT_EQ(WvDataParm::GetTimeFromString(text, t), 0) << b;
        EXPECT_EQ(t.GetTime(), 12345) << b;
    }
}

TEST(ParmJpgQuality, MapsQualityToTheImageWritersSaveFlags)
{
    WvDataParm record(1);
    // The rows probe both sides of the steps at 75 and 50: 75 is good and 74 normal, 50 is normal
    // and 49 average. Zero is a special case that means the default, not the worst quality,
    // whereas -3 falls into the lowest class.
    const struct {
        int quality;
        int flag;
        const char* name;
    } cases[] = {{0, 0, "good(default)"}, {74, 512, "normal"},   {49, 1024, "average"},
                 {24, 2048, "bad"},        {100, 128, "superb"}, {75, 0, "good(default)"},
                 {-3, 2048, "bad"},        {250, 128, "superb"}, {50, 512, "normal"}};
    for (const auto& c : cases) {
        record.SetJpgQuality(c.quality);
        CString name;
        EXPECT_EQ(record.GetJpgQuality(0, &name), c.flag) << c.quality;
        EXPECT_EQ(name, c.name) << c.quality;
        // Mode 1 returns the number as it was set, without clamping, so -3 and 250 come back
        // unchanged. The name pointer may be null.
        EXPECT_EQ(record.GetJpgQuality(1, nullptr), c.quality);
    }
    // Quality 74 would give 512, so the zeros below can only come from the image format.
    record.SetJpgQuality(74);
    // Lower-case "jpg" is treated like BMP here, so the spelling of the format matters.
    for (const char* format : {"BMP", "jpg"}) {
        record.SetImageFormat(format);
        CString name;
        EXPECT_EQ(record.GetJpgQuality(0, &name), 0);
        EXPECT_EQ(name, "none");
    }
    record.SetImageFormat("JPGBMP");
    // The quality survived the format changes: 74 gives its flag again once the format includes
    // JPG.
    EXPECT_EQ(record.GetJpgQuality(0, nullptr), 512);
}

}  // namespace
