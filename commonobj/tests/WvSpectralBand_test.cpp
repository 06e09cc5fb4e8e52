/*
 * Checks one pixel's series of band values: the range it keeps, the texts it gives and the names
 * of its bands. Values are appended with a draw flag, and those flagged 0 stay out of both the
 * range and the value text. The range is updated as values arrive and is not worked out again from
 * those held.
 */
#include "WvCommonObj/WvSpectralBand.h"

#include <gtest/gtest.h>

TEST(WvSpectralBand, RangeCoversDrawnValuesOnly)
{
    WvSpectralBand series(12, 34, 128.25f, 36.5f, RGB(255, 0, 0));
    // An empty series has its limits crossed, so the first drawn value replaces both.
    EXPECT_FLOAT_EQ(series.GetMin(), 1e38f);
    EXPECT_FLOAT_EQ(series.GetMax(), -1e38f);
    EXPECT_EQ(series.AddBandData(0.5f, 1), 0);
    series.AddBandData(0.2f, 1);
    series.AddBandData(9.0f, 0);
    EXPECT_FLOAT_EQ(series.GetMin(), 0.2f);
    EXPECT_FLOAT_EQ(series.GetMax(), 0.5f);
    CString x, y, lon, lat, values;
    series.GetData(x, y, lon, lat, values);
    EXPECT_STREQ(x, "12");
    EXPECT_STREQ(y, "34");
    EXPECT_STREQ(lon, "128.25");
    EXPECT_STREQ(lat, "36.5");
    EXPECT_STREQ(values, "0.5,0.2");

    // Setting a value only widens the range; a reset starts it again.
    EXPECT_EQ(series.SetBandData(0, 0.3f, 1), 1);
    EXPECT_FLOAT_EQ(series.GetMax(), 0.5f);
    EXPECT_EQ(series.SetBandData(2, -4.0f, 1), 1);
    EXPECT_FLOAT_EQ(series.GetMin(), -4.0f);
    series.ResetMinMax();
    EXPECT_FLOAT_EQ(series.GetMin(), 1e38f);
    EXPECT_FLOAT_EQ(series.GetMax(), -1e38f);
}

TEST(WvSpectralBand, BandsAreNamedByWavelengthAndMissingBandsAreSafe)
{
    WvSpectralBand series;
    // The ninth band onwards has no wavelength and reads -999.
    const char* names[] = {"412", "443", "490", "555", "660", "680", "745", "865", "-999", "-999"};
    for (const char* name : names) {
        series.AddBandData(1.0f, 1);
        EXPECT_STREQ(series.GetBandName(series.GetCount() - 1), name);
    }
    EXPECT_EQ(series.GetCount(), 10);

    WvSpectralBand two;
    two.AddBandData(1.0f, 1);
    two.AddBandData(2.0f, 0);
    EXPECT_EQ(two.SetBandData(3, 7.0f, 1), 0);
    EXPECT_EQ(two.SetBandData(-1, 7.0f, 1), 0);
    EXPECT_FLOAT_EQ(two.GetMax(), 1.0f);
    EXPECT_FLOAT_EQ(two.GetBandData(2), -1.0f);
    EXPECT_EQ(two.IsDraw(1), 0);
    EXPECT_EQ(two.IsDraw(5), 0);
    EXPECT_STREQ(two.GetBandName(2), "");
    EXPECT_EQ(two.GetAt(2), nullptr);
    EXPECT_FLOAT_EQ(two.GetAt(1)->value, 2.0f);
}
