// The files the batch processing wizard makes in the work folder, as a user
// starts it: the names known before the run are asked about once, and the
// names of the products it makes, known only while it runs, never replace
// a file already there.
#include "wizard_fixture.h"

#include "WvBatchProcView.h"
#include "WvDlgRunBat.h"

#include "TalvTest/OutputCheck.h"
#include "WvUtil/WvComboBoxEx.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

using stubs::Argv;
using P = WvBatchPipeline;

class BatchOutputsTest : public wizards::WizardTest {
protected:
    // The wizard over files of "in", its stages, export type and work
    // folder set in its fields.
    WvDlgRunBat* Wizard(const std::vector<std::string>& files, std::initializer_list<int> stages, const char* type,
                        const std::string& work)
    {
        auto* wizard = Make<WvDlgRunBat>();
        std::vector<std::string> paths;
        for (const std::string& name : files)
            paths.push_back(In(name));
        wizard->AddFiles(Paths(paths));
        wizard->SetEnabledStages(stages);
        wizard->findChild<WvComboBoxEx*>("idc_1082")->setCurrentText(type);
        wizard->findChild<QLineEdit*>("idc_1008")->setText(QString::fromStdString(work));
        wizard->Pipeline().pauseMs = 1;
        wizard->Pipeline().waitMs = 20;
        return wizard;
    }

    static void ClickStart(WvDlgRunBat* wizard)
    {
        wizard->findChild<QPushButton*>("idc_1002")->click();
        ASSERT_TRUE(WaitIdle(wizard));
    }
};

// Before anything runs: a file of the list named again is refused, a work
// folder that is not there is refused with its reason (and not made), also
// when no stage names a file before the run, and a file already there is
// asked about once: declined, nothing runs and the file keeps every byte;
// agreed to, the run starts.
TEST_F(BatchOutputsTest, NamesKnownBeforeTheRunAreAskedAboutOnce)
{
    MakeProducts({{"a.he5", 1}, {"a.he5.jpg", 1}, {"a.he5_area.he5", 1}});
    struct Case {
        const char* what;
        std::initializer_list<int> stages;
        const char* type;
        std::string work;
        std::string existing;  // someone's file there, or ""
        const char* text;      // a piece of the box's text
        std::vector<std::string> files = {"a.he5"};
    };
    const Case cases[] = {
        {"export, a list file as its output", {P::kExport}, "JPG Image", Path("in"), "",
         "The output file is one of the input files", {"a.he5", "a.he5.jpg"}},
        {"divide, a list file as its divided file", {P::kDivide, P::kL2}, "JPG Image", Path("in"), "",
         "The output file is one of the input files", {"a.he5", "a.he5_area.he5"}},
        {"every stage, a missing work folder", {P::kDivide, P::kExport}, "JPG Image", Path("missing"), "",
         "No such file or directory"},
        {"level 2 alone, a missing work folder", {P::kL2}, "JPG Image", Path("missing"), "",
         "No such file or directory"},
        {"an exported image there", {P::kExport}, "JPG Image", Work(), Work() + "/a.he5.jpg", "already exist"},
        {"an ENVI header there", {P::kExport}, "ENVI", Work(), Work() + "/a.he5.img.hdr", "already exist"},
        {"an image of a band there", {P::kExport}, "JPG Image", Work(), Work() + "/a.he5_2.jpg", "already exist"},
        {"a divided file there", {P::kDivide}, "JPG Image", Work(), Work() + "/a.he5_area.he5", "already exist"},
        {"the divided file's export there", {P::kDivide, P::kExport}, "BMP Image", Work(),
         Work() + "/a.he5_area.he5.bmp", "already exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WvDlgRunBat* wizard = Wizard(c.files, c.stages, c.type, c.work);
        ExpectOneBoxPerStart([&] { ClickStart(wizard); }, c.existing, c.text,
                             [&](bool agree) { EXPECT_EQ(Calls().empty(), !agree); });
        if (!c.existing.empty())
            std::filesystem::remove(c.existing);
    }
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

// The level-3 products of a day are named only once their group is
// formed: an export of one finding a file already there leaves it byte for
// byte, says so once in the run log, exports the other product, and the run
// ends saying the export did not make everything.
TEST_F(BatchOutputsTest, AProductsExportAlreadyThereIsKeptAndTheRunSaysSo)
{
    talvtest::ScopedZone utc("UTC");
    std::vector<Product> products;
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        names.push_back("ARDE_VEXA_L2A_" + std::to_string(i) + ".he5");
        products.push_back({names.back(), 4, "2011-04-01T03:0" + std::to_string(i) + ":00"});
    }
    MakeProducts(products);
    for (const char* folder : {"sst", "par"})
        std::filesystem::create_directories(Dir() / folder);
    talvtest::WriteText(Path("sst/SST_20110401.he5"), "x");
    talvtest::WriteText(Path("par/PAR_20110401.he5"), "x");
    const std::string l3 = Work() + "/ARDE_VEXA_L3_GA_20110401.he5", l3p = Work() + "/ARDE_VEXA_L3P_GA_20110401.he5";
    struct Case {
        const char* type;
        std::string extension;
        std::string kept;  // someone's file in the way of the L3 product's export
    };
    const Case cases[] = {
        {"JPG Image", ".jpg", l3 + ".jpg"},
        {"ENVI", ".img", l3 + ".img.hdr"},
        {"BMP Image", ".bmp", l3 + "_1.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ResetCalls();
        m_frame->View()->clear();
        talvtest::WriteText(c.kept, std::string("someone's own\0file", 18));
        WvDlgRunBat* wizard = Wizard(names, {P::kL3, P::kExport}, c.type, Work());
        wizard->SetSstFolder(Path("sst").c_str());
        wizard->SetParFolder(Path("par").c_str());
        // The stub generator makes nothing: its products are taken as there.
        WvBatchPipeline& pipeline = wizard->Pipeline();
        pipeline.dayOf = [](const CString&) { return CString("20110401"); };
        pipeline.maskOf = [](const CString&, const CArray<int>&) { return -1; };
        pipeline.subTypeOf = [](const CString&) { return 4; };
        pipeline.level3Of = [&](const std::vector<CString>&) {
            return std::vector<CString>{l3.c_str(), l3p.c_str()};
        };
        wizard->SetProcessors(3);
        guitest::MessageBoxRecorder boxes;
        ClickStart(wizard);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{});

        EXPECT_EQ(talvtest::ReadText(c.kept), std::string("someone's own\0file", 18));
        int keptExports = 0, otherExports = 0;
        for (const Argv& call : Calls()) {
            keptExports += call.size() > 3 && call[3] == "-" + l3 + c.extension;
            otherExports += call.size() > 3 && call[3] == "-" + l3p + c.extension;
        }
        EXPECT_EQ(keptExports, 0);
        EXPECT_EQ(otherExports, 8);
        // The first row met it: its export failed; the others pass it by.
        std::vector<std::string> statuses(8, "Export Finish");
        statuses[0] = "Fail";
        EXPECT_EQ(Statuses(wizard), statuses);
        QCoreApplication::processEvents();
        const std::string log = m_frame->View()->toPlainText().toStdString();
        const std::string said = "[Bat] " + c.kept + " already exists";
        size_t count = 0;
        for (size_t at = log.find(said); at != std::string::npos; at = log.find(said, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << log;
        EXPECT_NE(log.find("[Bat] Fail: " + In(names[0]) + " (" + c.kept + " already exists)"), std::string::npos)
            << log;
        EXPECT_NE(log.find("Run ended: 8 files: L3: 8 Finish; Export: 1 Fail, 7 Finish"), std::string::npos) << log;
        std::filesystem::remove(c.kept);
    }
}

}  // namespace
