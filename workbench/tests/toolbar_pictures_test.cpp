// The workbench's toolbars show their commands' pictures with tool tips,
// as the kit's glyph table gives them.
#include "FrameFixture.h"

#include <QToolBar>

using framefixture::FrameTest;

TEST_F(FrameTest, ToolbarButtonsShowTheirPicturesWithTips)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame(16, 12, false));
    const QList<QToolBar*> bars = frame_->findChildren<QToolBar*>();
    ASSERT_FALSE(bars.isEmpty());
    for (const QToolBar* bar : bars) {
        SCOPED_TRACE(bar->objectName().toStdString());
        guitest::ExpectPictureButtons(bar);
    }
}
