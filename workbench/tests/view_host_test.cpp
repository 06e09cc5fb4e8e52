// An image window over a stand-in host, offscreen: the commands that need
// the main window ask the host the view was made with, and a view without
// one does nothing for them.
#include "CChildView.h"
#include "CChildViewHost.h"
#include "TALVCommandIds.h"

#include "TalvTest/GuiTest.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

class StandInHost : public CChildViewHost {
public:
    WvUITALVOption* GetOption() const override
    {
        ++optionAsked;
        return nullptr;
    }
    WvUIDataHeaderManager* GetDataHeaderManager() const override { return nullptr; }
    WvDataParmColorTable* GetColorTables() const override { return nullptr; }
    bool IsDrawPoint() const override { return false; }
    void OnColorScale3BandView(CChildView* view) override { stretched.push_back(view); }

    mutable int optionAsked = 0;
    std::vector<const CChildView*> stretched;
};

void RunCommand(UINT id, CChildView* view)
{
    const ViewCommand* command = CChildView::FindCommand(id);
    ASSERT_NE(command, nullptr) << id;
    command->run(view);
}

TEST(ImageViewHost, CommandsReachTheHostTheViewWasMadeWith)
{
    guitest::App();
    StandInHost host;
    CChildView view(&host);
    view.show();

    RunCommand(ID_COLOR_SCALE_3BAND, &view);
    EXPECT_EQ(host.stretched, std::vector<const CChildView*>{&view});

    // Without options the colour scale opens nothing.
    RunCommand(ID_COLOR_SCALE, &view);
    EXPECT_EQ(host.optionAsked, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ImageViewHost, WithoutAHostTheFrameCommandsDoNothing)
{
    guitest::App();
    CChildView view;
    view.show();
    RunCommand(ID_COLOR_SCALE_3BAND, &view);
    RunCommand(ID_COLOR_SCALE, &view);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
