// The parameter editor over private folders, opened through its entry and
// driven by object name; saved files are read back by Python's configparser.
#pragma once

#include "WvSupplement/WvParmPages.h"
#include "WvSupplement/WvUIAnalysisParameter.h"

#include "WvCommonObj/WvUITALVOption.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Controls carry the object name "idc_" plus their number, so 23006 is found as "idc_23006", and
// the type W must match too. A miss fails the test but does not end it: null goes back to the
// caller.
template <class W>
W* Control(QWidget* page, int id)
{
    auto* w = page->findChild<W*>(QString("idc_%1").arg(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

class SupplementEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::App();
        for (const char* sub : {"aux", "rt", "inter"})
            std::filesystem::create_directories(m_dir / sub);
        // Written empty: the tests here get an auxiliary file by name, with no data in it.
        talvtest::WriteText(m_dir / "aux/" + WvUITALVOption::kAuxFileName, "");
        m_option.SetAuxPath((m_dir / "aux").c_str());
        m_option.SetConfigPath((m_dir / "rt").c_str());
        m_option.SetInterConfigPath((m_dir / "inter").c_str());
    }

    std::string Inter(const WvParmPageLayout& layout) const
    {
        // Saved files are looked for in the folder given to SetInterConfigPath, under the layout's
        // file key.
        return m_dir / (std::string("inter/") + layout.fileKey + ".ini");
    }

    // Opens the editor, lets drive work on the sheet, then presses Close.
    void RunEditor(const std::function<void(QDialog*)>& drive)
    {
        WvUIAnalysisParameter editor(&m_option);
        // drive runs inside the modal loop, so it must leave the sheet open for the click on Close
        // that follows. That button is named IDCANCEL, yet DoModal is expected to give 1.
        const int result = guitest::RunModal([&] { return editor.DoModal(); },
                                             [&](QDialog* sheet) {
                                                 drive(sheet);
                                                 QTest::mouseClick(sheet->findChild<QPushButton*>("IDCANCEL"),
                                                                   Qt::LeftButton);
                                             });
        EXPECT_EQ(result, 1);
    }

    // The mismatches configparser finds between the file and the expected
    // "SECTION/KEY=numbers" or "SECTION/KEY~text".
    std::string IniMismatches(const std::string& file, const std::vector<std::string>& expected) const
    {
        // The script gets the output path, the file to check and then the expectations. Exit
        // status 0 says that it ran; whether the values agree is told by the text it wrote, which
        // callers compare with an empty string.
        const std::string out = m_dir.File("mismatches.txt");
        std::vector<std::string> args = {out, file};
        args.insert(args.end(), expected.begin(), expected.end());
        EXPECT_EQ(talvtest::RunPython(INI_EXPECT, args), 0);
        return talvtest::ReadText(out);
    }

    std::vector<std::string> Texts() const { return m_boxes.texts(); }

    talvtest::TempFolder m_dir{"talv-supplement-"};
    WvUITALVOption m_option;
    guitest::MessageBoxRecorder m_boxes;
};
