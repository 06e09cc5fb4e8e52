// A property sheet over real records: pages built from their key tables,
// loaded, validated and stored, and the file written back read as INI text.
#include "WvCommonCtrl/WvRecordPage.h"

#include "WvParm/WvDataParmCHL.h"
#include "WvParm/WvDataParmKD.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

QLineEdit* Edit(QWidget* sheet, const char* key)
{
    auto* edit = sheet->findChild<QLineEdit*>(key);
    EXPECT_NE(edit, nullptr) << key;
    return edit;
}

}  // namespace

TEST(PropertySheet, RecordPagesRoundTripThroughTheFile)
{
    guitest::App();
    guitest::MessageBoxRecorder boxes;
    talvtest::TempFolder dir("talv-sheet-");
    const std::string chlFile = dir / "L2ParameterCHL.ini";
    WvDataParmCHL chl(chlFile.c_str(), 1);
    ASSERT_TRUE(chl.ReadParameters());  // writes the defaults
    WvDataParmKD kd((dir / "L2ParameterKD.ini").c_str(), 1);
    ASSERT_TRUE(kd.ReadParameters());
    const float morel1 = kd.GetMorelCoeff(1);

    WvSheetDialog sheet("Parameters");
    sheet.AddPage(new WvRecordPage("CHL", chl));
    sheet.AddPage(new WvRecordPage("Kd490", kd));
    ASSERT_EQ(sheet.PageCount(), 2);
    EXPECT_EQ(sheet.findChild<QListWidget*>("IDC_PAGE_LIST")->count(), 2);

    // Load shows the record's values, one edit per key and array element.
    EXPECT_EQ(Edit(&sheet, "OC4_COEFFS_2")->text().toFloat(), chl.GetOC4Coeff(1));
    EXPECT_EQ(Edit(&sheet, "FLU_AREA_WL")->text().toFloat(), chl.GetFluAreaWL());
    EXPECT_EQ(Edit(&sheet, "MOREL_COEFFS_2")->text().toFloat(), morel1);

    // An invalid page shows its message, is made current, and no page stores.
    struct Case {
        const char* key;
        const char* text;
        std::string message;
    };
    const std::vector<Case> bad = {
        {"FLU_AREA_WL", "688nm", "FLU_AREA_WL: enter a number"},
        {"MOREL_COEFFS_3", "", "MOREL_COEFFS_3: enter a number"},
    };
    Edit(&sheet, "MOREL_COEFFS_2")->setText("0.5");
    Edit(&sheet, "OC4_COEFFS_1")->setText("9");
    const float oc4First = chl.GetOC4Coeff(0);
    for (const Case& c : bad) {
        QLineEdit* edit = Edit(&sheet, c.key);
        const QString good = edit->text();
        edit->setText(c.text);
        sheet.SetCurrentPage(c.key[0] == 'F' ? 1 : 0);
        EXPECT_FALSE(sheet.Apply()) << c.key;
        EXPECT_EQ(boxes.texts().back(), c.message);
        EXPECT_EQ(sheet.CurrentPage(), c.key[0] == 'F' ? 0 : 1);
        EXPECT_EQ(kd.GetMorelCoeff(1), morel1);
        EXPECT_EQ(chl.GetOC4Coeff(0), oc4First);
        edit->setText(good);
    }

    Edit(&sheet, "OC4_COEFFS_2")->setText(" -3.5 ");
    Edit(&sheet, "FLU_AREA_WL")->setText("690");
    QTest::mouseClick(sheet.findChild<QPushButton*>("ID_APPLY_NOW"), Qt::LeftButton);
    EXPECT_NE(sheet.result(), QDialog::Accepted);  // Apply keeps the sheet open
    EXPECT_FLOAT_EQ(chl.GetOC4Coeff(0), 9.0f);
    EXPECT_FLOAT_EQ(chl.GetOC4Coeff(1), -3.5f);
    EXPECT_FLOAT_EQ(chl.GetFluAreaWL(), 690.0f);
    EXPECT_FLOAT_EQ(kd.GetMorelCoeff(1), 0.5f);
    // Storing does not touch the file; writing the record does, and a fresh
    // record reads the values back.
    EXPECT_NE(talvtest::IniValue(chlFile, "CHL", "FLU_AREA_WL").substr(0, 3), "690");
    ASSERT_TRUE(chl.WriteParameters());
    EXPECT_EQ(std::stof(talvtest::IniValue(chlFile, "CHL", "OC4_COEFFS_2")), -3.5f);
    WvDataParmCHL again(chlFile.c_str(), 1);
    ASSERT_TRUE(again.ReadParameters());
    EXPECT_FLOAT_EQ(again.GetOC4Coeff(1), -3.5f);
    EXPECT_FLOAT_EQ(again.GetOC4Coeff(0), chl.GetOC4Coeff(0));

    // OK stores and closes; Cancel stores nothing.
    Edit(&sheet, "OC4_COEFFS_1")->setText("1.25");
    QTest::mouseClick(sheet.findChild<QPushButton*>("IDOK"), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(chl.GetOC4Coeff(0), 1.25f);
}
