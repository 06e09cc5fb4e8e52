// The colour picker and its palette driven by keys and the mouse: the
// 40-colour grid walked with the arrow keys, the colour chosen and the
// signals in order, the default and custom boxes, cancelling, placement on
// the screen; the palette's cells and the swatch checked by probe pixels
// against the colour table written out here.
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonCtrl/CColorWnd.h"

#include "WvUtil/WvQtBridge.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QHelpEvent>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <string>
#include <vector>

namespace {

// The palette in reading order, eight to a row.
const struct {
    int r, g, b;
    // Compared character by character with the tip of a cell; the blank at the end of "Pale green
    // " belongs to the name, and cell 35 checks it.
    const char* name;
} kTable[40] = {
    {0, 0, 0, "Black"},          {165, 42, 0, "Brown"},        {0, 64, 64, "Dark Olive Green"},
    {0, 85, 0, "Dark Green"},    {0, 0, 94, "Dark Teal"},      {0, 0, 139, "Dark blue"},
    {75, 0, 130, "Indigo"},      {40, 40, 40, "Dark grey"},    {139, 0, 0, "Dark red"},
    {255, 104, 32, "Orange"},    {139, 139, 0, "Dark yellow"}, {0, 147, 0, "Green"},
    {56, 142, 142, "Teal"},      {0, 0, 255, "Blue"},          {123, 123, 192, "Blue-grey"},
    {102, 102, 102, "Grey - 40"}, {255, 0, 0, "Red"},          {255, 173, 91, "Light orange"},
    {50, 205, 50, "Lime"},       {60, 179, 113, "Sea green"},  {127, 255, 212, "Aqua"},
    {125, 158, 192, "Light blue"}, {128, 0, 128, "Violet"},    {127, 127, 127, "Grey - 50"},
    {255, 192, 203, "Pink"},     {255, 215, 0, "Gold"},        {255, 255, 0, "Yellow"},
    {0, 255, 0, "Bright green"}, {64, 224, 208, "Turquoise"},  {192, 255, 255, "Skyblue"},
    {72, 0, 72, "Plum"},         {192, 192, 192, "Light grey"}, {255, 228, 225, "Rose"},
    {210, 180, 140, "Tan"},      {255, 255, 224, "Light yellow"}, {152, 251, 152, "Pale green "},
    {175, 238, 238, "Pale turquoise"}, {104, 131, 139, "Pale blue"}, {230, 230, 250, "Lavender"},
    {255, 255, 255, "White"},
};

// Takes 0 to 39 only, not the constants of the two boxes. Row and column are cell / 8 and cell %
// 8: cell 13 is row 1, column 5, the blue.
COLORREF Table(int cell) { return RGB(kTable[cell].r, kTable[cell].g, kTable[cell].b); }

class PickerTest : public ::testing::Test {
protected:
    // The application must exist before the first widget is made. The wait for the window matters
    // because the tests click on the button and compare positions on the screen.
    void SetUp() override
    {
        guitest::App();
        dialog = std::make_unique<QWidget>();
        dialog->setGeometry(100, 100, 300, 200);
        // The dialog is the parent and so deletes the picker; the plain pointer is only for use by
        // the tests.
        picker = new CColorPicker(dialog.get());
        picker->setObjectName("IDC_COLOR");
        picker->setGeometry(10, 10, 80, 20);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // The five signals have the same signature, so their member pointers have one type and a
        // single loop can connect them all.
        for (auto signal : {&CColorPicker::SelChange, &CColorPicker::DropDown, &CColorPicker::CloseUp,
                            &CColorPicker::SelEndOK, &CColorPicker::SelEndCancel}) {
            // All signals go into one list, as name and colour number, so the order between
            // different signals can be checked as well.
            QObject::connect(picker, signal, picker, [this, signal](COLORREF colour) {
                // A member pointer carries no name that could be printed, so the name is found by
                // comparing it with the entries of this table.
                static const std::vector<std::pair<decltype(signal), const char*>> names = {
                    {&CColorPicker::SelChange, "SelChange"}, {&CColorPicker::DropDown, "DropDown"},
                    {&CColorPicker::CloseUp, "CloseUp"},     {&CColorPicker::SelEndOK, "SelEndOK"},
                    {&CColorPicker::SelEndCancel, "SelEndCancel"}};
                for (const auto& [s, name] : names)
                    if (s == signal)
                        heard.push_back(std::string(name) + " " + std::to_string(colour));
            });
        }
    }

    // The popup is there as soon as the click returns. GetPopup gives null once it has closed, so
    // the tests fetch a new pointer at each opening.
    CColorWnd* Open()
    {
        QTest::mouseClick(picker, Qt::LeftButton);
        CColorWnd* popup = picker->GetPopup();
        EXPECT_NE(popup, nullptr);
        return popup;
    }

    // The current cell becomes the one under the mouse.
    static void Hover(CColorWnd* popup, int cell)
    {
        // A plain move with no button held. It works for the default and custom boxes too, but
        // only while they are shown, because a hidden box has an empty rectangle.
        guitest::SendMouse(popup, QEvent::MouseMove, Qt::NoButton, Qt::NoButton,
                           ToQRect(popup->GetCellRect(cell)).center());
    }

    std::unique_ptr<QWidget> dialog;
    CColorPicker* picker = nullptr;
    std::vector<std::string> heard;
};

// Left and Right step by one and run on over the row ends, Up and Down step by eight. Beyond the
// grid the boxes form a ring with it: default box, cells, custom box and round again, where a
// missing box is skipped.
TEST_F(PickerTest, ArrowKeysWalkTheGridAndTheBoxes)
{
    constexpr int D = CColorWnd::kDefaultBox, C = CColorWnd::kCustomBox;
    // One key press from a given cell. Leaving the grid loses the column: with no boxes, Up from
    // cell 3 goes to 39, the last cell, and not to 35 at the foot of its column.
    const struct {
        bool withDefault, withCustom;
        int from;
        Qt::Key key;
        int to;
    } cases[] = {
        // Within the grid.
        {true, true, 9, Qt::Key_Left, 8},   {true, true, 8, Qt::Key_Left, 7},
        {true, true, 9, Qt::Key_Right, 10}, {true, true, 7, Qt::Key_Right, 8},
        {true, true, 9, Qt::Key_Up, 1},     {true, true, 9, Qt::Key_Down, 17},
        {true, true, 31, Qt::Key_Down, 39},
        // Off the ends of the grid.
        {true, true, 0, Qt::Key_Left, D},   {false, true, 0, Qt::Key_Left, C},
        {false, false, 0, Qt::Key_Left, 39}, {true, true, 3, Qt::Key_Up, D},
        {false, true, 3, Qt::Key_Up, C},    {false, false, 3, Qt::Key_Up, 39},
        {true, true, 39, Qt::Key_Right, C}, {true, false, 39, Qt::Key_Right, D},
        {false, false, 39, Qt::Key_Right, 0}, {true, true, 34, Qt::Key_Down, C},
        {true, false, 34, Qt::Key_Down, D}, {false, false, 34, Qt::Key_Down, 0},
        // From the boxes.
        {true, true, D, Qt::Key_Left, C},   {true, false, D, Qt::Key_Left, 39},
        {true, true, D, Qt::Key_Up, C},     {true, false, D, Qt::Key_Up, 39},
        {true, true, D, Qt::Key_Right, 0},  {true, true, D, Qt::Key_Down, 0},
        {true, true, C, Qt::Key_Left, 39},  {true, true, C, Qt::Key_Up, 39},
        {true, true, C, Qt::Key_Right, D},  {false, true, C, Qt::Key_Right, 0},
        {true, true, C, Qt::Key_Down, D},   {false, true, C, Qt::Key_Down, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key) + " default " +
                     std::to_string(c.withDefault) + " custom " + std::to_string(c.withCustom));
        // A box is left out when its text is empty or null; here the default box is switched off
        // in the one way and the custom box in the other.
        picker->SetDefaultText(c.withDefault ? "Auto Selection" : "");
        picker->SetCustomText(c.withCustom ? "Select Other Color" : nullptr);
        CColorWnd* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetCellRect(CColorWnd::kDefaultBox).IsRectEmpty(), !c.withDefault);
        EXPECT_EQ(popup->GetCellRect(CColorWnd::kCustomBox).IsRectEmpty(), !c.withCustom);
        Hover(popup, c.from);
        // The start is checked first, since the cell reached by the key means nothing if the move
        // did not set it.
        ASSERT_EQ(popup->GetCurrentCell(), c.from);
        QTest::keyClick(popup, c.key);
        EXPECT_EQ(popup->GetCurrentCell(), c.to);
        // The popup has to be closed before the next case, which opens it anew with other texts.
        QTest::keyClick(popup, Qt::Key_Escape);
        EXPECT_EQ(picker->GetPopup(), nullptr);
    }
}

TEST_F(PickerTest, RightWalksEveryCellInReadingOrderAndDownEveryRow)
{
    CColorWnd* popup = Open();
    ASSERT_NE(popup, nullptr);
    // No texts are set in this test, so the picker must show both boxes of its own accord.
    Hover(popup, CColorWnd::kDefaultBox);
    std::vector<int> walked;
    // 40 cells and two boxes make 42 steps, so the walk ends on the default box where it began.
    for (int i = 0; i < 42; ++i) {
        QTest::keyClick(popup, Qt::Key_Right);
        walked.push_back(popup->GetCurrentCell());
    }
    std::vector<int> expected;
    for (int cell = 0; cell < 40; ++cell)
        expected.push_back(cell);
    expected.push_back(CColorWnd::kCustomBox);
    expected.push_back(CColorWnd::kDefaultBox);
    EXPECT_EQ(walked, expected);

    walked.clear();
    // Down from 5 adds 8 each time, giving 13, 21, 29 and 37; the next row would be 45, outside
    // the grid, so the custom box follows and then the default box.
    Hover(popup, 5);
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(popup, Qt::Key_Down);
        walked.push_back(popup->GetCurrentCell());
    }
    EXPECT_EQ(walked, (std::vector<int>{13, 21, 29, 37, CColorWnd::kCustomBox, CColorWnd::kDefaultBox}));
    QTest::keyClick(popup, Qt::Key_Escape);
}

TEST_F(PickerTest, EnterChoosesTheCurrentColourAndTellsTheDialogInOrder)
{
    // Setting the colour from code sends no signal: the list checked below begins with DropDown.
    picker->SetColor(Table(13));
    CColorWnd* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetChosenCell(), 13);
    // The chosen cell is the one that matches the picker's colour, the current cell the one the
    // user is on. On opening only the first is set.
    EXPECT_EQ(popup->GetCurrentCell(), CColorWnd::kNoCell);
    // The keys start from the chosen cell.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Right);
    // Down from 13 gives 13 + 8 = 21, and Right then gives 22.
    EXPECT_EQ(popup->GetCurrentCell(), 22);
    EXPECT_EQ(picker->GetColor(), Table(13)) << "no track selection: the button waits";
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(picker->GetPopup(), nullptr);
    EXPECT_EQ(picker->GetColor(), Table(22));
    // SelChange is sent for each move although the button keeps its colour until Enter. By the
    // time of CloseUp the new colour is already in force, and SelEndOK comes last.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "DropDown " + std::to_string(Table(13)), "SelChange " + std::to_string(Table(21)),
                         "SelChange " + std::to_string(Table(22)), "CloseUp " + std::to_string(Table(22)),
                         "SelEndOK " + std::to_string(Table(22))}));

    heard.clear();
    popup = Open();
    Hover(popup, 39);
    // Space chooses the current cell just as Enter does.
    QTest::keyClick(popup, Qt::Key_Space);
    EXPECT_EQ(picker->GetColor(), RGB(255, 255, 255));
    EXPECT_EQ(heard.back(), "SelEndOK " + std::to_string(RGB(255, 255, 255)));
}

TEST_F(PickerTest, ClickInsideChoosesOutsideCancels)
{
    picker->SetColor(Table(0));
    CColorWnd* popup = Open();
    Hover(popup, 26);
    // Letting go of the button makes the choice, with no press sent before it. No button is given
    // as held because the only one has just been released.
    guitest::SendMouse(popup, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton,
                       ToQRect(popup->GetCellRect(26)).center());
    EXPECT_EQ(picker->GetColor(), Table(26));
    EXPECT_EQ(heard.back(), "SelEndOK " + std::to_string(Table(26)));

    popup = Open();
    Hover(popup, 16);
    // The point is in the popup's own coordinates, just off its upper left corner. Cell 16 was
    // under the mouse before, but that does not make it the choice.
    guitest::SendMouse(popup, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(-5, -5));
    EXPECT_EQ(picker->GetColor(), Table(26));
    EXPECT_EQ(heard.back(), "SelEndCancel " + std::to_string(Table(26)));
    EXPECT_EQ(picker->GetPopup(), nullptr);
}

// With tracking on, the picker takes on the colour of the cell under the mouse before anything is
// chosen, so a cancel has to put the colour from before the opening back.
TEST_F(PickerTest, EscapeRestoresTheColourATrackingButtonFollowed)
{
    picker->SetTrackSelection(TRUE);
    picker->SetColor(Table(3));
    CColorWnd* popup = Open();
    Hover(popup, 30);
    EXPECT_EQ(picker->GetColor(), Table(30)) << "the button follows the cursor";
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_EQ(picker->GetColor(), Table(3));
    EXPECT_EQ(heard.back(), "SelEndCancel " + std::to_string(Table(3)));
    // CloseUp, the last signal but one, already carries colour 3, so the colour is restored before
    // the popup reports its closing.
    EXPECT_EQ(heard[heard.size() - 2], "CloseUp " + std::to_string(Table(3)));
}

// The signal carries CLR_DEFAULT, while GetColor afterwards gives the real colour of a button
// face. A dialog that has to tell the default from an ordinary colour must therefore listen to the
// signal.
TEST_F(PickerTest, AutoSelectionGivesTheDialogTheDefaultAndTheButtonItsFace)
{
    picker->SetColor(Table(5));
    CColorWnd* popup = Open();
    Hover(popup, CColorWnd::kDefaultBox);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(heard.back(), "SelEndOK " + std::to_string(CLR_DEFAULT));
    EXPECT_EQ(picker->GetColor(), ToCOLORREF(QApplication::palette().color(QPalette::Button)));
}

TEST_F(PickerTest, InitialColourMarksItsCell)
{
    // A colour of the table marks its cell. CLR_DEFAULT marks the default box, or the custom box
    // if there is no default one. A colour outside the table marks the custom box, and no cell at
    // all when that is missing.
    const struct {
        COLORREF initial;
        const char* defaultText;
        const char* customText;
        int chosen;
    } cases[] = {
        {Table(35), "Auto Selection", "Select Other Color", 35},
        {CLR_DEFAULT, "Auto Selection", "Select Other Color", CColorWnd::kDefaultBox},
        {CLR_DEFAULT, "", "Select Other Color", CColorWnd::kCustomBox},
        {RGB(1, 2, 3), "Auto Selection", "Select Other Color", CColorWnd::kCustomBox},
        {RGB(1, 2, 3), "Auto Selection", "", CColorWnd::kNoCell},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        picker->SetDefaultText(c.defaultText);
        picker->SetCustomText(c.customText);
        picker->SetColor(c.initial);
        CColorWnd* popup = Open();
        EXPECT_EQ(popup->GetChosenCell(), c.chosen);
        QTest::keyClick(popup, Qt::Key_Escape);
        // Opening and cancelling leaves the colour as it was set. This holds for CLR_DEFAULT too,
        // which is given back unchanged here and not turned into the button face.
        EXPECT_EQ(picker->GetColor(), c.initial);
    }
}

TEST_F(PickerTest, OtherColourComesFromTheColourDialogAndItsCancelCancelsAll)
{
    picker->SetColor(Table(2));
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        CColorWnd* popup = Open();
        Hover(popup, CColorWnd::kCustomBox);
        // Enter on the custom box opens the colour dialog from inside the key press, so keyClick
        // returns only when that dialog has closed. It therefore goes into the blocking function,
        // and the 0 is merely a result to return.
        guitest::RunModal(
            [&] {
                QTest::keyClick(popup, Qt::Key_Return);
                return 0;
            },
            [&](QDialog* d) {
                auto* colours = qobject_cast<QColorDialog*>(d);
                ASSERT_NE(colours, nullptr);
                EXPECT_EQ(colours->currentColor(), ToQColor(Table(2))) << "starts at the initial colour";
                colours->setCurrentColor(QColor(11, 22, 33));
                accept ? d->accept() : d->reject();
            });
        EXPECT_EQ(picker->GetPopup(), nullptr);
        if (accept) {
            EXPECT_EQ(picker->GetColor(), RGB(11, 22, 33));
            EXPECT_EQ(heard.back(), "SelEndOK " + std::to_string(RGB(11, 22, 33)));
            // The second round expects to start from colour 2 and to find it again after the
            // cancel, so the chosen colour is replaced.
            picker->SetColor(Table(2));
        } else {
            // Cancelling the colour dialog does not lead back to the palette: the popup is gone as
            // well and the old colour stands.
            EXPECT_EQ(picker->GetColor(), Table(2));
            EXPECT_EQ(heard.back(), "SelEndCancel " + std::to_string(Table(2)));
        }
    }
}

TEST_F(PickerTest, SwitchingAwayCancels)
{
    picker->SetColor(Table(4));
    CColorWnd* popup = Open();
    Hover(popup, 20);
    // The application's own signal is sent by hand, which gives the popup the news of a switch
    // without depending on the window system to make one.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(picker->GetPopup(), nullptr);
    EXPECT_EQ(heard.back(), "SelEndCancel " + std::to_string(Table(4)));
}

TEST_F(PickerTest, OpensBelowTheButtonOrAboveItAtTheScreenBottom)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    CColorWnd* popup = Open();
    // The lower left corner of the button, in screen coordinates, is where the popup's upper left
    // corner belongs when there is room.
    const QPoint below = picker->mapToGlobal(QPoint(0, picker->height()));
    EXPECT_EQ(popup->geometry().topLeft(), below);
    QTest::keyClick(popup, Qt::Key_Escape);

    // The button lies 10 pixels into the dialog and is 20 high, so about 30 pixels remain below
    // it, too few for five rows of 18. To the right about 40 remain, too few for eight columns, so
    // both corrections are needed at once.
    dialog->move(screen.right() - 50, screen.bottom() - 60);
    QApplication::processEvents();
    popup = Open();
    const QPoint corner = picker->mapToGlobal(QPoint(0, 0));
    // QRect::bottom is the last row inside the rectangle, top + height - 1, so one more gives the
    // row on which the button begins.
    EXPECT_EQ(popup->geometry().bottom() + 1, corner.y()) << "above the button";
    EXPECT_EQ(popup->geometry().right(), screen.right()) << "kept on the screen";
    QTest::keyClick(popup, Qt::Key_Escape);
}

// Every cell's swatch (the cell less 3 pixels, outlined in the button
// shadow) in the table's colour; the chosen cell on the lighter ground with
// a sunken edge, the current one raised.
TEST_F(PickerTest, PaletteCellsInTheirColours)
{
    picker->SetColor(Table(9));
    CColorWnd* popup = Open();
    // The current cell is the neighbour of the chosen one, so the two kinds of edge are probed in
    // one picture without one hiding the other.
    Hover(popup, 10);
    const QPalette palette = QApplication::palette();
    std::vector<guitest::ProbePixel> probes;
    for (int cell = 0; cell < 40; ++cell) {
        const QRect r = ToQRect(popup->GetCellRect(cell));
        EXPECT_EQ(r.size(), QSize(18, 18));
        // Three probes for a cell: its middle, the outline 3 pixels in from the corner, and the
        // first filled pixel just inside the outline.
        probes.push_back({r.center().x(), r.center().y(), ToQColor(Table(cell))});
        probes.push_back({r.left() + 3, r.top() + 3, palette.color(QPalette::Dark)});
        probes.push_back({r.left() + 4, r.top() + 4, ToQColor(Table(cell))});
    }
    const QRect chosen = ToQRect(popup->GetCellRect(9));
    // A sunken edge is dark at the upper left; the pixel next to it already shows the lighter
    // ground.
    probes.push_back({chosen.left(), chosen.top(), palette.color(QPalette::Dark)});
    probes.push_back({chosen.left() + 1, chosen.top() + 1, palette.color(QPalette::Light)});
    const QRect current = ToQRect(popup->GetCellRect(10));
    // A raised edge is the reverse, light at the upper left and dark at the lower right.
    probes.push_back({current.left(), current.top(), palette.color(QPalette::Light)});
    probes.push_back({current.right(), current.bottom(), palette.color(QPalette::Dark)});
    guitest::ExpectPixels(popup->grab().toImage(), probes);

    // Each colour cell's tip is its name.
    for (int cell : {0, 35, 39}) {
        const QPoint at = ToQRect(popup->GetCellRect(cell)).center();
        // The event needs the position both in the popup and on the screen. Sending it directly
        // skips the delay before a tip, so the text can be read at once.
        QHelpEvent help(QEvent::ToolTip, at, popup->mapToGlobal(at));
        QApplication::sendEvent(popup, &help);
        EXPECT_EQ(QToolTip::text(), kTable[cell].name);
    }
    QTest::keyClick(popup, Qt::Key_Escape);
}

// The swatch: from 3 pixels in to one pixel before the arrow, outlined in
// black, filled with the colour; the button face when disabled or unset.
TEST_F(PickerTest, SwatchShowsTheColour)
{
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QRect arrow = ToQRect(picker->GetArrowRect());
    // On a button of 80 x 20 the arrow is 16 pixels square with 2 pixels left at the right, above
    // and below: its left edge is 80 - 18 = 62.
    EXPECT_EQ(arrow, QRect(80 - 18, 2, 16, 16));
    // The last column of the swatch: 62 - 2 = 60, which leaves column 61 free before the arrow.
    const int right = arrow.left() - 2;
    const struct {
        COLORREF colour;
        bool enabled;
        QColor inside;
    } cases[] = {
        {RGB(200, 30, 40), true, QColor(200, 30, 40)},
        {RGB(200, 30, 40), false, face},
        {CLR_DEFAULT, true, face},
        {CLR_NONE_SET, true, face},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        picker->SetColor(c.colour);
        picker->setEnabled(c.enabled);
        // The outline runs from (3, 3) to (60, 16), so those corners are black and the pixels one
        // further in, (4, 4) and (59, 15), have the fill. For a disabled button the outline stays
        // black and only the inside changes to the face colour.
        guitest::ExpectPixels(picker->grab().toImage(),
                              {{3, 3, Qt::black}, {right, 16, Qt::black}, {4, 4, c.inside},
                               {right - 1, 15, c.inside}, {30, 10, c.inside}});
    }
}

}  // namespace
