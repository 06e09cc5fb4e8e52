// The area compositor given outputs that would lose data (a binary of its
// own: its panes share class names with the divider's).
#include "OutputPathCases.h"

#include "WvUICompositeAreaMainFrame.h"
#include "WvUICompositeAreaView.h"

#include <QTest>

namespace outputpath {
namespace {

TEST_F(OutputPathTest, TheAreaCompositorLosesNoFile)
{
    ExpectNothingLost({
        {"area compositor", false,
         [this](const std::string& output) {
             Declined boxes;
             WvUICompositeAreaMainFrame frame;
             frame.show();
             frame.GetView()->InitializeMap();
             EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.GetView()->IsBusy(); }, 30000));
             EXPECT_EQ(frame.GetView()->AddFiles({QString::fromStdString(input_), QString::fromStdString(second_)}),
                       2);
             EXPECT_FALSE(frame.GetView()->RunCombine(output.c_str()));
             EXPECT_FALSE(frame.GetView()->IsBusy());
             return Outcome{boxes.All()};
         }},
    });
}

}  // namespace
}  // namespace outputpath
