// The divider (window and batch form), the workbench's unattended
// conversions and the map-projection conversion given outputs that would
// lose data.
#include "OutputPathCases.h"

#include "WvUIDividePartitionMainFrame.h"
#include "WvUIDividePartitionView.h"
#include "WvUIRunDivide.h"
#include "WvUIViewArea.h"

#include "WvConvertMapProjection/WvUIDlgConvertMap.h"

#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDataSet/WvDataSet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace outputpath {
namespace {

class WriterTest : public OutputPathTest {
protected:
    Outcome DividerWindow(const std::string& output)
    {
        Declined boxes;
        WvUIDividePartitionMainFrame frame;
        frame.show();
        EXPECT_TRUE(frame.GetView()->OpenFile(input_.c_str()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.GetView()->HasImage() && !frame.GetView()->IsLoading(); }, 15000));
        frame.GetAreaView()->AddArea(0, 0, 9, 9);
        guitest::RunModal([&] { return frame.GetView()->RunDivide(CString()); },
                          [&](QDialog* dialog) {
                              auto* list = dialog->findChild<QTableWidget*>("idc_1005");
                              list->item(0, 1)->setText(QString::fromStdString(output));
                              dialog->findChild<QPushButton*>("IDOK")->click();
                              // Refused or declined: nothing runs, the dialog waits for another path.
                              EXPECT_TRUE(dialog->isVisible());
                              EXPECT_FALSE(qobject_cast<WvUIRunDivide*>(dialog)->IsRunning());
                              dialog->reject();
                          });
        return {boxes.All()};
    }

    Outcome MapProjection(const std::string& output)
    {
        Declined boxes;
        WvUIDataHeaderManager headers;
        EXPECT_EQ(headers.AddHeader(Dir().c_str(), kL1B, static_cast<WvDataParmColorTable*>(nullptr)), 0);
        WvUIDlgConvertMap dialog(headers.GetHeader(0), nullptr, Dir().c_str());
        dialog.show();
        dialog.findChild<QLineEdit*>("idc_10004")->setText(QString::fromStdString(output));
        dialog.findChild<QLineEdit*>("idc_10006")->setText("converted");
        dialog.findChild<QPushButton*>("idc_10022")->click();
        QTest::qWait(50);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(std::unique_ptr<WvDataSet>(dialog.GetOutputDataSet()), nullptr);
        return {boxes.All()};
    }

    Outcome Unattended(std::vector<std::string> args)
    {
        Outcome o;
        o.status = Run(args, &o.texts);
        return o;
    }
};

TEST_F(WriterTest, NoWriterLosesAFile)
{
    const auto convert = [this](const char* form) {
        return [this, form](const std::string& o) { return Unattended({TALV, form, "-" + input_, "-" + o, "-0"}); };
    };
    ExpectNothingLost({
        {"divider window", false, [this](const std::string& o) { return DividerWindow(o); }},
        {"divider batch form", true,
         [this](const std::string& o) {
             return Unattended({WV_AREA_DIVIDER, "-batchfile", "-" + input_, "-" + o, "-0,0,9,9"});
         }},
        {"TALV -convert_envi", true, convert("-convert_envi")},
        {"TALV -convert_binary", true, convert("-convert_binary")},
        {"TALV -convert_text", true,
         [this](const std::string& o) {
             return Unattended({TALV, "-convert_text", "-" + input_, "-" + o, "-0", "-,"});
         }},
        {"map projection", false, [this](const std::string& o) { return MapProjection(o); }},
    });
}

}  // namespace
}  // namespace outputpath
